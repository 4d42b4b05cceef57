// The main window and the first-run wizard driven through their widgets on a real store.
#include "UiTestSupport.h"

#include "settings/svUstawienia.h"
#include "gui/settings/TFormUstawieniaWizard.h"
#include "base/svGlobals.h"
#include "gui/widgets/TSVPreview.h"
#include "gui/app/TFormAbout.h"
#include "gui/app/TFormMain.h"
#include "gui/widgets/svShellWidgets.h"
#include "store/svDB.h"
#include "store/svSchema.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QPointer>
#include <QScreen>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

namespace
{
// A data folder with an open store; the window of each test is built on it.
class MainWindowTest : public StoreUiTest
{
protected:
    // The modal watchers are stopped first, so a handler still queued from the test cannot act on
    // a window that is being destroyed. The window is then reset before the base teardown, so it
    // goes while the store the fixture opened is still in place.
    void TearDown() override
    {
        StopModalWatchers();
        m_window.reset();
        StoreUiTest::TearDown();
    }
    // Answers the wizard with a provider name and a branch.
    static void FinishWizard(QWidget* wizard)
    {
        Click(wizard, "BtnNastepna1");
        TypeText(Child<QLineEdit>(wizard, "EdNazwa1"), QStringLiteral("Przychodnia „Źródło”"));
        TypeText(Child<QLineEdit>(wizard, "EdRegon"), QStringLiteral("123456785"));
        Click(wizard, "BtnNastepna2");
        Child<QComboBox>(wizard, "CBNFZ")->setCurrentIndex(11);
        Child<QCheckBox>(wizard, "CBNumerowanie")->setChecked(false);
        Click(wizard, "BtnZapisz");
    }
    // Answers the wizard, runs the start-up and shows the window.
    bool OpenWindow()
    {
        // The wizard opens modally inside FormCreate, so the answering handler must be registered
        // before that call.
        OnModal(FinishWizard);
        m_window = std::make_unique<TFormMain>();
        // A failed start-up returns false before the window is shown, so ASSERT_TRUE(OpenWindow())
        // ends the test at once.
        if (!m_window->FormCreate())
            return false;
        m_window->show();
        // Tests that read geometry or visibility need the window actually exposed, not just marked
        // as shown.
        return QTest::qWaitForWindowExposed(m_window.get());
    }
    std::unique_ptr<TFormMain> m_window;
};

// Reads one settings column by its Latin-1 name. If SettingsValue does not fill the value, the
// result is an empty QString.
QString Stored(const char* column)
{
    QString value;
    SettingsValue(QString::fromLatin1(column), &value);
    return value;
}
} // namespace

TEST_F(MainWindowTest, FirstStartShowsTheWizardOnceAndStoresItsValues)
{
    bool wizardSeen = false;
    // The handler runs for whatever modal comes up: it records whether that modal was the wizard
    // and answers it as any wizard would be answered.
    OnModal([&](QWidget* modal) {
        wizardSeen = qobject_cast<TFormUstawieniaWizard*>(modal) != nullptr;
        FinishWizard(modal);
    });
    {
        // The window lives in its own block, so the stored values below are read only after it has
        // been destroyed. This shows they reached the store and are not only held by the form.
        TFormMain window;
        QString error;
        ASSERT_TRUE(window.FormCreate(&error)) << error.toStdString();
        // FormCreate runs the start-up and the wizard but does not show the main window itself.
        EXPECT_FALSE(window.isVisible());
        EXPECT_TRUE(wizardSeen);
        EXPECT_EQ(window.findChild<QLineEdit*>("EdSwNazwa1")->text(), QStringLiteral("Przychodnia „Źródło”"));
        // Only the first three characters of the chosen branch entry are compared.
        EXPECT_EQ(window.findChild<QComboBox*>("CBSwKasaCh")->currentText().left(3), BranchList().at(11).left(3));
    }
    EXPECT_EQ(Stored("swd_nazwa1"), QStringLiteral("Przychodnia „Źródło”"));
    EXPECT_EQ(Stored("swd_regon"), QStringLiteral("123456785"));
    // Both sides are trimmed, so only padding around the three-character prefix may differ.
    EXPECT_EQ(Stored("swd_symbolkch").trimmed(), BranchList().at(11).left(3).trimmed());

    // The next start finds the row and asks nothing. The wizard would run inside FormCreate, so
    // watching through FormCreate sees it if it comes.
    const UnwantedModals again;
    // A second window is built on the same store. Finding the settings row there means no wizard,
    // which UnwantedModals would count.
    TFormMain second;
    ASSERT_TRUE(second.FormCreate());
    EXPECT_EQ(again.Seen(), 0);
}

