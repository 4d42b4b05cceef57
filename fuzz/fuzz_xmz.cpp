// libFuzzer target: an arbitrary file taken through the whole XMZ path as an import takes it:
// the archive within a small budget of unpacked bytes and time, every entry as an XMZ document,
// the runs cut into pools, and the overlap search of the import over them. The document reader
// also gets the raw bytes.
#include "import/btZipStream.h"
#include "import/svPulaImport.h"
#include "import/svXMZFacade.h"
#include "model/svNumbers.h"
#include "store/svDBPulaImport.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input.xmz"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    // The budget an import has, scaled down so that one input stays quick: a bomb must be
    // refused by the budget, never by the fuzzer's memory limit.
    TZipLimits limits;
    limits.maxEntrySize = 4 * 1024 * 1024;
    limits.maxTotalSize = 8 * 1024 * 1024;
    limits.maxMillis = 2000;
    std::vector<TXmzEntry> entries;
    const TAnswer loaded = LoadXmzArchive(path, &entries, limits);
    if (loaded.Ok()) {
        QList<TPoolSpan> spans;
        for (const TPulaData& row : AllPools(entries)) {
            spans.append({row.Start, row.End});
            PoolSize(row.Start, row.End);
        }
        for (const TXmzEntry& e : entries)
            for (int i = 0; i < e.facade->DoctorCount(); ++i)
                for (int j = 0; j < e.facade->PoolCount(i); ++j)
                    e.facade->PoolText(i, j);
        // The pools against themselves as if stored, and against nothing.
        FindImportOverlaps(spans, spans);
        FindImportOverlaps({}, spans);
    } else if (loaded.Message.isEmpty()) {
        __builtin_trap(); // a refusal always says why
    }
    // The document reader alone, on the raw bytes.
    TTestNumber test;
    TXMZError error;
    TXMZFacade::Load(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), &test, &error);
    return 0;
}
