// Damaged and unexpected stores: an existing file is never replaced, a damaged one is never written,
// a failed upgrade never replaces the backup, and a locked store is waited for.
#include "model/svNumbers.h"
#include "store/svDB.h"
#include "store/svDBPula.h"
#include "store/svSchema.h"
#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTest>

#include <functional>

#include <unistd.h>

namespace
{
const QString kStart = QStringLiteral("0112304500000000000189"); // kind 5, serial 1

QString num(qint64 s)
{
    return NumberWithSerial(kStart, s);
}

QByteArray digest(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A real store with pools and patients over many pages.
void makeStore(const TempDataFolder& dir)
{
    QString error;
    ASSERT_TRUE(Schema::OpenStore(dir.path(), &error)) << qPrintable(error);
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(AddPool(num(i * 1000 + 1), num(i * 1000 + 500)));
    ASSERT_TRUE(Db::BeginImmediate());
    for (int i = 0; i < 2000; ++i)
        ASSERT_TRUE(Db::Exec(QStringLiteral("INSERT INTO data_106 (imie, nazwisko, pesel, miasto) VALUES (?, ?, ?, ?)"),
                             {QStringLiteral("Jan"), QStringLiteral("Nowak %1").arg(i), QStringLiteral("56021512345"),
                              QStringLiteral("Warszawa")}));
    ASSERT_TRUE(Db::Commit());
    Db::Close();
}

// 40 bytes flipped at the start of the patients table's root page (not the first page), as a torn
// write leaves it: the file still opens, the integrity check finds the damage.
void flipPage(const QString& path)
{
    int page = 0, pageSize = 0;
    {
        ASSERT_TRUE(Db::Open(path));
        QSqlQuery q(Db::Connection());
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name='data_106'")) && q.next());
        page = q.value(0).toInt();
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA page_size")) && q.next());
        pageSize = q.value(0).toInt();
    }
    Db::Close();
    ASSERT_GT(page, 1);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(qint64(page - 1) * pageSize));
    QByteArray bytes = f.read(40);
    for (char& b : bytes)
        b = char(~b);
    ASSERT_TRUE(f.seek(qint64(page - 1) * pageSize));
    f.write(bytes);
}

struct Damage
{
    const char* name;
    std::function<void(const TempDataFolder&)> make;
    const char* says; // part of the message
    bool skipAsRoot = false;
};

const QList<Damage>& damages()
{
    static const QList<Damage> cases = {
        {"zero-byte file", [](const TempDataFolder& d) { writeFile(d.file(Db::kFileName), {}); }, "plik jest pusty"},
        {"garbage", [](const TempDataFolder& d) { writeFile(d.file(Db::kFileName), QByteArray(8192, 'x')); }, "uszkodzony"},
        {"flipped bytes in a page", [](const TempDataFolder& d) {
             makeStore(d);
             flipPage(d.file(Db::kFileName));
         }, "plik jest uszkodzony (kontrola spójności"},
        {"a folder in the file's place", [](const TempDataFolder& d) { QDir(d.path()).mkdir(Db::kFileName); }, "folder"},
        {"read-only file", [](const TempDataFolder& d) {
             makeStore(d);
             QFile::setPermissions(d.file(Db::kFileName), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
         }, "tylko do odczytu", true},
    };
    return cases;
}

TEST(DamagedStore, IsNeverReplacedNorWrittenAndTheMessageNamesTheFileAndTheBackup)
{
    SOLVIRA_FILE_STORE_ONLY();
    for (const Damage& c : damages()) {
        if (c.skipAsRoot && geteuid() == 0)
            continue; // root writes any file: there is no read-only file to try
        for (const bool withBackup : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (withBackup ? ", with a backup" : ""));
            TempDataFolder dir;
            c.make(dir);
            const QString path = dir.file(Db::kFileName);
            const QString backup = Schema::BackupPath(path);
            if (withBackup)
                writeFile(backup, "kopia ostatniego dobrego stanu");
            const QByteArray before = digest(path);
            const QStringList files = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

            QString error;
            EXPECT_FALSE(Schema::OpenStore(dir.path(), &error));
            EXPECT_FALSE(Db::IsOpen());
            EXPECT_TRUE(error.contains(QStringLiteral("„%1”").arg(path))) << qPrintable(error);
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.says))) << qPrintable(error);
            EXPECT_EQ(error.contains(backup), withBackup) << qPrintable(error);

            // Every writing command refuses the same way.
            for (const QStringList& args : {QStringList{"init"}, QStringList{"pool", "add", num(1), num(9)},
                                            QStringList{"pool", "block", "1", "2", "3"}, QStringList{"settings", "set", "daneId", "x"}}) {
                const CliRun r = runCli(args, dir.path());
                EXPECT_EQ(r.exitCode, 3) << qPrintable(args.join(' '));
                EXPECT_TRUE(r.err.contains(path)) << qPrintable(r.err);
                EXPECT_EQ(r.err.contains(backup), withBackup) << qPrintable(r.err);
            }
            EXPECT_EQ(digest(path), before);
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), files);
        }
    }
}

// A reading command still reads a damaged store, and says it is damaged.
TEST(DamagedStore, ReadingCommandsSayTheStoreIsDamaged)
{
    SOLVIRA_FILE_STORE_ONLY();
    TempDataFolder dir;
    makeStore(dir);
    EXPECT_TRUE(runCli({"pool", "list"}, dir.path()).err.isEmpty());
    flipPage(dir.file(Db::kFileName));
    const QByteArray before = digest(dir.file(Db::kFileName));
    const CliRun r = runCli({"pool", "list"}, dir.path());
    EXPECT_TRUE(r.err.contains(QStringLiteral("jest uszkodzona"))) << qPrintable(r.err);
    EXPECT_TRUE(r.err.contains(dir.file(Db::kFileName))) << qPrintable(r.err);
    EXPECT_EQ(digest(dir.file(Db::kFileName)), before);
}

