// A window grows so that a page shown in it needs no scrolling, within the screen.
#include "gui/widgets/WindowFit.h"
#include "UiTestSupport.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A shown window whose layout holds a resizable scroll area. The content's minimum size is what
// the area must fit without scrolling.
struct TScrolledWindow
{
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QScrollArea* area = nullptr;
    QWidget* content = nullptr;

    TScrolledWindow(QSize windowSize, QSize contentMinimum)
    {
        auto* layout = new QVBoxLayout(window.get());
        area = new QScrollArea(window.get());
        area->setWidgetResizable(true);
        content = new QWidget;
        content->setMinimumSize(contentMinimum);
        area->setWidget(content);
        layout->addWidget(area);
        window->resize(windowSize);
        window->show();
        // Waiting for the window to be exposed is needed because GrowToShowWhole leaves hidden
        // windows alone.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
};
} // namespace

TEST(WindowFit, GrowsUntilTheContentNeedsNoScrollingButNeverBeyondTheScreen)
{
    // The available geometry leaves out the screen areas windows may not cover.
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    struct TCase
    {
        QSize window;
        QSize content;
        bool grows;
    };
    const TCase cases[] = {
        {{300, 200}, {420, 330}, true},   // both ways
        {{300, 200}, {100, 330}, true},   // taller only
        {{500, 400}, {200, 150}, false},  // already whole: never shrinks
        {{300, 200}, screen * 3, true},   // bounded by the screen
    };
    for (const TCase& c : cases) {
        TScrolledWindow fixture(c.window, c.content);
        const QSize before = fixture.window->size();
        EXPECT_EQ(GrowToShowWhole(fixture.window.get()), c.grows) << c.content.width();
        const QSize after = fixture.window->size();
        EXPECT_GE(after.width(), before.width());
        EXPECT_GE(after.height(), before.height());
        EXPECT_LE(after.width(), screen.width());
        EXPECT_LE(after.height(), screen.height());
        // The viewport is only checked when the content fits with 50 px to spare for frame and
        // margins. The three-times-screen case is skipped.
        if (c.content.width() < screen.width() - 50 && c.content.height() < screen.height() - 50) {
            // The window system can apply the resize later, so this waits up to 2000 ms for the
            // viewport to reach the content size.
            WaitUntil([&] {
                const QSize v = fixture.area->maximumViewportSize();
                return v.width() >= c.content.width() && v.height() >= c.content.height();
            }, 2000);
            const QSize viewport = fixture.area->maximumViewportSize();
            EXPECT_GE(viewport.width(), c.content.width()) << c.content.width();
            EXPECT_GE(viewport.height(), c.content.height()) << c.content.height();
        }
    }
}

// A hidden window and a maximised one both report false, and their sizes do not change.
TEST(WindowFit, LeavesAMaximisedOrHiddenWindowAlone)
{
    TScrolledWindow hidden({300, 200}, {420, 330});
    hidden.window->hide();
    EXPECT_FALSE(GrowToShowWhole(hidden.window.get()));
    EXPECT_EQ(hidden.window->size(), QSize(300, 200));

    TScrolledWindow maximised({300, 200}, {420, 330});
    maximised.window->showMaximized();
    const QSize size = maximised.window->size();
    EXPECT_FALSE(GrowToShowWhole(maximised.window.get()));
    EXPECT_EQ(maximised.window->size(), size);
}
