// A server shared by several computers: each workstation's own settings row, the provider a new
// workstation starts with, the connection check and the password asked when nothing supplies it.
#include "settings/svFormSettingsStore.h"
#include "settings/svUstawienia.h"
#include "store/svDB.h"
#include "store/svSchema.h"
#include "store/svServerConnection.h"
#include "store/svStoreChoice.h"
#include "support/PgServer.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QSqlQuery>
#include <QSysInfo>

namespace
{
TServerConnection parsed(const QString& text)
{
    QString error;
    const auto c = ParseServerConnection(text, &error);
    EXPECT_TRUE(c.has_value()) << qPrintable(error);
    return c.value_or(TServerConnection{});
}

qint64 scalar(const QString& sql)
{
    QSqlQuery q(Db::Connection());
    return q.exec(sql) && q.next() ? q.value(0).toLongLong() : -1;
}

// A fresh database at this program's version, open over the socket.
bool openFreshServer(PgServer& pg, QString* error)
{
    const QString db = pg.CreateDatabase();
    return Db::OpenServer(parsed(pg.SocketConnection(db)), error) && Schema::InitServerSchema(error);
}

TFirstRunData practice(const QString& name)
{
    TFirstRunData d;
    d.provider.swd_nazwa1 = name;
    d.provider.swd_adres1 = QStringLiteral("ul. Wąska 5");
    d.provider.swd_regon = QStringLiteral("123456785");
    d.provider.swd_symbolkch = QStringLiteral("06 ");
    d.daneId = QStringLiteral("Jan Kowalski");
    d.daneId1 = QStringLiteral("specjalista chorób wewnętrznych");
    d.daneId2 = QStringLiteral("1234567");
    return d;
}

// The URI of a password role over TCP without its password: libpq must find it elsewhere or ask.
QString withoutPassword(const PgServer& pg, const QString& db, const QString& user)
{
    return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3").arg(user).arg(pg.Port()).arg(db);
}

class WorkstationSettings : public ::testing::Test
{
protected:
    void TearDown() override
    {
        Db::Close();
        Db::SetWorkstation(QString());
    }
};
} // namespace

TEST_F(WorkstationSettings, EachWorkstationReadsAndWritesOnlyItsOwnRowAndANewOneStartsWithThePractice)
{
    SOLVIRA_REQUIRE_PG_SERVER(pg);
    QString error;
    ASSERT_TRUE(openFreshServer(pg, &error)) << qPrintable(error);

    Db::SetWorkstation(QStringLiteral("rejestracja"));
    {
        TUstawienia s;
        ASSERT_TRUE(s.Load([](TFirstRunData& d) { d = practice(QStringLiteral("NZOZ Zdrowie")); }, &error)) << qPrintable(error);
        s.prn_single_name = QStringLiteral("Drukarka rejestracji");
        s.swd_rcheight = 205;
        ASSERT_TRUE(s.Save(&error)) << qPrintable(error);
    }

    Db::SetWorkstation(QStringLiteral("gabinet"));
    EXPECT_EQ(FormSettingsFromStore().formHeightMM, 210) << "no row of its own yet: the defaults";
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM data_109")), 1) << "reading made no row";
    {
        TFirstRunData offered;
        int asked = 0;
        TUstawienia s;
        ASSERT_TRUE(s.Load([&](TFirstRunData& d) { ++asked; offered = d; }, &error)) << qPrintable(error);
        EXPECT_EQ(asked, 1) << "a new workstation has its first run";
        EXPECT_EQ(offered.provider.swd_nazwa1, QStringLiteral("NZOZ Zdrowie"));
        EXPECT_EQ(offered.provider.swd_adres1, QStringLiteral("ul. Wąska 5"));
        EXPECT_EQ(offered.provider.swd_regon, QStringLiteral("123456785"));
        EXPECT_EQ(offered.provider.swd_symbolkch, QStringLiteral("06"));
        EXPECT_EQ(offered.daneId, QStringLiteral("Jan Kowalski"));
        EXPECT_EQ(offered.daneId1, QStringLiteral("specjalista chorób wewnętrznych"));
        EXPECT_EQ(offered.daneId2, QStringLiteral("1234567"));
        // The printers and the form are the workstation's: the defaults.
        EXPECT_EQ(s.prn_single_name, QString());
        EXPECT_EQ(s.swd_rcheight, 210);
        EXPECT_EQ(s.provider.swd_nazwa1, QStringLiteral("NZOZ Zdrowie"));
        EXPECT_EQ(s.daneId1, QStringLiteral("specjalista chorób wewnętrznych"));
        s.prn_single_name = QStringLiteral("Drukarka gabinetu");
        ASSERT_TRUE(s.Save(&error)) << qPrintable(error);
        ASSERT_TRUE(SetSettingsValue(QStringLiteral("swd_rcwidth"), QStringLiteral("100"), &error)) << qPrintable(error);
    }

    Db::SetWorkstation(QStringLiteral("rejestracja"));
    {
        int asked = 0;
        TUstawienia s;
        ASSERT_TRUE(s.Load([&](TFirstRunData&) { ++asked; }, &error)) << qPrintable(error);
        EXPECT_EQ(asked, 0);
        EXPECT_EQ(s.prn_single_name, QStringLiteral("Drukarka rejestracji"));
        EXPECT_EQ(s.swd_rcheight, 205);
        EXPECT_EQ(s.swd_rcwidth, 99) << "the other workstation's change stays there";
        EXPECT_EQ(FormSettingsFromStore().formHeightMM, 205);
        QString width;
        ASSERT_TRUE(SettingsValue(QStringLiteral("swd_rcwidth"), &width));
        EXPECT_EQ(width, QStringLiteral("99"));
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM data_109")), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM data_109 WHERE stanowisko = 'gabinet' "
                                    "AND prn_single_name = 'Drukarka gabinetu' AND swd_rcwidth = 100")),
              1);
}

