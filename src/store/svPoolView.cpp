/*
 * Turns pool and block records into the texts shown by the pool panel, its dialogs and the pool
 * lists. It also works out the numbers used and left for single prescriptions. PoolsOffered reads
 * the pools through ListPools(true, ...) and passes each one through singleEntry or serialEntry.
 * singleEntry and PoolFreeNumbers both count through PoolSingleUsage. The new-pool dialog's steps
 * clean a typed number, add its check digit and describe the range.
 */
#include "store/svPoolView.h"

#include "model/svNumbers.h"
#include "base/svGlobals.h"

QStringList PoolRowTexts(const TPulaData& pool)
{
    QString count = QString::number(PoolSize(pool.Start, pool.End));
    // Restricted shows here only when it is positive, while serialEntry appends it for any
    // non-zero value.
    if (pool.Restricted > 0)
        count += QLatin1Char('/') + QString::number(pool.Restricted);
    return {pool.Start, pool.End, PoolTimeText(pool), count, QString::number(pool.Printed)};
}

QStringList BlockRowTexts(const TPulaBlokData& block)
{
    // The count is inclusive: a block from 5 to 9 holds 9 - 5 + 1 = 5 numbers.
    return {QString::number(block.Start), QString::number(block.End), QString::number(block.End - block.Start + 1),
            BlockTimeText(block)};
}

QString PoolRangeText(const TPulaData& pool)
{
    return pool.Start + QStringLiteral(" - ") + pool.End + QStringLiteral("  (")
           + QString::number(PoolSize(pool.Start, pool.End)) + QLatin1Char(')');
}

bool PoolOffersSerialPrint(const TPulaData& pool)
{
    // LastPrinted is trimmed before it is compared with End, so blanks around it don't keep a
    // finished pool offered.
    return pool.Active && TrimBlanks(pool.LastPrinted) != pool.End;
}

namespace
{
std::optional<TPoolEntry> singleEntry(const TPulaData& pool)
{
    // Pools printed in series are not offered for single prescriptions.
    if (pool.End == pool.LastPrinted || pool.Printed != 0)
        return std::nullopt;
    // No error pointer is passed, so a failed read of the blocked count only drops this pool from
    // the list.
    const auto usage = PoolSingleUsage(pool);
    if (!usage || usage->left <= 0)
        return std::nullopt;
    const QString text =
        QStringLiteral("%1 - %2  (%3/%4)").arg(pool.Start, pool.End).arg(usage->left).arg(usage->used + usage->left);
    return TPoolEntry{pool, text};
}

std::optional<TPoolEntry> serialEntry(const TPulaData& pool)
{
    if (!PoolOffersSerialPrint(pool))
        return std::nullopt;
    // Ten or more printouts show as "*", so the bracket always holds one character or one digit.
    const QString printed = pool.Printed >= 10 ? QStringLiteral("*") : QString::number(pool.Printed);
    QString size = QString::number(PoolSize(pool.Start, pool.End));
    if (pool.Restricted != 0)
        size += QLatin1Char('-') + QString::number(pool.Restricted);
    return TPoolEntry{pool, pool.Start + QStringLiteral(" - ") + pool.End + QStringLiteral("  [") + printed
                                + QStringLiteral("]  (") + size + QLatin1Char(')')};
}
} // namespace

std::optional<QList<TPoolEntry>> PoolsOffered(TPoolUse use, QString* error)
{
    const auto pools = ListPools(true, error);
    if (!pools)
        return std::nullopt;
    QList<TPoolEntry> entries;
    for (const TPulaData& pool : *pools)
        if (auto entry = use == TPoolUse::Single ? singleEntry(pool) : serialEntry(pool))
            entries.append(std::move(*entry));
    return entries;
}

std::optional<TPoolUsage> PoolSingleUsage(const TPulaData& pool, QString* error)
{
    const qint64 size = PoolSize(pool.Start, pool.End);
    TPoolUsage u;
    // With no last printed number, no blocked count is read: every number except the restricted
    // ones is left.
    if (TrimBlanks(pool.LastPrinted).isEmpty()) {
        u.left = size - pool.Restricted;
        return u;
    }
    const qint64 used = PoolSize(pool.Start, pool.LastPrinted);
    QString why;
    // Only blocks between Start and LastPrinted, compared by serial value, are counted; those
    // numbers were skipped, not used, so they move from used back to left. Example: size 100, used
    // 40, 5 blocked, Restricted 10 gives used 35 and left 55.
    const qint64 blockedUsed =
        CountBlockedInRange(pool.Start, pool.End, SerialValue(pool.Start), SerialValue(pool.LastPrinted), &why);
    // A failure is told by why being filled, not by the returned count.
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return std::nullopt;
    }
    u.used = used - blockedUsed;
    u.left = size - used - pool.Restricted + blockedUsed;
    return u;
}

std::optional<qint64> PoolFreeNumbers(const TPulaData& pool, QString* error)
{
    const auto usage = PoolSingleUsage(pool, error);
    if (!usage)
        return std::nullopt;
    return usage->left;
}

QString LowFreeNote(qint64 free, int limit)
{
    // A limit of zero or below turns the warning off, and free equal to the limit gives none.
    if (limit <= 0 || free >= limit)
        return QString();
    if (free <= 0)
        return QStringLiteral("W tej puli nie ma już wolnych numerów.");
    if (free == 1)
        return QStringLiteral("Został tylko 1 wolny numer w tej puli.");
    // Polish counts: 2-4, 22-24, ... take "wolne numery", except 12-14.
    const qint64 ones = free % 10, tens = free % 100;
    if (ones >= 2 && ones <= 4 && (tens < 12 || tens > 14))
        return QStringLiteral("Zostały tylko %1 wolne numery w tej puli.").arg(free);
    return QStringLiteral("Zostało tylko %1 wolnych numerów w tej puli.").arg(free);
}

QString DigitsOnly(const QString& text)
{
    QString digits;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    return digits;
}

QString CompleteCheckDigit(const QString& text)
{
    const QString t = TrimBlanks(text);
    // Any other length comes back trimmed but otherwise unchanged.
    return t.size() == 19 || t.size() == 21 ? AppendCheckDigit(t) : t;
}

TRangeInfo DescribeRange(const QString& first, const QString& last)
{
    TRangeInfo info;
    const QString a = TrimBlanks(first);
    const QString b = TrimBlanks(last);
    if (!a.isEmpty())
        info.firstSerial = QString::number(SerialValue(a));
    if (!b.isEmpty())
        info.lastSerial = QString::number(SerialValue(b));
    if (!RangeError(a, b).isEmpty())
        return info;
    const int kind = NumberKindOf(a);
    if (kind < 1 || kind > 6)
        return info;
    info.count = QString::number(PoolSize(a, b));
    info.kind = KindNameForPool(kind);
    // Only kinds 5 and 6 describe branch, category and contract.
    if (kind >= 5) {
        info.branch = BranchText(a);
        info.category = CategoryText(a);
        info.contract = ContractText(a);
    }
    return info;
}

std::pair<int, int> SerialDigitsOf(int kind)
{
    // Each listed range ends at 0-based position 20: 13 + 7, 16 + 4 and 8 + 12.
    switch (kind) {
    case 3: return {13, 7};        // characters 14 to 20
    case 4: case 6: return {16, 4}; // 17 to 20
    case 5: return {8, 12};         // 9 to 20
    default: return {0, 0};
    }
}
