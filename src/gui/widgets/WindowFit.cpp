/*
 * Keeps windows within the screen's free area and grows them where a page would need scrolling.
 * GrowToShowWhole and FitWithinScreen both subtract the frame the window manager adds (frame
 * geometry less window size) from the room before resizing, then move the window by the least
 * amount, as worked out by KeptWithin. KeepWindowsOnScreen installs one application-wide filter,
 * found again by its object name, that calls FitWithinScreen on top-level windows and dialogs as
 * they are shown. Tighten only lowers layout margins and gaps.
 */
#include "gui/widgets/WindowFit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>
#include <QWidget>

#include <algorithm>

QPoint KeptWithin(const QRect& frame, const QRect& room)
{
    // In a room 1920 wide from 0, a frame 800 wide at left 1500 can go no further right than 1120;
    // a frame 2000 wide gets max(0, −80) = 0, so its left edge stays in the room.
    return {std::clamp(frame.left(), room.left(), std::max(room.left(), room.right() + 1 - frame.width())),
            std::clamp(frame.top(), room.top(), std::max(room.top(), room.bottom() + 1 - frame.height()))};
}

bool GrowToShowWhole(QWidget* page)
{
    QWidget* window = page ? page->window() : nullptr;
    if (!window || !window->isVisible() || window->isMaximized() || window->isFullScreen())
        return false;
    int wider = 0;
    int taller = 0;
    for (const QScrollArea* area : page->findChildren<QScrollArea*>()) {
        const QWidget* content = area->widget();
        // Only a resizable scroll area fits its content to the viewport, so only such areas tell
        // how much room is missing.
        if (!content || !area->isVisible() || !area->widgetResizable())
            continue;
        // Activating the layout first makes minimumSizeHint reflect the current content.
        if (content->layout())
            content->layout()->activate();
        const QSize need = content->minimumSizeHint().expandedTo(content->minimumSize());
        const QSize have = area->maximumViewportSize();
        // The largest lack over all areas; a negative value means the content already fits.
        wider = std::max(wider, need.width() - have.width());
        taller = std::max(taller, need.height() - have.height());
    }
    // A list whose columns are read side by side asks for their whole width.
    for (const QTreeView* list : page->findChildren<QTreeView*>()) {
        if (list->isVisible() && list->property(kWholeColumns).toBool())
            wider = std::max(wider, list->header()->length() - list->viewport()->width());
    }
    if (wider <= 0 && taller <= 0)
        return false;
    const QScreen* screen = window->screen();
    if (!screen)
        return false;
    // The frame the window manager adds around the window is not part of its size.
    const QRect frame = window->frameGeometry();
    const QSize decoration = frame.size() - window->size();
    const QRect room = screen->availableGeometry();
    // A window 800 wide lacking 300, in a room 1920 wide with a decoration of 10, becomes
    // min(1100, 1910) = 1100 wide.
    const QSize grown(std::min(window->width() + std::max(wider, 0), room.width() - decoration.width()),
                      std::min(window->height() + std::max(taller, 0), room.height() - decoration.height()));
    if (grown.width() <= window->width() && grown.height() <= window->height())
        return false;
    // expandedTo keeps the side that needs no growth from shrinking.
    window->resize(grown.expandedTo(window->size()));
    // Taken after the resize, so that the grown frame is the one moved into the room.
    window->move(KeptWithin(window->frameGeometry(), room));
    return true;
}

bool FitWithinScreen(QWidget* window)
{
    if (!window || !window->isVisible() || window->isMaximized() || window->isFullScreen() || !window->screen())
        return false;
    const QRect room = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    const QSize decoration = frame.size() - window->size();
    // Applied after boundedTo, the minimum size wins, so a window whose minimum exceeds the room
    // stays larger than it.
    const QSize fitted = window->size().boundedTo(room.size() - decoration).expandedTo(window->minimumSize());
    bool changed = false;
    if (fitted != window->size()) {
        window->resize(fitted);
        changed = true;
    }
    // Read after the resize, so the move uses the new frame size.
    const QPoint place = KeptWithin(window->frameGeometry(), room);
    if (place != window->frameGeometry().topLeft()) {
        window->move(place);
        changed = true;
    }
    return changed;
}

namespace
{
class TScreenKeeper : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The application filter sees the events of every object; only Show on top-level windows
        // and dialogs is acted on.
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* window = static_cast<QWidget*>(watched);
            const Qt::WindowType type = window->windowType();
            // Once at once, and once more when a window manager has had time to add its frame,
            // whose title bar would otherwise stay above the screen.
            if (window->isWindow() && (type == Qt::Window || type == Qt::Dialog)) {
                // The timers belong to the window, so they are dropped if it is destroyed first.
                QTimer::singleShot(0, window, [window] { FitWithinScreen(window); });
                QTimer::singleShot(400, window, [window] { FitWithinScreen(window); });
            }
        }
        // Returning false lets the window show as usual.
        return false;
    }
};
} // namespace

void KeepWindowsOnScreen()
{
    // The object name lets a second call find the keeper already installed, so the filter is
    // installed once.
    if (!qApp || qApp->findChild<TScreenKeeper*>(QStringLiteral("screenKeeper"), Qt::FindDirectChildrenOnly))
        return;
    auto* keeper = new TScreenKeeper(qApp);
    keeper->setObjectName(QStringLiteral("screenKeeper"));
    qApp->installEventFilter(keeper);
}

void Tighten(QWidget* root)
{
    if (!root)
        return;
    QList<QLayout*> layouts = root->findChildren<QLayout*>();
    if (root->layout())
        layouts << root->layout();
    for (QLayout* layout : layouts) {
        const QMargins m = layout->contentsMargins();
        // Margins are capped at 4 at the sides and 3 at the top and bottom; smaller ones are kept.
        layout->setContentsMargins(std::min(m.left(), 4), std::min(m.top(), 3), std::min(m.right(), 4),
                                   std::min(m.bottom(), 3));
        if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
            // Grid layouts keep two spacings, so each is capped on its own.
            grid->setVerticalSpacing(std::min(grid->verticalSpacing(), 2));
            grid->setHorizontalSpacing(std::min(grid->horizontalSpacing(), 4));
        } else if (layout->spacing() > 2) {
            layout->setSpacing(2);
        }
    }
}
