// The store's schema: a fresh installation, the upgrade's statements and its all-or-nothing run.
#include "store/svDB.h"
#include "store/svSchema.h"
#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlQuery>

#include <sys/stat.h>

namespace
{
// Builds a database at data_100.add through the fresh-installation path and leaves it open, which
// the callers rely on when they call Db functions next. The tests use it as an older store that
// the upgrade still has work to do on.
QString olderDictionary(const TempDataFolder& dir)
{
    const QString path = dir.file(QStringLiteral("data_100.add"));
    QString error;
    // EXPECT is used rather than ASSERT, since gtest's ASSERT cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(Schema::CreateFreshDatabase(path, &error)) << qPrintable(error);
    return path;
}

// Gives the SHA-256 of the whole file, used to compare a file's bytes before and after an
// operation; a file that cannot be opened hashes as empty.
QByteArray digest(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// The statements follow the open database's current state, listed in step order. The first steps
// are checked one by one, then later groups are found by a known statement and their neighbours
// are checked.
TEST(Schema, UpgradeOfAnOlderDictionaryCollectsTheStatementsInOrder)
{
    TempDataFolder dir;
    olderDictionary(dir);
    const QStringList l = Schema::CollectUpgradeStatements();
    ASSERT_GE(l.size(), 10);
    EXPECT_EQ(l.mid(0, 6), (QStringList{
                               "ALTER TABLE data_101 ADD COLUMN rodzaj INTEGER DEFAULT '1';",
                               "UPDATE data_101 SET rodzaj=1;",
                               "ALTER TABLE data_108 ADD COLUMN odplat INTEGER DEFAULT '0';",
                               "UPDATE data_108 SET odplat=0;",
                               "ALTER TABLE data_110 ADD COLUMN odplat INTEGER DEFAULT '0';",
                               "UPDATE data_110 SET odplat=0;",
                           }));
    EXPECT_EQ(l.at(6), QStringLiteral("ALTER TABLE data_109 ALTER COLUMN daneid daneid CHAR(100);"));
    EXPECT_EQ(l.at(7), QStringLiteral("ALTER TABLE data_109 ADD COLUMN prn_single_name CHAR(50);"));
    EXPECT_EQ(l.at(8), QStringLiteral("ALTER TABLE data_109 ADD COLUMN prn_single_format CHAR(30) DEFAULT 'A4';"));
    EXPECT_EQ(l.at(9), QStringLiteral("UPDATE data_109 SET prn_single_format='A4';"));
    EXPECT_TRUE(l.contains(QStringLiteral("UPDATE data_109 SET prn_single_rotate=FALSE;")));
    EXPECT_TRUE(l.contains(QStringLiteral("CREATE INDEX wizyty_data ON data_111( data_wizyty );")));
    // These widen the pool's number columns to 22 characters and make 5 the default kind for new
    // pools.
    const qsizetype five = l.indexOf(QStringLiteral("ALTER TABLE data_101 ALTER start start CHAR(22);"));
    ASSERT_GT(five, 0);
    EXPECT_EQ(l.mid(five, 4), (QStringList{
                                  "ALTER TABLE data_101 ALTER start start CHAR(22);",
                                  "ALTER TABLE data_101 ALTER \"end\" \"end\" CHAR(22);",
                                  "ALTER TABLE data_101 ALTER lastprinted lastprinted CHAR(22);",
                                  "ALTER TABLE data_101 ALTER rodzaj rodzaj INTEGER DEFAULT '5';",
                              }));
    EXPECT_TRUE(l.contains(QStringLiteral("UPDATE data_109 SET ramkiLekiWl=True ;")));
    EXPECT_TRUE(l.contains(QStringLiteral("ALTER TABLE data_109 ADD COLUMN czcionkarozmiar09 INTEGER DEFAULT '15' ;")));
    EXPECT_TRUE(l.contains(QStringLiteral("UPDATE data_109 SET pogrub10=False ;")));
    // data_111 does not exist yet, so step 7 adds nothing; step 8 closes the list.
    EXPECT_FALSE(l.contains(QStringLiteral("ALTER TABLE data_111 ALTER COLUMN nr_recepty nr_recepty CHAR(22);")));
    // Step 9 finds the shipped base right and adds nothing; step 10 adds the register's two
    // tables with their six indexes, and the schema's version closes the list.
    const qsizetype ten = l.indexOf(QStringLiteral("ALTER TABLE data_109 ADD COLUMN daneid2 CHAR(100);")) + 1;
    ASSERT_GT(ten, 0);
    EXPECT_TRUE(l.at(ten).startsWith(QStringLiteral("CREATE TABLE data_112 (")));
    EXPECT_TRUE(l.at(ten + 1).startsWith(QStringLiteral("CREATE TABLE data_113 (")));
    EXPECT_EQ(l.at(ten + 7), QStringLiteral("CREATE INDEX data_113_wpis ON data_113(idwpisu, lp);"));
    EXPECT_EQ(l.at(ten + 8), QStringLiteral("CREATE INDEX data_112_nazwisko ON data_112(nazwisko COLLATE NOCASE);"));
    EXPECT_EQ(l.at(ten + 9), QStringLiteral("ALTER TABLE data_109 ADD COLUMN pulaLimitWolnych INTEGER DEFAULT '20';"));
    EXPECT_EQ(l.last(), QStringLiteral("PRAGMA user_version=10;"));
    // Each term is one group's statement count, so adding or dropping a statement in any group
    // changes the total.
    EXPECT_EQ(l.size(), 6 + 1 + (15 + 12 + 2) + 4 + (2 + 2 + 2 + 1 + 2 + 6 + 20 + 20 + 20) + 2 + 8 + 1 + 1 + 1);
    // The database is opened and closed through Db without an instance, so each test closes it
    // before the next opens another file.
    Db::Close();
}

// A pool inserted before the upgrade keeps kind 1 from step one's UPDATE, while a pool inserted
// after it takes the new default 5.
TEST(Schema, CombinedStepsKeepOldPoolsAtOneAndNewPoolsAtFive)
{
    TempDataFolder dir;
    const QString path = olderDictionary(dir);
    ASSERT_TRUE(Db::Exec("INSERT INTO data_101 (start, \"end\", printed, restricted, active, time) VALUES "
                         "('07123456789000000152', '07123456789000000255', 0, 0, 1, '2020-01-01 10:00:00')"));
    QString error;
    ASSERT_TRUE(Schema::UpgradeSchema(&error)) << qPrintable(error);
    // A successful upgrade leaves a copy of the file beside it, with ".kopia" added to the name.
    EXPECT_TRUE(QFile::exists(path + QStringLiteral(".kopia")));
    ASSERT_TRUE(Db::Exec("INSERT INTO data_101 (start, \"end\") VALUES ('0112304500000000012382', '0112304500000000012485')"));
    QSqlQuery q(Db::Connection());
    ASSERT_TRUE(q.exec("SELECT id, rodzaj FROM data_101 ORDER BY id"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toInt(), 1);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2); // the id sequence survived the rebuild
    EXPECT_EQ(q.value(1).toInt(), 5);
    EXPECT_EQ(Db::ColumnSize("data_101", "end"), 22);
    EXPECT_EQ(Db::ColumnSize("data_109", "druk_tekst"), 200);
    EXPECT_TRUE(Db::TableExists("data_111"));
    // The shipped drug base came along with its new payment column.
    ASSERT_TRUE(q.exec("SELECT count(*), sum(odplat) FROM data_108"));
    ASSERT_TRUE(q.next());
    EXPECT_GE(q.value(0).toInt(), 400);
    EXPECT_EQ(q.value(1).toInt(), 0);
    // finish ends the query's read, so no statement is still active when the upgrade below changes
    // the schema.
    q.finish();
    // The visits table was created at the start just made: the next start widens its number
    // column, and the one after that collects nothing.
    EXPECT_EQ(Schema::CollectUpgradeStatements(),
              QStringList{"ALTER TABLE data_111 ALTER COLUMN nr_recepty nr_recepty CHAR(22);"});
    ASSERT_TRUE(Schema::UpgradeSchema(&error)) << qPrintable(error);
    EXPECT_EQ(Db::ColumnSize("data_111", "nr_recepty"), 22);
    EXPECT_EQ(Schema::CollectUpgradeStatements(), QStringList());
    Db::Close();
}

// The upgrade script runs all or nothing: a bad statement in the middle fails the whole run, and
// the file's bytes then match those from before it.
TEST(Schema, AFailingStatementLeavesTheDatabaseExactlyAsBefore)
{
    TempDataFolder dir;
    const QString path = olderDictionary(dir);
    ASSERT_TRUE(Db::Exec("INSERT INTO data_101 (start, \"end\") VALUES ('07123456789000000152', '07123456789000000255')"));
    // Closing first lets the digest read the file while no connection holds it.
    Db::Close();
    const QByteArray before = digest(path);
    ASSERT_TRUE(Db::Open(path));
    QStringList statements = Schema::CollectUpgradeStatements();
    // Placed halfway, so that some statements run before the failing one and some would run after
    // it.
    statements.insert(statements.size() / 2, QStringLiteral("UPDATE no_such_table SET x=1;"));
    QString error;
    EXPECT_FALSE(Db::ExecScript(statements, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("no_such_table")));
    EXPECT_FALSE(Schema::CollectUpgradeStatements().isEmpty()); // nothing half-applied
    Db::Close();
    EXPECT_EQ(digest(path), before);
}

// OpenStore creates the store in an empty folder, and a second start finds nothing to upgrade.
TEST(Schema, OpenStoreMakesTheFreshInstallationAndRefusesABrokenFile)
{
    SOLVIRA_FILE_STORE_ONLY();
    TempDataFolder dir;
    QString error;
    ASSERT_TRUE(Schema::OpenStore(dir.path(), &error)) << qPrintable(error);
    Db::Close();
    ASSERT_TRUE(Schema::OpenStore(dir.path(), &error)) << qPrintable(error); // the second start
    EXPECT_TRUE(Schema::CollectUpgradeStatements().isEmpty());
    Db::Close();

    TempDataFolder broken;
    QFile f(broken.file(QStringLiteral("data_100.add")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' are not a SQLite file. OpenStore must fail with an error naming the file
    // and calling it damaged, and must leave the file in place.
    f.write(QByteArray(4096, 'x'));
    f.close();
    EXPECT_FALSE(Schema::OpenStore(broken.path(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("data_100.add"))) << qPrintable(error);
    EXPECT_TRUE(error.contains(QStringLiteral("plik jest uszkodzony"))) << qPrintable(error);
    EXPECT_TRUE(QFile::exists(broken.file(QStringLiteral("data_100.add")))); // never replaced
}

// ExplainStoreFailure puts a Polish explanation in front of known SQLite messages and keeps the
// engine's own text in parentheses at the end. A text it does not know comes back unchanged.
TEST(Schema, StoreFailuresAreExplainedInPolishWithTheEngineWordsKept)
{
    struct TCase
    {
        const char* cause;
        const char* explained; // empty: left as it is
    };
    const TCase cases[] = {
        {"database is locked Unable to execute statement", "baza jest zablokowana przez inny program"},
        {"attempt to write a readonly database", "plik bazy lub jego folder jest tylko do odczytu"},
        {"file is not a database Unable to execute statement", "plik jest uszkodzony"},
        {"database disk image is malformed", "plik jest uszkodzony"},
        {"unable to open database file Error opening database", "brak dostępu do pliku bazy"},
        {"database or disk is full", "błąd zapisu na dysku"},
        {"plik nie zawiera tabel programu", ""},
    };
    for (const TCase& c : cases) {
        const QString cause = QString::fromLatin1(c.cause);
        const QString text = Schema::ExplainStoreFailure(cause);
        if (*c.explained) {
            EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.explained))) << qPrintable(text);
            EXPECT_TRUE(text.endsWith(QLatin1Char('(') + cause + QLatin1Char(')'))) << qPrintable(text);
        } else {
            EXPECT_EQ(text, QString::fromUtf8(c.cause));
        }
    }
}
TEST(Schema, TheCopyIsTheFileAsItWasBeforeThisStart)
{
    SOLVIRA_FILE_STORE_ONLY();
    // An older dictionary needs two upgrade runs in one start (the second widens the visits
    // table the first created); the copy must not be the half-upgraded file between them.
    TempDataFolder dir;
    const QString path = olderDictionary(dir);
    ASSERT_TRUE(Db::Exec("INSERT INTO data_101 (start, \"end\") VALUES ('07123456789000000152', '07123456789000000255')"));
    Db::Close();
    const QByteArray before = digest(path);
    QString error;
    ASSERT_TRUE(Schema::OpenStore(dir.path(), &error)) << qPrintable(error);
    Db::Close();
    // The copy must equal the file's bytes before OpenStore, not the state left between the two
    // runs.
    EXPECT_EQ(digest(path + QStringLiteral(".kopia")), before);
}

TEST(Schema, AFailedCommitOfTheUpgradeIsReported)
{
    TempDataFolder dir;
    const QString path = olderDictionary(dir);
    // busy_timeout of 200 ms keeps the wait for the lock short, so the failure comes quickly.
    ASSERT_TRUE(Db::Exec("PRAGMA busy_timeout=200"));
    {
        // Another connection keeps reading: the upgrade's commit cannot get its exclusive lock.
        QSqlDatabase reader = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reader"));
        reader.setDatabaseName(path);
        ASSERT_TRUE(reader.open());
        QSqlQuery r(reader);
        ASSERT_TRUE(r.exec("BEGIN"));
        ASSERT_TRUE(r.exec("SELECT count(*) FROM data_108"));
        ASSERT_TRUE(r.next());
        QString error;
        // The reader's open transaction holds a shared lock, so the upgrade's commit times out and
        // UpgradeSchema reports an error.
        EXPECT_FALSE(Schema::UpgradeSchema(&error));
        EXPECT_FALSE(error.isEmpty());
        r.exec("ROLLBACK");
        r.finish();
        reader.close();
    }
    // This comes after the block closes, because removeDatabase needs every QSqlDatabase and
    // QSqlQuery on the connection destroyed first.
    QSqlDatabase::removeDatabase(QStringLiteral("reader"));
    EXPECT_FALSE(Schema::CollectUpgradeStatements().isEmpty()); // nothing was applied
    Db::Close();
}

TEST(Schema, TheShippedDrugBaseKeepsItsPaymentLevels)
{
    TempDataFolder dir;
    QString error;
    ASSERT_TRUE(OpenTestStore(dir.path(), &error)) << qPrintable(error);
    QSqlQuery q(Db::Connection());
    // The first line of data/drugs/leki.tsv: Abasaglar, payment level 1.
    ASSERT_TRUE(q.exec("SELECT odplat FROM data_108 WHERE nazwa = 'Abasaglar'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    ASSERT_TRUE(q.exec("SELECT count(*) FROM data_108 WHERE odplat <> 0"));
    ASSERT_TRUE(q.next());
    // More than 100 rows with a non-zero odplat show that the levels were loaded, not left at the
    // column's default of 0.
    EXPECT_GT(q.value(0).toInt(), 100);
    q.finish();
    Db::Close();
}
// The register is removed from a current store and the version is set to 9. A second OpenStore
// must then add the register back, set the version to 10 and keep the earlier data.
TEST(Schema, AStoreOfTheVersionBeforeGetsTheRegisterOnItsNextStartAndKeepsItsData)
{
    SOLVIRA_FILE_STORE_ONLY();
    TempDataFolder dir;
    QString error;
    ASSERT_TRUE(Schema::OpenStore(dir.path(), &error)) << qPrintable(error);
    // The store as version 9 left it: no register, a pool and a patient of the doctor's.
    ASSERT_TRUE(Db::ExecScript({"DROP TABLE data_113", "DROP TABLE data_112", "PRAGMA user_version=9"}, &error))
        << qPrintable(error);
    ASSERT_TRUE(Db::Exec("INSERT INTO data_101 (start, \"end\", printed, restricted, active, time, lastprinted) VALUES "
                         "('0112304500000000012382', '0112304500000000012485', 0, 0, 1, '2020-01-01 10:00:00', "
                         "'0112304500000000012390')"));
    ASSERT_TRUE(Db::Exec("INSERT INTO data_106 (imie, nazwisko, pesel) VALUES ('Anna', 'Nowak', '44051401359')"));
    Db::Close();
    const QString path = dir.file(QStringLiteral("data_100.add"));
    const QByteArray before = digest(path);

    ASSERT_TRUE(Schema::OpenStore(dir.path(), &error)) << qPrintable(error);
    EXPECT_TRUE(Db::TableExists("data_112"));
    EXPECT_TRUE(Db::TableExists("data_113"));
    QSqlQuery q(Db::Connection());
    ASSERT_TRUE(q.exec("PRAGMA user_version") && q.next());
    EXPECT_EQ(q.value(0).toInt(), 10);
    ASSERT_TRUE(q.exec("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name LIKE 'data_11_\\_%' ESCAPE '\\'")
                && q.next());
    EXPECT_EQ(q.value(0).toInt(), 7); // with the surname index of the search text
    ASSERT_TRUE(q.exec("SELECT lastprinted FROM data_101") && q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("0112304500000000012390"));
    ASSERT_TRUE(q.exec("SELECT nazwisko FROM data_106") && q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Nowak"));
    q.finish();
    // The backup is the store as it was before this start; the next start changes nothing.
    EXPECT_EQ(digest(Schema::BackupPath(path)), before);
    EXPECT_EQ(Schema::CollectUpgradeStatements(), QStringList());
    Db::Close();
}

// Older main-base rows keep the strength's unit in jm, and the upgrade moves it into dawka once,
// for data_108 only. A single unit goes after the whole strength ("500+125" with "mg" gives
// "500+125 mg"). As many units as numbers pair up ("50+0,5" with "µg/g+mg/g" gives "50 µg/g+0,5
// mg/g").
TEST(Schema, TheMainBaseOfAnOlderStoreGetsItsStrengthUnitsOnceAndOwnDrugsStay)
{
    // Rows as earlier versions shipped them: the strength's unit in the quantity's unit column.
    struct TRow
    {
        const char *dawka, *jm;
        const char *dawkaAfter, *jmAfter;
    };
    const TRow rows[] = {
        {"850", "mg", "850 mg", ""},
        {"0,25", "mg", "0,25 mg", ""},
        {"100", "j.m./ml", "100 j.m./ml", ""},
        {"500+125", "mg", "500+125 mg", ""},
        {"600+42,9", "mg/5 ml", "600+42,9 mg/5 ml", ""},
        {"50+0,5", "µg/g+mg/g", "50 µg/g+0,5 mg/g", ""},
        {"1+3500+6000", "mg+j.m.+j.m./ml", "1 mg+3500 j.m.+6000 j.m./ml", ""},
        {"2,5", "%", "2,5 %", ""},
        {"850 mg", "mg", "850 mg", ""}, // the strength already says its unit
        {"850", "op.", "850", "op."},   // a quantity's unit stays
        {"850", "", "850", ""},
    };
    TempDataFolder dir;
    olderDictionary(dir);
    for (const TRow& r : rows) {
        // Each row goes into both the main base and own drugs, so one table can be checked as
        // changed and the other as unchanged.
        for (const char* table : {"data_108", "data_110"}) {
            const QString insert =
                QStringLiteral("INSERT INTO %1 (nazwa, rodzajOpak, dawka, jm) VALUES ('Próba', 'tabl.', ?, ?)");
            const QVariantList values{QString::fromUtf8(r.dawka), QString::fromUtf8(r.jm)};
            ASSERT_TRUE(Db::Exec(insert.arg(QLatin1String(table)), values));
        }
    }
    // check reads the 'Próba' rows in insertion order and expects exactly the listed rows, either
    // as stored or in corrected form.
    auto check = [&](const char* table, bool corrected) {
        QSqlQuery q(Db::Connection());
        const QString select = QStringLiteral("SELECT dawka, jm FROM %1 WHERE nazwa = 'Próba' ORDER BY rowid");
        ASSERT_TRUE(q.exec(select.arg(QLatin1String(table))));
        for (const TRow& r : rows) {
            ASSERT_TRUE(q.next());
            SCOPED_TRACE(std::string(table) + " " + r.dawka + " " + r.jm);
            EXPECT_EQ(q.value(0).toString(), QString::fromUtf8(corrected ? r.dawkaAfter : r.dawka));
            EXPECT_EQ(q.value(1).toString(), QString::fromUtf8(corrected ? r.jmAfter : r.jm));
        }
        EXPECT_FALSE(q.next());
    };
    QString error;
    ASSERT_TRUE(Schema::UpgradeSchema(&error)) << qPrintable(error);
    EXPECT_TRUE(QFile::exists(dir.file(QStringLiteral("data_100.add.kopia"))));
    check("data_108", true);
    check("data_110", false); // the doctor's own drugs

    // Once: the next starts change nothing, even a base that gives "g" on purpose later on.
    ASSERT_TRUE(Schema::UpgradeSchema(&error)) << qPrintable(error); // widens the visits table
    // A later row with "g" in jm must not bring the fix back into the collected statements.
    ASSERT_TRUE(Db::Exec(QStringLiteral("INSERT INTO data_108 (nazwa, dawka, jm) VALUES ('Później', '3 g', 'g')")));
    EXPECT_EQ(Schema::CollectUpgradeStatements(), QStringList());
    check("data_108", true);
    Db::Close();
}

// The store and its backup hold every patient: the owner's only, even when the umask is loose
// and the older file was not.
TEST(Schema, TheStoreAndItsBackupAreTheOwnersOnly)
{
    SOLVIRA_FILE_STORE_ONLY();
    // With umask 022 a plainly created file would get 0644, so the owner-only bits must come from
    // the store code itself.
    const ScopedUmask umask(022);
    {
        TempDataFolder dir;
        ASSERT_TRUE(Schema::OpenStore(dir.path()));
        Db::Close();
        EXPECT_EQ(NotOwnersOnly(dir.path()), QStringList{});
    }
    TempDataFolder dir;
    const QString path = olderDictionary(dir);
    Db::Close();
    // The older file is made readable by all before the upgrade copies it.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    ASSERT_TRUE(Schema::OpenStore(dir.path()));
    Db::Close();
    // The backup gets 0600 even though its source had 0644.
    EXPECT_EQ(PermissionBits(path + QStringLiteral(".kopia")), 0600);
}
} // namespace
