#include "store/svRegisters.h"

#include "shell/svGlobals.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace
{
template <typename T, typename KeyOf, typename IdOf>
void sortRows(QList<T>& rows, KeyOf keyOf, IdOf idOf, bool ascending)
{
    // Keys are made once per row: a comparison then costs no text conversion.
    std::vector<std::u32string> keys;
    keys.reserve(size_t(rows.size()));
    for (const T& row : rows)
        keys.push_back(Cp1250SortKey(keyOf(row)));
    std::vector<qsizetype> order(size_t(rows.size()));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const int c = keys[size_t(a)].compare(keys[size_t(b)]);
        if (c != 0)
            return ascending ? c < 0 : c > 0;
        return idOf(rows.at(a)) < idOf(rows.at(b));
    });
    QList<T> sorted;
    sorted.reserve(rows.size());
    for (const qsizetype i : order)
        sorted.append(std::move(rows[i]));
    rows = std::move(sorted);
}
} // namespace

QString PatientSortKey(const TPacjent& p, int column)
{
    switch (column) {
    case pcPesel: return UpperPl(p.pesel);
    case pcImie: return UpperPl(p.imie);
    case pcNazwisko: return UpperPl(p.nazwisko);
    case pcMiasto: return UpperPl(p.miasto);
    case pcKodPocztowy: return UpperPl(p.kodPocztowy);
    case pcUlica: return UpperPl(p.ulica);
    case pcNrDomu: return UpperPl(p.nrDomu);
    case pcNrMieszk: return UpperPl(p.nrMieszk);
    case pcPlec: return UpperPl(p.plec);
    // A patient without a birth date comes before every date.
    case pcDataUr: return p.dataUr.isValid() ? p.dataUr.toString(QStringLiteral("yyyyMMdd")) : QString();
    case pcTelefon: return UpperPl(p.telefon);
    case pcKCh: return UpperPl(p.KCh);
    case pcUprawnienia: return UpperPl(p.uprawnienia);
    default: return QString();
    }
}

QString DrugSortKey(const TMedicine& m, int column)
{
    switch (column) {
    case dcNazwa: return UpperPl(m.Nazwa);
    case dcPostac: return UpperPl(m.Postac);
    case dcDawka: return UpperPl(m.Dawka);
    case dcIlosc: return UpperPl(m.Opakowanie);
    case dcJm: return UpperPl(m.Jm);
    case dcAtc: return UpperPl(m.Atc);
    default: return QString();
    }
}

void SortPatients(QList<TPacjent>& rows, int column, bool ascending)
{
    sortRows(
        rows, [column](const TPacjent& p) { return PatientSortKey(p, column); }, [](const TPacjent& p) { return p.idPacjenta; },
        ascending);
}

void SortDrugs(QList<TMedicine>& rows, int column, bool ascending)
{
    sortRows(
        rows, [column](const TMedicine& m) { return DrugSortKey(m, column); }, [](const TMedicine& m) { return m.IdLeku; },
        ascending);
}

TPacjent NewPatientFromFilter(const TPacjent& filter)
{
    // The search appends "*" and the user may have typed one at either end; letters stay.
    auto bare = [](QString s) { return s.remove(QLatin1Char('*')); };
    TPacjent p;
    p.imie = bare(filter.imie);
    p.nazwisko = bare(filter.nazwisko);
    p.pesel = bare(filter.pesel);
    return p;
}