TEST_F(WorkstationSettings, ANewWorkstationTakesTheProviderOfTheRowWrittenLast)
{
    SOLVIRA_REQUIRE_PG_SERVER(pg);
    QString error;
    ASSERT_TRUE(openFreshServer(pg, &error)) << qPrintable(error);
    // A row from before the workstations (no name, no time) counts after every written one.
    ASSERT_TRUE(Db::Exec(QStringLiteral("INSERT INTO data_109 (swd_nazwa1) VALUES ('Stara nazwa')"), {}, &error))
        << qPrintable(error);
    Db::SetWorkstation(QStringLiteral("nowy-1"));
    ASSERT_TRUE(ProviderFromOtherWorkstation().has_value());
    EXPECT_EQ(ProviderFromOtherWorkstation()->provider.swd_nazwa1, QStringLiteral("Stara nazwa"));

    const QDateTime t0(QDate(2026, 3, 2), QTime(8, 0));
    const struct
    {
        const char* workstation;
        const char* name;
        int minutes;
    } writes[] = {{"a", "NZOZ A", 0}, {"b", "NZOZ B", 1}, {"a", "NZOZ A po zmianie", 2}};
    for (const auto& w : writes) {
        const FixedClock clock(t0.addSecs(60 * w.minutes));
        Db::SetWorkstation(QLatin1String(w.workstation));
        TUstawienia s;
        ASSERT_TRUE(s.Load({}, &error)) << qPrintable(error);
        s.provider.swd_nazwa1 = QLatin1String(w.name);
        ASSERT_TRUE(s.Save(&error)) << qPrintable(error);
    }
    Db::SetWorkstation(QStringLiteral("c"));
    auto offered = ProviderFromOtherWorkstation();
    ASSERT_TRUE(offered.has_value());
    EXPECT_EQ(offered->provider.swd_nazwa1, QStringLiteral("NZOZ A po zmianie"));
    // Its own row never counts as another's.
    Db::SetWorkstation(QStringLiteral("a"));
    offered = ProviderFromOtherWorkstation();
    ASSERT_TRUE(offered.has_value());
    EXPECT_EQ(offered->provider.swd_nazwa1, QStringLiteral("NZOZ B"));
    Db::Close();

    // The file has one row, this computer's: nothing comes from elsewhere.
    TempDataFolder dir;
    ASSERT_TRUE(Schema::OpenStore(dir.path(), &error)) << qPrintable(error);
    ASSERT_TRUE(EnsureSettingsRow(&error)) << qPrintable(error);
    EXPECT_FALSE(ProviderFromOtherWorkstation().has_value());
}

TEST_F(WorkstationSettings, TheConnectionCheckSaysLibpqsReasonAndLeavesTheOpenStoreAlone)
{
    SOLVIRA_REQUIRE_PG_SERVER(pg);
    TempDataFolder home;
    const ScopedEnv noPassFile("PGPASSFILE", home.file(QStringLiteral("brak.pgpass")).toUtf8());
    const QString db = pg.CreateDatabase();
    ASSERT_TRUE(pg.CreateRole(QStringLiteral("lekarz_sprawdz"), QStringLiteral("Sekret-9"), db));
    TempDataFolder dir;
    QString error;
    ASSERT_TRUE(Schema::OpenStore(dir.path(), &error)) << qPrintable(error);
    const QString file = Db::FilePath();
    const struct
    {
        QString text;
        const char* reason; // empty: the connection works
        bool needsPassword;
    } cases[] = {
        {pg.SocketConnection(db), "", false},
        {pg.TcpConnection(db, QStringLiteral("lekarz_sprawdz"), QStringLiteral("Sekret-9")), "", false},
        {pg.TcpConnection(db, QStringLiteral("lekarz_sprawdz"), QStringLiteral("złe")), "password authentication failed", false},
        {withoutPassword(pg, db, QStringLiteral("lekarz_sprawdz")), "no password supplied", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.text));
        const bool works = *c.reason == 0;
        EXPECT_EQ(Db::CheckServer(parsed(c.text), &error), works) << qPrintable(error);
        if (!works) {
            EXPECT_TRUE(error.startsWith(QStringLiteral("Brak połączenia z serwerem bazy danych: "))) << qPrintable(error);
            EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << qPrintable(error);
            EXPECT_EQ(Db::NeedsPassword(error), c.needsPassword) << qPrintable(error);
        }
        EXPECT_EQ(Db::Engine(), Db::TEngine::Sqlite);
        EXPECT_EQ(Db::FilePath(), file);
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM data_101")), 0) << "the file is still open";
    }
}

