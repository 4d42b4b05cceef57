// The windows as a screen reader sees them: names of the controls, unique mnemonics, and the
// controls driven through the accessibility interfaces instead of the mouse.
#include "UiTestSupport.h"
#include "WindowWalker.h"

#include "gui/tools/TFormControlSum.h"
#include "gui/widgets/TSVPreview.h"
#include "gui/app/TFormAbout.h"
#include "gui/app/TFormMain.h"
#include "gui/widgets/svShellWidgets.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace
{
// Fixture for the window checks. Each test gets StoreUiTest's open store, recorded URLs and help
// window clean-up, with nothing added.
class AccessibilityTest : public StoreUiTest
{
};

// The controls of the window a screen reader finds without a name, as "where: objectName (role)".
QStringList Unnamed(const QString& where, QWidget* window)
{
    // A name of spaces only counts as missing, since trimmed() leaves it empty.
    QStringList unnamed;
    for (QWidget* control : InteractiveControls(window))
        if (AccessibleName(control).trimmed().isEmpty())
            unnamed << QStringLiteral("%1: %2 (%3)").arg(where, control->objectName(), AccessibleRoleName(control));
    return unnamed;
}

// The pairs of captions of the window that share a mnemonic letter.
QStringList Clashes(const QString& where, QWidget* window)
{
    QStringList clashes;
    for (const QList<TCaption>& group : MnemonicGroups(window)) {
        // Letters are compared only within one group, so a window caption and a menu item may
        // share a letter. Each repeat is reported against the first caption with that letter. No
        // null key can arise, as groups hold only captions with a mnemonic.
        QMap<QChar, TCaption> seen;
        for (const TCaption& caption : group) {
            const QChar key = MnemonicOf(caption.text);
            if (seen.contains(key))
                clashes << QStringLiteral("%1: '%2' (%3) i '%4' (%5)")
                               .arg(where, seen[key].text, seen[key].owner, caption.text, caption.owner);
            else
                seen.insert(key, caption);
        }
    }
    return clashes;
}
} // namespace

TEST_F(AccessibilityTest, EveryControlOfEveryWindowHasAName)
{
    QStringList unnamed;
    int windows = 0;
    int controls = 0;
    // The visitor runs once per window state. Controls are summed over all states, so a control
    // seen on several tabs counts more than once.
    ForEveryWindow([&](const QString& where, QWidget* window) {
        ++windows;
        controls += int(InteractiveControls(window).size());
        unnamed << Unnamed(where, window);
    });
    // A line produced twice under an identical path is reported once.
    unnamed.removeDuplicates();
    // Every window of the program was opened, with its controls.
    EXPECT_GE(windows, 29);
    EXPECT_GE(controls, 350);
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.size() << " controls without a name:\n"
                                   << unnamed.join(QLatin1Char('\n')).toStdString();
}

TEST_F(AccessibilityTest, NoTwoCaptionsOfAWindowShareAMnemonic)
{
    QStringList clashes;
    ForEveryWindow([&](const QString& where, QWidget* window) { clashes << Clashes(where, window); });
    clashes.removeDuplicates();
    EXPECT_TRUE(clashes.isEmpty()) << clashes.size() << " clashes:\n" << clashes.join(QLatin1Char('\n')).toStdString();
}