TEST_F(MainWindowTest, WizardPagesFollowTheButtonsAndTheKeys)
{
    // The wizard is shown here without a modal loop, so its page changes can be checked step by
    // step.
    TFormUstawieniaWizard wizard;
    wizard.show();
    EXPECT_EQ(wizard.Page(), 1);
    Click(&wizard, "BtnNastepna1");
    EXPECT_EQ(wizard.Page(), 2);
    // Moving to page two puts the focus on the name edit, which is where the Enter test below
    // starts typing.
    EXPECT_EQ(wizard.focusWidget(), wizard.findChild<QLineEdit*>("EdNazwa1"));
    Click(&wizard, "BtnPoprzednia2");
    EXPECT_EQ(wizard.Page(), 1);
    // Enter goes forward from any page, also from inside an edit.
    QTest::keyClick(wizard.focusWidget(), Qt::Key_Return);
    EXPECT_EQ(wizard.Page(), 2);
    TypeText(wizard.findChild<QLineEdit*>("EdNazwa1"), QStringLiteral("Gabinet"));
    QTest::keyClick(wizard.findChild<QLineEdit*>("EdNazwa1"), Qt::Key_Return);
    EXPECT_EQ(wizard.Page(), 3);
    EXPECT_TRUE(wizard.isVisible());
    // Nothing in this run picks a branch, so the combo stays at -1. The Return at the end accepts
    // the wizard in that state anyway.
    EXPECT_EQ(wizard.findChild<QComboBox*>("CBNFZ")->currentIndex(), -1);
    const TFirstRunData data = wizard.Data();
    EXPECT_EQ(data.provider.swd_nazwa1, QStringLiteral("Gabinet"));
    EXPECT_TRUE(data.provider.swd_symbolkch.isEmpty()); // no branch chosen stores an empty symbol
    // Numbering and printing the branch number are both true when the user never touches them.
    EXPECT_TRUE(data.numerowanie);
    EXPECT_TRUE(data.druknrnfz);
    Click(&wizard, "BtnPomoc3");
    ASSERT_TRUE(HelpWindow());
    EXPECT_EQ(HelpWindow()->Topic(), 201);
    EXPECT_TRUE(opened.isEmpty()); // help is the program's own, never the browser
    EXPECT_TRUE(wizard.isVisible()); // help leaves the wizard open
    Click(&wizard, "BtnPoprzednia3");
    // Walks ten Tab steps from the name edit and lists the object names reached, in order, ending
    // on page two's three buttons.
    EXPECT_EQ(TabChain(wizard.findChild<QLineEdit*>("EdNazwa1"), 10),
              QStringList({"EdNazwa2", "EdAdres1", "EdAdres2", "EdDodInfo", "EdRegon", "EdIdLekarza", "EdProfilDaneId2",
                           "BtnNastepna2", "BtnPoprzednia2", "BtnPomoc2"}));
    Click(&wizard, "BtnNastepna2");
    // Return pressed inside the branch combo on page three closes the wizard as accepted.
    QTest::keyClick(wizard.findChild<QComboBox*>("CBNFZ"), Qt::Key_Return);
    EXPECT_FALSE(wizard.isVisible());
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
}

TEST_F(MainWindowTest, EscClosesTheWizardAndWhatItHoldsIsStored)
{
    // Esc is pressed while the name edit has focus. The test then shows the typed name is kept in
    // the settings and in the main window's edit, and that numbering keeps its default of true.
    OnModal([](QWidget* wizard) {
        Click(wizard, "BtnNastepna1");
        TypeText(Child<QLineEdit>(wizard, "EdNazwa1"), QStringLiteral("Gabinet Łąka"));
        QTest::keyClick(Child<QLineEdit>(wizard, "EdNazwa1"), Qt::Key_Escape);
    });
    TFormMain window;
    ASSERT_TRUE(window.FormCreate());
    EXPECT_EQ(window.Settings().provider.swd_nazwa1, QStringLiteral("Gabinet Łąka"));
    EXPECT_EQ(window.findChild<QLineEdit*>("EdSwNazwa1")->text(), QStringLiteral("Gabinet Łąka"));
    EXPECT_TRUE(window.Settings().numerowanie);
}

