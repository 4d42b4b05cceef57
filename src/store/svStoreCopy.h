// Moving a practice onto the server: the data folder's store file copied, as it stands, into an
// empty server database that db init prepared.
#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// How many rows went over, per part of the store, in the order the summary prints them.
using TStoreCopySummary = QList<QPair<QString, qint64>>;

inline const QString kServerHoldsPoolsMessage =
    QStringLiteral("Baza na serwerze zawiera już pule numerów – kopiowanie przerwano.");

// Copies the store file data_100.add of the folder (opened read-only, never changed) into the open
// server store in one server transaction: pools, blocks, patients, visits, the ATC groups, the main
// drug base (in place of the shipped one), own drugs, the settings row and the register. Ids and
// stored order are kept, and every identity of the server moves past the copied ids. Columns go
// over by name where both sides have them. Refused, changing nothing, when the server already
// holds pools or other data of a practice, or the file is newer than this program; on any failure
// the server is left as it was. Nothing, with *error, when refused (*refused true: the user's to
// sort out) or failed.
std::optional<TStoreCopySummary> CopyStoreFileToServer(const QString& folder, QString* error = nullptr,
                                                       bool* refused = nullptr);