// The two checks find the faults they look for: a list named only by its current entry, a
// picture button without text, letters shared across case and Polish letters, "&&" no mnemonic.
TEST_F(AccessibilityTest, ChecksFindUnnamedControlsAndSharedLetters)
{
    // The window is built by hand with one example of each fault and one good case of each kind.
    QDialog window;
    auto* layout = new QVBoxLayout(&window);
    auto* list = new QComboBox;
    list->setObjectName(QStringLiteral("Lista"));
    list->addItem(QStringLiteral("pierwsza pozycja"));
    auto* picture = new QToolButton;
    picture->setObjectName(QStringLiteral("Obrazek"));
    auto* labelled = new QLineEdit;
    labelled->setObjectName(QStringLiteral("Pole"));
    // The buddy makes this label a caption. It also names Pole through its label relation, so the
    // line edit is not reported.
    auto* label = new QLabel(QStringLiteral("&łąka"));
    label->setObjectName(QStringLiteral("Etykieta"));
    label->setBuddy(labelled);
    auto button = [](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption));
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    // "ŁĄ&KA" gives the mnemonic k after lower-casing, matching "o&k".
    auto* box = new QCheckBox(QStringLiteral("ŁĄ&KA"));
    box->setObjectName(QStringLiteral("Wybor"));
    // Adding each widget to the layout reparents it to the window, so findChildren reaches it.
    for (QWidget* w : std::initializer_list<QWidget*>{list, picture, label, labelled, box, button("P1", "Ą && Ł"),
                                                      button("P2", "&Łódź"), button("P3", "o&k")})
        layout->addWidget(w);
    window.show();
    // Lista has an entry but no label and no accessible name, and Obrazek has no text. Only these
    // two are reported, each with its role key.
    EXPECT_EQ(Unnamed(QStringLiteral("próba"), &window),
              QStringList({QStringLiteral("próba: Lista (ComboBox)"), QStringLiteral("próba: Obrazek (Button)")}));
    // Sorting makes the comparison independent of the order in which the children are found.
    QStringList clashes = Clashes(QStringLiteral("próba"), &window);
    clashes.sort();
    // "&łąka" and "&Łódź" clash on ł, and "ŁĄ&KA" and "o&k" clash on k. "Ą && Ł" has no mnemonic
    // and takes part in neither.
    EXPECT_EQ(clashes, QStringList({QStringLiteral("próba: '&łąka' (Etykieta) i '&Łódź' (P2)"),
                                    QStringLiteral("próba: 'ŁĄ&KA' (Wybor) i 'o&k' (P3)")}));
    EXPECT_EQ(MnemonicOf(QStringLiteral("Ą && Ł")), QChar());
    EXPECT_EQ(MnemonicOf(QStringLiteral("A && &Ś")), QChar(u'ś'));
}

namespace
{
// The action interface of the control's accessible object, or null when the object has no
// accessible interface.
QAccessibleActionInterface* Actions(QObject* control)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
    return iface ? iface->actionInterface() : nullptr;
}

// The main window after the start-up, the wizard answered with its defaults and the splash gone.
class AccessibleMainWindowTest : public AccessibilityTest
{
protected:
    // The watcher is set before FormCreate so the first modal window of start-up is accepted. An
    // assertion failing here ends the test before its body runs.
    void SetUp() override
    {
        AccessibilityTest::SetUp();
        OnModal([](QWidget* w) { qobject_cast<QDialog*>(w)->accept(); });
        m_window = std::make_unique<TFormMain>();
        ASSERT_TRUE(window().FormCreate());
        window().show();
        // Unlike the walker, this fixture requires the window to be exposed, or the test stops.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
        if (window().Splash())
            window().Splash()->close();
    }
    // Watchers are stopped first. The window is then destroyed before the base class deletes the
    // help window, frees the shared tables and closes the store.
    void TearDown() override
    {
        StopModalWatchers();
        m_window.reset();
        AccessibilityTest::TearDown();
    }
    TFormMain& window() { return *m_window; }
    // The object name of the page the Panels stack shows, compared against the panel names in the
    // tests.
    QString page() { return window().findChild<QStackedWidget*>("Panels")->currentWidget()->objectName(); }
    std::unique_ptr<TFormMain> m_window;
};

} // namespace

