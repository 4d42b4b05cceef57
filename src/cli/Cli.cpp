/*
 * Implements the command context that every solvira-cli command receives, and the table of
 * registered commands. Results go to out as TAB-separated lines. Each refusal or failure writes
 * one line to err and returns the matching exit code, so a command can end with `return
 * ctx.refuse(...)`. The option helpers remove what they recognise from args, so the command must
 * take its options first and then check that nothing it does not know is left. Commands join the
 * table during static initialisation, through the SOLVIRA_CLI_COMMAND macro.
 */
#include "cli/Cli.h"

#include "base/Paths.h"

// dbOverride is not set here, so it stays a null text until the caller assigns it after reading
// --db.
CliContext::CliContext(QStringList a, QString data, QTextStream& o, QTextStream& e)
    : args(std::move(a)), dataOverride(std::move(data)), out(o), err(e)
{
}

void CliContext::pair(const QString& key, const QString& value)
{
    out << key << '\t' << value << '\n';
}

void CliContext::pair(const QString& key, qint64 value)
{
    pair(key, QString::number(value));
}

void CliContext::record(const QStringList& fields)
{
    out << fields.join(QLatin1Char('\t')) << '\n';
}

namespace
{
// Scripts read one line per message: breaks inside a message become one blank.
QString oneLine(const QString& message)
{
    QString line = message;
    // "\r\n" is replaced before the single characters, so a Windows break becomes one blank and
    // not two.
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return line;
}
} // namespace

int CliContext::refuse(const QString& message)
{
    err << oneLine(message) << '\n';
    return ExitRefused;
}

int CliContext::usage(const QString& reason)
{
    // An empty reason prints nothing, leaving only the usage line.
    if (!reason.isEmpty())
        err << reason << '\n';
    err << "usage: solvira-cli [--data DIR] [--db CONNECTION] " << usageText << '\n';
    return ExitUsage;
}

int CliContext::fail(const QString& message)
{
    err << oneLine(message) << '\n';
    return ExitFailure;
}

bool CliContext::enterDataFolder()
{
    QString error;
    if (!Paths::enterDataFolder(Paths::dataFolder(dataOverride), &error)) {
        fail(error);
        return false;
    }
    return true;
}

bool CliContext::takeFlag(const QString& name)
{
    // removeAll drops every copy, so a flag given twice still counts as given and leaves nothing
    // behind for hasUnknownOptions.
    return args.removeAll(name) > 0;
}

bool CliContext::takeOption(const QString& name, QString* value)
{
    const qsizetype i = args.indexOf(name);
    // An option given as the last argument, with no value after it, returns false and leaves args
    // unchanged. Only the first occurrence is taken.
    if (i < 0 || i + 1 >= args.size())
        return false;
    *value = args.at(i + 1);
    // Removes the option name and its value together.
    args.remove(i, 2);
    return true;
}

bool CliContext::hasUnknownOptions() const
{
    for (const QString& a : args)
        if (a.startsWith(QLatin1String("--")))
            return true;
    return false;
}

std::optional<qint64> ParseCliInteger(const QString& text, qint64 min, qint64 max)
{
    const bool negative = text.startsWith(QLatin1Char('-'));
    const QStringView digits = QStringView(text).mid(negative ? 1 : 0);
    // The 19-digit limit rejects longer texts before conversion. A lone "-" leaves no digits and
    // is refused.
    if (digits.isEmpty() || digits.size() > 19)
        return std::nullopt;
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    // A text of 19 digits can still exceed the qint64 maximum, for example "9999999999999999999";
    // toLongLong then reports ok as false.
    const qint64 value = text.toLongLong(&ok, 10); // fails on overflow
    if (!ok || value < min || value > max)
        return std::nullopt;
    return value;
}

QString CliIntegerMessage(const QString& what, qint64 min, qint64 max, const QString& text)
{
    return QStringLiteral("%1 musi być liczbą całkowitą od %2 do %3: „%4”").arg(what).arg(min).arg(max).arg(text);
}

std::optional<qint64> CliContext::integer(const QString& text, const QString& what, qint64 min, qint64 max, int* rc)
{
    const auto value = ParseCliInteger(text, min, max);
    // *rc is written only on refusal, so a caller's earlier value survives a success.
    if (!value)
        *rc = refuse(CliIntegerMessage(what, min, max, text));
    return value;
}

namespace Cli
{
static std::vector<CliCommand>& registry()
{
    // A function-local static is built on first use, so commands registered from other files'
    // static initialisers find it ready whatever the order of initialisation.
    static std::vector<CliCommand> list;
    return list;
}

bool add(CliCommand command)
{
    registry().push_back(std::move(command));
    // Returns true only so that the macro has a value to initialise its static bool with.
    return true;
}

const std::vector<CliCommand>& commands()
{
    return registry();
}
} // namespace Cli
