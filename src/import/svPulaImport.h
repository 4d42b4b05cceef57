// Importing pools from an XMZ file: reading every entry of the archive (nothing is stored when
// any entry fails). Choosing and storing the pools is in svImportChoice.
#pragma once

#include "import/btZipStream.h"
#include "import/svXMZFacade.h"
#include "base/Answer.h"
#include "store/svDBPula.h"

#include <QList>
#include <QString>

#include <memory>

struct TXmzEntry
{
    QString name;
    std::unique_ptr<TXMZFacade> facade;
};

// Reads and checks every entry. Refused (kImportFailed, the fault's message as the reason, as
// the document reader words it; nothing in *entries) when any entry cannot be read or checked.
// The archive is read within the limits given (sizes, entry count, time).
TAnswer LoadXmzArchive(const QString& path, std::vector<TXmzEntry>* entries, const TZipLimits& limits = {});

inline const QString kImportFailed = QStringLiteral("Import pul numeracyjnych zakończył się niepowodzeniem.");

struct TImportResult
{
    int pools = 0;         // pools stored
    qint64 numbers = 0;    // their PoolSize total
    bool accepted = false; // at least one pool stored
    // Refused: nothing to import; Failed: the store failed and nothing was stored.
    TAnswer answer;
    QString summary;           // the closing "Informacja" text when the import ran; else empty
    QList<TPulaData> skipped;  // the pools left out, in order
};

inline const QString kImportNotStored =
    QStringLiteral("Import pul numeracyjnych zakończył się niepowodzeniem: żadna pula nie została zapisana.");
inline const QString kNothingToImport = QStringLiteral("brak pul numeracyjnych do zaimportowania");

// Every pool of every doctor of every entry, as rows to import.
QList<TPulaData> AllPools(const std::vector<TXmzEntry>& entries);
