// Saving one record of a register (own drugs, patients): the same steps for every table, so a
// record edited in one window and deleted in another is refused the same way everywhere.
#pragma once

#include "store/svDB.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

using TColumnValues = QList<std::pair<QString, QVariant>>;

// Edits the row whose idColumn holds id, or appends one when id is 0, with the columns set to
// values, and closes the table. On success id takes the stored row's id. On failure *error holds
// the engine's words, or goneText when the row was deleted meanwhile.
bool SaveRegisterRow(TTable& table, const QString& idColumn, qint32& id, const TColumnValues& values,
                     const QString& goneText, QString* error);

// Deletes the row whose idColumn holds id (nothing to do for 0) and closes the table. On failure
// *error holds the engine's words, or goneText when the row was deleted meanwhile.
bool DeleteRegisterRow(TTable& table, const QString& idColumn, qint32 id, const QString& goneText, QString* error);
