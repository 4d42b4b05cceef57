// The integrity check every start runs (PRAGMA quick_check) on a store of 10,000 pools and
// 100,000 patients, opened fresh for each run as a start opens it.
#include "BenchMain.h"
#include "model/svNumbers.h"
#include "store/svDB.h"
#include "store/svSchema.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace
{
// Fills the open store in one immediate transaction, row by row: 10,000 pools of 100 numbers each
// and 100,000 patients. It returns false at the first failed insert.
bool fill(QString* error)
{
    const QString start = QStringLiteral("0112304500000000000189");
    if (!Db::BeginImmediate(error))
        return false;
    // Pool i spans serials i * 100 + 1 to i * 100 + 100, so neighbouring pools touch but do not
    // overlap.
    for (qint64 i = 0; i < 10000; ++i)
        if (!Db::Exec(QStringLiteral("INSERT INTO data_101 (start, \"end\", printed, restricted, active, time) "
                                     "VALUES (?, ?, 0, 0, 1, '2026-12-01 10:00:00')"),
                      {NumberWithSerial(start, i * 100 + 1), NumberWithSerial(start, i * 100 + 100)}, error))
            return false;
    // Each patient gets a distinct surname suffix and PESEL 56021512345 + i. These stay 11 digits
    // up to i = 99,999 (56021612344).
    for (qint64 i = 0; i < 100000; ++i)
        if (!Db::Exec(QStringLiteral("INSERT INTO data_106 (imie, nazwisko, pesel, miasto, kodPocztowy, ulica, nrDomu, "
                                     "plec, dataUr, KCh, uprawnienia) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {QStringLiteral("Małgorzata"), QStringLiteral("Żółkiewska-Nowak %1").arg(i),
                       QStringLiteral("%1").arg(56021512345 + i), QStringLiteral("Warszawa"), QStringLiteral("00-916"),
                       QStringLiteral("ul. Świętokrzyska"), QStringLiteral("12"), QStringLiteral("K"),
                       QStringLiteral("1956-02-15"), QStringLiteral("07"), QStringLiteral("IB")},
                      error))
            return false;
    return Db::Commit(error);
}

void BM_QuickCheckAtStart(benchmark::State& state)
{
    QTemporaryDir dir;
    QString error;
    if (!Schema::OpenStore(dir.path(), &error) || !fill(&error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    // The file path is kept so each iteration can reopen the same file after the close below.
    const QString path = Db::FilePath();
    Db::Close();
    // Only QuickCheck is timed. Opening and closing are paused out, so every run checks a freshly
    // opened store, as at a start.
    for (auto _ : state) {
        state.PauseTiming();
        Db::Open(path);
        state.ResumeTiming();
        if (!Schema::QuickCheck(&error))
            state.SkipWithError(qPrintable(error));
        state.PauseTiming();
        Db::Close();
        state.ResumeTiming();
    }
}
} // namespace

BENCHMARK(BM_QuickCheckAtStart)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunBenchmarks<QCoreApplication>(argc, argv);
}
