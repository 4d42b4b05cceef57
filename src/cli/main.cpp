// solvira-cli: the program's rules, store and printing for scripts and practice systems.
#include "cli/Cli.h"
#include "base/QtTranslations.h"
#include "base/Startup.h"
#include "base/svGlobals.h"
#include "store/svDB.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace
{
void printHelp(QTextStream& s)
{
    s << "usage: solvira-cli [--data DIR] [--db CONNECTION] COMMAND ...\n\n"
      << "The data folder is DIR, else $SOLVIRA_HOME, else the per-user data folder.\n"
      << "The store is the PostgreSQL server CONNECTION (postgresql://... or key=value), else $SOLVIRA_DB,\n"
      << "else [baza] polaczenie of the data folder's solvira.ini, else the data folder's file.\n"
      << "Exit codes: 0 done, 1 input refused, 2 usage error, 3 other failure.\n\nCommands:\n";
    std::vector<CliCommand> sorted = Cli::commands();
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    for (const CliCommand& c : sorted)
        s << "  " << c.usage << "\n      " << c.summary << '\n';
}

// Qt's own English lines ("QPainter::begin(): Returned false") would come before the one Polish
// message of the command; only a fatal one is said.
void quietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        std::abort();
    }
}

// The longest registered name that the arguments start with ("pool add" before "pool").
const CliCommand* findCommand(const QStringList& args, int* words)
{
    const CliCommand* best = nullptr;
    int bestWords = 0;
    for (const CliCommand& c : Cli::commands()) {
        const QStringList parts = c.name.split(QLatin1Char(' '));
        if (parts.size() > args.size() || parts.size() <= bestWords)
            continue;
        if (std::equal(parts.begin(), parts.end(), args.begin())) {
            best = &c;
            bestWords = int(parts.size());
        }
    }
    *words = bestWords;
    return best;
}

// Why standard output took no more, in the words of the command's other messages.
QString writeFailureText(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return QStringLiteral("brak miejsca na dysku");
    case EPIPE:
        return QStringLiteral("odbiorca zamknął potok");
    case EIO:
        return QStringLiteral("błąd wejścia-wyjścia");
    default:
        return QStringLiteral("błąd zapisu (kod %1)").arg(error);
    }
}

// A script that reads the output must not take a cut-off answer for a whole one: a failed write
// or flush of standard output is a failure of the command. Nothing printed: nothing to fail.
int checkedOutput(QTextStream& out, QTextStream& err, int rc)
{
    errno = 0;
    out.flush();
    int error = errno; // the write that failed first says why
    const bool lost = out.status() != QTextStream::Ok || std::fflush(stdout) != 0 || std::ferror(stdout);
    if (error == 0)
        error = errno;
    if (!lost || rc != ExitDone)
        return rc;
    err << "Nie można zapisać wyniku: " << writeFailureText(error) << '\n';
    return ExitFailure;
}

int run(QGuiApplication& app, QTextStream& out, QTextStream& err);
} // namespace

int main(int argc, char** argv)
{
    KeepNewFilesPrivate();
    // Drawing and printing need a GUI application object, never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without a session runtime folder Qt warns on stderr, which would spoil the one-line messages.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QByteArray runtime = QDir::tempPath().toUtf8() + "/solvira-runtime-" + QByteArray::number(getuid());
        QDir().mkpath(QString::fromUtf8(runtime));
        QFile::setPermissions(QString::fromUtf8(runtime), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime);
    }
    qInstallMessageHandler(quietQtMessages);
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(kProductWord);
    InstallQtTranslations();

    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);
    const int rc = checkedOutput(out, err, run(app, out, err));
    err.flush();
    return rc;
}

namespace
{
int run(QGuiApplication& app, QTextStream& out, QTextStream& err)
{
    QStringList args = app.arguments().mid(1);
    QString data;
    QString db; // null: not given
    // The global options, in either order, before the command.
    while (args.size() >= 2 && (args.first() == QLatin1String("--data") || args.first() == QLatin1String("--db"))) {
        if (args.first() == QLatin1String("--data")) {
            data = args.at(1);
            // An empty folder name would silently fall back to the per-user folder.
            if (TrimBlanks(data).isEmpty()) {
                err << "folder danych (--data) nie może być pusty\n";
                return ExitRefused;
            }
        } else {
            db = args.at(1);
            // An empty connection would silently fall back to the next choice.
            if (TrimBlanks(db).isEmpty()) {
                err << "połączenie z serwerem bazy danych (--db) nie może być puste\n";
                return ExitRefused;
            }
        }
        args.remove(0, 2);
    }
    if (args.isEmpty()) {
        printHelp(err);
        return ExitUsage;
    }
    if (args.first() == QLatin1String("--help") || args.first() == QLatin1String("help")) {
        printHelp(out);
        return ExitDone;
    }
    int words = 0;
    const CliCommand* command = findCommand(args, &words);
    if (!command) {
        err << "unknown command: " << args.first() << '\n';
        printHelp(err);
        return ExitUsage;
    }
    CliContext ctx(args.mid(words), data, out, err);
    ctx.dbOverride = db;
    ctx.usageText = command->usage;
    if (ctx.args.contains(QLatin1String("--help"))) {
        out << "usage: solvira-cli [--data DIR] [--db CONNECTION] " << command->usage << '\n' << command->summary << '\n';
        return ExitDone;
    }
    const int rc = command->run(ctx);
    // The store is closed before the application object goes.
    Db::Close();
    return rc;
}
} // namespace
