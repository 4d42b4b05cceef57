/*
 * Shared helpers for the register list dialogs. SetupRegisterView gives a QTableView a read-only,
 * row-wise report look and sized columns. SelectedRow and SelectViewRow read and set its single
 * selection. BindRowActivation, BindHelp and ShowSortIndicator bind rows, the help key and the
 * header to an action, a help topic and a TSortOrder. SetupRegisterView reads the captions from
 * the view's model, so the model must be set before it is called. RegisterFailureText and
 * SaveFromCard turn a store engine's error into the text of an error box.
 */
#include "gui/widgets/svRegisterList.h"

#include "gui/widgets/Ask.h"
#include "store/svSchema.h"
#include "gui/widgets/svHelp.h"
#include "gui/widgets/svShellWidgets.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QShortcut>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

void SetupRegisterView(QTableView* view, const QList<int>& widths)
{
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setTabKeyNavigation(false);
    view->setWordWrap(false);
    view->setShowGrid(false);
    view->setAlternatingRowColors(false);
    view->setContextMenuPolicy(Qt::ActionsContextMenu);
    view->verticalHeader()->setVisible(false);
    // One line of text per row, as a report list has.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView* header = view->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setHighlightSections(false);
    header->setStretchLastSection(true);
    // The widths are those of a 96-dpi screen; larger fonts widen them in proportion.
    const double scale = qMax(1.0, view->fontMetrics().averageCharWidth() / 6.0);
    // No caption is cut: a column is at least as wide as its caption with the sort arrow.
    const QStyle* style = header->style();
    // The extra room is the sort-arrow size, four header margins and 4 px.
    const int chrome = style->pixelMetric(QStyle::PM_HeaderMarkSize) + 4 * style->pixelMetric(QStyle::PM_HeaderMargin) + 4;
    for (int i = 0; i < widths.size(); ++i) {
        const QString caption = view->model()->headerData(i, Qt::Horizontal).toString();
        // A width of 0 scales to 0, so the column gets just its caption's width plus that extra
        // room.
        header->resizeSection(i, qMax(int(widths.at(i) * scale), header->fontMetrics().horizontalAdvance(caption) + chrome));
    }
    // The selection stays visible when the list loses focus.
    QPalette palette = view->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, palette.color(QPalette::Active, QPalette::HighlightedText));
    view->setPalette(palette);
}

void FitColumnTo(QTableView* view, int column, const QString& sample)
{
    QHeaderView* header = view->horizontalHeader();
    // The sample's width, four focus-frame margins and 8 px of padding. The column is only ever
    // widened, never narrowed.
    const int needed = view->fontMetrics().horizontalAdvance(sample) + 4 * view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 8;
    if (header->sectionSize(column) < needed)
        header->resizeSection(column, needed);
}

void BindHelp(QDialog* dialog, QAbstractButton* button, int topic)
{
    const QString hint = QStringLiteral("Pomoc");
    button->setIcon(QIcon(SolviraArtwork(QStringLiteral("pomoc"), QSize(48, 48))));
    button->setToolTip(hint);
    button->setStatusTip(hint);
    button->setAccessibleName(hint);
    // Both connections use the dialog as context, so they end with it. The F1 shortcut is parented
    // to the dialog and acts only while the dialog's window is active.
    QObject::connect(button, &QAbstractButton::clicked, dialog, [topic] { ShowHelpTopic(topic); });
    auto* key = new QShortcut(QKeySequence::HelpContents, dialog);
    QObject::connect(key, &QShortcut::activated, dialog, [topic] { ShowHelpTopic(topic); });
}

int SelectedRow(const QTableView* view)
{
    const QModelIndexList rows = view->selectionModel()->selectedRows();
    // With single selection there is at most one selected row, so the first one is the row.
    return rows.isEmpty() ? -1 : rows.first().row();
}

void SelectViewRow(QTableView* view, int row)
{
    // Covers -1, as SelectedRow returns for no selection, and any row past the end, including
    // every row of an empty list.
    if (row < 0 || row >= view->model()->rowCount()) {
        view->clearSelection();
        return;
    }
    view->selectRow(row);
    // Column 0 of the row is enough for scrollTo to bring the row into view.
    view->scrollTo(view->model()->index(row, 0));
}

void ShowSortIndicator(QTableView* view, const TSortOrder& order)
{
    view->horizontalHeader()->setSortIndicator(order.column, order.ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

namespace
{
// An event filter installed on the list. It eats Return and Enter key presses and triggers the
// action instead. Every other event passes through.
class TEnterTrigger : public QObject
{
public:
    TEnterTrigger(QAction* action, QObject* parent)
        : QObject(parent)
        , m_action(action)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                if (m_action)
                    m_action->trigger();
                // The key is eaten even when the action is gone, so Enter never falls through to
                // the dialog's default button.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // The pointer becomes null when the action is deleted, so a key press after that triggers
    // nothing.
    QPointer<QAction> m_action;
};
} // namespace

void BindRowActivation(QTableView* view, QAction* action)
{
    // The double-click connection is tied to the action, and the filter is parented to the view,
    // so each goes away with its owner.
    QObject::connect(view, &QAbstractItemView::doubleClicked, action, [action] { action->trigger(); });
    view->installEventFilter(new TEnterTrigger(action, view));
}

QString RegisterFailureText(const QString& what, const QString& engineError)
{
    QString text = what;
    // With an empty engine error, the result is just what plus a period: "X" gives "X.".
    if (!engineError.isEmpty())
        text += QStringLiteral(": ") + Schema::ExplainStoreFailure(engineError);
    return text + QLatin1Char('.');
}

bool SaveFromCard(const std::function<bool(QString*)>& save, const QString& failure)
{
    QString error;
    // An empty std::function counts as saved. The saver fills error only when it fails, and that
    // text is then made plain by RegisterFailureText.
    if (!save || save(&error))
        return true;
    Ask::error(RegisterFailureText(failure, error));
    return false;
}
