/*
 * Formats a pool's or a block's time as yyyy-MM-dd HH:mm:ss, and checks a number's serial against
 * the blocks one by one.
 */
#include "model/svPool.h"

#include "model/svNumbers.h"

QString PoolTimeText(const TPulaData& pool)
{
    return pool.Time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool IsNumberBlocked(const QString& number, const QList<TPulaBlokData>& blocks)
{
    // The serial is read once; each block then tests it against its inclusive ends.
    const qint64 serial = SerialValue(number);
    for (const TPulaBlokData& b : blocks)
        if (b.BlockContains(serial))
            return true;
    return false;
}

QString BlockTimeText(const TPulaBlokData& block)
{
    return block.Time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
