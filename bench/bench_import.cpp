// Importing an XMZ file of single-number pools (every second serial) into an empty store: the
// archive read, the document checked and cut, the overlaps found and every pool stored in one
// transaction. Targets: 1,000 pools under 200 ms, 100,000 under 5 s.
#include "BenchMain.h"
#include "import/svImportChoice.h"
#include "model/svNumbers.h"
#include "store/svDB.h"
#include "store/svSchema.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <zip.h>

namespace
{
// Writes a zip at path with one entry, pule.xml, whose XML holds `pools` elements <n> inside one
// lekarz element. It returns false when the zip cannot be opened, the entry cannot be added or the
// archive cannot be written on close.
bool writeXmz(const QString& path, int pools)
{
    // Every number shares this stem, and only the serial added by NumberWithSerial changes.
    const QString base = QStringLiteral("0112304500000000012382");
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><recepty typ=\"L\">"
                     "<lekarz imie_nazw=\"Jan Kowalski\" pr_zawod=\"1234567\" pesel=\"70010112345\" il_rec=\"1\">";
    // Serials 1, 3, 5 and so on: for pools = 3 the elements carry serials 1, 3 and 5, so no two
    // numbers in the file are neighbours.
    for (int i = 0; i < pools; ++i)
        xml += "<n>" + NumberWithSerial(base, 2 * qint64(i) + 1).toLatin1() + "</n>";
    xml += "</lekarz></recepty>";
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!z)
        return false;
    // The XML is copied into a malloc'd buffer because the source is made with its last argument
    // 1. That hands the buffer to libzip, which frees it when the source is released.
    void* copy = malloc(size_t(xml.size()));
    memcpy(copy, xml.constData(), size_t(xml.size()));
    zip_source_t* src = zip_source_buffer(z, copy, zip_uint64_t(xml.size()), 1);
    if (!src || zip_file_add(z, "pule.xml", src, ZIP_FL_ENC_UTF_8) < 0) {
        // zip_discard drops the archive without writing anything to path.
        zip_discard(z);
        return false;
    }
    // libzip writes the archive to disk only at zip_close, so a nonzero result means no usable
    // file.
    return zip_close(z) == 0;
}

void BM_ImportSingleNumberPools(benchmark::State& state)
{
    // The pool count comes from the benchmark argument, 1,000 or 100,000 as registered below.
    const int pools = int(state.range(0));
    QTemporaryDir dir;
    const QString xmz = dir.filePath(QStringLiteral("pule.xmz"));
    QString error;
    // The archive and the store are made once, before the timed loop, in a temporary directory
    // that is removed when dir goes out of scope.
    if (!writeXmz(xmz, pools) || !Schema::OpenStore(dir.path(), &error)) {
        state.SkipWithError("no archive or no store");
        return;
    }
    // Each iteration times the whole path: reading the archive, gathering its pools and importing
    // them.
    for (auto _ : state) {
        std::vector<TXmzEntry> entries;
        const TAnswer loaded = LoadXmzArchive(xmz, &entries);
        QList<TPulaData> rows;
        if (!loaded.Ok() || !GatherAllPools(entries, rows).Ok()) {
            state.SkipWithError(qPrintable(loaded.Reason + QLatin1Char(' ') + loaded.Message));
            break;
        }
        const TImportResult result = ImportPools(rows);
        // Every pool in the file must be counted as stored, or the time would not be that of a
        // full import.
        if (result.pools != pools) {
            state.SkipWithError("not every pool was stored");
            break;
        }
        // Emptying data_101 is kept out of the time. It makes each iteration import into an empty
        // store, where the same numbers would otherwise overlap the pools already stored.
        state.PauseTiming();
        Db::Exec(QStringLiteral("DELETE FROM data_101"));
        state.ResumeTiming();
    }
    // Items are pools, so the rate reported is pools per second: iterations times the pool count.
    state.SetItemsProcessed(state.iterations() * pools);
    Db::Close();
}
} // namespace

// Real time is measured instead of CPU time, so time spent waiting on the store file counts too.
BENCHMARK(BM_ImportSingleNumberPools)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    return RunBenchmarks<QCoreApplication>(argc, argv);
}
