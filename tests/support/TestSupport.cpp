/*
 * Implements the helpers the test header declares: scoped folders, umask and Ask recording,
 * permission checks, the choice of store engine, runs of the command-line program, barcode and ink
 * checks through external tools, and a SQLite write lock held from another thread. In server mode
 * TestServerConnection is the hub: OpenTestStore and CliEnvironment ask it for the folder's
 * database, and so do runCli and runCliTogether through CliEnvironment. It keeps its state in
 * function statics: the engine flag, the name of the one database the CLI initialised, and a map
 * from each folder to its copy.
 */
#include "TestSupport.h"

#include "PgServer.h"
#include "store/svServerConnection.h"

#include <QImage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>

TempDataFolder::TempDataFolder(bool enter)
{
    // The previous directory is remembered only when entering; an empty m_previous then tells the
    // destructor there is nothing to restore.
    if (enter) {
        m_previous = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
    }
}

TempDataFolder::~TempDataFolder()
{
    // The destructor body runs before m_dir is destroyed, so the working directory leaves the
    // folder before QTemporaryDir removes it.
    if (!m_previous.isEmpty())
        QDir::setCurrent(m_previous);
}

// umask returns the mask it replaces; keeping it lets the destructor put back exactly that mask.
ScopedUmask::ScopedUmask(unsigned mask)
    : m_previous(::umask(mode_t(mask)))
{
}

ScopedUmask::~ScopedUmask()
{
    ::umask(mode_t(m_previous));
}

int PermissionBits(const QString& path)
{
    struct stat st;
    // lstat reports a link's own mode instead of its target's. Masking with 07777 drops the
    // file-type bits, so a regular file with mode 0100600 gives 0600.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

QStringList NotOwnersOnly(const QString& folder)
{
    QStringList found;
    auto check = [&](const QString& name, const QString& path) {
        struct stat st;
        // Entries that cannot be read, and links, are passed over: they are neither reported nor
        // counted.
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || S_ISLNK(st.st_mode))
            return;
        const int want = S_ISDIR(st.st_mode) ? 0700 : 0600;
        if (int(st.st_mode & 07777) != want)
            found << name + QStringLiteral(" 0") + QString::number(st.st_mode & 07777, 8);
    };
    check(QStringLiteral("."), folder);
    const QDir dir(folder);
    // Hidden and System bring in dot files and special files. The folder itself was already
    // checked as ".", and only its direct entries are looked at, not those of subfolders.
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        check(name, dir.filePath(name));
    return found;
}

// The recording state in force before is kept, so the destructor restores it rather than simply
// turning recording off.
AskRecorder::AskRecorder()
    : m_wasRecording(Ask::recording())
{
    Ask::setRecording(true);
    Ask::clearQueue();
    Ask::clearShown();
}

AskRecorder::~AskRecorder()
{
    Ask::clearQueue();
    Ask::clearShown();
    Ask::setRecording(m_wasRecording);
}

bool TestsOnServer()
{
    // This is a function static, so the variable is read once per process; setting it later in a
    // test changes nothing.
    static const bool server = qEnvironmentVariable("SOLVIRA_TEST_STORE") == QLatin1String("server");
    return server;
}

