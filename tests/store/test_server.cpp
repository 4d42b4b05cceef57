// The store on a real PostgreSQL server: its schema beside the file's, the refusals, and the
// choice between the server and the file.
#include "store/svDB.h"
#include "store/svSchema.h"
#include "store/svServerConnection.h"
#include "store/svStoreChoice.h"
#include "support/PgServer.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

namespace
{
// Runs the store against a live PostgreSQL server and holds it to the SQLite file store: the same
// tables, columns and shipped data, version checks that refuse too old, too new or missing
// schemas, connection errors, and the cursor giving the same results on both. Each server test
// gets a server handle `pg`, makes a fresh database, opens it with Db::OpenServer (no version
// check) or Schema::OpenServerStore (checks the version), and ends with Db::Close. Db keeps one
// process-wide connection, which the helpers `shape` and `scalar` use. So a test closes the file
// store before it opens the server. The ten names here are the tables whose shape is compared.
const QStringList kTables{"data_101", "data_102", "data_106", "data_107", "data_108", "data_109",
                          "data_110", "data_111", "data_112", "data_113"};

// Parses connection text as the program would. A parse failure is recorded as a non-fatal failure
// with the parser's message. The function then returns a default TServerConnection, so the test
// goes on and fails again where it opens.
TServerConnection connection(const QString& text)
{
    QString error;
    const auto c = ParseServerConnection(text, &error);
    EXPECT_TRUE(c.has_value()) << qPrintable(error);
    return c.value_or(TServerConnection{});
}

// Runs on whatever Db has open. It returns -1 when the query fails or yields no row, so a broken
// query shows up as -1 in the compared lists rather than stopping the test.
qint64 scalar(const QString& sql)
{
    QSqlQuery q(Db::Connection());
    return q.exec(sql) && q.next() ? q.value(0).toLongLong() : -1;
}

// Per table: the column names (letter case aside: the server keeps unquoted names in lower case,
// and SQL reads them without regard to it), then the shipped data's size and payment levels.
// A server's settings table has two columns more: the workstation a row belongs to and when it was
// last written; they are left out here.
QStringList shape()
{
    QStringList out;
    for (const QString& t : kTables) {
        QStringList columns = Db::Columns(t);
        // Drops the two server-only settings columns. On the file store removeAll finds nothing
        // and leaves the list as it is.
        columns.removeAll(QStringLiteral("stanowisko"));
        columns.removeAll(QStringLiteral("zapisano"));
        // The order of the columns counts, because the lists are compared as strings, for example
        // "data_101:start,end,…" on each engine.
        out << t + QLatin1Char(':') + columns.join(QLatin1Char(',')).toLower();
    }
    // Row counts and the sum of a payment column check that the same shipped rows were loaded, not
    // only the same number of them.
    out << QStringLiteral("atc:%1").arg(scalar(QStringLiteral("SELECT count(*) FROM data_107")));
    out << QStringLiteral("leki:%1/%2").arg(scalar(QStringLiteral("SELECT count(*) FROM data_108")))
               .arg(scalar(QStringLiteral("SELECT sum(odplat) FROM data_108")));
    return out;
}

TEST(ServerStore, InitMakesTheFileStoresTablesWithItsColumnsAndShippedData)
{
    SOLVIRA_REQUIRE_PG_SERVER(pg);
    TempDataFolder dir;
    QString error;
    // The file store in a temporary folder gives the reference shape. It must be closed before the
    // server is opened, since Db holds one connection.
    ASSERT_TRUE(Schema::OpenStore(dir.path(), &error)) << qPrintable(error);
    const QStringList file = shape();
    Db::Close();

    const QString db = pg.CreateDatabase();
    ASSERT_TRUE(Db::OpenServer(connection(pg.SocketConnection(db)), &error)) << qPrintable(error);
    EXPECT_EQ(Db::Engine(), Db::TEngine::Postgres);
    // An open server connection has no file path. Code that tests FilePath for emptiness can
    // therefore tell the engines apart.
    EXPECT_TRUE(Db::FilePath().isEmpty());
    ASSERT_TRUE(Schema::InitServerSchema(&error)) << qPrintable(error);
    EXPECT_EQ(shape(), file);
    EXPECT_EQ(Schema::ServerSchemaVersion(), Schema::kServerVersion);
    // The test expects 100 for the workstation column and 0 for the timestamp column.
    EXPECT_EQ(Db::ColumnSize(QStringLiteral("data_109"), QStringLiteral("stanowisko")), 100);
    EXPECT_EQ(Db::ColumnSize(QStringLiteral("data_109"), QStringLiteral("zapisano")), 0);
    // The sizes the readers ask for, and the rowid that stands for SQLite's stays out of sight.
    EXPECT_EQ(Db::ColumnSize(QStringLiteral("data_101"), QStringLiteral("start")), 22);
    EXPECT_EQ(Db::ColumnSize(QStringLiteral("data_101"), QStringLiteral("rodzaj")), 0);
    // A column the table lacks gives -1, which is different from 0.
    EXPECT_EQ(Db::ColumnSize(QStringLiteral("data_101"), QStringLiteral("nothing")), -1);
    EXPECT_FALSE(Db::Columns(QStringLiteral("data_101")).contains(QStringLiteral("rowid")));
    // The surname search's index: the server's form of NOCASE.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM pg_indexes WHERE indexname = 'data_112_nazwisko' "
                                    "AND indexdef LIKE '%lower((nazwisko)%'")),
              1);
    Db::Close();
    // Once closed, Engine reports SQLite again, so the server engine lasts only while its
    // connection is open.
    EXPECT_EQ(Db::Engine(), Db::TEngine::Sqlite);
}