TEST_F(MainWindowTest, PanelSwitchesSetCaptionButtonsHelpAndStoreSettings)
{
    ASSERT_TRUE(OpenWindow());
    TFormMain& window = *m_window;
    EXPECT_EQ(window.windowTitle(), ProgramTitle());
    if (window.Splash())
        window.Splash()->close();

    struct TCase
    {
        const char* button;
        const char* suffix;
        const char* page;
        int topic;
    };
    const TCase cases[] = {
        {"LOB1", "  [Pula numerów]", "PPulaNumerow", 301},
        {"LOB2", "  [Wystawienie recepty]", "PWystawienie", 302},
        {"LOB3", "  [Wydruk seryjny]", "PWydrukSeryjny", 303},
        {"LOB4", "  [Ustawienia]", "PUstawienia", 304},
    };
    auto* panels = window.findChild<QStackedWidget*>("Panels");
    auto* doctor = window.findChild<QLineEdit*>("EdIdLekarza");
    int n = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.button);
        // Each round gives the doctor edit a new text: round k writes "… k". The check after the
        // switch therefore proves that every panel switch saves the edit under daneId. After the
        // four rounds the edit holds "… 4", which the last check of this test expects.
        doctor->setText(QStringLiteral("lek. Łucja Żółć %1").arg(++n));
        QTest::mouseClick(window.findChild<QToolButton*>(c.button), Qt::LeftButton);
        EXPECT_EQ(window.windowTitle(), ProgramTitle() + QString::fromUtf8(c.suffix));
        EXPECT_EQ(panels->currentWidget()->objectName(), QLatin1String(c.page));
        // Exactly one of the four panel buttons is checked: the one just clicked.
        for (const char* other : {"LOB1", "LOB2", "LOB3", "LOB4"})
            EXPECT_EQ(window.findChild<QToolButton*>(other)->isChecked(), QByteArray(other) == c.button) << other;
        EXPECT_EQ(Stored("daneId"), doctor->text());
        // The help button opens help on the topic of the panel now shown, 301 to 304 in the order
        // of the cases.
        QTest::mouseClick(window.findChild<QToolButton*>("LOB5"), Qt::LeftButton);
        ASSERT_TRUE(HelpWindow());
        EXPECT_EQ(HelpWindow()->Topic(), c.topic);
        EXPECT_TRUE(HelpWindow()->isVisible());
    }
    // The start page drops the caption suffix, uses help topic 100 and leaves none of the four
    // buttons checked.
    window.findChild<QAction*>("AStronaPoczatkowa")->trigger();
    EXPECT_EQ(window.windowTitle(), ProgramTitle());
    EXPECT_EQ(window.ContextHelpTopic(), 100);
    for (const char* other : {"LOB1", "LOB2", "LOB3", "LOB4"})
        EXPECT_FALSE(window.findChild<QToolButton*>(other)->isChecked());

    // The menu's two dialogs open modally and close again.
    for (const char* action : {"MCyfraKontrolna", "AOProgramie"}) {
        QString shown;
        // The handler records the modal's object name and closes it with Esc. The name alone tells
        // which of the two dialogs the action opened.
        OnModal([&](QWidget* w) {
            shown = w->objectName();
            QTest::keyClick(w, Qt::Key_Escape);
        });
        window.findChild<QAction*>(action)->trigger();
        EXPECT_EQ(shown, QLatin1String(QByteArray(action) == "AOProgramie" ? "FormAbout" : "FormControlSum"));
    }

    // Settings to the start page and back: stored twice, shown unchanged.
    window.ShowSettingsPanel();
    window.ShowStartPage();
    // Going through the start page and back stores the settings twice. The edits must still show
    // the last doctor text and the wizard's provider name.
    window.ShowSettingsPanel();
    EXPECT_EQ(doctor->text(), QStringLiteral("lek. Łucja Żółć 4"));
    EXPECT_EQ(window.findChild<QLineEdit*>("EdSwNazwa1")->text(), QStringLiteral("Przychodnia „Źródło”"));
}

