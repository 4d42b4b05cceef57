/*
 * Shared steps that open the table, find or append one register row, write or delete it and close
 * the table again, reporting failures through an optional error text.
 */
#include "store/svRegisterRow.h"

bool SaveRegisterRow(TTable& table, const QString& idColumn, qint32& id, const TColumnValues& values,
                     const QString& goneText, QString* error)
{
    if (!table.Open()) {
        if (error)
            *error = table.LastError();
        return false;
    }
    if (!table.EditOrAppend(idColumn, id)) {
        // An empty engine error after a failed EditOrAppend is read as a row that is gone. After a
        // successful Open, the table is closed on every path.
        if (error)
            *error = table.LastError().isEmpty() ? goneText : table.LastError();
        table.Close();
        return false;
    }
    for (const auto& [column, value] : values)
        table.SetValue(column, value);
    const bool ok = table.Post();
    // The id is read back only after Post succeeds, so an appended row's new id reaches the caller
    // and a failed save leaves id untouched.
    if (ok)
        id = qint32(table.AsInteger(idColumn));
    else if (error)
        *error = table.LastError();
    table.Close();
    return ok;
}

bool DeleteRegisterRow(TTable& table, const QString& idColumn, qint32 id, const QString& goneText, QString* error)
{
    // Id 0 names a row that was never stored, so the table is not even opened.
    if (id == 0)
        return true;
    if (!table.Open()) {
        if (error)
            *error = table.LastError();
        return false;
    }
    bool ok = table.Locate(idColumn, id);
    if (!ok) {
        if (error)
            *error = table.LastError().isEmpty() ? goneText : table.LastError();
    } else {
        ok = table.Delete();
        if (!ok && error)
            *error = table.LastError();
    }
    table.Close();
    return ok;
}
