/*
 * Fills a combo box with the pools PoolsOffered returns and gives back the same pools in list
 * order, or nothing after the read error is shown.
 */
#include "gui/widgets/PoolList.h"

#include "gui/widgets/Ask.h"
#include "base/BusyCursor.h"

std::optional<QList<TPulaData>> FillPoolCombo(QComboBox* list, TPoolUse use, const QString& failureWhat)
{
    BusyCursor busy;
    list->clear();
    QString error;
    const auto entries = PoolsOffered(use, &error);
    if (!entries) {
        busy.Pause();
        Ask::error(StoreFailureText(failureWhat, error));
        return std::nullopt;
    }
    QList<TPulaData> pools;
    for (const TPoolEntry& entry : *entries) {
        list->addItem(entry.text, entry.pool.Id);
        // count() - 1 is the entry just added, so the record sits on the same entry as the id.
        list->setItemData(list->count() - 1, QVariant::fromValue(entry.pool), kPoolRecordRole);
        pools.append(entry.pool);
    }
    return pools;
}