TEST_F(MainWindowTest, StartUpFillsTheListsAndHoldsThePreviewsUntilTheirPanelsShow)
{
    ASSERT_TRUE(OpenWindow());
    TFormMain& window = *m_window;

    auto* entitlements = window.findChild<QComboBox*>("CBLekiUprawnienia");
    // The combo has one entry more than the list: the added empty entry, which sorts first.
    ASSERT_EQ(entitlements->count(), EntitlementList().size() + 1);
    EXPECT_TRUE(entitlements->itemText(0).isEmpty()); // the sorted list puts its empty entry first
    // The comparison starts at i = 2 because item 0 is the empty entry. Each neighbouring pair
    // from item 1 on must be in CP1250 order.
    for (int i = 2; i < entitlements->count(); ++i)
        EXPECT_LE(CompareCp1250(entitlements->itemText(i - 1), entitlements->itemText(i)), 0);
    auto* payment = window.findChild<QComboBox*>("CBLekiOdplat");
    // The payment combo keeps the list's own order and puts its extra empty entry last.
    ASSERT_EQ(payment->count(), PaymentLevelList().size() + 1);
    EXPECT_EQ(payment->itemText(0), PaymentLevelList().first());
    EXPECT_TRUE(payment->itemText(payment->count() - 1).isEmpty());

    struct TCase
    {
        TSVPreview* preview;
        const char* box;
        const char* hint;
    };
    const TCase cases[] = {
        {window.SerialPreview(), "GroupPreview", "podgląd rozmieszczenia druków recept na arkuszu papieru"},
        {window.IssuePreview(), "GBLekiPreview", "podgląd rozmieszczenia druku recepty na arkuszu papieru"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.box);
        ASSERT_TRUE(c.preview);
        QWidget* box = window.findChild<QWidget*>(c.box);
        EXPECT_EQ(c.preview->parentWidget(), box);
        EXPECT_EQ(c.preview->statusTip(), QString::fromUtf8(c.hint));
        EXPECT_TRUE(c.preview->toolTip().isEmpty());
        // The preview is inset 5 pixels left and right, 15 at the top and 5 at the bottom. For a
        // 300×200 box this gives QRect(5, 15, 290, 180).
        EXPECT_EQ(c.preview->geometry(), QRect(5, 15, box->width() - 10, box->height() - 20));
        // Neither preview paints at start-up. Showing a panel starts only that panel's preview, as
        // the next steps check.
        EXPECT_FALSE(c.preview->IsPainting());
    }
    window.ShowSerialPanel();
    EXPECT_TRUE(window.SerialPreview()->IsPainting());
    EXPECT_FALSE(window.IssuePreview()->IsPainting());
    window.ShowIssuePanel();
    EXPECT_TRUE(window.IssuePreview()->IsPainting());
    // The serial preview draws the provider block from the settings.
    EXPECT_EQ(window.SerialPreview()->Sheet().Swiadczeniodawca.value(0), QStringLiteral("Przychodnia „Źródło”"));
    // KasaChorych holds the first two characters of the branch entry chosen in the wizard.
    EXPECT_EQ(window.SerialPreview()->Sheet().KasaChorych, BranchList().at(11).left(2));
}

TEST_F(MainWindowTest, SplashSitsWhereItsRuleSaysAndGoesOnAClick)
{
    ASSERT_TRUE(OpenWindow());
    TFormMain& window = *m_window;
    QPointer<TFormSplash> splash = window.Splash();
    ASSERT_TRUE(splash);
    EXPECT_EQ(splash->size(), QSize(639, 256));
    const QSize screen = splash->screen()->size();
    // For a 1920×1080 screen: x = (1920 + 129) / 2 − 319 = 1024 − 319 = 705, and y = 540 − 128 =
    // 412, using integer division throughout.
    EXPECT_EQ(splash->pos(), QPoint((screen.width() + 129) / 2 - 639 / 2, screen.height() / 2 - 256 / 2));
    const QLabel* title = splash->titleLabel();
    EXPECT_EQ(title->text(), ProgramTitle());
    // As far from the right edge as from the bottom edge.
    EXPECT_EQ(splash->width() - title->geometry().right() - 1, splash->height() - title->geometry().bottom() - 1);
    QTest::mouseClick(splash, Qt::LeftButton);
    // If the click schedules the splash for deferred deletion, it is deleted only when
    // DeferredDelete events are processed. Flushing them lets the QPointer turn null before the
    // check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(splash.isNull());
    EXPECT_TRUE(window.isVisible());
}

