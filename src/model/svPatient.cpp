/*
 * Computes ages between dates, builds a patient's three printed summary lines and matches patient
 * rows against a filter record. Both age functions put the dates in order first and restore the
 * sign at the end. PatientMatches turns each filter text into a prefix pattern before
 * WildcardMatch compares it, upper-casing names and town but not the PESEL.
 */
#include "model/svPatient.h"

#include "base/svGlobals.h"

namespace
{
QString t(const QString& s)
{
    return TrimBlanks(s);
}

void ordered(QDate& a, QDate& b, int* sign)
{
    *sign = 1;
    if (a > b) {
        std::swap(a, b);
        *sign = -1;
    }
}
} // namespace

int AgeYears(const QDate& from, const QDate& to)
{
    QDate a = from, b = to;
    int sign = 1;
    ordered(a, b, &sign);
    // Two dates in the same calendar year always give 0 years.
    if (a.year() == b.year())
        return 0;
    int years = b.year() - a.year();
    // A year counts only once the birthday is reached, so 2000-05-10 to 2010-05-09 gives 9.
    if (b.month() < a.month() || (b.month() == a.month() && b.day() < a.day()))
        --years;
    return sign * years;
}

int AgeMonths(const QDate& from, const QDate& to)
{
    QDate a = from, b = to;
    int sign = 1;
    ordered(a, b, &sign);
    int months = (b.year() - a.year()) * 12 + (b.month() - a.month());
    // A month counts only once its day is reached, so January 31 to February 28 gives 0.
    if (b.day() < a.day())
        --months;
    return sign * months;
}

void TPacjent::Summary(QStringList& lines, const QDateTime& now) const
{
    lines.clear();
    QString first = t(t(imie) + QLatin1Char(' ') + t(nazwisko));
    if (dataUr.isValid()) {
        const int age = AgeYears(dataUr, now.date());
        // The age is shown only under 18 or over 65: as "lat" from 5 years, "lata" at 3-4, and in
        // months below 3.
        if (age < 18 || age > 65) {
            if (age >= 5)
                first += QStringLiteral(" (%1 lat)").arg(age);
            else if (age >= 3)
                first += QStringLiteral(" (%1 lata)").arg(age);
            else
                first += QStringLiteral(" (%1 mies.)").arg(AgeMonths(dataUr, now.date()));
        }
    }
    lines << first;
    QString street = t(t(ulica) + QLatin1Char(' ') + t(nrDomu));
    if (!IsBlank(nrMieszk))
        street += QLatin1Char('/') + t(nrMieszk);
    lines << street;
    lines << t(t(kodPocztowy) + QLatin1Char(' ') + t(miasto));
}

QString TPacjent::BirthDateText() const
{
    return dataUr.isValid() ? dataUr.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

bool TPacjent::IsEmptyFilter() const
{
    auto empty = [](const QString& s) { return s.isEmpty() || s == QLatin1String("*"); };
    return idPacjenta == 0 && empty(imie) && empty(nazwisko) && empty(pesel) && empty(miasto);
}

bool PatientMatches(const TPacjent& row, TPacjent& filter)
{
    // Each filter text without a star gets one appended, so "Kow" becomes "Kow*" and matches any
    // row starting with it; the caller's filter keeps the change.
    for (QString* f : {&filter.imie, &filter.nazwisko, &filter.pesel, &filter.miasto})
        if (!f->contains(QLatin1Char('*')))
            f->append(QLatin1Char('*'));
    const QChar w = QLatin1Char('*');
    return (filter.idPacjenta == 0 || filter.idPacjenta == row.idPacjenta)
        && WildcardMatch(UpperPl(filter.imie), UpperPl(row.imie), w)
        && WildcardMatch(UpperPl(filter.nazwisko), UpperPl(row.nazwisko), w)
        && WildcardMatch(UpperPl(filter.miasto), UpperPl(row.miasto), w) && WildcardMatch(filter.pesel, row.pesel, w);
}
