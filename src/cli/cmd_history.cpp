// solvira-cli history: the register of issued prescriptions, listed, one record shown, exported.
#include "cli/Cli.h"
#include "cli/CliStore.h"
#include "document/svRecipe.h"
#include "base/svGlobals.h"
#include "model/svNumbers.h"
#include "printing/svOutputFile.h"
#include "store/svDBPula.h"
#include "store/svIssueRegister.h"

#include <QFileInfo>

#include <tuple>

namespace
{
// The lead-in of every store read failure: StoreFailureText joins it with the store's own error
// text.
const QString kReadRegister = QStringLiteral("Nie można odczytać rejestru wydanych recept");

// "--name VALUE" when given: false after a usage error (no value).
bool takeValue(CliContext& ctx, const QString& option, QString* value, bool* given)
{
    *given = ctx.args.contains(option);
    // An absent option returns true and leaves value untouched. An option that has no value after
    // it makes takeOption fail, and the caller treats that as a usage error.
    return !*given || ctx.takeOption(option, value);
}

// --from, --to, --pesel, --number, --pool out of the arguments; false with *rc set.
bool takeFilter(CliContext& ctx, TIssueFilter* f, int* rc)
{
    QString from, to, pesel, number, pool;
    bool hasFrom = false, hasTo = false, hasPesel = false, hasNumber = false, hasPool = false;
    if (!takeValue(ctx, QStringLiteral("--from"), &from, &hasFrom) || !takeValue(ctx, QStringLiteral("--to"), &to, &hasTo)
        || !takeValue(ctx, QStringLiteral("--pesel"), &pesel, &hasPesel)
        || !takeValue(ctx, QStringLiteral("--number"), &number, &hasNumber)
        || !takeValue(ctx, QStringLiteral("--pool"), &pool, &hasPool)) {
        *rc = ctx.usage();
        return false;
    }
    // Each pair points into the filter, so both --from and --to share one parse and one refusal. A
    // text that is not yyyy-MM-dd, or a day that does not exist in its month, gives an invalid
    // QDate and is refused.
    for (const auto& [given, text, date] : {std::tuple{hasFrom, from, &f->From}, std::tuple{hasTo, to, &f->To}}) {
        if (!given)
            continue;
        *date = QDate::fromString(TrimBlanks(text), QStringLiteral("yyyy-MM-dd"));
        if (!date->isValid()) {
            *rc = ctx.refuse(QStringLiteral("data musi mieć postać RRRR-MM-DD: „%1”").arg(text));
            return false;
        }
    }
    // Set even when --pesel is absent; it is then empty.
    f->Pesel = TrimBlanks(pesel);
    if (hasNumber) {
        f->Number = TrimBlanks(number);
        // A whole number only: a prefix would match other pools' numbers as easily as this one's.
        if (NumberWithSerial(f->Number, 0).isEmpty()) {
            *rc = ctx.refuse(QStringLiteral("„%1” nie jest pełnym numerem recepty").arg(number));
            return false;
        }
    }
    if (hasPool) {
        // The range 1 to kCliMaxId keeps the qint32 conversion below exact.
        const auto id = ctx.integer(pool, QStringLiteral("identyfikator puli"), 1, kCliMaxId, rc);
        if (!id)
            return false;
        f->PoolId = qint32(*id);
    }
    return true;
}

int historyList(CliContext& ctx)
{
    int rc = ExitDone;
    TIssueFilter filter;
    // The filter options come out first, so anything left in args afterwards is a usage error.
    if (!takeFilter(ctx, &filter, &rc))
        return rc;
    if (!ctx.args.isEmpty())
        return ctx.usage();
    // Opened for reading only, so the list still prints from a store reported as damaged.
    if (!OpenCliStore(ctx, &rc, Schema::TStoreUse::Read))
        return rc;
    QString error;
    // Printed as read: a whole register is never held in memory.
    const bool read = VisitIssues(filter, [&ctx](const TIssueRow& row) {
        ctx.record(IssueFields(row));
        return true;
    }, -1, 0, &error);
    return read ? ExitDone : ctx.fail(StoreFailureText(kReadRegister, error));
}

int historyShow(CliContext& ctx)
{
    if (ctx.args.size() != 1)
        return ctx.usage();
    const QString number = TrimBlanks(ctx.args.first());
    int rc = ExitDone;
    if (!OpenCliStore(ctx, &rc, Schema::TStoreUse::Read))
        return rc;
    QString error;
    // An empty result with an empty error means no record holds the number (exit 1); a non-empty
    // error is a read failure (exit 3).
    const auto record = FindIssueHolding(number, &error);
    if (!record) {
        if (!error.isEmpty())
            return ctx.fail(StoreFailureText(kReadRegister, error));
        return ctx.refuse(QStringLiteral("Żaden zapis nie obejmuje numeru %1").arg(number));
    }
    TIssueRow row;
    row.Record = *record;
    // A record without a snapshot prints empty patient fields and a drug count of 0.
    const TIssueSnapshot snapshot = record->Snapshot.value_or(TIssueSnapshot());
    row.Pesel = snapshot.Pesel;
    row.Surname = snapshot.Surname;
    row.Name = snapshot.Name;
    row.Drugs = int(snapshot.Drugs.size());
    // Keys and values are paired by position, which assumes IssueColumns and IssueFields give the
    // same count in the same order.
    const QStringList keys = IssueColumns();
    const QStringList values = IssueFields(row);
    for (qsizetype i = 0; i < keys.size(); ++i)
        ctx.pair(keys.at(i), values.at(i));
    for (const TIssueDrug& d : snapshot.Drugs)
        ctx.record({QStringLiteral("drug"), d.Name, d.Form, d.Dose, TrimBlanks(QuantityText(d.Quantity)), d.Unit,
                    d.PaymentLevel, d.Dosage});
    return ExitDone;
}

int historyExport(CliContext& ctx)
{
    int rc = ExitDone;
    TIssueFilter filter;
    if (!takeFilter(ctx, &filter, &rc))
        return rc;
    // Exactly one argument, the target file, may remain after the filter options.
    if (ctx.args.size() != 1 || ctx.hasUnknownOptions())
        return ctx.usage();
    // Taken before the data folder becomes the current directory.
    const QString path = QFileInfo(ctx.args.first()).absoluteFilePath();
    QString refusal;
    // The path is checked before the store opens, so an unusable target is refused without
    // touching the store.
    if (!TOutputFile::Check(path, &refusal))
        return ctx.refuse(refusal);
    if (!OpenCliStore(ctx, &rc, Schema::TStoreUse::Read))
        return rc;
    TOutputFile out(path);
    const QString cannotWrite = QStringLiteral("nie można zapisać pliku %1").arg(path);
    if (!out.Open())
        return ctx.fail(cannotWrite);
    QString error;
    const std::optional<qint64> records = WriteIssuesCsv(filter, *out.Device(), &error);
    if (!records) {
        // A failed export is cancelled rather than committed, so the partial CSV does not take the
        // target path.
        out.Cancel();
        return ctx.fail(StoreFailureText(kReadRegister, error));
    }
    if (!out.Commit())
        return ctx.fail(cannotWrite);
    ctx.pair(QStringLiteral("out"), path);
    // The count comes from WriteIssuesCsv and does not include the header line.
    ctx.pair(QStringLiteral("records"), *records);
    return ExitDone;
}
} // namespace

// Registered during static initialisation; the usage text is the line that ctx.usage prints after
// the program name and the global options.
SOLVIRA_CLI_COMMAND({QStringLiteral("history list"),
                     QStringLiteral("history list [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--pesel PESEL] [--number NUMBER] "
                                    "[--pool ID]"),
                     QStringLiteral("issued prescriptions, newest first: time, first, last, count, kind, fate, kept, pool, "
                                    "pesel, surname, name, drugs, workstation; --number takes a whole number and finds "
                                    "the records holding it"),
                     historyList});
SOLVIRA_CLI_COMMAND({QStringLiteral("history show"), QStringLiteral("history show NUMBER"),
                     QStringLiteral("the record holding the number: key<TAB>value lines as history list's columns, "
                                    "then drug lines (name, form, dose, quantity, unit, payment level, dosage)"),
                     historyShow});
SOLVIRA_CLI_COMMAND({QStringLiteral("history export"),
                     QStringLiteral("history export [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--pesel PESEL] "
                                    "[--number NUMBER] [--pool ID] FILE.csv"),
                     QStringLiteral("writes the filtered list as CSV for a spreadsheet (UTF-8 with a byte-order mark, "
                                    "\";\" between fields, a header line)"),
                     historyExport});
