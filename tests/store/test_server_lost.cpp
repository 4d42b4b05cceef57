// The server going away under an open store (a restart cuts every connection): the action that
// meets the break fails and says so, the next one connects again by itself, and a transaction
// that met it writes nothing.
#include "store/svDB.h"
#include "store/svSchema.h"
#include "store/svServerConnection.h"
#include "support/PgServer.h"
#include "support/TestSupport.h"

#include <functional>

namespace
{
const QString kLost = QStringLiteral("Brak połączenia z serwerem bazy danych: ");
const QString kInsertPool = QStringLiteral("INSERT INTO data_101 (start, \"end\", time) VALUES (?, ?, '2024-05-06 07:08:09')");

class ServerLost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pg = &PgServer::Shared();
        if (pg->Missing())
            GTEST_SKIP() << qPrintable(pg->Why());
        ASSERT_TRUE(pg->Running()) << qPrintable(pg->Why());
        const QString db = pg->CreateDatabase();
        QString error;
        const auto c = ParseServerConnection(pg->SocketConnection(db), &error);
        ASSERT_TRUE(c.has_value()) << qPrintable(error);
        ASSERT_TRUE(Db::OpenServer(*c, &error)) << qPrintable(error);
        ASSERT_TRUE(Schema::InitServerSchema(&error)) << qPrintable(error);
    }
    void TearDown() override { Db::Close(); }

    static qint64 pools()
    {
        TQuery q(QStringLiteral("SELECT count(*) FROM data_101"));
        return q.Open() && q.Next() ? q.Field(0).toLongLong() : -1;
    }
    // The message of a lost server, with libpq's reason after it.
    static void expectLost(const QString& error)
    {
        EXPECT_TRUE(error.startsWith(kLost)) << qPrintable(error);
        EXPECT_GT(error.size(), kLost.size() + 5) << qPrintable(error);
    }

    PgServer* pg = nullptr;
};

TEST_F(ServerLost, TheActionThatMeetsARestartFailsAndTheNextConnectsAgain)
{
    struct TAction
    {
        const char* name;
        std::function<bool(QString*)> run;
    };
    int serial = 0;
    const TAction actions[] = {
        {"Db::Exec",
         [&](QString* e) {
             ++serial;
             return Db::Exec(kInsertPool, {QString::number(serial), QString::number(serial)}, e);
         }},
        {"TQuery",
         [](QString* e) {
             TQuery q(QStringLiteral("SELECT count(*) FROM data_101"));
             const bool ok = q.Open() && q.Next();
             *e = q.LastError();
             return ok;
         }},
        {"TTable::Open",
         [](QString* e) {
             TTable t(QStringLiteral("data_106"));
             const bool ok = t.Open();
             *e = t.LastError();
             return ok;
         }},
        {"BeginImmediate",
         [](QString* e) {
             if (!Db::BeginImmediate(e))
                 return false;
             Db::Rollback();
             return true;
         }},
    };
    for (const TAction& a : actions) {
        SCOPED_TRACE(a.name);
        QString error;
        ASSERT_TRUE(a.run(&error)) << qPrintable(error);
        ASSERT_TRUE(pg->Restart()) << qPrintable(pg->Why());
        EXPECT_FALSE(a.run(&error));
        expectLost(error);
        error.clear();
        EXPECT_TRUE(a.run(&error)) << qPrintable(error);
        EXPECT_TRUE(Db::IsOpen());
    }
    // Only the two inserts that reached a server are there: the one that met the break was not
    // sent again.
    EXPECT_EQ(pools(), 2);
}

TEST_F(ServerLost, ATransactionBegunBeforeTheRestartWritesNothing)
{
    QString error;
    ASSERT_TRUE(Db::BeginImmediate(&error)) << qPrintable(error);
    ASSERT_TRUE(Db::Exec(kInsertPool, {QStringLiteral("1"), QStringLiteral("5")}, &error)) << qPrintable(error);
    ASSERT_TRUE(pg->Restart()) << qPrintable(pg->Why());
    EXPECT_FALSE(Db::Exec(kInsertPool, {QStringLiteral("6"), QStringLiteral("9")}, &error));
    expectLost(error);
    // Still inside the transaction: nothing is sent on a new connection where it would stand
    // alone, and the commit says it failed.
    error.clear();
    EXPECT_FALSE(Db::Exec(kInsertPool, {QStringLiteral("10"), QStringLiteral("19")}, &error));
    expectLost(error);
    error.clear();
    EXPECT_FALSE(Db::Commit(&error));
    expectLost(error);
    EXPECT_EQ(pools(), 0);

    // The same with a read transaction a store function opens through a BEGIN statement.
    ASSERT_TRUE(Db::Exec(QStringLiteral("BEGIN"), {}, &error)) << qPrintable(error);
    ASSERT_TRUE(pg->Restart()) << qPrintable(pg->Why());
    EXPECT_FALSE(Db::Exec(kInsertPool, {QStringLiteral("1"), QStringLiteral("5")}, &error));
    EXPECT_FALSE(Db::Exec(kInsertPool, {QStringLiteral("1"), QStringLiteral("5")}, &error));
    Db::Rollback();
    EXPECT_EQ(pools(), 0);
    ASSERT_TRUE(Db::Exec(kInsertPool, {QStringLiteral("1"), QStringLiteral("5")}, &error)) << qPrintable(error);
    EXPECT_EQ(pools(), 1);
}
} // namespace
