/*
 * now() answers the fixed time held in one function-local static while that time is valid,
 * otherwise the system clock; reset() clears it.
 */
#include "base/Clock.h"

namespace
{
QDateTime& fixedNow()
{
    static QDateTime t;
    return t;
}
} // namespace

namespace Clock
{
QDateTime now()
{
    return fixedNow().isValid() ? fixedNow() : QDateTime::currentDateTime();
}

QDate today()
{
    return now().date();
}

void setNow(const QDateTime& fixed)
{
    fixedNow() = fixed;
}

void reset()
{
    fixedNow() = QDateTime();
}
} // namespace Clock
