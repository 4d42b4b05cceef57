// Opening the blocking dialog on a pool of 10,000,000 numbers: the serial fields are bounded,
// so the time does not grow with the pool (the target is well under 100 ms).
#include "BenchMain.h"
#include "model/svNumbers.h"
#include "store/svDB.h"
#include "store/svDBPula.h"
#include "store/svSchema.h"
#include "gui/pools/TFormPulaBlokada.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace
{
void BM_OpenBlockingDialog(benchmark::State& state)
{
    QTemporaryDir dir;
    QString error;
    if (!Schema::OpenStore(dir.path(), &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    const QString start = QStringLiteral("0112304500000000000189");
    const qint64 size = state.range(0);
    const auto pool = AddPool(NumberWithSerial(start, 1), NumberWithSerial(start, size));
    if (!pool) {
        state.SkipWithError("pool not stored");
        return;
    }
    for (auto _ : state) {
        TFormPulaBlokada dialog(*pool);
        dialog.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(dialog.First());
    }
    Db::Close();
}
} // namespace

BENCHMARK(BM_OpenBlockingDialog)->Arg(1000)->Arg(10000000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunBenchmarks<QApplication>(argc, argv);
}