TEST_F(WorkstationSettings, AMissingPasswordIsAskedTypedAgainWhenWrongAndNeverWritten)
{
    SOLVIRA_REQUIRE_PG_SERVER(pg);
    TempDataFolder home;
    const ScopedEnv noPassFile("PGPASSFILE", home.file(QStringLiteral("brak.pgpass")).toUtf8());
    const ScopedEnv noEnv("SOLVIRA_DB", QByteArray());
    const QString db = pg.CreateDatabase();
    const QString user = QStringLiteral("lekarz_pyta");
    const QString password = QStringLiteral("Tajne-Hasło-7");
    ASSERT_TRUE(pg.CreateRole(user, password, db));
    QString error;
    ASSERT_TRUE(Db::OpenServer(parsed(pg.TcpConnection(db, user, password)), &error)) << qPrintable(error);
    ASSERT_TRUE(Schema::InitServerSchema(&error)) << qPrintable(error);
    Db::Close();

    TempDataFolder dir;
    QFile ini(dir.file(QStringLiteral("solvira.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[baza]\npolaczenie=%1\nstanowisko=gabinet-2\n").arg(withoutPassword(pg, db, user)).toUtf8());
    ini.close();

    // Without anyone to ask (solvira-cli) the start fails with libpq's reason.
    EXPECT_FALSE(OpenChosenStore(dir.path(), QString(), &error));
    EXPECT_TRUE(error.contains(QLatin1String("no password supplied"))) << qPrintable(error);

    const struct
    {
        QStringList answers; // what the user types, in turn; a null entry cancels
        bool opens;
        const char* reason;
    } cases[] = {
        {{QString()}, false, "no password supplied"},
        {{QStringLiteral("złe"), QString()}, false, "password authentication failed"},
        {{QStringLiteral("złe"), password}, true, ""},
        {{password}, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.answers.join(QLatin1Char('|'))));
        int asked = 0;
        const PasswordAsk ask = [&](const TServerConnection& server, QString* typed) {
            EXPECT_EQ(server.user, user);
            EXPECT_EQ(server.host, QStringLiteral("127.0.0.1"));
            const QString answer = c.answers.value(asked++);
            if (answer.isNull())
                return false;
            *typed = answer;
            return true;
        };
        EXPECT_EQ(OpenChosenStore(dir.path(), QString(), &error, Schema::TStoreUse::Write, nullptr, ask), c.opens)
            << qPrintable(error);
        EXPECT_EQ(asked, c.answers.size());
        if (c.opens) {
            EXPECT_EQ(Db::Engine(), Db::TEngine::Postgres);
            EXPECT_EQ(Db::Workstation(), QStringLiteral("gabinet-2"));
        } else {
            EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << qPrintable(error);
            EXPECT_FALSE(error.contains(password));
        }
        Db::Close();
    }
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_FALSE(QString::fromUtf8(ini.readAll()).contains(password));
}

TEST(StoreChoice, TheSavedConnectionReadsBackWithoutItsPasswordAndTheFileChoiceRemovesIt)
{
    const ScopedEnv noEnv("SOLVIRA_DB", QByteArray());
    TempDataFolder dir;
    QFile ini(dir.file(QStringLiteral("solvira.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[MAIN]\nWERSJA=1\n");
    ini.close();
    EXPECT_EQ(WorkstationName(dir.path()), QSysInfo::machineHostName());

    QString error;
    ASSERT_TRUE(SaveIniConnection(dir.path(), parsed(QStringLiteral("postgresql://jan:tajne@serwer.lan:5433/przychodnia,a?sslmode=require")),
                                  &error))
        << qPrintable(error);
    TStoreChoice choice;
    ASSERT_TRUE(ChooseStore(dir.path(), QString(), &choice, &error)) << qPrintable(error);
    ASSERT_TRUE(choice.server.has_value());
    EXPECT_EQ(choice.server->host, QStringLiteral("serwer.lan"));
    EXPECT_EQ(choice.server->port, 5433);
    EXPECT_EQ(choice.server->dbname, QStringLiteral("przychodnia,a"));
    EXPECT_EQ(choice.server->user, QStringLiteral("jan"));
    EXPECT_EQ(choice.server->ConnectOptions(), QStringLiteral("sslmode='require'"));
    EXPECT_TRUE(choice.server->password.isEmpty());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(ini.readAll());
    ini.close();
    EXPECT_FALSE(text.contains(QStringLiteral("tajne")));
    EXPECT_TRUE(text.contains(QStringLiteral("WERSJA=1"))) << qPrintable(text);

    ASSERT_TRUE(SaveIniConnection(dir.path(), std::nullopt, &error)) << qPrintable(error);
    ASSERT_TRUE(ChooseStore(dir.path(), QString(), &choice, &error)) << qPrintable(error);
    EXPECT_FALSE(choice.server.has_value());
}
