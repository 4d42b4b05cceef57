// The main window's hint panel following the mouse, and keyboard focus through the windows.
#include "UiTestSupport.h"

#include "gui/tools/TFormControlSum.h"
#include "gui/serial/TFormNrSerPrint.h"
#include "gui/settings/TFormUstawieniaWizard.h"
#include "gui/app/TFormAbout.h"
#include "gui/app/TFormMain.h"
#include "gui/widgets/svShellWidgets.h"
#include "gui/pools/TFormAddPool.h"
#include "gui/pools/TFormImportXMLTree.h"
#include "gui/registers/TFormKartaLeku.h"
#include "gui/registers/TFormKartaPacj.h"
#include "gui/registers/TFormListaLekow.h"
#include "gui/registers/TFormListaPacj.h"
#include "gui/pools/TFormPulaBlokada.h"
#include "gui/pools/TFormPulaImportXML.h"
#include "gui/pools/TFormPulaListaBlokad.h"
#include "gui/pools/TFormPulaWlasciwosci.h"

#include <QAbstractScrollArea>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextEdit>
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
    WaitUntil([this] { return Hint() == QStringLiteral("Ustawienia"); }, 2000);
    EXPECT_EQ(Hint(), QStringLiteral("Ustawienia"));
    QTest::mouseMove(Find("ImageBanner"));
    WaitUntil([this] { return Hint() == QStringLiteral("strona internetowa producenta programu"); }, 2000);
    EXPECT_EQ(Hint(), QStringLiteral("strona internetowa producenta programu"));
    QTest::mouseMove(Find("MemoWitaj"));
    WaitUntil([this] { return Hint().isEmpty(); }, 2000);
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

namespace
{
bool ReadOnlyText(const QWidget* w)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(w))
        return edit->isReadOnly();
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(w))
        return edit->isReadOnly();
    if (const auto* edit = qobject_cast<const QTextEdit*>(w))
        return edit->isReadOnly();
    return false;
}

// Presses Tab in the window as far as count times or until the focus comes back to where it started;
// every control reached is checked: in the window, visible, enabled, named, no read-only text, and drawn
// differently while it has the focus. Returns the names of the controls in the order reached.
QStringList TabAround(QWidget* window, int count)
{
    QStringList names;
    QWidget* first = nullptr;
    QWidget* previous = nullptr;
    QImage previousFocused;
    for (int i = 0; i < count; ++i) {
        QWidget* from = QApplication::focusWidget();
        QTest::keyClick(from ? from : window, Qt::Key_Tab);
        QWidget* w = QApplication::focusWidget();
        if (!w || w == from) {
            ADD_FAILURE() << "Tab is stuck after " << names.join(' ').toStdString();
            break;
        }
        if (previous) {
            // The control just left looks different now that it has lost the focus.
            EXPECT_TRUE(previous->grab().toImage() != previousFocused) << "no focus shown on " << previous->objectName().toStdString();
        }
        if (w == first)
            break;
        if (!first)
            first = w;
        const std::string name = w->objectName().toStdString();
        EXPECT_EQ(w->window(), window) << name;
        EXPECT_TRUE(w->isVisible()) << name;
        EXPECT_TRUE(w->isEnabled()) << name;
        EXPECT_FALSE(w->objectName().isEmpty()) << w->metaObject()->className() << " after " << names.join(' ').toStdString();
        EXPECT_FALSE(ReadOnlyText(w)) << name;
        EXPECT_FALSE(names.contains(w->objectName())) << name << " reached twice in one round";
        names << w->objectName();
        previous = w;
        previousFocused = w->grab().toImage();
    }
    return names;
}
} // namespace

TEST_F(HintsFocusTest, FirstTabsOnTheStartPageGoThroughTheOptionButtonsAndTheLinks)
{
    ASSERT_TRUE(OpenWindow());
    EXPECT_EQ(TabAround(m_window.get(), 20),
              QStringList({"LOB1", "LOB2", "LOB3", "LOB4", "LOB5", "LOB6", "LinkLabel1", "LinkLabel2", "LinkLabel3",
                           "LinkLabel4", "LinkLabel5", "LinkLabel6"}));
}