TEST_F(AccessibleMainWindowTest, OptionBarToggledThroughTheBusSwitchesThePanel)
{
    struct TCase
    {
        const char* button;
        const char* page;
    };
    // Each row toggles a button through its accessible action and names the page expected after
    // it. Rows run in order, so each starts from the page the previous row left.
    const TCase cases[] = {
        {"LOB1", "PPulaNumerow"}, {"LOB2", "PWystawienie"}, {"LOB3", "PWydrukSeryjny"}, {"LOB4", "PUstawienia"},
        // Toggling the ticked button keeps its panel, as a click on it does.
        {"LOB4", "PUstawienia"}, {"LOB1", "PPulaNumerow"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.button);
        auto* button = window().findChild<QToolButton*>(c.button);
        QAccessibleActionInterface* actions = Actions(button);
        ASSERT_TRUE(actions);
        ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        actions->doAction(QAccessibleActionInterface::toggleAction());
        // One pass of the event loop runs before the page and the buttons are checked.
        QApplication::processEvents();
        EXPECT_EQ(page(), QLatin1String(c.page));
        // Only the toggled button is ticked, and this still holds after toggling the one that was
        // already ticked.
        for (const char* other : {"LOB1", "LOB2", "LOB3", "LOB4"})
            EXPECT_EQ(window().findChild<QToolButton*>(other)->isChecked(), QByteArray(other) == c.button) << other;
        EXPECT_FALSE(AccessibleName(button).isEmpty());
    }
    // A click still switches once, and the menu's switch ticks the button.
    int shown = 0;
    // After a single mouse click on LOB3, shown must be exactly 1.
    QObject::connect(&window(), &TFormMain::serialPanelShown, &window(), [&] { ++shown; });
    QTest::mouseClick(window().findChild<QToolButton*>("LOB3"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(shown, 1);
    // Switching through the window's own method must tick LOB2, keeping the bar in step with the
    // panel.
    window().ShowIssuePanel();
    QApplication::processEvents();
    EXPECT_EQ(page(), QLatin1String("PWystawienie"));
    EXPECT_TRUE(window().findChild<QToolButton*>("LOB2")->isChecked());
}

TEST_F(AccessibleMainWindowTest, LinksAreFocusableLinksWhosePressActionClicksThem)
{
    TFormAbout about(&window());
    struct TCase
    {
        QWidget* owner;
        const char* link;
        bool focusable;
    };
    // LinkLabel1 to 6 and the banner belong to the main window, and LinkLabelWww to the about
    // dialog. Only the banner is not reachable with Tab.
    const TCase cases[] = {
        {&window(), "LinkLabel1", true}, {&window(), "LinkLabel2", true}, {&window(), "LinkLabel3", true},
        {&window(), "LinkLabel4", true}, {&window(), "LinkLabel5", true}, {&window(), "LinkLabel6", true},
        {&window(), "ImageBanner", false}, {&about, "LinkLabelWww", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.link);
        auto* link = c.owner->findChild<TLinkLabel*>(c.link);
        ASSERT_TRUE(link);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(link);
        ASSERT_TRUE(iface);
        EXPECT_EQ(iface->role(), QAccessible::Link);
        EXPECT_FALSE(iface->text(QAccessible::Name).isEmpty());
        EXPECT_EQ(bool(link->focusPolicy() & Qt::TabFocus), c.focusable);
        // The spy counts from here: one click from the press action, then, for focusable links,
        // one each for Return and Space, 3 in all.
        QSignalSpy clicked(link, &TLinkLabel::clicked);
        ASSERT_TRUE(iface->actionInterface());
        EXPECT_TRUE(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(clicked.count(), 1);
        if (c.focusable) {
            QTest::keyClick(link, Qt::Key_Return);
            QTest::keyClick(link, Qt::Key_Space);
            EXPECT_EQ(clicked.count(), 3);
        }
    }
    // The press follows the link itself, not only the signal.
    window().ShowStartPage();
    // LinkLabel3's press is expected to lead to the serial print panel.
    Actions(window().findChild<TLinkLabel*>("LinkLabel3"))->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(page(), QLatin1String("PWydrukSeryjny"));
}

TEST_F(AccessibilityTest, SplashGoesOnEscOrAnyKey)
{
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_A, Qt::Key_Return}) {
        SCOPED_TRACE(int(key));
        // QPointer turns null when the splash is deleted, which lets the test see that the key
        // closed and deleted it.
        QPointer<TFormSplash> splash = new TFormSplash(nullptr);
        splash->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(splash));
        QTest::keyClick(splash, key);
        // Pending deferred deletions are delivered here, so any deleteLater() from the key handler
        // has taken effect before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(splash.isNull());
        // If the expectation failed, the splash still exists and is deleted here before the next
        // key. Otherwise data() is null and delete does nothing.
        delete splash.data();
    }
}

