#include "store/svStoredTime.h"

namespace
{
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
} // namespace

QDateTime ParseStoredTime(const QString& text)
{
    auto number = [&text](int from, int length) {
        int value = 0;
        for (int i = from; i < from + length; ++i) {
            const int digit = text.at(i).digitValue();
            if (digit < 0)
                return -1;
            value = value * 10 + digit;
        }
        return value;
    };
    if (text.size() != 19)
        return QDateTime::fromString(text, kTimeFormat);
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2));
    if (!date.isValid() || !time.isValid())
        return QDateTime::fromString(text, kTimeFormat);
    struct THour
    {
        QDate date;
        int hour = -1;
        bool steady = false;
        int offset = 0;
    };
    thread_local THour last;
    if (last.date != date || last.hour != time.hour()) {
        const QDateTime begin(date, QTime(time.hour(), 0));
        const QDateTime end(date, QTime(time.hour(), 59, 59));
        last = {date, time.hour(), begin.isValid() && end.isValid() && begin.offsetFromUtc() == end.offsetFromUtc(),
                begin.offsetFromUtc()};
    }
    return last.steady ? QDateTime(date, time, Qt::OffsetFromUTC, last.offset) : QDateTime(date, time);
}
