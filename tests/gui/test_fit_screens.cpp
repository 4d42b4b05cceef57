// Every control of every window wholly visible, without scrolling, on the screens doctors have.
// The screen and its scaling come from the run (ctest runs this once per screen: 1366x768 at 100%
// and 150%, 1920x1080 at 125%); a plain run of the window tests skips it.
#include "UiTestSupport.h"
#include "WindowWalker.h"

#include "gui/widgets/WindowFit.h"

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace
{
class FitOnScreenTest : public StoreUiTest
{
};

QString Describe(const QRect& r)
{
    return QStringLiteral("%1x%2%3%4%5%6")
        .arg(r.width())
        .arg(r.height())
        .arg(r.x() >= 0 ? QStringLiteral("+") : QString())
        .arg(r.x())
        .arg(r.y() >= 0 ? QStringLiteral("+") : QString())
        .arg(r.y());
}

// The part of the control its parents let show, in its own coordinates.
QRect ShownPart(QWidget* control, QWidget* window)
{
    QRect shown = control->rect();
    QPoint offset;  // control's origin in the coordinates of the ancestor reached
    for (QWidget* w = control; w && w != window; w = w->parentWidget()) {
        offset += w->pos();
        QWidget* parent = w->parentWidget();
        if (!parent)
            break;
        shown &= parent->rect().translated(-offset);
    }
    return shown;
}

// What keeps a window from being used whole on this screen, one line each.
QStringList Faults(const QString& where, QWidget* window)
{
    QStringList faults;
    const QRect room = window->screen()->availableGeometry();
    if (!room.contains(window->frameGeometry()))
        faults << QStringLiteral("%1: okno %2 (najmniej %3) poza ekranem %4")
                      .arg(where, Describe(window->frameGeometry()), Describe(QRect({}, window->minimumSize())),
                           Describe(room));
    for (QScrollArea* area : window->findChildren<QScrollArea*>()) {
        if (!area->isVisibleTo(window))
            continue;
        if (area->horizontalScrollBar()->isVisibleTo(window) || area->verticalScrollBar()->isVisibleTo(window))
            faults << QStringLiteral("%1: %2 przewija (widok %3, treść %4)")
                          .arg(where, area->objectName(), Describe(area->viewport()->rect()),
                               Describe(area->widget() ? QRect({}, area->widget()->minimumSizeHint()) : QRect()));
    }
    // A list whose columns are read side by side (a pool's numbers, its count, "druk") has none
    // beyond a horizontal scroll; a register of many fields may scroll.
    for (QAbstractItemView* list : window->findChildren<QAbstractItemView*>()) {
        const bool whole = list->property(kWholeColumns).toBool() || list->objectName() == QLatin1String("LVPula");
        if (list->isVisibleTo(window) && whole
            && list->horizontalScrollBar()->isVisibleTo(window))
            faults << QStringLiteral("%1: %2 przewija w poziomie (widok %3)")
                          .arg(where, list->objectName(), Describe(list->viewport()->rect()));
    }
    for (QWidget* control : InteractiveControls(window)) {
        const QRect shown = ShownPart(control, window);
        if (shown != control->rect())
            faults << QStringLiteral("%1: %2 (%3) widoczny %4 z %5")
                          .arg(where, control->objectName(), AccessibleName(control), Describe(shown),
                               Describe(control->rect()));
    }
    return faults;
}
} // namespace

TEST_F(FitOnScreenTest, EveryControlOfEveryWindowIsWhollyVisible)
{
    const QString screen = qEnvironmentVariable("SOLVIRA_FIT_SCREEN");
    if (screen.isEmpty())
        GTEST_SKIP() << "SOLVIRA_FIT_SCREEN not set";
    QStringList faults;
    int windows = 0;
    ForEveryWindow([&](const QString& where, QWidget* window) {
        ++windows;
        faults << Faults(where, window);
    });
    faults.removeDuplicates();
    EXPECT_GE(windows, 29);
    EXPECT_TRUE(faults.isEmpty()) << screen.toStdString() << " (logical "
                                  << Describe(QGuiApplication::primaryScreen()->availableGeometry()).toStdString()
                                  << "): " << faults.size() << " faults:\n"
                                  << faults.join(QLatin1Char('\n')).toStdString();
}