TEST_F(AccessibilityTest, CalculatorRecomputesForARuleOrTextSetThroughTheBus)
{
    TFormControlSum dialog;
    dialog.show();
    auto* edit = Child<QLineEdit>(&dialog, "EditLiczba");
    // The edit must offer an editable-text interface, because the first case inserts through it.
    QAccessibleInterface* editIface = QAccessible::queryAccessibleInterface(edit);
    ASSERT_TRUE(editIface && editIface->editableTextInterface());
    // Builds a step that toggles the named radio button through its accessible action.
    auto toggle = [](const char* radio) {
        return [radio](QWidget& d) {
            Actions(Child<QRadioButton>(&d, radio))->doAction(QAccessibleActionInterface::toggleAction());
        };
    };
    struct TCase
    {
        const char* step;
        std::function<void(QWidget&)> act;
        const char* number;
        const char* check;
    };
    // The cases run in order on one dialog. Text goes in through the bus, the rule is switched
    // twice, then the text is replaced through the bus and finally set directly. Each row gives
    // the digits expected in the edit and the check digit beside it.
    const TCase cases[] = {
        {"tekst wstawiony", [&](QWidget&) { editIface->editableTextInterface()->insertText(0, QStringLiteral("0712345678900000015")); },
         "0712345678900000015", "4"},
        {"reguła 2007", toggle("RadioButton2007"), "0712345678900000015", "2"},
        {"reguła 2012", toggle("RadioButton2012"), "0712345678900000015", "4"},
        // Whatever is not a digit goes, as when typed.
        {"tekst zastąpiony", [&](QWidget&) { editIface->setText(QAccessible::Value, QStringLiteral("01-1230 4500a00000001238")); },
         "011230450000000001238", "2"},
        {"tekst ustawiony", [&](QWidget&) { edit->setText(QStringLiteral("0712345678900000015")); }, "0712345678900000015", "4"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.step);
        c.act(dialog);
        // The edit keeps digits only: "01-1230 4500a00000001238" loses '-', ' ' and 'a' and reads
        // "011230450000000001238". That case runs under the 2012 rule, the last one chosen.
        EXPECT_EQ(edit->text(), QLatin1String(c.number));
        EXPECT_EQ(Child<QLineEdit>(&dialog, "EditSumaKontrolna")->text(), QLatin1String(c.check));
        // The number with its check digit is the edit's digits followed by the check digit, e.g.
        // "0712345678900000015" and "4".
        EXPECT_EQ(dialog.NumberWithCheckDigit(), QLatin1String(c.number) + QLatin1String(c.check));
    }
}

