#include "gui/widgets/WindowFit.h"

#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>

QPoint KeptWithin(const QRect& frame, const QRect& room)
{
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
        if (!content || !area->isVisible() || !area->widgetResizable())
            continue;
        if (content->layout())
            content->layout()->activate();
        const QSize need = content->minimumSizeHint().expandedTo(content->minimumSize());
        const QSize have = area->maximumViewportSize();
        wider = std::max(wider, need.width() - have.width());
        taller = std::max(taller, need.height() - have.height());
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
    const QSize grown(std::min(window->width() + std::max(wider, 0), room.width() - decoration.width()),
                      std::min(window->height() + std::max(taller, 0), room.height() - decoration.height()));
    if (grown.width() <= window->width() && grown.height() <= window->height())
        return false;
    window->resize(grown.expandedTo(window->size()));
    window->move(KeptWithin(window->frameGeometry(), room));
    return true;
}