TEST(ServerStore, InitAgainKeepsRowsAndBringsAnOlderServerUpToDate)
{
    SOLVIRA_REQUIRE_PG_SERVER(pg);
    const QString db = pg.CreateDatabase();
    const TServerConnection c = connection(pg.SocketConnection(db));
    QString error;
    ASSERT_TRUE(Db::OpenServer(c, &error)) << qPrintable(error);
    ASSERT_TRUE(Schema::InitServerSchema(&error)) << qPrintable(error);
    const QStringList once = shape();
    // "end" is quoted because END is a reserved word in SQL. The row is there to show that a
    // second init keeps data.
    ASSERT_TRUE(Db::Exec(QStringLiteral("INSERT INTO data_101 (start, \"end\", active, time) VALUES (?, ?, 1, ?)"),
                         {QStringLiteral("0000000000000000000001"), QStringLiteral("0000000000000000000100"),
                          QStringLiteral("2024-05-06 07:08:09")},
                         &error))
        << qPrintable(error);
    ASSERT_TRUE(Schema::InitServerSchema(&error)) << qPrintable(error);
    EXPECT_EQ(shape(), once);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM data_101")), 1);
    // Two inits leave a single row in the version table, so init updates that row rather than
    // adding one.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM solvira_schema")), 1);
    Db::Close();

    // An older server: a column and an index missing, a column narrower, the version behind.
    ASSERT_TRUE(pg.Psql(db, QStringLiteral("ALTER TABLE data_109 DROP COLUMN pulalimitwolnych; "
                                           "ALTER TABLE data_109 DROP COLUMN stanowisko; "
                                           "ALTER TABLE data_109 DROP COLUMN zapisano; "
                                           "DROP INDEX data_112_nazwisko; "
                                           "ALTER TABLE data_111 ALTER COLUMN nr_recepty TYPE varchar(20); "
                                           "UPDATE solvira_schema SET version = 9")));
    // Version 9 is below the program's 11, so the checked open refuses. The message names both
    // versions and the command to run, and nothing is left open.
    EXPECT_FALSE(Schema::OpenServerStore(c, &error));
    EXPECT_EQ(error, QStringLiteral("Nie można otworzyć bazy danych „%1”: baza danych na serwerze nie ma tabel tej wersji "
                                    "programu (wersja 9, potrzebna 11); przygotuj ją poleceniem: solvira-cli --db "
                                    "POŁĄCZENIE db init.")
                         .arg(c.Describe()));
    EXPECT_FALSE(Db::IsOpen());
    // Db::OpenServer skips the version check, so init can run on the old server. It restores the
    // dropped columns and index and widens nr_recepty from 20 to 22 without losing the row.
    ASSERT_TRUE(Db::OpenServer(c, &error)) << qPrintable(error);
    ASSERT_TRUE(Schema::InitServerSchema(&error)) << qPrintable(error);
    EXPECT_EQ(shape(), once);
    EXPECT_EQ(Db::ColumnSize(QStringLiteral("data_111"), QStringLiteral("nr_recepty")), 22);
    EXPECT_EQ(Db::ColumnSize(QStringLiteral("data_109"), QStringLiteral("stanowisko")), 100);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM data_101")), 1);
    Db::Close();
    // With the version brought up to date, the checked open now succeeds.
    EXPECT_TRUE(Schema::OpenServerStore(c, &error)) << qPrintable(error);
    Db::Close();
}

