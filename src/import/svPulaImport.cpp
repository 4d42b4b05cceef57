/*
 * Opens an XMZ archive within the given limits, turns each entry into a checked document, and
 * flattens the documents into import rows.
 */
#include "import/svPulaImport.h"

#include "import/btZipStream.h"
#include "model/svNumbers.h"

// Entries are read by position, so names that differ only in case each get their own. Any failure
// empties entries, so the caller gets every entry or none.
TAnswer LoadXmzArchive(const QString& path, std::vector<TXmzEntry>* entries, const TZipLimits& limits)
{
    entries->clear();
    auto fail = [&](const QString& cause) {
        entries->clear();
        return TAnswer::refused(kImportFailed, cause);
    };
    TZipFile zip(path, limits);
    if (!zip.isOpen())
        return fail(zip.errorString());
    TTestNumber test;
    const QStringList names = zip.EntryNames();
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString& name = names.at(i);
        TZipFileStream stream(zip, i);
        if (!stream.ok())
            return fail(stream.errorString());
        TXMZError error;
        auto facade = TXMZFacade::Load(stream.data(), &test, &error);
        if (!facade)
            return fail(error.message);
        entries->push_back({name, std::move(facade)});
    }
    return TAnswer::done();
}

// Every row gets status 0 (ImportOk); duplicates and overlaps are not looked for here.
QList<TPulaData> AllPools(const std::vector<TXmzEntry>& entries)
{
    QList<TPulaData> rows;
    for (const TXmzEntry& e : entries)
        for (const TXMZDoctor& d : e.facade->Doctors())
            for (const TXMZPool& p : d.pools) {
                TPulaData row;
                row.Start = p.first;
                row.End = p.last;
                row.Status = 0;
                rows.append(row);
            }
    return rows;
}
