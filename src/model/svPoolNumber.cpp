#include "model/svPoolNumber.h"

#include "model/svNumbers.h"

#include <algorithm>

std::optional<qint64> PoolSerialOf(const TPulaData& pool, QStringView number)
{
    if (!IsWellFormedNumber(number))
        return std::nullopt;
    const qint64 serial = SerialValue(number);
    const auto [low, high] = std::minmax(SerialValue(pool.Start), SerialValue(pool.End));
    if (serial < low || serial > high)
        return std::nullopt;
    // The pool's number of that serial is the only one it holds: any other constant part or
    // check digit is another pool's number or a misread one.
    if (NumberWithSerial(pool.Start, serial) != number)
        return std::nullopt;
    return serial;
}