TEST(ServerStore, NewerOrMissingSchemaIsRefusedAndInitChangesNothingOnANewerOne)
{
    SOLVIRA_REQUIRE_PG_SERVER(pg);
    const QString db = pg.CreateDatabase();
    const TServerConnection c = connection(pg.SocketConnection(db));
    QString error;
    // An empty database: no tables of the program.
    EXPECT_FALSE(Schema::OpenServerStore(c, &error));
    // A database without the program's tables counts as version 0, so it gets the same advice to
    // run init.
    EXPECT_TRUE(error.contains(QStringLiteral("(wersja 0, potrzebna 11); przygotuj ją poleceniem: solvira-cli --db POŁĄCZENIE db init")))
        << qPrintable(error);

    ASSERT_TRUE(Db::OpenServer(c, &error)) << qPrintable(error);
    ASSERT_TRUE(Schema::InitServerSchema(&error)) << qPrintable(error);
    Db::Close();
    // 12 is one above kServerVersion, which stands for a schema written by a newer program.
    ASSERT_TRUE(pg.Psql(db, QStringLiteral("UPDATE solvira_schema SET version = 12")));
    const QString newer = QStringLiteral("baza danych na serwerze ma nowszą wersję (12) niż ta, którą zna ten program (11); "
                                         "zainstaluj nowszą wersję programu");
    EXPECT_FALSE(Schema::OpenServerStore(c, &error));
    EXPECT_EQ(error, QStringLiteral("Nie można otworzyć bazy danych „%1”: %2.").arg(c.Describe(), newer));
    ASSERT_TRUE(Db::OpenServer(c, &error)) << qPrintable(error);
    // Init refuses a newer schema. Its error lacks the "cannot open" prefix that OpenServerStore
    // adds, and the version stays 12, so nothing was changed.
    EXPECT_FALSE(Schema::InitServerSchema(&error));
    EXPECT_EQ(error, newer);
    EXPECT_EQ(Schema::ServerSchemaVersion(), 12);
    Db::Close();
}

