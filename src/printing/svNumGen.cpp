/*
 * Produces the numbers printed on a sheet. The base repeats one random sample, Multi walks serials
 * up to a bound, Single continues after the pool's last printed number, and Fixed replays a list.
 * The walkers skip blocked serials through FirstUnblocked, using blocks sorted once in the
 * constructor. NumberWithSerial builds each number from the pool's start.
 */
#include "printing/svNumGen.h"

#include "model/svNumbers.h"
#include "base/svGlobals.h"

#include <QRandomGenerator>

#include <algorithm>

TSVNumGen::TSVNumGen(QList<TSerialRange> blocks)
    : m_blocks(std::move(blocks))
{
    // Sorting by start lets IsBlocked and FirstUnblocked stop at the first block that begins past
    // the serial.
    std::sort(m_blocks.begin(), m_blocks.end(), [](const TSerialRange& a, const TSerialRange& b) { return a.Start < b.Start; });
    // The sample is drawn once per generator, so every call on the base returns the same digits.
    for (int i = 0; i < 22; ++i)
        m_sample += QChar('0' + int(QRandomGenerator::global()->bounded(10)));
}

QString TSVNumGen::NextNumber()
{
    return m_sample;
}

bool TSVNumGen::IsBlocked(qint64 serial) const
{
    for (const TSerialRange& b : m_blocks) {
        if (b.Start > serial)
            break;
        if (serial <= b.End)
            return true;
    }
    return false;
}

qint64 TSVNumGen::FirstUnblocked(qint64 serial) const
{
    // Blocks are sorted by their start; overlapping or adjacent blocks are passed in one walk,
    // so a long blocked range costs one step, not one per number.
    for (const TSerialRange& b : m_blocks) {
        if (b.Start > serial)
            break;
        // Example: with blocks [5,9], [8,12] and [14,20], serial 6 moves to 10 and then to 13. The
        // block starting at 14 then ends the walk, giving 13.
        if (serial <= b.End)
            serial = b.End + 1;
    }
    return serial;
}

TSVNumGenMulti::TSVNumGenMulti(const QString& poolStart, const QString& poolEnd, qint64 firstSerial,
                               QList<TSerialRange> blocks, qint64 lastSerial)
    : TSVNumGen(std::move(blocks))
    , m_start(poolStart)
    , m_end(lastSerial >= 0 && lastSerial < SerialValue(poolEnd) ? NumberWithSerial(poolStart, lastSerial) : poolEnd)
    , m_firstSerial(firstSerial)
{
}

QString TSVNumGenMulti::NextNumber()
{
    // Once the bound has been handed out, every later call answers empty.
    if (m_current == m_end)
        return QString();
    const qint64 endSerial = SerialValue(m_end);
    qint64 serial = 0;
    // The first call starts at firstSerial itself, not one after it.
    if (m_current.isEmpty()) {
        serial = m_firstSerial;
    } else {
        serial = SerialValue(m_current);
        if (serial >= endSerial)
            return QString();
        ++serial;
    }
    serial = FirstUnblocked(serial);
    // When skipping blocks passes the bound, the walk ends for good because m_current is set to
    // the bound.
    if (serial > endSerial) {
        m_current = m_end;
        return QString();
    }
    m_current = NumberWithSerial(m_start, serial);
    return m_current;
}

TSVNumGenSingle::TSVNumGenSingle(const QString& poolStart, const QString& poolEnd, const QString& lastPrinted,
                                 QList<TSerialRange> blocks)
    : TSVNumGen(std::move(blocks))
    , m_start(poolStart)
    , m_end(poolEnd)
    , m_lastPrinted(lastPrinted)
{
}

QString TSVNumGenSingle::NextNumber()
{
    // A blank last printed number starts at the pool's start. After the end, m_lastPrinted becomes
    // the end, so later calls also answer empty.
    const qint64 serial = FirstUnblocked(IsBlank(m_lastPrinted) ? SerialValue(m_start) : SerialValue(m_lastPrinted) + 1);
    if (serial > SerialValue(m_end)) {
        m_lastPrinted = m_end;
        return QString();
    }
    m_lastPrinted = NumberWithSerial(m_start, serial);
    return m_lastPrinted;
}

TSVNumGenFixed::TSVNumGenFixed(QStringList numbers)
    : m_numbers(std::move(numbers))
{
}

QString TSVNumGenFixed::NextNumber()
{
    // m_next advances only when a number is handed out.
    return m_next < m_numbers.size() ? m_numbers.at(m_next++) : QString();
}
