// The main window's hint panel following the mouse, and keyboard focus through the windows.
#include "UiTestSupport.h"

#include "shell/ui/TFormMain.h"
#include "shell/ui/svShellWidgets.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace
{
class HintsFocusTest : public StoreUiTest
{
protected:
    void TearDown() override
    {
        StopModalWatchers();
        m_window.reset();
        StoreUiTest::TearDown();
    }
    // Answers the first-run wizard, runs the start-up and shows the window without its splash.
    bool OpenWindow()
    {
        OnModal([](QWidget* wizard) { Click(wizard, "BtnZapisz"); });
        m_window = std::make_unique<TFormMain>();
        if (!m_window->FormCreate())
            return false;
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            return false;
        if (m_window->Splash())
            m_window->Splash()->close();
        QApplication::setActiveWindow(m_window.get());
        return true;
    }
    QString Hint() const { return m_window->findChild<QLabel*>("HintPanel")->text(); }
    template <typename T = QWidget>
    T* Find(const char* name) const
    {
        return m_window->findChild<T*>(QString::fromLatin1(name));
    }
    std::unique_ptr<TFormMain> m_window;
};

// The mouse moving onto w from outside the window: each widget from the window down to w is entered, the
// outermost first, as Qt delivers it.
void Enter(QWidget* w)
{
    QList<QWidget*> path;
    for (QWidget* p = w; p; p = p->isWindow() ? nullptr : p->parentWidget())
        path.prepend(p);
    for (QWidget* p : path) {
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(p, &enter);
    }
}

// The mouse leaving w (onto its parent); a control with a status tip also sends its empty status tip.
void Leave(QWidget* w)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w, &leave);
}
} // namespace

TEST_F(HintsFocusTest, HintPanelShowsTheHintOfTheControlUnderTheMouse)
{
    ASSERT_TRUE(OpenWindow());
    m_window->ShowIssuePanel();
    struct TCase
    {
        const char* control;
        QString hint;
    };
    const TCase cases[] = {
        {"LOB2", QStringLiteral("Wystawienie recepty")},                                    // option bar button
        {"EdImie", QStringLiteral("imię pacjenta (można wprowadzić częściowo do wyszukania)")}, // tooltip and status tip
        {"CBLekiUprawnienia", QStringLiteral("uprawnienia pacjenta")},                      // tooltip only
        {"PreviewLeki", QStringLiteral("podgląd rozmieszczenia druku recepty na arkuszu papieru")}, // status tip only
        {"ImageBanner", QStringLiteral("strona internetowa producenta programu")},
        {"LookOutPage1", QString()}, // a caption without a hint clears the panel
        {"LOB6", QStringLiteral("Zamknij")},
        {"PrintProgress", QString()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.control);
        QWidget* control = Find(c.control);
        ASSERT_TRUE(control);
        Enter(control);
        EXPECT_EQ(Hint(), c.hint);
    }

    // Inside a control with a hint (the list's viewport) the control's hint shows.
    auto* drugs = Find<QAbstractScrollArea>("LVLeki");
    Enter(drugs->viewport());
    EXPECT_EQ(Hint(), QStringLiteral("lista leków do wydrukowania na recepcie"));

    // Leaving a control with a status tip for its parent shows the parent's hint, not the empty status tip
    // Qt sends on leaving; leaving the window clears the panel.
    Enter(Find("LOB3"));
    EXPECT_EQ(Hint(), QStringLiteral("Wydruk seryjny"));
    Leave(Find("LOB3"));
    EXPECT_TRUE(Hint().isEmpty());
    Enter(drugs->viewport());
    Leave(drugs->viewport());
    EXPECT_EQ(Hint(), QStringLiteral("lista leków do wydrukowania na recepcie"));
    Enter(Find("EdImie"));
    Leave(Find("EdImie"));
    EXPECT_TRUE(Hint().isEmpty()); // the patient group box has no hint
    Enter(Find("ImageBanner"));
    Leave(m_window.get());
    EXPECT_TRUE(Hint().isEmpty());
}

TEST_F(HintsFocusTest, HintPanelFollowsTheRealMouse)
{
    ASSERT_TRUE(OpenWindow());
    QTest::mouseMove(Find("LOB4"));
    QTest::qWait(20);
    EXPECT_EQ(Hint(), QStringLiteral("Ustawienia"));
    QTest::mouseMove(Find("ImageBanner"));
    QTest::qWait(20);
    EXPECT_EQ(Hint(), QStringLiteral("strona internetowa producenta programu"));
    QTest::mouseMove(Find("MemoWitaj"));
    QTest::qWait(20);
    EXPECT_TRUE(Hint().isEmpty());
}

TEST_F(HintsFocusTest, HintPanelShowsTheHoveredMenuEntrysHint)
{
    ASSERT_TRUE(OpenWindow());
    auto* menu = Find<QMenu>("MSolvira");
    ASSERT_TRUE(menu);
    menu->popup(m_window->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    menu->setActiveAction(Find<QAction>("AWydrukSeryjny"));
    EXPECT_EQ(Hint(), QStringLiteral("Wydruk seryjny"));
    // An entry without a hint of its own shows none, not its caption.
    menu->setActiveAction(Find<QAction>("MCyfraKontrolna"));
    EXPECT_TRUE(Hint().isEmpty());
    QTest::keyClick(menu, Qt::Key_Up);
    EXPECT_EQ(menu->activeAction()->objectName(), QStringLiteral("MLeki"));
    menu->setActiveAction(Find<QAction>("APulaNumerow"));
    EXPECT_EQ(Hint(), QStringLiteral("Pula numerów"));
    menu->hide();
    EXPECT_TRUE(Hint().isEmpty());
}
