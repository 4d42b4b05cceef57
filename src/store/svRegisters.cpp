#include "store/svRegisters.h"

#include "shell/svGlobals.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace
{
// A row's place in the order: its first three codes packed into one number decide most
// comparisons without touching the rest of the key.
struct TSortEntry
{
    quint64 head = 0;
    std::u32string key;
    qint32 id = 0;
    qsizetype row = 0;
};

template <typename T, typename KeyOf, typename IdOf>
void sortRows(QList<T>& rows, KeyOf keyOf, IdOf idOf, bool ascending)
{
    std::vector<TSortEntry> entries(size_t(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        TSortEntry& e = entries[size_t(i)];
        e.key = Cp1250SortKey(keyOf(rows.at(i)));
        // Codes stay below 2^21; a missing character (0) comes before every code, as a
        // shorter text comes before a longer one.
        for (size_t k = 0; k < 3; ++k)
            e.head = (e.head << 21) | (k < e.key.size() ? quint64(e.key[k]) + 1 : 0);
        e.id = idOf(rows.at(i));
        e.row = i;
    }
    std::sort(entries.begin(), entries.end(), [ascending](const TSortEntry& a, const TSortEntry& b) {
        int c = a.head < b.head ? -1 : a.head > b.head ? 1 : 0;
        if (c == 0)
            c = a.key.compare(b.key);
        if (c != 0)
            return ascending ? c < 0 : c > 0;
        return a.id < b.id;
    });
    QList<T> sorted(rows.size());
    for (size_t i = 0; i < entries.size(); ++i)
        sorted[qsizetype(i)] = std::move(rows[entries[i].row]);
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
