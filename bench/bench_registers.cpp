// The registers on large stores: a search of 100,000 patients by three letters of the surname
// with the list ordered, a search of a 50,000-drug main base by three letters, and ordering
// 100,000 rows by a column.
#include "BenchMain.h"
#include "store/svDB.h"
#include "store/svDBLeki.h"
#include "store/svDBPacjent.h"
#include "model/svRegisters.h"
#include "store/svSchema.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace
{
// Surnames of three-letter beginnings (about 50 patients each) and a Polish ending.
const char* const kPatients =
    "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 99999) "
    "INSERT INTO data_106 (imie, nazwisko, pesel, miasto, kodPocztowy, ulica, nrDomu, plec, dataUr, KCh) "
    "SELECT 'Imię' || i, substr('ABCDEFGHIJKLMNOPRSTUWZ', i % 22 + 1, 1) || substr('aeiouy', (i / 22) % 6 + 1, 1) "
    "|| substr('bcdfgklmnprstwz', (i / 132) % 15 + 1, 1) || 'ałowski', printf('%011d', i), 'Łódź', '90-001', 'Piotrkowska', "
    "i % 300, CASE i % 2 WHEN 0 THEN 'K' ELSE 'M' END, date('1930-01-01', '+' || (i % 30000) || ' days'), '05 Łódzki' FROM n";

// Names in ascending order of the row: the base is stored sorted by name.
const char* const kDrugs =
    "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 49999) "
    "INSERT INTO data_108 (nazwa, rodzajOpak, dawka, jm, ilosc, atc, receptariusz, odplat) "
    "SELECT char(65 + i / 2000) || char(97 + (i / 80) % 25) || char(97 + (i / 4) % 20) || printf('%05d', i), 'tabl.', '10', "
    "'mg', '30 szt.', 'C07AB07', 1, 1 FROM n";

bool openWith(QTemporaryDir& dir, const char* fill, benchmark::State& state)
{
    QString error;
    if (!Schema::OpenStore(dir.path(), &error) || !Db::Exec(QStringLiteral("DELETE FROM data_108"), {}, &error)
        || !Db::Exec(QString::fromUtf8(fill), {}, &error)) {
        state.SkipWithError(qPrintable(error));
        return false;
    }
    return true;
}

// Times one search with its ordering on a store filled by fill; search returns the rows found.
template <typename Search>
void timeSearch(benchmark::State& state, const char* fill, Search search)
{
    QTemporaryDir dir;
    if (!openWith(dir, fill, state))
        return;
    qsizetype found = 0;
    for (auto _ : state) {
        const auto rows = search();
        found = rows.size();
        benchmark::DoNotOptimize(rows);
    }
    if (found == 0)
        state.SkipWithError("nothing found");
    state.counters["rows"] = double(found);
    Db::Close();
}

void BM_SearchPatientsByThreeLetters(benchmark::State& state)
{
    timeSearch(state, kPatients, [] {
        TPacjent filter;
        filter.nazwisko = QStringLiteral("kow");
        QList<TPacjent> rows = ListPatients(&filter);
        SortPatients(rows, pcNazwisko, true);
        return rows;
    });
}

void BM_SearchMainDrugsByThreeLetters(benchmark::State& state)
{
    timeSearch(state, kDrugs, [] {
        TMedicine filter;
        filter.Nazwa = QStringLiteral("mak");
        QList<TMedicine> rows = ListMainDrugs(filter);
        SortDrugs(rows, dcNazwa, true);
        return rows;
    });
}

void BM_SortPatientsByAColumn(benchmark::State& state)
{
    const QStringList stems{"Żak", "Łoś", "Kowal", "Śliwa", "Nowak", "Źrebiec", "Ćwik", "Lis", "Zając", "Wójcik"};
    QList<TPacjent> rows;
    for (int i = 0; i < 100000; ++i) {
        TPacjent p;
        p.idPacjenta = i + 1;
        p.nazwisko = stems.at((i * 7) % stems.size()) + QString::number((i * 7919) % 100000);
        p.miasto = stems.at(i % stems.size());
        rows << p;
    }
    const int column = int(state.range(0));
    bool ascending = true;
    for (auto _ : state) {
        SortPatients(rows, column, ascending);
        ascending = !ascending;
        benchmark::DoNotOptimize(rows);
    }
}
} // namespace

BENCHMARK(BM_SearchPatientsByThreeLetters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchMainDrugsByThreeLetters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortPatientsByAColumn)->Arg(pcNazwisko)->Arg(pcMiasto)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunBenchmarks<QCoreApplication>(argc, argv);
}
