// solvira-cli print-serial and print-single: print jobs to a printer or a PDF file.
#include "cli/Cli.h"
#include "cli/CliStore.h"
#include "document/svRecipeJson.h"
#include "model/svNumbers.h"
#include "settings/svFormSettingsStore.h"
#include "printing/svOutputFile.h"
#include "printing/svPrintOrder.h"
#include "printing/svPrescriptionJob.h"
#include "base/Clock.h"
#include "base/svGlobals.h"
#include "store/svDBPula.h"

#include <QFileInfo>

#include <functional>

namespace
{
// A null printer means opening failed; rc then holds the exit code the caller must return.
struct Target
{
    std::unique_ptr<TSVPrinter> printer;
    int rc = ExitDone;
};

// --pdf FILE or --printer NAME, then --paper NAME; refusals carry the Polish message.
Target openTarget(CliContext& ctx, const QString& pdf, const QString& printerName, const QString& paper)
{
    Target t;
    // Equal emptiness means both were given or neither was, which is a usage error.
    if (pdf.isEmpty() == printerName.isEmpty()) {
        t.rc = ctx.usage(QStringLiteral("give exactly one of --pdf FILE and --printer NAME"));
        return t;
    }
    QString refusal;
    // The PDF file is checked before any printer is opened, and its refusal text is passed
    // through.
    if (!pdf.isEmpty() && !TOutputFile::Check(pdf, &refusal)) {
        t.rc = ctx.refuse(refusal);
        return t;
    }
    // A PDF goes through the printer named kPdfPrinterName, with the file as its target.
    t.printer = pdf.isEmpty() ? Printers::Open(printerName) : Printers::Open(Printers::kPdfPrinterName, pdf);
    if (!t.printer) {
        t.rc = ctx.refuse(QStringLiteral("nie ma w systemie drukarki „%1”").arg(printerName));
        return t;
    }
    if (!paper.isEmpty() && !t.printer->SetPaper(paper)) {
        t.rc = ctx.refuse(QStringLiteral("drukarka „%1” nie obsługuje papieru „%2”").arg(t.printer->Name(), paper));
        // Dropping the printer makes the caller see a null printer and return rc.
        t.printer.reset();
    }
    return t;
}

// --align 1..9: 1 top left ... 9 bottom right.
bool parseAlign(const QString& text, int* h, int* v)
{
    // Example: 6 gives h = 5 % 3 = 2 and v = 5 / 3 = 1, the right column of the middle row; 7
    // gives h 0 and v 2, bottom left.
    bool ok = false;
    const int a = text.toInt(&ok);
    if (!ok || a < 1 || a > 9)
        return false;
    *h = (a - 1) % 3;
    *v = (a - 1) / 3;
    return true;
}

// The options both print commands take: where the page goes, its paper, orientation and alignment.
struct TOutputOptions
{
    QString paper, pdf, printerName;
    bool landscape = false;
    bool confirm = false;
    bool hasAlign = false;
    // Stays true when --align is absent; it is false only for a given value outside 1..9.
    bool alignOk = true;
    // These defaults are kept when --align is absent or invalid, because parseAlign writes h and v
    // only on success.
    int hAlign = alCenter;
    int vAlign = alMiddle;
};

TOutputOptions takeOutputOptions(CliContext& ctx)
{
    // Each option is taken out of ctx.args, so callers can treat anything left over as a usage
    // error.
    TOutputOptions o;
    o.landscape = ctx.takeFlag(QStringLiteral("--landscape"));
    o.confirm = ctx.takeFlag(QStringLiteral("--confirm"));
    QString alignText;
    o.hasAlign = ctx.takeOption(QStringLiteral("--align"), &alignText);
    o.alignOk = !o.hasAlign || parseAlign(alignText, &o.hAlign, &o.vAlign);
    ctx.takeOption(QStringLiteral("--paper"), &o.paper);
    ctx.takeOption(QStringLiteral("--pdf"), &o.pdf);
    ctx.takeOption(QStringLiteral("--printer"), &o.printerName);
    // Made absolute against the current folder before anything else reads it.
    if (!o.pdf.isEmpty())
        o.pdf = QFileInfo(o.pdf).absoluteFilePath();
    return o;
}

// "--name N": absent leaves *given false; a missing value is a usage error (exit 2), a value
// that is not a whole number within [min, max] a refusal (exit 1), so nothing is ever cut down
// to another value (4294967297 once named pool 1).
bool takeNumber(CliContext& ctx, const QString& option, const QString& what, qint64 min, qint64 max, qint64* value,
                bool* given, int* rc)
{
    // Presence is checked first, so an absent option leaves *value untouched.
    QString text;
    *given = ctx.args.contains(option);
    if (!*given)
        return true;
    if (!ctx.takeOption(option, &text)) {
        *rc = ctx.usage();
        return false;
    }
    const auto n = ctx.integer(text, what, min, max, rc);
    if (!n)
        return false;
    *value = *n;
    return true;
}

// Names the pool id in the refusal that ctx.integer gives for --pool.
const QString kPoolIdWhat = QStringLiteral("identyfikator puli");

// Refusals exit 1, failures of the store exit 3; both one Polish line.
int reject(CliContext& ctx, const TAnswer& why)
{
    return why.Outcome == TAnswer::Refused ? ctx.refuse(why.Message) : ctx.fail(why.Message);
}

// Runs the planned order: take, print, then "Tak" with --confirm, "Nie" with the last number
// printed right with --confirm-upto (upTo), otherwise "Nie".
int runOrder(CliContext& ctx, TPrintOrder& order, bool confirm, const std::function<void()>& report,
             const std::optional<QString>& upTo = std::nullopt)
{
    TAnswer why;
    // Take gets the numbers before anything is printed; if it says no, nothing has been printed.
    if (!order.Take(&why))
        return reject(ctx, why);
    const bool printed = order.Print();
    if (!printed) {
        // Finish(false) is what a run without --confirm does, which the help says gives the
        // numbers back; then the command exits 3.
        order.Finish(false, &why);
        return ctx.fail(QStringLiteral("Drukowanie nie powiodło się."));
    }
    // The report comes before the numbers are recorded, so its lines are printed even when
    // recording then fails.
    report();
    // FinishUpTo runs only when a number was given and the order asks its question. Otherwise
    // Finish keeps the numbers only with --confirm and a question to answer.
    const bool recorded = upTo && order.NeedsQuestion() ? order.FinishUpTo(*upTo, &why)
                                                        : order.Finish(confirm && order.NeedsQuestion(), &why);
    if (!recorded)
        return reject(ctx, why);
    return ExitDone;
}

int printSerial(CliContext& ctx)
{
    // Each value pairs with a flag for whether its option was given; values stay 0 when absent.
    qint64 poolId = 0, from = 0, to = 0, pages = 0, perPage = 0;
    bool hasPool = false, hasFrom = false, hasTo = false, hasPages = false, hasPerPage = false;
    int rc = ExitDone;
    // Pages: the page-count dialog's limit; forms per page: the serial panel's.
    if (!takeNumber(ctx, QStringLiteral("--pool"), kPoolIdWhat, 1, kCliMaxId, &poolId, &hasPool, &rc)
        || !takeNumber(ctx, QStringLiteral("--from"), QStringLiteral("numer początkowy"), 0, kCliMaxSerial, &from, &hasFrom, &rc)
        || !takeNumber(ctx, QStringLiteral("--to"), QStringLiteral("numer końcowy"), 0, kCliMaxSerial, &to, &hasTo, &rc)
        || !takeNumber(ctx, QStringLiteral("--pages"), QStringLiteral("liczba stron"), 0, 999, &pages, &hasPages, &rc)
        || !takeNumber(ctx, QStringLiteral("--per-page"), QStringLiteral("liczba recept na stronie"), 1, 99, &perPage,
                       &hasPerPage, &rc))
        return rc;
    const bool autoArrange = ctx.takeFlag(QStringLiteral("--auto"));
    const bool noFrames = ctx.takeFlag(QStringLiteral("--no-frames"));
    const bool noNumber = ctx.takeFlag(QStringLiteral("--no-number"));
    const bool noProvider = ctx.takeFlag(QStringLiteral("--no-provider"));
    const bool noNfz = ctx.takeFlag(QStringLiteral("--no-nfz"));
    std::optional<QString> upTo;
    // upTo is engaged only when the option appears; if its value is then missing, that is a usage
    // error.
    if (ctx.args.contains(QLatin1String("--confirm-upto"))) {
        upTo = QString();
        if (!ctx.takeOption(QStringLiteral("--confirm-upto"), &*upTo))
            return ctx.usage();
        *upTo = TrimBlanks(*upTo);
    }
    const TOutputOptions o = takeOutputOptions(ctx);
    // These are usage errors: leftover arguments, a numbered printout with no --pool, --per-page
    // with --auto, an --align outside 1..9, or --confirm-upto with --confirm or --no-number.
    if (!ctx.args.isEmpty() || (!hasPool && !noNumber) || (hasPerPage && autoArrange) || !o.alignOk
        || (upTo && (o.confirm || noNumber)))
        return ctx.usage();
    // The store is opened before the printer, so a store problem is reported before any printer is
    // opened.
    if (!OpenCliStore(ctx, &rc))
        return rc;
    Target target = openTarget(ctx, o.pdf, o.printerName, o.paper);
    if (!target.printer)
        return target.rc;

    TSerialRequest request;
    TPrintingData& d = request.Job;
    d.Printer = target.printer.get();
    // Mode 1 prints forms with no number, for --no-number.
    d.Mode = noNumber ? 1 : 0;
    // Example: with neither --per-page nor --align the layout is automatic; giving --align alone
    // turns it off.
    d.Auto = autoArrange || (!hasPerPage && !o.hasAlign);
    // -1 marks a per-page count that was not given.
    d.PerPage = hasPerPage ? int(perPage) : -1;
    d.Orientation = o.landscape ? 1 : 0;
    d.HAlign = o.hAlign;
    d.VAlign = o.vAlign;
    d.DrRamki = !noFrames;
    d.DrSwiadcz = !noProvider;
    d.DrSymbKCh = !noNfz;
    d.Settings = FormSettingsFromStore();
    const QImage logo = LoadLogoPicture();
    // The pointer is to a local image, which lives until this function returns, after runOrder has
    // finished with it.
    d.Logotyp = logo.isNull() ? nullptr : &logo;
    // Stays 0 under --no-number with no --pool.
    request.PoolId = qint32(poolId);
    // From and To are set only when given; the help says the rest of the pool is the default.
    if (hasFrom)
        request.From = from;
    if (hasTo)
        request.To = to;
    TSerialPrintOrder order;
    TAnswer why;
    if (!order.Plan(request, &why))
        return reject(ctx, why);
    // Applied only after Plan has succeeded.
    if (hasPages)
        order.SetPages(int(pages));
    // Before any number is taken: the kept part must end at a number of this printout.
    if (upTo && !order.CheckPlanned(*upTo, &why))
        return reject(ctx, why);
    // The report prints pages, count, and the first and last number printed; first and last are
    // empty when nothing was printed.
    return runOrder(ctx, order, o.confirm, [&] {
        const QStringList& printed = order.Printed();
        ctx.pair(QStringLiteral("pages"), order.Job().Pages);
        ctx.pair(QStringLiteral("numbers"), printed.size());
        ctx.pair(QStringLiteral("first"), printed.value(0));
        ctx.pair(QStringLiteral("last"), printed.isEmpty() ? QString() : printed.last());
    }, upTo);
}

int printSingle(CliContext& ctx)
{
    qint64 poolId = 0;
    bool hasPool = false;
    QString jsonPath;
    int rc = ExitDone;
    if (!takeNumber(ctx, QStringLiteral("--pool"), kPoolIdWhat, 1, kCliMaxId, &poolId, &hasPool, &rc))
        return rc;
    // The option is required, so any false from takeOption is a usage error.
    if (!ctx.takeOption(QStringLiteral("--prescription"), &jsonPath))
        return ctx.usage();
    const TOutputOptions o = takeOutputOptions(ctx);
    if (!ctx.args.isEmpty() || !o.alignOk)
        return ctx.usage();
    jsonPath = QFileInfo(jsonPath).absoluteFilePath();
    TPrescription prescription;
    QString error;
    // A file that cannot be read and a prescription that fails the check are both refusals, exit
    // 1, with the error text.
    if (!ReadPrescriptionJsonFile(jsonPath, &prescription, &error) || !CheckNumberedPrescription(prescription, &error))
        return ctx.refuse(error);
    // The number comes from the pool only, as in the window.
    prescription.Number.clear();
    if (!OpenCliStore(ctx, &rc))
        return rc;
    TSingleRequest request;
    // 0 when --pool is not given.
    request.PoolId = hasPool ? qint32(poolId) : 0;
    TPrintingData& d = request.Job;
    d.Orientation = o.landscape ? 1 : 0;
    d.HAlign = o.hAlign;
    d.VAlign = o.vAlign;
    const QImage logo = LoadLogoPicture();
    // The job is filled before the printer is opened; its Printer is set once openTarget succeeds.
    FillSingleJob(d, prescription, FormSettingsFromStore(), logo.isNull() ? nullptr : &logo);
    Target target = openTarget(ctx, o.pdf, o.printerName, o.paper);
    if (!target.printer)
        return target.rc;
    d.Printer = target.printer.get();
    TSinglePrintOrder order;
    TAnswer why;
    if (!order.Plan(request, &why))
        return reject(ctx, why);
    // Only --confirm decides here, since no upTo is passed, and the report is the one number used.
    return runOrder(ctx, order, o.confirm, [&] { ctx.out << order.Printed().value(0) << '\n'; });
}
} // namespace

// The usage string is also what ctx.usage and --help show for this command.
SOLVIRA_CLI_COMMAND({QStringLiteral("print-serial"),
                     QStringLiteral("print-serial (--pool ID | --no-number) [--from SERIAL] [--to SERIAL] [--pages N] "
                                    "[--per-page K | --auto] [--landscape] [--align 1..9] [--no-frames] [--no-provider] [--no-nfz] [--paper NAME] "
                                    "(--pdf FILE | --printer NAME) [--confirm | --confirm-upto NUMBER]"),
                     QStringLiteral("prints blank forms numbered from a pool, --from..--to (default: the rest of the pool); "
                                    "the numbers are taken before printing and given back without --confirm; "
                                    "--confirm-upto keeps them up to NUMBER and gives back the rest"),
                     printSerial});
SOLVIRA_CLI_COMMAND({QStringLiteral("print-single"),
                     QStringLiteral("print-single [--pool ID] --prescription FILE.json [--align 1..9] [--landscape] "
                                    "[--paper NAME] (--pdf FILE | --printer NAME) [--confirm]"),
                     QStringLiteral("prints one prescription with the pool's next number, taken before printing and given back "
                                    "without --confirm; prints the number used"),
                     printSingle});
