// What the two register lists share: the look of the list, buttons bound to actions, the
// help button and key, and the order by a clicked column.
#pragma once

#include <QList>
#include <QString>

#include <functional>

class QAbstractButton;
class QAction;
class QDialog;
class QTableView;
struct TSortOrder;

// Report-style, read-only, whole rows, one selection kept visible when the list loses focus;
// clickable captions with the sort indicator; the context menu shows the view's actions.
// widths: one per column, 0 for the default width.
void SetupRegisterView(QTableView* view, const QList<int>& widths);

// Widens a column that would cut the sample text (a PESEL, a date).
void FitColumnTo(QTableView* view, int column, const QString& sample);

// The selected row of a single-selection list; -1 when none.
int SelectedRow(const QTableView* view);

// Selects the row and scrolls to it; a row outside the list clears the selection.
void SelectViewRow(QTableView* view, int row);

// Shows the order's column and direction on the list's header.
void ShowSortIndicator(QTableView* view, const TSortOrder& order);

// A double click on a row and Enter on the list trigger the action. Enter is taken by the list,
// so it does not also press the dialog's default button.
void BindRowActivation(QTableView* view, QAction* action);

// The help button and the dialog's own help key (F1) open the topic.
void BindHelp(QDialog* dialog, QAbstractButton* button, int topic);

// "<what>: <the engine's words made plain>.", as the "Błąd" box of a register says it.
QString RegisterFailureText(const QString& what, const QString& engineError);

// A card's saving: true when there is no saver or it stored the record; otherwise the "Błąd"
// box says "<failure>: <the engine's words made plain>." and the card stays open.
bool SaveFromCard(const std::function<bool(QString*)>& save, const QString& failure);

// The order of a list: the last clicked column, ascending at first; the same column again
// reverses, another column starts ascending.
struct TSortOrder
{
    int column = 0;
    bool ascending = true;
    void Click(int clicked)
    {
        ascending = clicked == column ? !ascending : true;
        column = clicked;
    }
};