QString TestServerConnection(const QString& folder, QString* error)
{
    if (!TestsOnServer())
        return QString();
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return QString();
    };
    PgServer& pg = PgServer::Shared();
    if (!pg.Running())
        return fail(QStringLiteral("test server: ") + pg.Why());
    // One initialised database, copied for each folder: db init with the whole drug base runs once.
    static QString initialised;
    // The name is stored only after db init succeeds. A failure leaves it empty, so the next call
    // creates and initialises a new database again.
    if (initialised.isEmpty()) {
        const QString name = pg.CreateDatabase(QStringLiteral("solvira_wzor"));
        if (name.isEmpty())
            return fail(QStringLiteral("test server: no database for db init"));
        QProcess p;
        p.start(qEnvironmentVariable("SOLVIRA_CLI"), {QStringLiteral("--db"), pg.SocketConnection(name), QStringLiteral("db"),
                                                      QStringLiteral("init")});
        // Five minutes are allowed for the whole drug base. A timeout, a crash or a non-zero exit
        // all fail, with what the program printed on its read channel.
        if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return fail(QStringLiteral("test server: db init failed: ") + QString::fromUtf8(p.readAll()));
        initialised = name;
    }
    static QHash<QString, QString> databases;
    // The key is the absolute path, so two spellings of one folder share a database. operator[]
    // inserts an empty entry; a failed copy leaves it empty, and the next call retries.
    const QString key = QFileInfo(folder).absoluteFilePath();
    QString& db = databases[key];
    if (db.isEmpty()) {
        db = pg.CreateDatabase(QStringLiteral("solvira_test"), QString(), initialised);
        if (db.isEmpty())
            return fail(QStringLiteral("test server: the database could not be copied"));
    }
    return pg.SocketConnection(db);
}

bool OpenTestStore(const QString& folder, QString* error, Schema::TStoreUse use, QString* warning)
{
    if (!TestsOnServer())
        return Schema::OpenStore(folder, error, use, warning);
    const QString connection = TestServerConnection(folder, error);
    if (connection.isEmpty())
        return false;
    return Schema::OpenServerStore(*ParseServerConnection(connection), error);
}

QProcessEnvironment CliEnvironment(const QString& dataFolder, const QStringList& args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With no folder, or with an explicit --db in the arguments, the environment stays as the
    // system gave it.
    if (TestsOnServer() && !dataFolder.isEmpty() && !args.contains(QStringLiteral("--db")))
    {
        // Without its database the run must fail, not fall back to the folder's file.
        const QString connection = TestServerConnection(dataFolder);
        env.insert(QStringLiteral("SOLVIRA_DB"), connection.isEmpty() ? QStringLiteral("brak-serwera-testow") : connection);
    }
    return env;
}

QStringList CliRun::lines() const
{
    // Splitting "a\nb\n" gives a, b and an empty last item, which is dropped. An empty output
    // gives one empty item, and so no lines.
    QStringList l = out.split(QLatin1Char('\n'));
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

QString CliRun::value(const QString& key) const
{
    // The first line whose text before its first tab equals key wins; the value keeps any further
    // tabs.
    for (const QString& line : lines()) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab >= 0 && line.left(tab) == key)
            return line.mid(tab + 1);
    }
    return QString();
}

CliRun runCli(const QStringList& args, const QString& dataFolder, int timeoutMs)
{
    CliRun r;
    QProcess p;
    QStringList all;
    // The folder goes first, before the caller's own arguments.
    if (!dataFolder.isEmpty())
        all << QStringLiteral("--data") << dataFolder;
    all << args;
    p.setProcessEnvironment(CliEnvironment(dataFolder, args));
    p.start(qEnvironmentVariable("SOLVIRA_CLI"), all);
    // On a timeout the process is killed and reaped; exitCode stays -1 and out stays empty.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("timeout");
        return r;
    }
    // A crash also gives -1, so a test cannot mistake it for a real exit code.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QList<CliRun> runCliTogether(const QList<QStringList>& argsEach, const QString& dataFolder, int timeoutMs)
{
    std::vector<std::unique_ptr<QProcess>> processes;
    // Every process is started before any is waited on, so the runs overlap. --data is always
    // passed.
    for (const QStringList& args : argsEach) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(CliEnvironment(dataFolder, args));
        p->start(qEnvironmentVariable("SOLVIRA_CLI"), QStringList{QStringLiteral("--data"), dataFolder} + args);
        processes.push_back(std::move(p));
    }
    QList<CliRun> runs;
    for (auto& p : processes) {
        CliRun r;
        // Each wait starts only after the previous ones have ended, so a later run may get more
        // than timeoutMs from its start.
        if (!p->waitForFinished(timeoutMs)) {
            p->kill();
            p->waitForFinished();
            r.err = QStringLiteral("timeout");
        } else {
            r.exitCode = p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
        }
        r.out = QString::fromUtf8(p->readAllStandardOutput());
        // The output is appended, so a timed-out run keeps "timeout" ahead of whatever it wrote to
        // standard error.
        r.err += QString::fromUtf8(p->readAllStandardError());
        runs.append(r);
    }
    return runs;
}

