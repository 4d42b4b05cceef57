// The data folder keeps patients' data: the folder and every file in it are the owner's only,
// whatever the umask the program was started with.
#include "base/Paths.h"
#include "base/Startup.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSettings>

#include <sys/stat.h>

namespace
{
// Gives the current directory back after enterDataFolder changed it.
class KeepCurrentFolder
{
public:
    ~KeepCurrentFolder() { QDir::setCurrent(m_previous); }

private:
    QString m_previous = QDir::currentPath();
};

void makeFile(const QString& path, int mode)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
}

TEST(DataFolder, AMissingFolderIsMadeTheOwnersOnly)
{
    const ScopedUmask umask(022);
    const KeepCurrentFolder keep;
    TempDataFolder parent;
    const QString folder = parent.file(QStringLiteral("Solvira/dane"));
    QString error;
    bool tightened = true;
    ASSERT_TRUE(Paths::enterDataFolder(folder, &error, &tightened)) << qPrintable(error);
    EXPECT_FALSE(tightened); // nothing was open before
    EXPECT_EQ(PermissionBits(folder), 0700);
    EXPECT_EQ(QDir::currentPath(), QDir(folder).canonicalPath());
}

TEST(DataFolder, AnOpenFolderIsClosedAndSaysSoOnlyOnce)
{
    struct Case
    {
        int folderMode;
        bool said; // the folder itself was open to others
    } cases[] = {{0755, true}, {0711, true}, {0770, true}, {0705, true}, {0700, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::number(c.folderMode, 8).toStdString());
        const KeepCurrentFolder keep;
        TempDataFolder data;
        TempDataFolder outside;
        for (const char* name : {"data_100.add", "data_100.add.kopia", "solvira.ini", "zmiany.txt", "logopict.png",
                                 "drukpict.bmp", "logo-bt.bmp"})
            makeFile(data.file(QString::fromLatin1(name)), 0644);
        // A file the user made read-only stays read-only; only the others' rights go.
        makeFile(data.file(QStringLiteral("stary.txt")), 0444);
        // A link is not followed out of the folder: its target is not the program's.
        makeFile(outside.file(QStringLiteral("cudzy.txt")), 0644);
        ASSERT_TRUE(QFile::link(outside.file(QStringLiteral("cudzy.txt")), data.file(QStringLiteral("link.txt"))));
        ASSERT_EQ(::chmod(QFile::encodeName(data.path()).constData(), mode_t(c.folderMode)), 0);

        bool tightened = !c.said;
        ASSERT_TRUE(Paths::enterDataFolder(data.path(), nullptr, &tightened));
        EXPECT_EQ(tightened, c.said);
        EXPECT_EQ(NotOwnersOnly(data.path()), QStringList{QStringLiteral("stary.txt 0400")});
        EXPECT_EQ(PermissionBits(outside.file(QStringLiteral("cudzy.txt"))), 0644);

        // The next start finds the folder closed and says nothing.
        ASSERT_TRUE(Paths::enterDataFolder(data.path(), nullptr, &tightened));
        EXPECT_FALSE(tightened);
    }
}

TEST(DataFolder, FilesMadeAfterTheStartAreTheOwnersOnly)
{
    const ScopedUmask umask(022);
    KeepNewFilesPrivate();
    TempDataFolder data;
    {
        QFile plain(data.file(QStringLiteral("zwykly.txt")));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    }
    QSaveFile saved(data.file(QStringLiteral("logopict.png")));
    ASSERT_TRUE(saved.open(QIODevice::WriteOnly));
    saved.write("x");
    ASSERT_TRUE(saved.commit());
    QSettings(data.file(QStringLiteral("solvira.ini")), QSettings::IniFormat).setValue("MAIN/WERSJA", "1");
    ASSERT_TRUE(QDir(data.path()).mkdir(QStringLiteral("podfolder")));
    EXPECT_EQ(NotOwnersOnly(data.path()), QStringList{});
    EXPECT_EQ(PermissionBits(data.file(QStringLiteral("podfolder"))), 0700);
}

TEST(DataFolder, AFileWrittenOverAnOlderOneIsTheOwnersOnly)
{
    TempDataFolder data;
    const QString path = data.file(QStringLiteral("recepta.pdf"));
    makeFile(path, 0644);
    EXPECT_TRUE(Paths::makeFilePrivate(path));
    EXPECT_EQ(PermissionBits(path), 0600);
    EXPECT_FALSE(Paths::makeFilePrivate(data.file(QStringLiteral("brak.pdf"))));
}
} // namespace
