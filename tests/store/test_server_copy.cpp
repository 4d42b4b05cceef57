// Moving a practice onto the server: solvira-cli db copy-from on a folder the program filled,
// against a real PostgreSQL server.
#include "model/svMedicine.h"
#include "model/svNumbers.h"
#include "model/svPatient.h"
#include "store/svDB.h"
#include "store/svDBLeki.h"
#include "store/svDBPacjent.h"
#include "store/svSchema.h"
#include "store/svServerConnection.h"
#include "store/svStoreCopy.h"
#include "support/PgServer.h"
#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

namespace
{
const QString kStart = QStringLiteral("0112304500000000000189");

QString num(const QString& start, qint64 s)
{
    return NumberWithSerial(start, s);
}

QByteArray fileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// A practice's folder as the program leaves it after a few days: two pools (one with a block),
// a single prescription printed and one given back, a series, two patients, an own drug and a
// changed setting.
class PracticeFolder
{
public:
    static PracticeFolder& Shared()
    {
        static PracticeFolder folder;
        return folder;
    }
    QString path() const { return m_data; }
    QString error;

private:
    PracticeFolder()
    {
        m_data = m_dir.file(QStringLiteral("gabinet"));
        const QString json = m_dir.file(QStringLiteral("zak.json"));
        QFile f(json);
        f.open(QIODevice::WriteOnly);
        f.write(R"({"patient": {"imie": "Anna", "nazwisko": "Żak", "pesel": "44051401359", "miasto": "Łódź"},
                   "leki": [{"Nazwa": "Bisocard", "Postac": "tabl.", "Dawka": "5 mg", "Ilosc": 2, "Jm": "op."},
                            {"Nazwa": "Polpiryna", "Ilosc": 1}]})");
        f.close();
        const QString pdf = m_dir.file(QStringLiteral("wydruk.pdf"));
        const QList<QStringList> steps = {
            {"pool", "add", num(kStart, 1), num(kStart, 40)},
            {"pool", "add", num(kStart, 101), num(kStart, 109)},
            {"pool", "block", "1", "10", "11"},
            {"print-single", "--pool", "1", "--prescription", json, "--pdf", pdf, "--confirm"},
            {"print-single", "--pool", "1", "--prescription", json, "--pdf", pdf},
            {"print-serial", "--pool", "1", "--to", "8", "--per-page", "4", "--pdf", pdf, "--confirm"},
            {"settings", "set", "swd_nazwa1", "Przychodnia Żółta Łąka"},
        };
        for (const QStringList& step : steps) {
            const CliRun r = runCli(step, m_data);
            if (r.exitCode != 0) {
                error = step.join(' ') + QStringLiteral(": ") + r.err;
                return;
            }
        }
        if (!Schema::OpenStore(m_data, &error))
            return;
        TPacjent gone;
        gone.nazwisko = QStringLiteral("Usunięty");
        TPacjent nowak;
        nowak.imie = QStringLiteral("Jan");
        nowak.nazwisko = QStringLiteral("Nowak");
        nowak.pesel = QStringLiteral("02070803628");
        TPacjent zak;
        zak.imie = QStringLiteral("Łucja");
        zak.nazwisko = QStringLiteral("Żak");
        zak.pesel = QStringLiteral("44051401359");
        TMedicine own;
        own.Nazwa = QStringLiteral("Maść własna");
        own.Dawka = QStringLiteral("2%");
        // The first patient is deleted: the copied ids have a gap the server must keep.
        const bool ok = SavePatient(gone, &error) && SavePatient(nowak, &error) && SavePatient(zak, &error)
            && DeletePatient(gone, &error) && SaveOwnDrug(own, &error);
        Db::Close();
        if (!ok && error.isEmpty())
            error = QStringLiteral("could not save the patients and the drug");
    }

    TempDataFolder m_dir;
    QString m_data;
};

// The lines of the read-only commands that show the store, on the folder's file or on a server.
// (history list reads the register with SQL the server does not take yet; the register's rows
// are compared whole by tables().)
QStringList views(const QString& data, const QStringList& db)
{
    QStringList out;
    const QList<QStringList> commands = {{"pool", "list"}, {"pool", "report", "1"}, {"pool", "report", "2"},
                                         {"pool", "blocks", "1"}, {"settings", "get", "swd_nazwa1"}};
    for (const QStringList& c : commands) {
        const CliRun r = runCli(db + c, data);
        out << c.join(' ') + QStringLiteral(" -> ") + QString::number(r.exitCode) + QLatin1Char('\n') + r.out + r.err;
    }
    return out;
}