// A store that passed the check and was not changed since opens without reading it all again;
// a change after the check - however quick - brings the check back.
TEST(DamagedStore, DamageAfterTheLastPassingCheckIsStillFound)
{
    SOLVIRA_FILE_STORE_ONLY();
    TempDataFolder dir;
    makeStore(dir);
    const QString path = dir.file(Db::kFileName);
    const QString stamp = Schema::CheckedStampPath(path);
    // A file changed in the last seconds is not noted: wait until an open notes it.
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(stamp) && waited.elapsed() < 15000) {
        ASSERT_TRUE(Schema::OpenStore(dir.path(), nullptr, Schema::TStoreUse::Read));
        Db::Close();
        if (!QFile::exists(stamp))
            QTest::qWait(250);
    }
    ASSERT_TRUE(QFile::exists(stamp));
    EXPECT_EQ(QFileInfo(stamp).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    EXPECT_TRUE(runCli({"pool", "list"}, dir.path()).err.isEmpty());
    flipPage(path);
    const CliRun r = runCli({"pool", "list"}, dir.path());
    EXPECT_TRUE(r.err.contains(QStringLiteral("jest uszkodzona"))) << qPrintable(r.err);
    EXPECT_EQ(runCli({"pool", "add", num(1), num(9)}, dir.path()).exitCode, 3);
}

TEST(DamagedStore, OnlyAMissingFileMakesAFreshInstallation)
{
    SOLVIRA_FILE_STORE_ONLY();
    TempDataFolder dir;
    QString error;
    ASSERT_TRUE(Schema::OpenStore(dir.path(), &error)) << qPrintable(error);
    EXPECT_TRUE(Schema::QuickCheck());
    Db::Close();
    // Built beside and moved into place, already current: nothing else is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{Db::kFileName});
    EXPECT_EQ(runCli({"init"}, dir.path()).exitCode, 0);
}

// An older store whose upgrade fails (here: a visits table already there) is refused at every
// start, and the backup of the last good state stays as it was; a successful upgrade then makes
// the backup the file as it was before it.
TEST(DamagedStore, AFailedUpgradeNeverReplacesTheBackup)
{
    SOLVIRA_FILE_STORE_ONLY();
    TempDataFolder dir;
    const QString path = dir.file(Db::kFileName);
    const QString backup = Schema::BackupPath(path);
    QString error;
    ASSERT_TRUE(Schema::CreateFreshDatabase(path, &error)) << qPrintable(error);
    ASSERT_TRUE(Db::Exec(QStringLiteral("CREATE TABLE data_111 (x INTEGER)")));
    Db::Close();
    writeFile(backup, "kopia ostatniego dobrego stanu");
    const QByteArray good = digest(backup);
    const QByteArray store = digest(path);
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_FALSE(Schema::OpenStore(dir.path(), &error));
        EXPECT_TRUE(error.contains(backup)) << qPrintable(error);
        EXPECT_EQ(runCli({"init"}, dir.path()).exitCode, 3);
    }
    EXPECT_EQ(digest(backup), good);
    EXPECT_EQ(digest(path), store);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{Db::kFileName, Db::kFileName + QStringLiteral(".kopia")}));

    ASSERT_TRUE(Db::Open(path));
    ASSERT_TRUE(Db::Exec(QStringLiteral("DROP TABLE data_111")));
    Db::Close();
    const QByteArray beforeUpgrade = digest(path);
    ASSERT_TRUE(Schema::OpenStore(dir.path(), &error)) << qPrintable(error);
    Db::Close();
    EXPECT_EQ(digest(backup), beforeUpgrade);
}

TEST(LockedStore, AWriteWaitsForTheLockAndAnnouncesALongWait)
{
    SOLVIRA_FILE_STORE_ONLY();
    TempDataFolder dir;
    QString error;
    ASSERT_TRUE(Schema::OpenStore(dir.path(), &error)) << qPrintable(error);
    QList<bool> notices;
    Db::SetWaitNotice([&](bool waiting) { notices << waiting; });

    ASSERT_TRUE(Db::BeginImmediate());
    Db::Rollback();
    EXPECT_TRUE(notices.isEmpty()); // a free store: nothing to announce

    QElapsedTimer t;
    {
        LockHolder holder(Db::FilePath(), 1500);
        ASSERT_TRUE(holder.locked());
        t.start();
        EXPECT_TRUE(Db::BeginImmediate(&error)) << qPrintable(error);
        EXPECT_GE(t.elapsed(), 1000);
        Db::Rollback();
    }
    EXPECT_EQ(notices, (QList<bool>{true, false}));
    Db::SetWaitNotice({});
    Db::Close();
}

TEST(LockedStore, EveryCommandWaitsForAnotherProgramsLock)
{
    SOLVIRA_FILE_STORE_ONLY();
    TempDataFolder dir;
    ASSERT_EQ(runCli({"init"}, dir.path()).exitCode, 0);
    LockHolder holder(dir.file(Db::kFileName), 2500);
    ASSERT_TRUE(holder.locked());
    QElapsedTimer t;
    t.start();
    const CliRun r = runCli({"pool", "add", num(1), num(9)}, dir.path());
    EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_GE(t.elapsed(), 1500);
}
} // namespace
