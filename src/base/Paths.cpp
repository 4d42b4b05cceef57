#include "base/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

namespace Paths
{
QString dataFolder(const QString& override)
{
    if (!override.isEmpty())
        return QDir(override).absolutePath();
    const QString home = qEnvironmentVariable("SOLVIRA_HOME");
    if (!home.isEmpty())
        return QDir(home).absolutePath();
    QString location = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (location.isEmpty())
        location = QDir::home().filePath(QStringLiteral(".local/share/Solvira"));
    return location;
}

bool makeFolderPrivate(const QString& folder)
{
    // The folder is followed when it is a link itself: what it names is the data folder.
    struct stat st;
    const QByteArray path = QFile::encodeName(folder);
    if (::stat(path.constData(), &st) != 0)
        return false;
    const bool open = (st.st_mode & 077) != 0 && ::chmod(path.constData(), st.st_mode & 0700) == 0;
    // The files too, though the closed folder already hides them: a file keeps its mode when it
    // is moved or linked elsewhere. Only the others' rights go, so a read-only file stays so.
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QByteArray file = QFile::encodeName(dir.filePath(name));
        if (::lstat(file.constData(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0)
            ::chmod(file.constData(), st.st_mode & 0700);
    }
    return open;
}

bool makeFilePrivate(const QString& path)
{
    return ::chmod(QFile::encodeName(path).constData(), S_IRUSR | S_IWUSR) == 0;
}

bool enterDataFolder(const QString& folder, QString* error, bool* tightened)
{
    if (tightened)
        *tightened = false;
    QDir dir(folder);
    if (!dir.exists()) {
        if (!QDir().mkpath(folder)) {
            if (error)
                *error = QStringLiteral("Nie można utworzyć folderu danych „%1”.").arg(folder);
            return false;
        }
        makeFolderPrivate(folder); // made under the umask the program was started with
    } else if (makeFolderPrivate(folder) && tightened) {
        *tightened = true;
    }
    if (!QDir::setCurrent(folder)) {
        if (error)
            *error = QStringLiteral("Nie można otworzyć folderu danych „%1”.").arg(folder);
        return false;
    }
    return true;
}

QString assetFolder()
{
    if (!QCoreApplication::instance())
        return QStringLiteral(SOLVIRA_SOURCE_DATA_DIR);
    const QString exeDir = QCoreApplication::applicationDirPath();
    // An installed program takes its data from its own prefix (bin/../share/solvira), wherever
    // the prefix was moved to; "data" beside the executable serves an unpacked copy.
    const QString installed = QDir::cleanPath(exeDir + QStringLiteral("/" SOLVIRA_INSTALLED_DATA_DIR));
    for (const QString& c : {exeDir + QStringLiteral("/data"), installed}) {
        if (QFileInfo(c).isDir())
            return QDir(c).absolutePath();
    }
    // Only programs run from the build folder use the source tree's data: an installed copy
    // must never depend on the machine it was built on.
    const QString build = QDir(QStringLiteral(SOLVIRA_BUILD_DIR)).canonicalPath();
    const QString exe = QDir(exeDir).canonicalPath();
    if (!build.isEmpty() && (exe == build || exe.startsWith(build + QLatin1Char('/'))))
        return QStringLiteral(SOLVIRA_SOURCE_DATA_DIR);
    return installed;
}

QString assetPath(const QString& relative)
{
    return QDir(assetFolder()).filePath(relative);
}
} // namespace Paths
