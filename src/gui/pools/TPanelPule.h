// The pool panel "Pula numerów": the list of pools with the filter, the new-pool menu (by hand
// or from an XMZ file), and the row actions (properties, delete, block, serial printing).
#pragma once

#include "store/svDBPula.h"

#include <QWidget>

#include <memory>
#include <optional>

class QAction;
class QTreeWidgetItem;
namespace Ui
{
class TPanelPule;
}

class TPanelPule : public QWidget
{
    Q_OBJECT
public:
    explicit TPanelPule(QWidget* parent = nullptr);
    ~TPanelPule() override;

    // Rebuilds the list from the store; the pool selected before stays selected when listed.
    void FillPoolView();
    // Appends a row for the pool (row null) or refills the row.
    QTreeWidgetItem* SetPoolRow(const TPulaData& pool, QTreeWidgetItem* row = nullptr);
    // The row actions follow the selection; serial printing only for an active pool not used up.
    void UpdatePoolActions();
    // Rows of active pools with fewer free numbers than this are marked (0: none); the window
    // passes the setting before it fills the list.
    void SetLowFreeLimit(int limit);
    // Empties the list (the window closes).
    void ClearPoolView();
    std::optional<TPulaData> SelectedPool() const;

    bool OnlyActive() const;
    void SetOnlyActive(bool only);

    // The handlers of the actions.
    void AddPoolByHand();
    void ImportXmzFile();
    void ShowProperties();
    void DeleteSelectedPool();
    void BlockNumbers();
    void SerialPrint();

signals:
    // "Wydruk seryjny" for the selected pool: the window switches to serial printing with it.
    void serialPrintRequested(qint32 poolId);

private:
    QAction* makeAction(const char* name, const QString& caption, const QString& hint);
    QTreeWidgetItem* selectedRow() const;
    void selectPool(qint32 id);

    std::unique_ptr<Ui::TPanelPule> ui;
    QAction* m_properties = nullptr;
    QAction* m_delete = nullptr;
    QAction* m_block = nullptr;
    QAction* m_serial = nullptr;
    int m_lowFreeLimit = 20;
};