// Every row of every copied table of the open store, in stored order, column by column (names
// without regard to case, the server's own rowid left out).
QStringList tables()
{
    QStringList out;
    for (const char* table : {"data_101", "data_102", "data_106", "data_107", "data_108", "data_109", "data_110",
                              "data_111", "data_112", "data_113"}) {
        const QStringList columns = Db::Columns(QLatin1String(table));
        QSqlQuery q(Db::Connection());
        if (!q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(table)))) {
            out << QLatin1String(table) + QStringLiteral(": ") + q.lastError().text();
            continue;
        }
        while (q.next()) {
            QStringList cells;
            for (const QString& c : columns) {
                // The server's own note of whose settings row it is and when it was written.
                if (c.compare(QLatin1String("stanowisko"), Qt::CaseInsensitive) == 0
                    || c.compare(QLatin1String("zapisano"), Qt::CaseInsensitive) == 0)
                    continue;
                const QVariant v = q.value(c.toLower()).isValid() ? q.value(c.toLower()) : q.value(c);
                cells << c.toLower() + QLatin1Char('=') + (v.isNull() ? QStringLiteral("NULL") : v.toString());
            }
            out << QLatin1String(table) + QLatin1Char(' ') + cells.join(QLatin1Char('|'));
        }
    }
    return out;
}

