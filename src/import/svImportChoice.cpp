/*
 * Turns a loaded document into a tree of provider, doctors and pools, collects the ticked pools as
 * runs, merges them into import rows and stores the rows that pass. The calls go ImportTreeOf,
 * then TickedRuns, then GatherImportRows (GatherAllPools for every entry), then ImportPools. The
 * rows list is the shared state: each gathering appends to it and re-marks every row, and
 * ImportPools stores only the rows still marked ImportOk.
 */
#include "import/svImportChoice.h"

#include "model/svNumbers.h"

#include <QSet>

#include <algorithm>

namespace
{
// Depth-first, so the runs come out in tree order. A pool node is a leaf and returns at once, and
// the ticks of provider and doctor nodes are never read.
void collectTicked(const TImportNode& node, QList<TPoolSpan>& runs)
{
    if (node.kind == TImportNode::Pool) {
        if (node.ticked)
            runs.append({node.first, node.last});
        return;
    }
    for (const TImportNode& child : node.children)
        collectTicked(child, runs);
}

QString rangeLine(const QString& first, const QString& last)
{
    return first + QStringLiteral(" - ") + last + QStringLiteral("  (") + QString::number(PoolSize(first, last))
           + QLatin1Char(')');
}
} // namespace

TImportNode ImportTreeOf(const TXMZFacade& facade)
{
    TImportNode root;
    root.text = facade.ProviderText();
    const QList<TXMZDoctor>& doctors = facade.Doctors();
    for (int i = 0; i < facade.DoctorCount(); ++i) {
        TImportNode doctor;
        doctor.kind = TImportNode::Doctor;
        doctor.index = i;
        doctor.text = facade.DoctorText(i);
        for (int j = 0; j < facade.PoolCount(i); ++j) {
            TImportNode pool;
            pool.kind = TImportNode::Pool;
            pool.index = j;
            pool.text = facade.PoolText(i, j);
            pool.first = doctors.at(i).pools.at(j).first;
            pool.last = doctors.at(i).pools.at(j).last;
            doctor.children.append(pool);
        }
        root.children.append(doctor);
    }
    return root;
}

QList<TPoolSpan> TickedRuns(const TImportNode& root)
{
    QList<TPoolSpan> runs;
    collectTicked(root, runs);
    return runs;
}

QString ImportStatusText(int status)
{
    if (status == ImportOverlap)
        return QStringLiteral("Zakres puli pokrywa się z zakresem innej, istniejącej już puli lub puli wcześniejszej na "
                              "liście. Pula nie zostanie zaimportowana.");
    return QStringLiteral("Opis puli nie zawiera błędów. Import zostanie wykonany prawidłowo");
}

TAnswer GatherImportRows(QList<TPulaData>& rows, const QList<TPoolSpan>& runs)
{
    QString error;
    // The stored pools are read before rows is touched, so a failed read returns with rows exactly
    // as the caller passed them.
    const auto stored = ListPools(false, &error);
    if (!stored)
        return TAnswer::failed(StoreFailureText(QStringLiteral("Nie można odczytać pul numeracyjnych"), error), error);
    QSet<QString> seen;
    // A run is identified by its start and end joined with a hyphen. The set is seeded with the
    // existing rows, so a run gathered by an earlier call or entry is skipped.
    auto key = [](const QString& a, const QString& b) { return a + QLatin1Char('-') + b; };
    for (const TPulaData& r : rows)
        seen.insert(key(r.Start, r.End));
    for (const TPoolSpan& run : runs) {
        if (seen.contains(key(run.start, run.end)))
            continue;
        seen.insert(key(run.start, run.end));
        TPulaData row;
        row.Start = run.start;
        row.End = run.end;
        rows.append(row);
    }
    QList<TPoolSpan> storedSpans;
    for (const TPulaData& p : *stored)
        storedSpans.append({p.Start, p.End});
    QList<TPoolSpan> rowSpans;
    for (const TPulaData& r : rows)
        rowSpans.append({r.Start, r.End});
    // Every row's status is recomputed, including rows from earlier calls. The overlap list is
    // read at each row's index.
    const QList<bool> overlaps = FindImportOverlaps(storedSpans, rowSpans);
    for (qsizetype i = 0; i < rows.size(); ++i)
        rows[i].Status = overlaps.at(i) ? ImportOverlap : ImportOk;
    return TAnswer::done();
}

TAnswer GatherAllPools(const std::vector<TXmzEntry>& entries, QList<TPulaData>& rows)
{
    for (const TXmzEntry& entry : entries) {
        // Stops at the first entry whose gathering fails, and the rows appended for earlier
        // entries stay in rows.
        const TAnswer gathered = GatherImportRows(rows, TickedRuns(ImportTreeOf(*entry.facade)));
        if (!gathered.Ok())
            return gathered;
    }
    return TAnswer::done();
}

QString NotImportedText(const QList<TPulaData>& rows)
{
    if (rows.isEmpty())
        return QString();
    QString text = QStringLiteral("nie zaimportowano pul, które pokrywają się z innymi pulami:");
    // At most ten ranges are listed: for 13 rows the text has ten range lines and then "i 3
    // innych".
    const qsizetype shown = std::min<qsizetype>(rows.size(), 10);
    for (qsizetype i = 0; i < shown; ++i)
        text += QLatin1Char('\r') + rangeLine(rows.at(i).Start, rows.at(i).End);
    if (rows.size() > shown)
        text += QStringLiteral("\ri %1 innych").arg(rows.size() - shown);
    return text;
}

TImportResult ImportPools(const QList<TPulaData>& rows)
{
    TImportResult result;
    if (rows.isEmpty()) {
        result.answer = TAnswer::refused(kNothingToImport);
        return result;
    }
    QList<TPoolSpan> todo;
    for (const TPulaData& r : rows) {
        if (r.Status == ImportOk)
            todo.append({r.Start, r.End});
        else
            result.skipped.append(r);
    }
    TPoolImportOutcome outcome;
    QString error;
    // When no row is marked ImportOk the store is not called, and the summary reports zero pools.
    if (!todo.isEmpty() && !StoreImportedPools(todo, &outcome, &error)) {
        // On failure nothing was stored, so skipped is emptied and the summary stays empty; only
        // the answer carries the engine's error.
        result.skipped.clear();
        result.answer = TAnswer::failed(kImportNotStored + QStringLiteral("\r") + error, error);
        return result;
    }
    for (qsizetype i = 0; i < todo.size(); ++i) {
        const TPoolSpan& r = todo.at(i);
        // A pool stored meanwhile by another process: named with the others in the summary.
        if (outcome.overlaps.at(i)) {
            TPulaData row;
            row.Start = r.start;
            row.End = r.end;
            row.Status = ImportOverlap;
            result.skipped.append(row);
            continue;
        }
        ++result.pools;
        result.numbers += PoolSize(r.start, r.end);
    }
    result.summary = QStringLiteral("import został zakończony\rliczba zaimportowanych pul numeracyjnych: ")
                     + QString::number(result.pools) + QStringLiteral("\rłączna liczba zaimportowanych recept: ")
                     + QString::number(result.numbers);
    if (!result.skipped.isEmpty())
        result.summary += QLatin1Char('\r') + NotImportedText(result.skipped);
    result.accepted = result.pools > 0;
    return result;
}
