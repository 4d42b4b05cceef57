/*
 * Small helpers give Qt widgets the program's common behaviour: report-style lists, buttons that
 * follow an action, a digits-only validator, focus leave/enter callbacks, and sizing of columns
 * and edits. The callbacks live in a named filter object parented to the edit, which is how
 * StopLeaveEnter finds and deletes them.
 */
#include "gui/widgets/ListHelpers.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QPalette>

#include <algorithm>

void SetupReportList(QTreeWidget* list, const QList<int>& widths, const QList<int>& centred)
{
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setAllColumnsShowFocus(true);
    list->header()->setSectionsMovable(false);
    list->header()->setSortIndicatorShown(false);
    QPalette palette = list->palette();
    // The inactive highlight colours copy the active ones, so the selected row stays visible when
    // the list loses focus.
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    list->setPalette(palette);
    // A width of zero or less keeps that column's current width.
    for (int i = 0; i < widths.size(); ++i)
        if (widths.at(i) > 0)
            list->setColumnWidth(i, widths.at(i));
    for (const int c : centred)
        list->headerItem()->setTextAlignment(c, Qt::AlignCenter);
}

void BindButton(QAbstractButton* button, QAction* action, bool keepCaption)
{
    auto sync = [button, action, keepCaption] {
        if (!keepCaption) {
            button->setText(action->text());
            button->setToolTip(action->toolTip());
            button->setStatusTip(action->statusTip());
        }
        button->setEnabled(action->isEnabled());
    };
    // It syncs once now and again on every changed signal, so the button keeps following the
    // action's enabled state, and its caption unless that is kept.
    sync();
    QObject::connect(action, &QAction::changed, button, sync);
    QObject::connect(button, &QAbstractButton::clicked, action, &QAction::trigger);
}

QValidator::State TDigitsValidator::validate(QString& input, int& pos) const
{
    QString digits;
    int caret = 0;
    for (int i = 0; i < input.size(); ++i) {
        if (input.at(i) >= QLatin1Char('0') && input.at(i) <= QLatin1Char('9'))
            digits.append(input.at(i));
        // The new caret counts the digits kept before the old caret; e.g. input "1a2b3" with pos 3
        // keeps "12" before it, so the caret lands at 2.
        if (i + 1 == pos)
            caret = int(digits.size());
    }
    // Digits past m_max are cut from the end and the caret is clamped to the shorter text; the
    // input is always rewritten and reported Acceptable.
    if (digits.size() > m_max)
        digits.truncate(m_max);
    input = digits;
    pos = std::min(caret, int(digits.size()));
    return Acceptable;
}

namespace
{
class LeaveEnterFilter : public QObject
{
public:
    LeaveEnterFilter(QObject* parent, std::function<void()> leave, std::function<void()> enter)
        : QObject(parent)
        , m_leave(std::move(leave))
        , m_enter(std::move(enter))
    {
        setObjectName(QStringLiteral("LeaveEnterFilter"));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut && m_leave) {
            // Focus moving to or from a popup, such as a menu or a combo list, counts as neither
            // leaving nor entering, and the event is never consumed.
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
                m_leave();
        } else if (event->type() == QEvent::FocusIn && m_enter) {
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
                m_enter();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_leave;
    std::function<void()> m_enter;
};
} // namespace

void OnLeaveEnter(QWidget* edit, std::function<void()> leave, std::function<void()> enter)
{
    edit->installEventFilter(new LeaveEnterFilter(edit, std::move(leave), std::move(enter)));
}

void StopLeaveEnter(QWidget* window)
{
    for (QObject* filter : window->findChildren<QObject*>(QStringLiteral("LeaveEnterFilter")))
        delete filter;
}

void FitColumns(QTreeWidget* list, const QList<int>& minima)
{
    // QTreeView hides its own sizeHintForColumn; the view's public one reaches it.
    const int margin = list->fontMetrics().horizontalAdvance(QLatin1Char('0')) / 2;
    for (int c = 0; c < list->columnCount(); ++c) {
        // Each column gets the wider of its content and header hints plus half a zero's width, but
        // never less than its minimum; minima.value gives 0 for a column with no entry.
        const int wanted = std::max(static_cast<const QAbstractItemView*>(list)->sizeHintForColumn(c), list->header()->sectionSizeHint(c)) + margin;
        list->setColumnWidth(c, std::max(minima.value(c), wanted));
    }
}

void ShowWhole(QLineEdit* edit)
{
    const int text = edit->fontMetrics().horizontalAdvance(edit->text());
    // The minimum width only grows, to the text plus four zeros; the caret then goes to the start
    // so the text's beginning shows.
    edit->setMinimumWidth(std::max(edit->minimumWidth(), text + edit->fontMetrics().horizontalAdvance(QStringLiteral("0000"))));
    edit->setCursorPosition(0);
}