class ServerCopy : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PgServer& pg = PgServer::Shared();
        if (pg.Missing())
            GTEST_SKIP() << qPrintable(pg.Why());
        ASSERT_TRUE(pg.Running()) << qPrintable(pg.Why());
        ASSERT_TRUE(practice().error.isEmpty()) << qPrintable(practice().error);
        database = pg.CreateDatabase();
        ASSERT_FALSE(database.isEmpty());
        db = {QStringLiteral("--db"), pg.SocketConnection(database)};
        // The workstation is named in its settings file, as a practice names its rooms.
        QFile ini(workstation.file(QStringLiteral("solvira.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly) && ini.write("[baza]\nstanowisko=gabinet1\n") > 0);
        ini.close();
        const CliRun init = runCli(db + QStringList{"db", "init"}, workstation.path());
        ASSERT_EQ(init.exitCode, 0) << qPrintable(init.err);
    }
    void TearDown() override { Db::Close(); }

    static PracticeFolder& practice() { return PracticeFolder::Shared(); }
    CliRun copy() { return runCli(db + QStringList{"db", "copy-from", practice().path()}, workstation.path()); }
    qint64 scalar(const QString& sql)
    {
        QSqlQuery q(Db::Connection());
        return q.exec(sql) && q.next() ? q.value(0).toLongLong() : -1;
    }
    void openServer()
    {
        QString error;
        const auto c = ParseServerConnection(db.at(1), &error);
        ASSERT_TRUE(c.has_value()) << qPrintable(error);
        ASSERT_TRUE(Schema::OpenServerStore(*c, &error)) << qPrintable(error);
    }

    // Another computer's data folder: only its settings file would name the server.
    TempDataFolder workstation;
    QString database;
    QStringList db;
};

TEST_F(ServerCopy, EveryTableComesOverAndTheCommandsShowTheSameStore)
{
    SOLVIRA_FILE_STORE_ONLY(); // a file store copied to the server
    const QString file = QDir(practice().path()).filePath(Db::kFileName);
    const QByteArray before = fileHash(file);
    const QStringList onFile = views(practice().path(), {});

    const CliRun r = copy();
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_EQ(fileHash(file), before) << "the folder's store was changed";

    // The file's own counts and rows.
    ASSERT_TRUE(Schema::OpenStore(practice().path()));
    const qint64 mainDrugs = scalar(QStringLiteral("SELECT count(*) FROM data_108"));
    const qint64 recordDrugs = scalar(QStringLiteral("SELECT count(*) FROM data_113"));
    const QStringList fileRows = tables();
    Db::Close();
    EXPECT_EQ(r.value("pools"), "2");
    EXPECT_EQ(r.value("blocks"), "1");
    EXPECT_EQ(r.value("patients"), "2");
    EXPECT_EQ(r.value("drugs_own"), "1");
    EXPECT_EQ(r.value("drugs_main"), QString::number(mainDrugs));
    EXPECT_EQ(r.value("settings"), "1");
    EXPECT_EQ(r.value("records"), "3");
    EXPECT_EQ(r.value("record_drugs"), QString::number(recordDrugs));
    EXPECT_EQ(recordDrugs, 4); // two drugs on each single prescription
    EXPECT_FALSE(r.out.contains(QStringLiteral("password")));

    EXPECT_EQ(views(workstation.path(), db), onFile);

    openServer();
    EXPECT_EQ(tables(), fileRows);
    // The copied settings row is this workstation's.
    QSqlQuery settingsRow(Db::Connection());
    ASSERT_TRUE(settingsRow.exec(QStringLiteral("SELECT stanowisko FROM data_109")));
    ASSERT_TRUE(settingsRow.next());
    EXPECT_EQ(settingsRow.value(0).toString(), QStringLiteral("gabinet1"));
    EXPECT_FALSE(settingsRow.next());
    // The values themselves, Polish letters included, under their ids.
    const QList<TPacjent> patients = ListPatients();
    ASSERT_EQ(patients.size(), 2);
    EXPECT_EQ(patients.at(0).idPacjenta, 2);
    EXPECT_EQ(patients.at(1).imie, QStringLiteral("Łucja"));
    EXPECT_EQ(patients.at(1).idPacjenta, 3);
    const QList<TMedicine> own = ListOwnDrugs();
    ASSERT_EQ(own.size(), 1);
    EXPECT_EQ(own.at(0).Nazwa, QStringLiteral("Maść własna"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM data_108")), mainDrugs);
    // New rows are numbered after the copied ones.
    TPacjent next;
    next.nazwisko = QStringLiteral("Nowy");
    QString error;
    ASSERT_TRUE(SavePatient(next, &error)) << qPrintable(error);
    EXPECT_EQ(next.idPacjenta, 4);
    EXPECT_EQ(scalar(QStringLiteral("SELECT max(id) FROM data_112")) + 1,
              scalar(QStringLiteral("SELECT nextval(pg_get_serial_sequence('data_112', 'id'))")));
    Db::Close();
    const CliRun added = runCli(db + QStringList{"pool", "add", num(kStart, 201), num(kStart, 210)}, workstation.path());
    EXPECT_EQ(added.exitCode, 0) << qPrintable(added.err);
    EXPECT_EQ(added.out.trimmed(), "3");
}

TEST_F(ServerCopy, ASecondCopyIsRefusedAndChangesNothing)
{
    SOLVIRA_FILE_STORE_ONLY(); // a file store copied to the server
    ASSERT_EQ(copy().exitCode, 0);
    const QStringList once = views(workstation.path(), db);
    const CliRun again = copy();
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains(kServerHoldsPoolsMessage)) << qPrintable(again.err);
    EXPECT_EQ(views(workstation.path(), db), once);

    // A server that was never initialised: the command says what to run first.
    const QString bare = PgServer::Shared().CreateDatabase();
    const CliRun uninitialised =
        runCli({"--db", PgServer::Shared().SocketConnection(bare), "db", "copy-from", practice().path()}, workstation.path());
    EXPECT_EQ(uninitialised.exitCode, 3);
    EXPECT_TRUE(uninitialised.err.contains(QStringLiteral("db init"))) << qPrintable(uninitialised.err);
    // Without a server there is nothing to copy to.
    const CliRun onFile = runCli({"db", "copy-from", practice().path()}, workstation.path());
    EXPECT_EQ(onFile.exitCode, 1);
    EXPECT_TRUE(onFile.err.contains(QStringLiteral("serwerem"))) << qPrintable(onFile.err);
}

TEST_F(ServerCopy, AFailureOnTheWayLeavesTheServerAsItWas)
{
    SOLVIRA_FILE_STORE_ONLY(); // a file store copied to the server
    // The server refuses the register's rows, which come after every other table.
    ASSERT_TRUE(PgServer::Shared().Psql(database, QStringLiteral("ALTER TABLE data_112 ADD CONSTRAINT odmowa CHECK (false)")));
    openServer();
    const qint64 shippedDrugs = scalar(QStringLiteral("SELECT count(*) FROM data_108"));
    const qint64 shippedLast = scalar(QStringLiteral("SELECT max(rowid) FROM data_108"));
    Db::Close();

    const CliRun failed = copy();
    EXPECT_EQ(failed.exitCode, 3);
    EXPECT_TRUE(failed.err.contains(QStringLiteral("data_112"))) << qPrintable(failed.err);

    openServer();
    for (const char* table : {"data_101", "data_102", "data_106", "data_109", "data_110", "data_111", "data_112", "data_113"})
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))), 0) << table;
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM data_108")), shippedDrugs);
    EXPECT_EQ(scalar(QStringLiteral("SELECT max(rowid) FROM data_108")), shippedLast);
    Db::Close();

    // Once the server takes them, the same copy goes through.
    ASSERT_TRUE(PgServer::Shared().Psql(database, QStringLiteral("ALTER TABLE data_112 DROP CONSTRAINT odmowa")));
    const CliRun retried = copy();
    EXPECT_EQ(retried.exitCode, 0) << qPrintable(retried.err);
    EXPECT_EQ(retried.value("records"), "3");
}
} // namespace
