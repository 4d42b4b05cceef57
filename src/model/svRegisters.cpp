#include "model/svRegisters.h"

#include "base/svGlobals.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// A row's place in the order: the first eight bytes of its key packed into one number decide
// most comparisons without touching the rest.
struct TSortEntry
{
    quint64 head = 0;
    std::string key;
    qint32 id = 0;
    qsizetype row = 0;
};

// keyOf gives the row's key (Cp1250SortKey of the upper-cased field).
template <typename T, typename KeyOf, typename IdOf>
void sortRows(QList<T>& rows, KeyOf keyOf, IdOf idOf, bool ascending)
{
    const size_t n = size_t(rows.size());
    std::vector<TSortEntry> entries(n);
    const T* in = rows.constData();
    for (size_t i = 0; i < n; ++i) {
        TSortEntry& e = entries[i];
        e.key = keyOf(in[i]);
        // A key that ends early is padded with zero bytes; equal heads compare the whole keys,
        // so "AB" and "AB\0" still come out in the right order.
        for (size_t k = 0; k < 8; ++k)
            e.head = (e.head << 8) | (k < e.key.size() ? quint64(quint8(e.key[k])) : 0);
        e.id = idOf(in[i]);
        e.row = qsizetype(i);
    }
    std::sort(entries.begin(), entries.end(), [ascending](const TSortEntry& a, const TSortEntry& b) {
        int c = a.head < b.head ? -1 : a.head > b.head ? 1 : 0;
        if (c == 0)
            c = a.key.compare(b.key);
        if (c != 0)
            return ascending ? c < 0 : c > 0;
        return a.id < b.id;
    });
    // The rows move into their places along the cycles of the order: no second list of records.
    T* data = rows.data();
    std::vector<bool> placed(n, false);
    for (size_t start = 0; start < n; ++start) {
        if (placed[start] || size_t(entries[start].row) == start) {
            placed[start] = true;
            continue;
        }
        T held = std::move(data[start]);
        size_t at = start;
        for (;;) {
            placed[at] = true;
            const size_t from = size_t(entries[at].row);
            if (from == start) {
                data[at] = std::move(held);
                break;
            }
            data[at] = std::move(data[from]);
            at = from;
        }
    }
}

// The key of a row under a column; the field is read in place.
std::string patientKey(const TPacjent& p, int column)
{
    switch (column) {
    case pcPesel: return Cp1250SortKey(p.pesel, true);
    case pcImie: return Cp1250SortKey(p.imie, true);
    case pcNazwisko: return Cp1250SortKey(p.nazwisko, true);
    case pcMiasto: return Cp1250SortKey(p.miasto, true);
    case pcKodPocztowy: return Cp1250SortKey(p.kodPocztowy, true);
    case pcUlica: return Cp1250SortKey(p.ulica, true);
    case pcNrDomu: return Cp1250SortKey(p.nrDomu, true);
    case pcNrMieszk: return Cp1250SortKey(p.nrMieszk, true);
    case pcPlec: return Cp1250SortKey(p.plec, true);
    // A patient without a birth date comes before every date.
    case pcDataUr: return p.dataUr.isValid() ? p.dataUr.toString(QStringLiteral("yyyyMMdd")).toStdString() : std::string();
    case pcTelefon: return Cp1250SortKey(p.telefon, true);
    case pcKCh: return Cp1250SortKey(p.KCh, true);
    case pcUprawnienia: return Cp1250SortKey(p.uprawnienia, true);
    default: return std::string();
    }
}

std::string drugKey(const TMedicine& m, int column)
{
    switch (column) {
    case dcNazwa: return Cp1250SortKey(m.Nazwa, true);
    case dcPostac: return Cp1250SortKey(m.Postac, true);
    case dcDawka: return Cp1250SortKey(m.Dawka, true);
    case dcIlosc: return Cp1250SortKey(m.Opakowanie, true);
    case dcJm: return Cp1250SortKey(m.Jm, true);
    case dcAtc: return Cp1250SortKey(m.Atc, true);
    default: return std::string();
    }
}
} // namespace

void SortPatients(QList<TPacjent>& rows, int column, bool ascending)
{
    sortRows(
        rows, [column](const TPacjent& p) { return patientKey(p, column); }, [](const TPacjent& p) { return p.idPacjenta; },
        ascending);
}

void SortDrugs(QList<TMedicine>& rows, int column, bool ascending)
{
    sortRows(
        rows, [column](const TMedicine& m) { return drugKey(m, column); }, [](const TMedicine& m) { return m.IdLeku; },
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
