// Small pieces shared by the pool panel and its dialogs: report-style lists whose rows carry
// their record by value, buttons bound to actions, digits-only edits, leave/enter of edits.
#pragma once

#include "store/svDBPula.h"

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QList>
#include <QTreeWidget>
#include <QValidator>

#include <functional>

Q_DECLARE_METATYPE(TPulaData)
Q_DECLARE_METATYPE(TPulaBlokData)

// No root decoration, whole-row single selection, not editable; the selection keeps its colour
// when the list loses focus; the given columns are centred and get the given widths (0 keeps
// the width the header gives).
void SetupReportList(QTreeWidget* list, const QList<int>& widths, const QList<int>& centred);
// Widens each column to its header and cells, never below the given width.
void FitColumns(QTreeWidget* list, const QList<int>& minima);
// A row with the cells and the record (in column 0, Qt::UserRole), appended to the list when
// row is null, otherwise refilled in place.
template <typename Record>
QTreeWidgetItem* FillRow(QTreeWidget* list, QTreeWidgetItem* row, const QStringList& cells, const Record& record)
{
    if (!row)
        row = new QTreeWidgetItem(list);
    for (int i = 0; i < cells.size(); ++i) {
        row->setText(i, cells.at(i));
        row->setTextAlignment(i, Qt::AlignCenter);
    }
    row->setData(0, Qt::UserRole, QVariant::fromValue(record));
    return row;
}

// The button follows the action's state and triggers it; it shows the action's text (with its
// mnemonic) and hint too, unless it keeps its own caption.
void BindButton(QAbstractButton* button, QAction* action, bool keepCaption = false);

// Keeps only the digits of typed or pasted text, at most max of them.
class TDigitsValidator : public QValidator
{
public:
    TDigitsValidator(int max, QObject* parent)
        : QValidator(parent)
        , m_max(max)
    {
    }
    State validate(QString& input, int& pos) const override;

private:
    int m_max;
};

// Calls leave when the edit loses focus (not to its own context menu) and enter when it gets it.
// editingFinished does not fire when focus leaves an unchanged edit, so it cannot stand in.
void OnLeaveEnter(QWidget* edit, std::function<void()> leave, std::function<void()> enter = {});
// Ends those calls for every edit of the window: its destructor calls it, since the focus
// leaves its edits while the window is taken apart.
void StopLeaveEnter(QWidget* window);
// Widens a read-only edit so its whole text shows, and shows it from its start.
void ShowWhole(QLineEdit* edit);