TEST(ServerStore, ConnectionFailuresSayLibpqsReasonInPolishWords)
{
    SOLVIRA_REQUIRE_PG_SERVER(pg);
    const QString db = pg.CreateDatabase();
    ASSERT_TRUE(pg.CreateRole(QStringLiteral("lekarz_tcp"), QStringLiteral("dobre hasło"), db));
    // Three failures that the server reports itself: an unknown database over the socket, a wrong
    // password over TCP, and an unknown role over TCP. Each reason is libpq's English text kept
    // after the Polish prefix.
    const struct
    {
        QString text;
        const char* reason;
    } cases[] = {
        {pg.SocketConnection(QStringLiteral("nie_ma_takiej")), "database \"nie_ma_takiej\" does not exist"},
        {pg.TcpConnection(db, QStringLiteral("lekarz_tcp"), QStringLiteral("złe hasło")),
         "password authentication failed for user \"lekarz_tcp\""},
        {pg.TcpConnection(db, QStringLiteral("nikt"), QStringLiteral("x")), "password authentication failed for user \"nikt\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.text));
        QString error;
        EXPECT_FALSE(Schema::OpenServerStore(connection(c.text), &error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("Brak połączenia z serwerem bazy danych: "))) << qPrintable(error);
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << qPrintable(error);
        // Both passwords used here contain that word. Its absence shows that the connection text's
        // password is not repeated in the error.
        EXPECT_FALSE(error.contains(QStringLiteral("hasło"))) << "the password is never said";
        // A failed connection leaves Db closed, so the next case starts clean.
        EXPECT_FALSE(Db::IsOpen());
    }
    // The right password over TCP: the role that owns the database makes its tables.
    QString error;
    ASSERT_TRUE(Db::OpenServer(connection(pg.TcpConnection(db, QStringLiteral("lekarz_tcp"), QStringLiteral("dobre hasło"))), &error))
        << qPrintable(error);
    EXPECT_TRUE(Schema::InitServerSchema(&error)) << qPrintable(error);
    Db::Close();
}

TEST(ServerStore, AReadOnlyRoleOpensTheStoreButCannotInitIt)
{
    SOLVIRA_REQUIRE_PG_SERVER(pg);
    const QString db = pg.CreateDatabase();
    QString error;
    ASSERT_TRUE(Db::OpenServer(connection(pg.SocketConnection(db)), &error)) << qPrintable(error);
    ASSERT_TRUE(Schema::InitServerSchema(&error)) << qPrintable(error);
    Db::Close();
    // Dropping the index gives init something to write, so the read-only role's attempt is refused
    // by the server and does not pass as a no-op.
    ASSERT_TRUE(pg.Psql(db, QStringLiteral("DROP INDEX data_112_nazwisko")));
    ASSERT_TRUE(pg.CreateReadOnlyRole(QStringLiteral("czytelnik"), QStringLiteral("tylko"), db));
    const TServerConnection reader = connection(pg.TcpConnection(db, QStringLiteral("czytelnik"), QStringLiteral("tylko")));
    // The checked open goes by the version row, so it succeeds despite the missing index and with
    // a role that cannot write.
    ASSERT_TRUE(Schema::OpenServerStore(reader, &error)) << qPrintable(error);
    // The server's own "permission denied" text is passed through in the error.
    EXPECT_FALSE(Schema::InitServerSchema(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("permission denied"))) << qPrintable(error);
    Db::Close();
    // All or nothing: the refused init left the version table as it was.
    ASSERT_TRUE(pg.Psql(db, QStringLiteral("SELECT count(*) FROM solvira_schema"), &error));
    EXPECT_EQ(error, QStringLiteral("1"));
}

TEST(ServerStore, TheRestartedServerTakesNewConnections)
{
    SOLVIRA_REQUIRE_PG_SERVER(pg);
    const QString db = pg.CreateDatabase();
    const TServerConnection c = connection(pg.SocketConnection(db));
    QString error;
    ASSERT_TRUE(Db::OpenServer(c, &error)) << qPrintable(error);
    ASSERT_TRUE(Schema::InitServerSchema(&error)) << qPrintable(error);
    Db::Close();
    // Why() gives the reason when the restart fails.
    ASSERT_TRUE(pg.Restart()) << qPrintable(pg.Why());
    // Opening again after the restart shows that a new connection reaches the restarted server.
    EXPECT_TRUE(Schema::OpenServerStore(c, &error)) << qPrintable(error);
    Db::Close();
}

// A walk through the patients' table with the cursor: what it saw, step by step.
QStringList walkPatients()
{
    QStringList seen;
    TTable t(QStringLiteral("data_106"));
    if (!t.Open())
        return {t.LastError()};
    // Mixed letter case and Polish initials are there so the prefix search is tested beyond ASCII.
    for (const char* name : {"Łucja", "adam", "Żaneta"}) {
        t.Append();
        t.SetValue(QStringLiteral("imie"), QString::fromUtf8(name));
        t.SetValue(QStringLiteral("dataUr"), QDate(1980, 1, 2));
        t.SetValue(QStringLiteral("przewlekle"), true);
        if (!t.Post())
            return {t.LastError()};
        // The key is read in upper case while EditOrAppend below writes it in mixed case, so field
        // names are matched without regard to case. The three appends get ids 1, 2 and 3.
        seen << QStringLiteral("id %1").arg(t.AsInteger(QStringLiteral("IDPACJENTA")));
    }
    seen << QStringLiteral("count %1").arg(t.RecordCount());
    // With true as the third argument, Locate matches a prefix without regard to case. Lower-case
    // "łu" finds the name that starts with an upper-case Ł, and "ŻA" finds the one starting "Ża".
    seen << QStringLiteral("prefix %1").arg(t.Locate(QStringLiteral("imie"), QStringLiteral("łu"), true) ? t.AsString(QStringLiteral("imie")) : QString());
    seen << QStringLiteral("prefix %1").arg(t.Locate(QStringLiteral("imie"), QStringLiteral("ŻA"), true) ? t.AsString(QStringLiteral("imie")) : QString());
    // Without that argument the match is exact and case-sensitive, so "Adam" misses the stored
    // lower-case name.
    seen << QStringLiteral("exact %1").arg(t.Locate(QStringLiteral("imie"), QStringLiteral("Adam")) ? QStringLiteral("found") : QStringLiteral("none"));
    // EditOrAppend finds row 2 and puts the cursor on it for editing. If the call fails, the walk
    // stops there.
    if (!t.EditOrAppend(QStringLiteral("idPacjenta"), 2))
        return seen << QStringLiteral("no row 2");
    t.SetValue(QStringLiteral("nazwisko"), QStringLiteral("Nowak"));
    t.Post();
    // The date reads back as an ISO string and the flag as 1, so both engines must turn these
    // types into the same text.
    seen << t.AsString(QStringLiteral("imie")) + QLatin1Char(' ') + t.AsString(QStringLiteral("nazwisko")) + QLatin1Char(' ')
            + t.AsString(QStringLiteral("dataur")) + QStringLiteral(" przewlekle=") + QString::number(t.AsBoolean(QStringLiteral("przewlekle")));
    t.First();
    // The cursor moved to the first row, so row 1 is deleted. The result is printed as a number.
    seen << QStringLiteral("delete %1").arg(t.Delete());
    // What is left, in the cursor's order: rows 2 and 3.
    for (t.First(); !t.Eof(); t.Next())
        seen << t.AsString(QStringLiteral("imie"));
    return seen;
}

TEST(ServerStore, TheTableCursorWalksTheServerAsItWalksTheFile)
{
    SOLVIRA_REQUIRE_PG_SERVER(pg);
    TempDataFolder dir;
    QString error;
    ASSERT_TRUE(Schema::OpenStore(dir.path(), &error)) << qPrintable(error);
    const QStringList file = walkPatients();
    Db::Close();
    ASSERT_TRUE(Db::OpenServer(connection(pg.SocketConnection(pg.CreateDatabase())), &error)) << qPrintable(error);
    ASSERT_TRUE(Schema::InitServerSchema(&error)) << qPrintable(error);
    EXPECT_EQ(walkPatients(), file);
    Db::Close();
    // The fixed list pins the file's behaviour, so matching it on the server means matching this
    // exact walk.
    EXPECT_EQ(file, (QStringList{"id 1", "id 2", "id 3", "count 3", "prefix Łucja", "prefix Żaneta", "exact none",
                                 "adam Nowak 1980-01-02 przewlekle=1", "delete 1", "adam", "Żaneta"}));
}

TEST(StoreChoice, OptionThenEnvironmentThenIniThenTheFile)
{
    TempDataFolder dir;
    // An empty value is given so that the environment cannot choose the server during this test.
    const ScopedEnv noEnv("SOLVIRA_DB", QByteArray());
    TStoreChoice choice;
    QString error;
    // With no option, no environment value and no ini entry, the choice is the file: there is no
    // server.
    ASSERT_TRUE(ChooseStore(dir.path(), QString(), &choice, &error));
    EXPECT_FALSE(choice.server.has_value());

    QFile ini(dir.file(QStringLiteral("solvira.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[MAIN]\nWERSJA=1\n[baza]\npolaczenie=postgresql://a@z-ini,b/x\n");
    ini.close();
    // A comma in the value is the connection's, not a list.
    EXPECT_FALSE(ChooseStore(dir.path(), QString(), &choice, &error));
    EXPECT_EQ(error, QStringLiteral("Nieprawidłowe połączenie z serwerem bazy danych (solvira.ini [baza] polaczenie): "
                                    "podaj jeden serwer bazy danych, nie listę: „z-ini,b”."));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[baza]\npolaczenie=host=z-ini dbname=przychodnia\n");
    ini.close();
    // The libpq keyword form is accepted as well as the URI form.
    ASSERT_TRUE(ChooseStore(dir.path(), QString(), &choice, &error)) << qPrintable(error);
    EXPECT_EQ(choice.server->host, QStringLiteral("z-ini"));
    EXPECT_EQ(choice.server->dbname, QStringLiteral("przychodnia"));
    {
        const ScopedEnv env("SOLVIRA_DB", "postgresql://z-env/b");
        // The environment wins over the ini.
        ASSERT_TRUE(ChooseStore(dir.path(), QString(), &choice, &error)) << qPrintable(error);
        EXPECT_EQ(choice.server->host, QStringLiteral("z-env"));
        // The option wins over the environment. ConnectOptions gives the value in quotes, and the
        // source is recorded as "--db".
        ASSERT_TRUE(ChooseStore(dir.path(), QStringLiteral("service=z-opcji"), &choice, &error)) << qPrintable(error);
        EXPECT_EQ(choice.server->ConnectOptions(), QStringLiteral("service='z-opcji'"));
        EXPECT_EQ(choice.source, QStringLiteral("--db"));
    }
    {
        const ScopedEnv env("SOLVIRA_DB", "serwer");
        // Text that is no connection is refused, and the source named in parentheses is the
        // environment variable.
        EXPECT_FALSE(ChooseStore(dir.path(), QString(), &choice, &error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("Nieprawidłowe połączenie z serwerem bazy danych (SOLVIRA_DB): „serwer” nie jest")))
            << qPrintable(error);
    }
}

TEST(ServerStore, CliDbInitUsesTheServerAndWritesNoConnectionOrPasswordAnywhere)
{
    SOLVIRA_REQUIRE_PG_SERVER(pg);
    const QString db = pg.CreateDatabase();
    ASSERT_TRUE(pg.CreateRole(QStringLiteral("lekarz_cli"), QStringLiteral("Sekret-123"), db));
    const QString conn = pg.TcpConnection(db, QStringLiteral("lekarz_cli"), QStringLiteral("Sekret-123"));
    TempDataFolder dir;
    const ScopedEnv noEnv("SOLVIRA_DB", QByteArray());

    // Before init the server's store is refused with the advice; the folder's file is not made.
    CliRun r = runCli({QStringLiteral("--db"), conn, QStringLiteral("pool"), QStringLiteral("list")}, dir.path());
    // Before init, pool list exits with 3 and gives the db init advice.
    EXPECT_EQ(r.exitCode, 3) << qPrintable(r.err);
    EXPECT_TRUE(r.err.contains(QStringLiteral("db init"))) << qPrintable(r.err);

    r = runCli({QStringLiteral("--db"), conn, QStringLiteral("db"), QStringLiteral("init")}, dir.path());
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    const QString described = connection(conn).Describe();
    // r.value reads a named field from the command's output. The database is given as Describe()
    // shows it, and the output never contains the password.
    EXPECT_EQ(r.value(QStringLiteral("database")), described);
    EXPECT_EQ(r.value(QStringLiteral("version")), QStringLiteral("11"));
    EXPECT_FALSE(r.out.contains(QStringLiteral("Sekret-123")));
    // Twice is harmless.
    r = runCli({QStringLiteral("--db"), conn, QStringLiteral("db"), QStringLiteral("init")}, dir.path());
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);

    // Using the server must not make the data file in the folder.
    EXPECT_FALSE(QFile::exists(dir.file(Db::kFileName)));
    // Every file, hidden ones included, is checked for the password and for the ini key. So the
    // connection is not saved anywhere in the folder.
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden)) {
        QFile f(dir.file(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_FALSE(bytes.contains("Sekret-123")) << qPrintable(name);
        EXPECT_FALSE(bytes.contains("polaczenie")) << qPrintable(name);
    }

    // A text that is no connection is refused before anything is opened; an empty one as well.
    r = runCli({QStringLiteral("--db"), QStringLiteral("mysql://x/y"), QStringLiteral("db"), QStringLiteral("init")}, dir.path());
    // An unknown scheme is refused with exit code 1, before any connection is tried.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.trimmed(), QStringLiteral("Nieprawidłowe połączenie z serwerem bazy danych (--db): adres serwera bazy danych "
                                              "musi zaczynać się od postgresql:// (jest „mysql://”)."));
    // Text of only a space counts as empty and gets its own message.
    r = runCli({QStringLiteral("--db"), QStringLiteral(" "), QStringLiteral("db"), QStringLiteral("init")}, dir.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.trimmed(), QStringLiteral("połączenie z serwerem bazy danych (--db) nie może być puste"));
}
} // namespace