TEST_F(MainWindowTest, StartPageLinksHoverAndSwitch)
{
    ASSERT_TRUE(OpenWindow());
    TFormMain& window = *m_window;
    auto* link = window.findChild<QLabel*>("LinkLabel3");
    auto* panel = window.findChild<QLabel*>("L3");
    ASSERT_TRUE(link && panel);
    EXPECT_FALSE(panel->isVisible());
    // Enter and Leave are sent directly, because a synthetic mouse move would not reliably produce
    // hover events in a test.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(link, &enter);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(link->font().underline());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(link, &leave);
    EXPECT_FALSE(panel->isVisible());
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(window.windowTitle(), ProgramTitle() + QStringLiteral("  [Wydruk seryjny]"));
    QTest::mouseClick(window.findChild<QLabel*>("ImageBanner"), Qt::LeftButton);
    // The banner click goes through the URL opener the fixture records into opened, never to a
    // real browser.
    ASSERT_FALSE(opened.isEmpty());
    EXPECT_EQ(opened.last().scheme(), QStringLiteral("https"));
}

// Qt's controls are larger than the panels' design size: showing a panel or tab widens the
// window instead of hiding its buttons behind a horizontal scroll bar.
TEST_F(MainWindowTest, PanelsAndTabsShowTheirControlsWithoutHorizontalScrolling)
{
    ASSERT_TRUE(OpenWindow());
    TFormMain& window = *m_window;
    if (window.Splash())
        window.Splash()->close();
    struct TCase
    {
        const char* button;
        const char* area;
        const char* tab;
    };
    const TCase cases[] = {
        {"LOB2", "ScrollWystawienie", "TabLeki"},
        {"LOB2", "ScrollWystawienie", "TabWydrukRecepty"},
        {"LOB3", "ScrollWydruk", nullptr},
    };
    for (const TCase& c : cases) {
        window.findChild<QToolButton*>(c.button)->click();
        if (c.tab) {
            auto* tabs = window.findChild<QTabWidget*>("TabsWystawienie");
            tabs->setCurrentWidget(window.findChild<QWidget*>(c.tab));
        }
        auto* area = window.findChild<QScrollArea*>(c.area);
        ASSERT_TRUE(area) << c.area;
        // Showing the panel and widening the window happen through queued events, so both
        // conditions are polled for up to two seconds instead of being checked at once.
        ASSERT_TRUE(QTest::qWaitFor([area] { return area->isVisible(); }, 2000)) << c.area;
        EXPECT_TRUE(QTest::qWaitFor([area] { return !area->horizontalScrollBar()->isVisible(); }, 2000))
            << c.area << " " << (c.tab ? c.tab : "");
        // The viewport can grow at least as wide as the content's minimum size hint, so the
        // controls fit without scrolling.
        EXPECT_GE(area->maximumViewportSize().width(), area->widget()->minimumSizeHint().width()) << c.area;
    }
}

