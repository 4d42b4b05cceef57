// Importing pools from an XMZ file: reading every entry of the archive (nothing is stored when
// any entry fails), then storing the chosen pools in one transaction: a pool that meets a
// stored one or an earlier one of the import is skipped with a warning; when the store fails,
// nothing is stored and the import says so.
#pragma once

#include "import/btZipStream.h"
#include "import/svXMZFacade.h"
#include "store/svDBPula.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

struct TXmzEntry
{
    QString name;
    std::unique_ptr<TXMZFacade> facade;
};

// Reads and checks every entry. On a fault: false, and *messages holds the fault's message
// (shown as the document reader shows it) followed by the import's failure message.
// The archive is read within the limits given (sizes, entry count, time).
bool LoadXmzArchive(const QString& path, std::vector<TXmzEntry>* entries, QStringList* messages,
                    const TZipLimits& limits = {});

inline const QString kImportFailed = QStringLiteral("Import pul numeracyjnych zakończył się niepowodzeniem.");

// Shows what LoadXmzArchive gave on a fault: the cause as the document reader shows its errors
// (plain box, program title), then the failure message ("Komunikat", error icon).
void ShowLoadFailure(const QStringList& messages);

struct TImportResult
{
    int pools = 0;       // pools stored
    qint64 numbers = 0;  // their PoolSize total
    bool accepted = false; // at least one pool stored
    bool failed = false;   // the store refused the import: nothing was stored
};

inline const QString kImportNotStored =
    QStringLiteral("Import pul numeracyjnych zakończył się niepowodzeniem: żadna pula nie została zapisana.");

// What the import dialog does around the boxes: the busy cursor is off while a box is up, and
// the dialog hides itself before the summary. Either may be left empty.
struct TImportHooks
{
    std::function<void(bool busy)> busy;
    std::function<void()> beforeSummary;
};

// Stores the rows whose Status is 0, in order, through the pool store; every message goes
// through Ask ("Uwaga" for overlaps and an empty list, "Ostrzeżenie" per skipped pool, the
// "Informacja" summary, or one "Komunikat" box when the store failed and nothing was stored).
TImportResult ImportPools(const QList<TPulaData>& rows, const TImportHooks& hooks = {});

// Every pool of every doctor of every entry, as rows to import.
QList<TPulaData> AllPools(const std::vector<TXmzEntry>& entries);
