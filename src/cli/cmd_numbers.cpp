// solvira-cli commands over prescription numbers: pure, no data folder.
#include "cli/Cli.h"
#include "model/CheckDigitCalculator.h"
#include "model/svNumbers.h"

namespace
{
// Booleans go out as "1" or "0", so every key-value line of these commands parses the same way.
QString flag(bool b)
{
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

int number(CliContext& ctx)
{
    // Takes exactly one number. A malformed one is still described, with well-formed 0, rather
    // than refused, so this command exits ExitDone whenever the count of arguments is right.
    if (ctx.args.size() != 1)
        return ctx.usage();
    const QString n = ctx.args.at(0);
    ctx.pair(QStringLiteral("well-formed"), flag(IsWellFormedNumber(n)));
    ctx.pair(QStringLiteral("kind"), NumberKindOf(n));
    ctx.pair(QStringLiteral("serial"), SerialValue(n));
    ctx.pair(QStringLiteral("check-digit"), CheckDigit(n));
    ctx.pair(QStringLiteral("valid-check-digit"), flag(HasValidCheckDigit(n)));
    ctx.pair(QStringLiteral("branch"), BranchText(n));
    ctx.pair(QStringLiteral("category"), CategoryText(n));
    ctx.pair(QStringLiteral("contract"), ContractText(n));
    return ExitDone;
}

int withSerial(CliContext& ctx)
{
    if (ctx.args.size() != 2)
        return ctx.usage();
    // Stays at ExitDone unless ctx.integer rejects the serial and writes its own exit code here.
    int rc = ExitDone;
    const QString& templateNumber = ctx.args.at(0);
    if (!IsWellFormedNumber(templateNumber))
        return ctx.refuse(QStringLiteral("nieprawidłowy numer recepty: „%1”").arg(templateNumber.left(40)));
    // The serial fills its field of the template's kind and no more: 7, 8 or 12 digits.
    qint64 maxSerial = kCliMaxSerial;
    // Example: a Kind2007 template with serial 12345678 is refused by ctx.integer below, since
    // 12345678 exceeds 9999999. Any kind other than the three named is capped at eight digits.
    switch (NumberKindOf(templateNumber)) {
    case Kind2007:
    case Kind2007Zero: maxSerial = 9999999; break;
    case Kind2012: maxSerial = kCliMaxSerial; break;
    default: maxSerial = 99999999; break;
    }
    // On failure it returns empty after reporting the error itself, so only rc needs passing up.
    const auto serial = ctx.integer(ctx.args.at(1), QStringLiteral("numer seryjny"), 0, maxSerial, &rc);
    if (!serial)
        return rc;
    ctx.out << NumberWithSerial(ctx.args.at(0), *serial) << '\n';
    return ExitDone;
}

int poolSize(CliContext& ctx)
{
    if (ctx.args.size() != 2)
        return ctx.usage();
    // Neither end is checked here; whatever PoolSize gives for the two texts is printed as it is.
    ctx.out << PoolSize(ctx.args.at(0), ctx.args.at(1)) << '\n';
    return ExitDone;
}

int isNext(CliContext& ctx)
{
    if (ctx.args.size() != 2)
        return ctx.usage();
    ctx.out << flag(IsNextNumber(ctx.args.at(0), ctx.args.at(1))) << '\n';
    return ExitDone;
}

int validateRange(CliContext& ctx)
{
    if (ctx.args.size() != 2)
        return ctx.usage();
    const QString message = RangeError(ctx.args.at(0), ctx.args.at(1));
    // An empty message means the range passes: exit 0 with nothing printed.
    return message.isEmpty() ? ExitDone : ctx.refuse(message);
}

int checkDigit(CliContext& ctx)
{
    QString rule = QStringLiteral("2012");
    // takeOption is tried only when --rule appears, so leaving it out keeps the 2012 default;
    // --rule with no value is a usage error.
    if (ctx.args.contains(QLatin1String("--rule")) && !ctx.takeOption(QStringLiteral("--rule"), &rule))
        return ctx.usage();
    // Any option left after --rule, an argument count other than one, or a rule other than 2012 or
    // 2007 is a usage error.
    if (ctx.hasUnknownOptions() || ctx.args.size() != 1 || (rule != QLatin1String("2012") && rule != QLatin1String("2007")))
        return ctx.usage();
    // The second argument is true for --rule 2012 and false for 2007.
    const TCheckDigitResult r = CalculateCheckDigit(ctx.args.at(0), rule == QLatin1String("2012"));
    // Nothing to compute: the calculator's own message ("Wprowadź liczbę", "Liczba jest za długa").
    if (!r.computed)
        return ctx.refuse(r.weights);
    // Printed only for a computed result, one key-value line per field of the calculator's result.
    ctx.pair(QStringLiteral("digits"), r.count);
    ctx.pair(QStringLiteral("weights"), r.weights);
    ctx.pair(QStringLiteral("check-digit"), r.checkDigit);
    ctx.pair(QStringLiteral("number"), r.number);
    ctx.pair(QStringLiteral("kind"), r.kind);
    ctx.pair(QStringLiteral("prescription-number"), flag(r.prescriptionNumber));
    return ExitDone;
}
} // namespace

// Each registration pairs the command words with the usage and summary that help and --help print,
// and with the handler that gets the remaining arguments.
SOLVIRA_CLI_COMMAND({QStringLiteral("number"), QStringLiteral("number NUMBER"),
                     QStringLiteral("what a prescription number is: kind, serial, check digit, branch, category, contract"),
                     number});
SOLVIRA_CLI_COMMAND({QStringLiteral("with-serial"), QStringLiteral("with-serial TEMPLATE SERIAL"),
                     QStringLiteral("the number of the template's kind and constant part with another serial"),
                     withSerial});
SOLVIRA_CLI_COMMAND({QStringLiteral("pool-size"), QStringLiteral("pool-size FIRST LAST"),
                     QStringLiteral("how many numbers the range holds"), poolSize});
SOLVIRA_CLI_COMMAND({QStringLiteral("is-next"), QStringLiteral("is-next A B"),
                     QStringLiteral("1 when B directly follows A"), isNext});
SOLVIRA_CLI_COMMAND({QStringLiteral("validate-range"), QStringLiteral("validate-range FIRST LAST"),
                     QStringLiteral("checks a range of numbers; refused with the message when invalid"),
                     validateRange});
SOLVIRA_CLI_COMMAND({QStringLiteral("check-digit"), QStringLiteral("check-digit DIGITS [--rule 2012|2007]"),
                     QStringLiteral("the check-digit calculator"), checkDigit});
