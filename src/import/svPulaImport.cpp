#include "import/svPulaImport.h"

#include "import/btZipStream.h"
#include "model/svNumbers.h"
#include "base/Ask.h"
#include "store/svDBPulaImport.h"

bool LoadXmzArchive(const QString& path, std::vector<TXmzEntry>* entries, QStringList* messages, const TZipLimits& limits)
{
    entries->clear();
    auto fail = [&](const QString& message) {
        if (!message.isEmpty())
            messages->append(message);
        messages->append(kImportFailed);
        entries->clear();
        return false;
    };
    TZipFile zip(path, limits);
    if (!zip.isOpen())
        return fail(zip.errorString());
    TTestNumber test;
    const QStringList names = zip.EntryNames();
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString& name = names.at(i);
        TZipFileStream stream(zip, i);
        if (!stream.ok())
            return fail(stream.errorString());
        TXMZError error;
        auto facade = TXMZFacade::Load(stream.data(), &test, &error);
        if (!facade)
            return fail(error.message);
        entries->push_back({name, std::move(facade)});
    }
    return true;
}

void ShowLoadFailure(const QStringList& messages)
{
    for (qsizetype i = 0; i + 1 < messages.size(); ++i)
        ShowXmzError({EXMZ::None, messages.at(i)});
    if (!messages.isEmpty())
        Ask::show({Ask::kTitleMessage, AskIcon::Error, messages.last(), AskButtons::Ok});
}

QList<TPulaData> AllPools(const std::vector<TXmzEntry>& entries)
{
    QList<TPulaData> rows;
    for (const TXmzEntry& e : entries)
        for (const TXMZDoctor& d : e.facade->Doctors())
            for (const TXMZPool& p : d.pools) {
                TPulaData row;
                row.Start = p.first;
                row.End = p.last;
                row.Status = 0;
                rows.append(row);
            }
    return rows;
}

TImportResult ImportPools(const QList<TPulaData>& rows, const TImportHooks& hooks)
{
    auto busy = [&](bool on) {
        if (hooks.busy)
            hooks.busy(on);
    };
    TImportResult result;
    QList<TPoolSpan> todo;
    for (const TPulaData& r : rows)
        if (r.Status == 0)
            todo.append({r.Start, r.End});
    if (todo.isEmpty()) {
        Ask::refused(QStringLiteral("brak pul numeracyjnych do zaimportowania"));
        return result;
    }
    busy(true);
    // One transaction for the whole import: a failure leaves the store as it was.
    TPoolImportOutcome outcome;
    QString error;
    if (!StoreImportedPools(todo, &outcome, &error)) {
        busy(false);
        result.failed = true;
        Ask::show({Ask::kTitleMessage, AskIcon::Error, kImportNotStored + QStringLiteral("\r") + error, AskButtons::Ok});
        return result;
    }
    for (qsizetype i = 0; i < todo.size(); ++i) {
        const TPoolSpan& r = todo.at(i);
        if (outcome.overlaps.at(i)) {
            // The overlap box comes up under the busy cursor, the warning with the normal one.
            Ask::refused(kPoolOverlapMessage);
            busy(false);
            Ask::warning(QStringLiteral("wystąpił nieoczekiwany problem z importem puli:\r") + r.start + QStringLiteral(" - ")
                         + r.end + QStringLiteral("  (") + QString::number(PoolSize(r.start, r.end)) + QLatin1Char(')'));
            busy(true);
            continue;
        }
        ++result.pools;
        result.numbers += PoolSize(r.start, r.end);
    }
    busy(false);
    if (hooks.beforeSummary)
        hooks.beforeSummary();
    Ask::information(QStringLiteral("import został zakończony\rliczba zaimportowanych pul numeracyjnych: ")
                     + QString::number(result.pools) + QStringLiteral("\r") + QStringLiteral("łączna liczba zaimportowanych recept: ")
                     + QString::number(result.numbers));
    result.accepted = result.pools > 0;
    return result;
}