TEST_F(AccessibilityTest, PreviewAndProgressDescriptionsFollowTheirContent)
{
    QWidget host;
    // Both widgets are children of one host window, which is shown and exposed before their
    // interfaces are queried.
    host.resize(400, 400);
    auto* preview = new TSVPreview(&host);
    auto* progress = new TPrintProgressPanel(&host);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QAccessibleInterface* previewIface = QAccessible::queryAccessibleInterface(preview);
    QAccessibleInterface* progressIface = QAccessible::queryAccessibleInterface(progress);
    ASSERT_TRUE(previewIface && progressIface);
    EXPECT_FALSE(previewIface->text(QAccessible::Name).isEmpty());
    EXPECT_EQ(progressIface->text(QAccessible::Name), QStringLiteral("postęp drukowania"));

    // Placement, paper and printable area are set once. The cases below then change only the
    // paper, the orientation and the count.
    preview->SetPlacement(5, 15, 300, 200);
    preview->SetPaperRect({0, 0, 210, 297});
    preview->SetPrintableRect({4, 4, 206, 293});
    struct TPreviewCase
    {
        int orientation;
        int count;
        TRectL paper;
        const char* description;
    };
    // Orientation 0 reads pionowo and 1 poziomo. A count of -1 yields as many forms as fit (2, 3
    // or 6 here), while 1 fixes a single form. A sheet of no standard size is named by its
    // millimetres.
    const TPreviewCase sheets[] = {
        {0, -1, {0, 0, 210, 297}, "Arkusz A4 pionowo, 2 × 1 druki, 2 na stronie"},
        {1, -1, {0, 0, 210, 297}, "Arkusz A4 poziomo, 3 × 1 druki, 3 na stronie"},
        {1, 1, {0, 0, 210, 297}, "Arkusz A4 poziomo, 1 × 1 druk, 1 na stronie"},
        {0, -1, {0, 0, 297, 420}, "Arkusz A3 pionowo, 3 × 2 druków, 6 na stronie"},
        {0, -1, {0, 0, 90, 200}, "Arkusz 90 × 200 mm pionowo, druk recepty nie mieści się na stronie"},
    };
    for (const TPreviewCase& c : sheets) {
        SCOPED_TRACE(c.description);
        preview->SetPaperRect(c.paper);
        preview->Sheet().SetOrientation(c.orientation);
        preview->Sheet().SetLiczbaRecept(c.count);
        // The description is read right after each change, with no pass of the event loop, so it
        // must already follow the sheet.
        EXPECT_EQ(previewIface->text(QAccessible::Description), QString::fromUtf8(c.description));
    }

    struct TProgressCase
    {
        int done;
        int total;
        const char* description;
    };
    const TProgressCase steps[] = {
        {3, 12, "Drukowanie: strona 3 z 12"}, {4, 12, "Drukowanie: strona 4 z 12"}, {0, 0, "brak wydruku"}};
    for (const TProgressCase& c : steps) {
        progress->setProgress(c.done, c.total);
        EXPECT_EQ(progressIface->text(QAccessible::Description), QString::fromUtf8(c.description));
    }
}

TEST_F(AccessibleMainWindowTest, SerialPreviewDescriptionFollowsThePanelsLayout)
{
    // Opened without a pool id, the preview must still have its name and a description starting
    // with the sheet.
    window().ShowSerialPanel();
    QAccessibleInterface* preview = QAccessible::queryAccessibleInterface(window().SerialPreview());
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->text(QAccessible::Name), QStringLiteral("podgląd rozmieszczenia druków recept na arkuszu papieru"));
    EXPECT_TRUE(preview->text(QAccessible::Description).startsWith(QStringLiteral("Arkusz ")));
    // The arrangement chosen by hand, through the bus: the description counts the forms.
    Actions(window().findChild<QCheckBox*>("CBRozmAuto"))->doAction(QAccessibleActionInterface::toggleAction());
    ASSERT_FALSE(window().findChild<QCheckBox*>("CBRozmAuto")->isChecked());
    auto* perPage = window().findChild<QSpinBox*>("EdRozmLiczba");
    for (const int count : {1, 2}) {
        perPage->setValue(count);
        // After each value, the description must end with that count per page, as in the
        // TSVPreview cases.
        EXPECT_TRUE(preview->text(QAccessible::Description).endsWith(QStringLiteral(", %1 na stronie").arg(count)))
            << preview->text(QAccessible::Description).toStdString();
    }
}
