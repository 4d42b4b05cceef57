// Helpers shared by the tests.
#pragma once

#include "gui/widgets/Ask.h"
#include "base/Clock.h"
#include "store/svDB.h"
#include "store/svSchema.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <thread>

// Lets gtest print QStrings in failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// A fresh, empty data folder that is removed after the test; optionally the current directory.
class TempDataFolder
{
public:
    explicit TempDataFolder(bool enter = false);
    ~TempDataFolder();
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// The engine the tests' stores run on: the data folder's file, or with SOLVIRA_TEST_STORE=server a
// database of its own per data folder on the shared test server (PgServer). The same tests run
// on both; ctest has an entry for each.
bool TestsOnServer();
// In server mode: the connection to the folder's database, made on first use as `db init` makes
// it (a copy of one initialised database); an empty text on the file or when the server failed.
QString TestServerConnection(const QString& folder, QString* error = nullptr);
// Opens the folder's store on the tests' engine: Schema::OpenStore, or the folder's database.
bool OpenTestStore(const QString& folder, QString* error = nullptr, Schema::TStoreUse use = Schema::TStoreUse::Write,
                   QString* warning = nullptr);
// A test about the store file itself (its bytes, permissions, lock, backup or PRAGMAs).
#define SOLVIRA_FILE_STORE_ONLY() \
    if (TestsOnServer()) \
        GTEST_SKIP() << "about the store file: not on the server"

// A test on a fresh data folder whose store is open for the test's length.
class StoreFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(OpenTestStore(dir.path(), &error)) << qPrintable(error);
    }
    void TearDown() override { Db::Close(); }
    TempDataFolder dir;
};

// Sets an environment variable for the object's lifetime.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const QByteArray& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

// Turns recording on and clears queued answers and the record of shown boxes, before and after
// a test.
class AskRecorder
{
public:
    AskRecorder();
    ~AskRecorder();
    QList<AskBox> shown() const { return Ask::shown(); }

private:
    bool m_wasRecording; // recording is on while a recorder lives
};

// Sets the process's umask for the object's lifetime (a child process started meanwhile inherits
// it); the programs set their own when they start.
class ScopedUmask
{
public:
    explicit ScopedUmask(unsigned mask);
    ~ScopedUmask();

private:
    unsigned m_previous;
};

// The permission bits of the path, not following a link (e.g. 0600); -1 when there is nothing.
int PermissionBits(const QString& path);
// "name 0644" for the folder itself (".") and each entry directly in it whose bits are not the
// owner's only (folders 0700, files 0600; links are left out); empty when all are.
QStringList NotOwnersOnly(const QString& folder);

// Fixes Clock::now() for the lifetime of the object.
class FixedClock
{
public:
    explicit FixedClock(const QDateTime& t) { Clock::setNow(t); }
    ~FixedClock() { Clock::reset(); }
};

// Holds a store's write lock from a connection of its own (another thread) for holdMs, as another
// program would; the constructor returns once the lock is taken.
class LockHolder
{
public:
    LockHolder(const QString& storePath, int holdMs);
    ~LockHolder();
    bool locked() const { return m_locked; }

private:
    std::thread m_thread;
    std::atomic<bool> m_ready{false};
    std::atomic<bool> m_locked{false};
};

// Runs solvira-cli (path from $SOLVIRA_CLI) and gathers its output. In server mode a run on a data
// folder gets SOLVIRA_DB of the folder's database (unless its arguments name one with --db).
struct CliRun
{
    int exitCode = -1;
    QString out;
    QString err;
    QStringList lines() const;                  // stdout lines without the trailing empty one
    QString value(const QString& key) const;    // the value of a "key<TAB>value" line
};
CliRun runCli(const QStringList& args, const QString& dataFolder = QString(), int timeoutMs = 120000);
// The environment runCli gives a solvira-cli on the folder, for a test that starts one itself.
QProcessEnvironment CliEnvironment(const QString& dataFolder, const QStringList& args = {});
// Starts one solvira-cli per argument list at once on the same data folder and waits for all.
QList<CliRun> runCliTogether(const QList<QStringList>& argsEach, const QString& dataFolder, int timeoutMs = 120000);

// Reads every barcode in the picture with the independent decoder zbarimg (zbar-tools); one
// "SYMBOLOGY:data" entry per symbol found, e.g. "CODE-128:0123". Empty when none is found.
class QImage;
QStringList zbarRead(const QImage& image);
QStringList zbarReadFile(const QString& path);
// The PDF's pages rendered grey at dpi with pdftoppm (poppler-utils); empty for no readable PDF.
QList<QImage> PdfPages(const QString& pdf, int dpi);
// The width and height, in mm, of what is inked (darker than mid grey) on a page rendered at dpi;
// an empty size for a blank page.
QSizeF inkExtentMM(const QImage& page, int dpi);
// The barcodes of each page of the PDF, rendered as PdfPages does.
QList<QStringList> zbarReadPdfPages(const QString& pdf, int dpi);
// The barcodes of the PDF at 300 dpi, page after page; zbar reports a page's symbols in no
// fixed order, so each page's are sorted (the forms of a page are in serial order).
QStringList zbarReadPdfSorted(const QString& pdf);