QStringList zbarReadFile(const QString& path)
{
    QProcess p;
    // A timeout returns the same empty list as a picture with no symbols.
    p.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), path});
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    QStringList found;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            found << line.trimmed();
    return found;
}

namespace
{
// Renders the pages into folder as p-1.png, p-2.png ...; the files in page order.
QStringList renderPdfPages(const QString& pdf, int dpi, const QTemporaryDir& folder)
{
    QProcess p;
    // The wait's result is not checked. Whatever pages were written by then are listed, sorted by
    // name, or none when the tool is missing.
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), QStringLiteral("-png"),
                                         pdf, folder.filePath(QStringLiteral("p"))});
    p.waitForFinished(120000);
    QStringList files;
    for (const QString& f : QDir(folder.path()).entryList({QStringLiteral("p*.png")}, QDir::Files, QDir::Name))
        files << folder.filePath(f);
    return files;
}
} // namespace

QList<QImage> PdfPages(const QString& pdf, int dpi)
{
    // The images are loaded before folder is removed on return.
    QTemporaryDir folder;
    QList<QImage> pages;
    for (const QString& f : renderPdfPages(pdf, dpi, folder))
        pages << QImage(f);
    return pages;
}

QSizeF inkExtentMM(const QImage& page, int dpi)
{
    // The bounds start inverted, so the first dark pixel sets all four. If right is still -1
    // afterwards, no pixel was darker than 128.
    int left = page.width(), right = -1, top = page.height(), bottom = -1;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return {};
    // The bounds are inclusive, hence the + 1. For example, 2480 pixels wide at 300 dpi gives 2480
    // × 25.4 / 300 ≈ 210 mm.
    return {(right - left + 1) * 25.4 / dpi, (bottom - top + 1) * 25.4 / dpi};
}

QList<QStringList> zbarReadPdfPages(const QString& pdf, int dpi)
{
    QTemporaryDir folder;
    QList<QStringList> pages;
    for (const QString& f : renderPdfPages(pdf, dpi, folder))
        pages << zbarReadFile(f);
    return pages;
}

QStringList zbarReadPdfSorted(const QString& pdf)
{
    QStringList all;
    // Each page's list is taken by value so it can be sorted before it is joined; the order of the
    // pages is kept.
    for (QStringList page : zbarReadPdfPages(pdf, 300)) {
        std::sort(page.begin(), page.end());
        all << page;
    }
    return all;
}

QStringList zbarRead(const QImage& image)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("barcodes.png"));
    // If the image cannot be written, the result is an empty list, the same as for no symbols.
    if (!image.save(path))
        return {};
    return zbarReadFile(path);
}

LockHolder::LockHolder(const QString& storePath, int holdMs)
{
    // The thread uses a connection of its own under the name "holder". BEGIN IMMEDIATE takes the
    // write lock, and m_locked records whether that worked.
    m_thread = std::thread([this, storePath, holdMs] {
        const QString name = QStringLiteral("holder");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(storePath);
            if (db.open()) {
                QSqlQuery q(db);
                m_locked = q.exec(QStringLiteral("BEGIN IMMEDIATE"));
                // This is set after the attempt and before the hold, so the constructor returns
                // while the lock is held.
                m_ready = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
                q.exec(QStringLiteral("ROLLBACK"));
            }
            // This is also reached when open fails, so the constructor never waits forever;
            // locked() then says false.
            m_ready = true;
            db.close();
        }
        // The connection is removed after the inner scope, once db and q are gone and it is no
        // longer in use.
        QSqlDatabase::removeDatabase(name);
    });
    // Polls every 5 ms until the thread has tried to take the lock.
    while (!m_ready)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

LockHolder::~LockHolder()
{
    // Waits for the hold to end and the rollback to run, so the store is free again once the
    // holder is gone.
    m_thread.join();
}