TEST_F(MainWindowTest, HelpKeysOpenTheHelpWindowAndWebLinksSayWhenNoBrowserTakesThem)
{
    ASSERT_TRUE(OpenWindow());
    TFormMain& window = *m_window;
    if (window.Splash())
        window.Splash()->close();
    window.ShowPoolPanel();
    // The window is made active before F1, so the key reaches its shortcut and not another
    // top-level window.
    QApplication::setActiveWindow(&window);
    // F1 opens help on the panel shown; the manual in the menu opens at its contents.
    QTest::keyClick(&window, Qt::Key_F1);
    ASSERT_TRUE(HelpWindow());
    EXPECT_EQ(HelpWindow()->Topic(), 301);
    // The help window is a child of the main window, so F1 on another panel reuses it and switches
    // its topic.
    EXPECT_EQ(HelpWindow()->parentWidget(), &window);
    window.findChild<QAction*>("APomoc")->trigger();
    EXPECT_EQ(HelpWindow()->Topic(), 100);
    window.ShowIssuePanel();
    QApplication::setActiveWindow(&window);
    QTest::keyClick(&window, Qt::Key_F1);
    EXPECT_EQ(HelpWindow()->Topic(), 302);
    // Help topics are shown in the program's own window, so nothing has passed through the URL
    // opener so far.
    EXPECT_TRUE(opened.isEmpty());

    // No browser or mail program: each address is shown in a box instead.
    SetUrlOpener([this](const QUrl& url) {
        opened << url;
        return false;
    });
    QTest::mouseClick(window.findChild<QLabel*>("ImageBanner"), Qt::LeftButton);
    // The web links sit in the first submenu found under the help menu.
    auto* web = window.findChild<QMenu*>("MPomoc")->findChildren<QMenu*>().value(0);
    ASSERT_TRUE(web);
    for (QAction* action : web->actions())
        action->trigger();
    // The banner click plus the submenu's actions give four opens in total, and each failed open
    // produces one box.
    ASSERT_EQ(opened.size(), 4);
    const QList<AskBox> shown = boxes.shown();
    ASSERT_EQ(shown.size(), 4);
    const char* addresses[] = {"https://solvira.pl/firma", "https://solvira.pl/", "https://solvira.pl/firma",
                               "kontakt@solvira.pl"};
    // The boxes follow the click order. Each box carries the address and also ends its text with
    // it.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(shown.at(i).address, QString::fromLatin1(addresses[i])) << i;
        EXPECT_TRUE(shown.at(i).text.endsWith(QString::fromLatin1(addresses[i]))) << i;
    }
}

TEST_F(MainWindowTest, PrintProgressAndBannerReload)
{
    OnModal(FinishWizard);
    TFormMain window;
    ASSERT_TRUE(window.FormCreate());
    auto* progress = window.findChild<TPrintProgressPanel*>("PrintProgress");
    // Progress shows as "done/total". Zero of zero clears the text rather than showing "0/0".
    window.SetPrintProgress(3, 12);
    EXPECT_EQ(progress->text(), QStringLiteral("3/12"));
    window.SetPrintProgress(0, 0);
    EXPECT_TRUE(progress->text().isEmpty());

    auto* banner = window.findChild<QLabel*>("ImageBanner");
    const QImage before = banner->pixmap().toImage();
    // Without a logo file in the data folder, reloading keeps the picture already shown.
    window.ReloadBanner(); // no file: the picture stays
    EXPECT_EQ(banner->pixmap().toImage(), before);
    // A plain red 550×95 bitmap is saved under the name the reload looks for, so any pixel of the
    // new picture, such as (10, 10), must be red.
    QImage red(550, 95, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(folder.file("logo-bt.bmp"), "BMP"));
    window.ReloadBanner();
    EXPECT_EQ(banner->pixmap().toImage().pixelColor(10, 10), QColor(Qt::red));
}

TEST(HelpPages, EveryTopicHasItsPolishPage)
{
    // Every listed topic must map to a readable UTF-8 file marked lang="pl" with more than 400
    // characters. An unknown topic, 999, maps to an empty name.
    for (int topic : {100, 201, 301, 302, 303, 304, 30201, 30202}) {
        const QString file = HelpTopicFile(topic);
        ASSERT_FALSE(file.isEmpty()) << topic;
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(html.contains(QStringLiteral("lang=\"pl\""))) << topic;
        EXPECT_GT(html.size(), 400) << topic;
    }
    EXPECT_TRUE(HelpTopicFile(999).isEmpty());
}

TEST(AboutBox, ShowsChangesFileAndClosesOnEsc)
{
    TempDataFolder folder(true);
    // The About box reads zmiany.txt from the data folder. A line written here must appear in its
    // changes view.
    QFile changes(folder.file("zmiany.txt"));
    ASSERT_TRUE(changes.open(QIODevice::WriteOnly));
    changes.write("4.50: wydruk seryjny – poprawki\n");
    changes.close();
    TFormAbout about;
    about.show();
    EXPECT_EQ(about.windowTitle(), QStringLiteral("O programie i autorach"));
    EXPECT_TRUE(about.findChild<QTextEdit*>("RichEditZmiany")->toPlainText().contains(QStringLiteral("poprawki")));
    QTest::keyClick(&about, Qt::Key_Escape);
    EXPECT_FALSE(about.isVisible());
}
