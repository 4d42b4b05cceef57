// Checking and cutting an XMZ document against pugixml's own parse of the same text.
#include "import/svXMZFacade.h"
#include "model/svNumbers.h"

#include <QByteArray>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

namespace
{
// One doctor, n numbers in runs of 100 separated by a gap of one.
QByteArray document(int n)
{
    const QString base = QStringLiteral("0112304500000000012382");
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><recepty typ=\"L\">"
                     "<lekarz imie_nazw=\"Jan Kowalski\" pr_zawod=\"1234567\" pesel=\"70010112345\" il_rec=\"1\">";
    // Reserves about 32 bytes per number plus room for the header and tail, so the appends do not
    // keep reallocating as the document grows.
    xml.reserve(qsizetype(n) * 32 + 256);
    qint64 serial = 1;
    for (int i = 0; i < n; ++i) {
        // Every hundredth number skips a serial before use: i = 0 takes 2, i = 99 takes 101 and i
        // = 100 takes 103, leaving 102 as the gap between runs.
        if (i % 100 == 0)
            ++serial;
        xml += "<n>" + NumberWithSerial(base, serial++).toLatin1() + "</n>";
    }
    xml += "</lekarz></recepty>";
    return xml;
}

void BM_PugixmlParse(benchmark::State& state)
{
    const QByteArray xml = document(int(state.range(0)));
    for (auto _ : state) {
        pugi::xml_document doc;
        benchmark::DoNotOptimize(doc.load_buffer(xml.constData(), size_t(xml.size())));
    }
    // Counts numbers rather than documents, so both benchmarks report numbers per second and can
    // be set side by side.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_XmzLoadValidateCut(benchmark::State& state)
{
    const QByteArray xml = document(int(state.range(0)));
    TTestNumber test;
    for (auto _ : state) {
        TXMZError error;
        auto f = TXMZFacade::Load(xml, &test, &error);
        // A document the facade rejects, or one whose first doctor (index 0) yields no pool, marks
        // the run as skipped.
        if (!f || f->PoolCount(0) == 0)
            state.SkipWithError("document refused");
        benchmark::DoNotOptimize(f);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
} // namespace

BENCHMARK(BM_PugixmlParse)->Arg(100000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmzLoadValidateCut)->Arg(100000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
