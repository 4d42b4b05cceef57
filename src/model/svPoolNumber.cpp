#include "model/svPoolNumber.h"

#include "model/svNumbers.h"

#include <algorithm>

std::optional<qint64> PoolSerialOf(const TPulaData& pool, QStringView number)
{
    if (!IsWellFormedNumber(number))
        return std::nullopt;
    const qint64 serial = SerialValue(number);
    // By value: std::minmax of two temporaries hands back references to them.
    const qint64 first = SerialValue(pool.Start);
    const qint64 last = SerialValue(pool.End);
    const qint64 low = std::min(first, last);
    const qint64 high = std::max(first, last);
    if (serial < low || serial > high)
        return std::nullopt;
    // The pool's number of that serial is the only one it holds: any other constant part or
    // check digit is another pool's number or a misread one.
    if (NumberWithSerial(pool.Start, serial) != number)
        return std::nullopt;
    return serial;
}