TEST_F(HintsFocusTest, TabGoesRoundEveryPanelThroughVisibleControls)
{
    ASSERT_TRUE(OpenWindow());
    struct TCase
    {
        std::function<void(TFormMain&)> show;
        const char* tabs;         // the panel's page control, every page of which is gone round
        QStringList firstControls; // what Tab reaches first after the option bar, on the first page
    };
    const TCase cases[] = {
        {[](TFormMain& w) { w.ShowPoolPanel(); }, nullptr, {"CBPulaAktywne", "LVPula"}},
        {[](TFormMain& w) { w.ShowIssuePanel(); }, "TabsWystawienie", {"qt_tabwidget_tabbar", "EdImie", "EdNazwisko"}},
        {[](TFormMain& w) { w.ShowSerialPanel(); }, nullptr, {"CBNazwaDrukarki", "BWlasciwosci", "CBPaperNames"}},
        {[](TFormMain& w) { w.ShowSettingsPanel(); }, "PCUstawienia", {"qt_tabwidget_tabbar", "CbWzorRecepty"}},
    };
    for (const TCase& c : cases) {
        c.show(*m_window);
        auto* tabs = c.tabs ? Find<QTabWidget>(c.tabs) : nullptr;
        for (int page = 0; page < (tabs ? tabs->count() : 1); ++page) {
            SCOPED_TRACE(QStringLiteral("%1 page %2").arg(m_window->windowTitle()).arg(page).toStdString());
            if (tabs)
                tabs->setCurrentIndex(page);
            FocusOn(Find("LOB6"));
            const QStringList chain = TabAround(m_window.get(), 80);
            ASSERT_GT(chain.size(), 7);
            EXPECT_EQ(chain.mid(chain.size() - 6), QStringList({"LOB1", "LOB2", "LOB3", "LOB4", "LOB5", "LOB6"}));
            if (page == 0) {
                EXPECT_EQ(chain.mid(0, c.firstControls.size()), c.firstControls);
            }
        }
    }
}

TEST_F(HintsFocusTest, TabGoesRoundEveryDialogThroughVisibleControls)
{
    TMedicine drug;
    TPacjent patient;
    TPulaData pool;
    TImportNode root;
    struct TCase
    {
        std::function<QDialog*()> make;
        QStringList firstControls; // where Tab goes from the control focused on opening
    };
    const TCase cases[] = {
        {[] { return new TFormAddPool; }, {"EdEnding", "BOk"}},
        {[&] { return new TFormImportXMLTree(root); }, {"BOk", "BAnuluj"}},
        {[&] { return new TFormKartaLeku(drug); }, {"EdPostac", "EdDawka"}},
        // The empty birth date lets Tab through.
        {[&] { return new TFormKartaPacj(patient, QString()); }, {"EdPlec", "EdImie", "EdNazwisko", "EdDataUr", "EdUprawnienia"}},
        {[] { return new TFormListaLekow(TMedicine()); }, {}},
        {[] { return new TFormListaPacj(TPacjent()); }, {}},
        {[&] { return new TFormPulaBlokada(pool); }, {"CBEnd", "BOk"}},
        {[&] { return new TFormPulaListaBlokad(pool); }, {}},
        {[&] { return new TFormPulaWlasciwosci(pool); }, {}},
        {[] { return new TFormPulaImportXML(QStringLiteral("/brak/pule.xml")); }, {}},
        {[] { return new TFormControlSum; }, {"RadioButton2012", "BOk"}},
        {[] { return new TFormNrSerPrint; }, {}},
        {[] { return new TFormAbout; }, {"LinkLabelWww", "BtnZamknij"}},
    };
    for (const TCase& c : cases) {
        std::unique_ptr<QDialog> dialog(c.make());
        SCOPED_TRACE(dialog->metaObject()->className());
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        QApplication::setActiveWindow(dialog.get());
        const QStringList chain = TabAround(dialog.get(), 40);
        EXPECT_GE(chain.size(), 2);
        EXPECT_EQ(chain.mid(0, c.firstControls.size()), c.firstControls);
        dialog->hide();
    }
}

TEST_F(HintsFocusTest, TabGoesRoundEveryWizardPage)
{
    TFormUstawieniaWizard wizard;
    wizard.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
    QApplication::setActiveWindow(&wizard);
    const char* const forward[] = {"BtnNastepna1", "BtnNastepna2", nullptr};
    for (const char* next : forward) {
        SCOPED_TRACE(wizard.Page());
        EXPECT_GE(TabAround(&wizard, 20).size(), 2);
        if (next)
            Click(&wizard, next);
    }
}

TEST_F(HintsFocusTest, WizardBranchListOpensAtItsCombo)
{
    QRect combo;
    QRect popup;
    OnModal([&](QWidget* wizard) {
        Click(wizard, "BtnNastepna1");
        Click(wizard, "BtnNastepna2");
        auto* branches = Child<QComboBox>(wizard, "CBNFZ");
        branches->setCurrentIndex(5);
        QTest::keyClick(branches, Qt::Key_Down, Qt::AltModifier);
        WaitUntil([branches] { return branches->view()->isVisible(); }, 2000);
        combo = QRect(branches->mapToGlobal(QPoint(0, 0)), branches->size());
        if (branches->view()->isVisible())
            popup = branches->view()->window()->geometry();
        branches->hidePopup();
        Click(wizard, "BtnZapisz");
    });
    m_window = std::make_unique<TFormMain>();
    ASSERT_TRUE(m_window->FormCreate());
    ASSERT_FALSE(popup.isNull());
    // The list lies over the combo (the chosen entry over the combo's text) or right under it, as wide.
    EXPECT_LE(qAbs(popup.left() - combo.left()), 2) << popup.left() << " " << combo.left();
    EXPECT_GE(popup.width(), combo.width() - 4);
    EXPECT_TRUE(popup.top() <= combo.bottom() + 2 && popup.bottom() >= combo.top()) << popup.top() << " " << combo.top();
}
