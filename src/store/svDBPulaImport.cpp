#include "store/svDBPulaImport.h"

#include "model/svNumbers.h"
#include "base/Clock.h"
#include "base/svGlobals.h"
#include "store/svDB.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <limits>
#include <map>
#include <unordered_map>
#include <vector>

namespace
{
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

struct Interval
{
    qint64 low = 0;
    qint64 high = 0;
};

Interval serialsOf(const TPoolSpan& span)
{
    const qint64 a = SerialValue(span.start);
    const qint64 b = SerialValue(span.end);
    return {std::min(a, b), std::max(a, b)};
}

// Stored pools of one key, sorted by their first serial, with the highest last serial up to
// each place: the pools may overlap one another (older stores), so the running maximum answers.
struct StoredIntervals
{
    std::vector<Interval> byLow;
    std::vector<qint64> highestUpTo;

    void finish()
    {
        std::sort(byLow.begin(), byLow.end(), [](const Interval& a, const Interval& b) { return a.low < b.low; });
        highestUpTo.resize(byLow.size());
        qint64 highest = std::numeric_limits<qint64>::min();
        for (size_t i = 0; i < byLow.size(); ++i)
            highestUpTo[i] = highest = std::max(highest, byLow[i].high);
    }

    bool meets(const Interval& r) const
    {
        const auto after = std::upper_bound(byLow.begin(), byLow.end(), r.high,
                                            [](qint64 v, const Interval& i) { return v < i.low; });
        if (after == byLow.begin())
            return false;
        return highestUpTo[size_t(after - byLow.begin()) - 1] >= r.low;
    }
};

// Rows taken so far under one key: disjoint, so the one starting last at or before a new
// row's end is the only one that can reach it.
using Taken = std::map<qint64, qint64>;

bool meetsTaken(const Taken& taken, const Interval& r)
{
    auto it = taken.upper_bound(r.high);
    if (it == taken.begin())
        return false;
    --it;
    return it->second >= r.low;
}

struct KeyHash
{
    size_t operator()(const QString& s) const { return qHash(s); }
};
} // namespace

QString PoolSeriesKey(const QString& start)
{
    const QString key = NumberWithSerial(TrimRightBlanks(start), 0);
    return key.isNull() ? QString() : key;
}

QList<bool> FindImportOverlaps(const QList<TPoolSpan>& stored, const QList<TPoolSpan>& rows)
{
    std::unordered_map<QString, StoredIntervals, KeyHash> byKey;
    for (const TPoolSpan& s : stored) {
        const QString key = PoolSeriesKey(s.start);
        if (!key.isEmpty())
            byKey[key].byLow.push_back(serialsOf(s));
    }
    for (auto& [key, intervals] : byKey)
        intervals.finish();

    std::unordered_map<QString, Taken, KeyHash> taken;
    QList<bool> overlaps;
    overlaps.reserve(rows.size());
    for (const TPoolSpan& row : rows) {
        const QString key = PoolSeriesKey(row.start);
        const Interval r = serialsOf(row);
        const auto s = byKey.find(key);
        Taken& mine = taken[key];
        const bool meets = (s != byKey.end() && s->second.meets(r)) || meetsTaken(mine, r);
        if (!meets)
            mine.emplace(r.low, r.high);
        overlaps.append(meets);
    }
    return overlaps;
}

bool StoreImportedPools(const QList<TPoolSpan>& rows, TPoolImportOutcome* outcome, QString* error)
{
    *outcome = {};
    if (!Db::BeginImmediate(error))
        return false;
    auto fail = [&](const QSqlQuery& q) {
        if (error)
            *error = q.lastError().text().trimmed();
        Db::Rollback();
        *outcome = {};
        return false;
    };
    // Only the stored pools that can share a key with a row: those beginning with the same
    // eight characters, found through the index on start.
    QSet<QString> prefixes;
    for (const TPoolSpan& row : rows)
        prefixes.insert(TrimRightBlanks(row.start).left(8));
    QList<TPoolSpan> stored;
    {
        QSqlQuery q(Db::Connection());
        q.setForwardOnly(true);
        if (!q.prepare(QStringLiteral("SELECT start, \"end\" FROM data_101 WHERE start >= ? AND start < ?")))
            return fail(q);
        for (const QString& prefix : prefixes) {
            // Digits sort before ':', so [prefix, prefix + ":") holds every start with the prefix.
            q.bindValue(0, prefix);
            q.bindValue(1, prefix + QLatin1Char(':'));
            if (!q.exec())
                return fail(q);
            while (q.next())
                stored.append({TrimRightBlanks(q.value(0).toString()), TrimRightBlanks(q.value(1).toString())});
        }
    }
    outcome->overlaps = FindImportOverlaps(stored, rows);
    {
        QSqlQuery q(Db::Connection());
        if (!q.prepare(QStringLiteral("INSERT INTO data_101 (start, \"end\", printed, restricted, active, time) "
                                      "VALUES (?, ?, 0, 0, 1, ?)")))
            return fail(q);
        const QString now = Clock::now().toString(kTimeFormat);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (outcome->overlaps.at(i))
                continue;
            q.bindValue(0, rows.at(i).start);
            q.bindValue(1, rows.at(i).end);
            q.bindValue(2, now);
            if (!q.exec())
                return fail(q);
            ++outcome->stored;
        }
    }
    if (!Db::Commit(error)) { // rolls back itself
        *outcome = {};
        return false;
    }
    return true;
}
