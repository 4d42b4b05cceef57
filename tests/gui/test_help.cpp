// The help: the shipped pages and their links, the help window (contents, history, search, keys),
// help asked for while a modal dialog runs, and web and e-mail addresses that no program takes.
#include "UiTestSupport.h"

#include "gui/widgets/Ask.h"
#include "base/Paths.h"
#include "gui/widgets/TFormHelp.h"
#include "gui/widgets/svHelp.h"
#include "gui/widgets/svShellWidgets.h"
#include "support/TestSupport.h"
#include "gui/widgets/AskPresenter.h"

#include <QAccessible>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSet>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace
{
// The topics the program's windows open.
const int kOpenedTopics[] = {100, 201, 301, 302, 303, 304, 305, 30201, 30202};

// Reads the whole file as UTF-8. A file that cannot be opened gives an empty string, so the checks
// on it fail instead of stopping.
QString ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Swaps in a URL opener that records each URL and returns openerWorks, so tests see what would be
// opened and can act as if no program takes it.
class HelpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetUrlOpener([this](const QUrl& url) {
            opened << url;
            return openerWorks;
        });
    }
    // Deletes the help window so the next test starts without one, then puts back an opener that
    // reports success. Deleting a null pointer does nothing.
    void TearDown() override
    {
        StopModalWatchers();
        delete HelpWindow();
        SetUrlOpener([](const QUrl&) { return true; });
    }
    // Shows the topic and returns the help window once it is exposed, or null if none appeared.
    TFormHelp* Open(int topic)
    {
        ShowHelpTopic(topic);
        TFormHelp* help = HelpWindow();
        if (help) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(help));
        }
        return help;
    }
    QList<QUrl> opened;
    // Each test decides whether the recording opener reports success.
    bool openerWorks = true;
    AskRecorder boxes;
};

// Clicks a widget through its window, as the window system delivers a click: a window blocked by
// a modal dialog does not get it.
void ClickThroughWindow(QWidget* w)
{
    // A widget whose window has no native handle yet cannot be clicked this way, so the test
    // stops.
    QWindow* window = w->window()->windowHandle();
    ASSERT_TRUE(window);
    // The centre of the widget is mapped into its top-level window and clicked on the QWindow, so
    // the modal blocking of the window system applies.
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, w->mapTo(w->window(), w->rect().center()));
}
} // namespace

// Checks every listed topic has a file and every page is UTF-8 Polish without scripts, links to
// files and anchors that exist, and carries small pictures.
TEST(HelpPages, EveryPageIsPolishUtf8AndItsLinksAndPicturesArePresent)
{
    QSet<int> listed;
    for (const THelpTopic& topic : HelpTopics()) {
        listed << topic.number;
        EXPECT_FALSE(HelpTopicFile(topic.number).isEmpty()) << topic.number;
    }
    // Each topic that some window opens must be among the listed topics.
    for (int topic : kOpenedTopics)
        EXPECT_TRUE(listed.contains(topic)) << topic;

    const QDir dir(Paths::assetPath(QStringLiteral("help")));
    const QStringList pages = dir.entryList({QStringLiteral("*.html")}, QDir::Files);
    ASSERT_GE(pages.size(), int(std::size(kOpenedTopics)));
    // Captures the value of each href or src attribute; the anchor pattern captures each id or
    // name.
    const QRegularExpression reference(QStringLiteral(R"re((?:href|src)\s*=\s*"([^"]*)")re"));
    const QRegularExpression anchor(QStringLiteral(R"re((?:id|name)\s*=\s*"([^"]*)")re"));
    const QString contents = ReadFile(HelpTopicFile(100));
    int pictures = 0;
    for (const QString& page : pages) {
        SCOPED_TRACE(page.toStdString());
        const QString html = ReadFile(dir.filePath(page));
        EXPECT_TRUE(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));
        EXPECT_TRUE(html.contains(QStringLiteral("lang=\"pl\"")));
        EXPECT_FALSE(html.contains(QStringLiteral("<script"), Qt::CaseInsensitive));
        EXPECT_GT(html.size(), 1500);
        // The contents page reaches every page.
        EXPECT_TRUE(page == QStringLiteral("100.html") || contents.contains(QStringLiteral("href=\"%1\"").arg(page)));
        for (auto it = reference.globalMatch(html); it.hasNext();) {
            const QUrl target(it.next().captured(1));
            SCOPED_TRACE(target.toString().toStdString());
            // Outside links may only use https or mailto.
            if (!target.scheme().isEmpty()) {
                EXPECT_TRUE(target.scheme() == QLatin1String("https") || target.scheme() == QLatin1String("mailto"));
                continue;
            }
            // A link with only a fragment, such as "#x", points into the page itself.
            const QString file = target.path().isEmpty() ? dir.filePath(page) : dir.filePath(target.path());
            ASSERT_TRUE(QFileInfo(file).isFile());
            // Pictures must load, be at most 600 pixels wide and be smaller than 120 KiB.
            if (file.endsWith(QLatin1String(".png"))) {
                const QImage image(file);
                EXPECT_FALSE(image.isNull());
                EXPECT_LE(image.width(), 600);
                EXPECT_LT(QFileInfo(file).size(), 120 * 1024);
                ++pictures;
            }
            // The fragment must match an id or name attribute in the target file.
            if (target.hasFragment()) {
                QStringList anchors;
                for (auto a = anchor.globalMatch(ReadFile(file)); a.hasNext();)
                    anchors << a.next().captured(1);
                EXPECT_TRUE(anchors.contains(target.fragment()));
            }
        }
    }
    EXPECT_GT(pictures, 0);
}

TEST_F(HelpTest, OpensAtATopicFollowsLinksAndGoesBackAndForward)
{
    TFormHelp* help = Open(302);
    ASSERT_TRUE(help);
    EXPECT_EQ(help->objectName(), QStringLiteral("FormHelp"));
    EXPECT_EQ(help->windowTitle(), QStringLiteral("Solvira - pomoc"));
    EXPECT_FALSE(help->isModal());
    EXPECT_EQ(help->Topic(), 302);
    auto* browser = Child<QTextBrowser>(help, "HelpBrowser");
    auto* contents = Child<QListWidget>(help, "HelpContents");
    auto* back = Child<QPushButton>(help, "BtnWstecz");
    auto* forward = Child<QPushButton>(help, "BtnDalej");
    ASSERT_TRUE(browser && contents && back && forward);
    EXPECT_FALSE(browser->toPlainText().isEmpty());
    EXPECT_EQ(contents->count(), HelpTopics().size());
    EXPECT_EQ(contents->currentItem()->data(Qt::UserRole).toInt(), 302);
    // Back is off on the first page shown.
    EXPECT_FALSE(back->isEnabled());

    // The first link of the page, reached with Tab and opened with Enter, stays in the window.
    FocusOn(browser);
    // Tab moves to the first link, and its target is read from the char format under the text
    // cursor.
    QTest::keyClick(browser, Qt::Key_Tab);
    const QString link = browser->textCursor().charFormat().anchorHref();
    ASSERT_FALSE(link.isEmpty());
    QTest::keyClick(browser, Qt::Key_Return);
    // The topic number is the file's base name: a link to 303.html gives 303.
    const int linked = QFileInfo(QUrl(link).path()).completeBaseName().toInt();
    EXPECT_EQ(help->Topic(), linked);
    EXPECT_NE(linked, 302);
    EXPECT_EQ(contents->currentItem()->data(Qt::UserRole).toInt(), linked);
    // Links between help pages stay in the window and never reach the opener.
    EXPECT_TRUE(opened.isEmpty());

    ASSERT_TRUE(back->isEnabled());
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(help->Topic(), 302);
    ASSERT_TRUE(forward->isEnabled());
    QTest::mouseClick(forward, Qt::LeftButton);
    EXPECT_EQ(help->Topic(), linked);
    QTest::mouseClick(Child<QPushButton>(help, "BtnSpisTresci"), Qt::LeftButton);
    EXPECT_EQ(help->Topic(), 100);

    // Choosing in the contents list opens the topic; the list follows the page.
    for (int row = 0; row < contents->count(); ++row) {
        contents->setCurrentRow(row);
        EXPECT_EQ(help->Topic(), contents->item(row)->data(Qt::UserRole).toInt());
        EXPECT_TRUE(contents->item(row)->isSelected());
    }

    // Web and e-mail links of a page go to their programs; the page stays.
    const int before = help->Topic();
    // The signal is emitted directly, so no such link has to be found on the page.
    emit browser->anchorClicked(QUrl(QStringLiteral("https://solvira.pl/")));
    emit browser->anchorClicked(QUrl(QStringLiteral("mailto:kontakt@solvira.pl")));
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.at(0), QUrl(QStringLiteral("https://solvira.pl/")));
    EXPECT_EQ(opened.at(1).scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(help->Topic(), before);
}

TEST_F(HelpTest, OneWindowReusedAtItsPlaceAndClosedWithEsc)
{
    TFormHelp* help = Open(301);
    ASSERT_TRUE(help);
    // Within the screen with its frame.
    const QSize frame = help->frameGeometry().size() - help->size();
    // The size may be applied after showing, so this waits up to 2000 ms.
    WaitUntil([&] { return help->size() == QSize(820, 600).boundedTo(help->screen()->availableGeometry().size() - frame); }, 2000);
    EXPECT_EQ(help->size(), QSize(820, 600).boundedTo(help->screen()->availableGeometry().size() - frame));
    // Made smaller and moved by the user, it comes back there.
    help->resize(500, 350);
    help->move(help->pos() + QPoint(30, 20));
    const QPoint place = help->pos();
    // Esc only hides the window: Open returns the same object, at the place the user left it.
    QTest::keyClick(Child<QTextBrowser>(help, "HelpBrowser"), Qt::Key_Escape);
    EXPECT_FALSE(help->isVisible());
    EXPECT_EQ(Open(303), help);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->Topic(), 303);
    EXPECT_EQ(help->pos(), place);
    // Gone with its owner, the next window opens at the same place.
    delete help;
    TFormHelp* again = Open(304);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->pos(), place);
}

TEST_F(HelpTest, SearchFindsGoesRoundAndSaysWhenNothingMatches)
{
    TFormHelp* help = Open(301);
    ASSERT_TRUE(help);
    auto* browser = Child<QTextBrowser>(help, "HelpBrowser");
    auto* find = Child<QLineEdit>(help, "HelpFind");
    auto* note = Child<QLabel>(help, "LabelNieZnaleziono");
    ASSERT_TRUE(browser && find && note);
    EXPECT_EQ(Child<QLabel>(help, "LabelSzukaj")->buddy(), find);

    const QString page = browser->toPlainText();
    const QString word = QStringLiteral("pul");
    // At least three matches are needed for a first, second and third place that differ.
    const int count = int(page.count(word, Qt::CaseInsensitive));
    ASSERT_GE(count, 3);
    FocusOn(find);
    TypeText(find, word);
    // Typing finds the first place; Enter and F3 go on, Shift+Enter goes back.
    auto at = [&] { return browser->textCursor().selectionStart(); };
    EXPECT_EQ(browser->textCursor().selectedText().toLower(), word);
    const int first = at();
    // Selection positions count in the page's plain text, so the first hit equals the first
    // case-insensitive index.
    EXPECT_EQ(first, int(page.indexOf(word, 0, Qt::CaseInsensitive)));
    QTest::keyClick(find, Qt::Key_Return);
    const int second = at();
    EXPECT_GT(second, first);
    QTest::keyClick(find, Qt::Key_F3);
    EXPECT_GT(at(), second);
    // Shift+Enter and the previous button each step back one place.
    QTest::keyClick(find, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(at(), second);
    QTest::mouseClick(Child<QPushButton>(help, "BtnPoprzedni"), Qt::LeftButton);
    EXPECT_EQ(at(), first);
    // Before the first place comes the last one, after the last the first.
    EXPECT_TRUE(help->FindPrevious());
    EXPECT_EQ(at(), int(page.lastIndexOf(word, -1, Qt::CaseInsensitive)));
    EXPECT_TRUE(help->FindNext());
    EXPECT_EQ(at(), first);
    EXPECT_FALSE(note->isVisible());

    find->clear();
    // A word that matches nothing shows the note, makes FindNext return false and clears the
    // selection.
    TypeText(find, QStringLiteral("żółwiąteczko"));
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), QStringLiteral("nie znaleziono"));
    EXPECT_FALSE(help->FindNext());
    EXPECT_TRUE(browser->textCursor().selectedText().isEmpty());
    // A letter less finds nothing either; a word of the page found again hides the note.
    find->clear();
    TypeText(find, QStringLiteral("Pula"));
    EXPECT_FALSE(note->isVisible());
    EXPECT_EQ(browser->textCursor().selectedText(), QStringLiteral("Pula"));
}

TEST_F(HelpTest, ControlsAreNamedAndMnemonicsUnique)
{
    TFormHelp* help = Open(100);
    ASSERT_TRUE(help);
    QSet<QChar> mnemonics;
    // Takes the character after an "&" as the mnemonic.
    const QRegularExpression mnemonic(QStringLiteral("&([^&])"));
    for (QWidget* w : help->findChildren<QWidget*>()) {
        QString text;
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            text = b->text();
        else if (auto* l = qobject_cast<QLabel*>(w))
            text = l->buddy() ? l->text() : QString();
        const auto m = mnemonic.match(text);
        if (m.hasMatch()) {
            // Lowercased, so one letter in either case counts once.
            const QChar key = m.captured(1).at(0).toLower();
            EXPECT_FALSE(mnemonics.contains(key)) << text.toStdString();
            mnemonics << key;
        }
        // Every visible control reached by Tab, apart from Qt's internal qt_ children, needs an
        // accessible name.
        if ((w->focusPolicy() & Qt::TabFocus) && !w->objectName().startsWith(QLatin1String("qt_"))
            && w->isVisibleTo(help)) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
            ASSERT_TRUE(a);
            EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << w->objectName().toStdString();
        }
    }
    // At least 7 distinct mnemonics must be found.
    EXPECT_GE(mnemonics.size(), 7);
}

TEST_F(HelpTest, HelpAskedForFromAModalDialogTakesInput)
{
    // A window of its own would be blocked by the dialog: this one shows the check notices that.
    QPushButton outsider(QStringLiteral("obok"));
    // Counts the clicks the blocked window gets.
    int outsiderClicks = 0;
    QObject::connect(&outsider, &QPushButton::clicked, [&] { ++outsiderClicks; });
    outsider.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&outsider));

    QDialog dialog;
    bool stepRan = false;
    OnModal([&](QWidget* modal) {
        stepRan = true;
        EXPECT_EQ(modal, &dialog);
        TFormHelp* help = Open(201);
        ASSERT_TRUE(help);
        // The help window is a child of the dialog but a window of its own, so the dialog's
        // modality does not block it.
        EXPECT_EQ(help->parentWidget(), &dialog);
        EXPECT_TRUE(help->isWindow());
        ClickThroughWindow(Child<QPushButton>(help, "BtnSpisTresci"));
        EXPECT_EQ(help->Topic(), 100);
        // The outsider gets no click, which shows these clicks respect modality; the contents
        // button working above therefore shows the help takes input.
        ClickThroughWindow(&outsider);
        EXPECT_EQ(outsiderClicks, 0);
        dialog.accept();
    });
    dialog.exec();
    EXPECT_TRUE(stepRan);
    // Outside the dialog the same window goes on serving.
    ShowHelpTopic(303);
    ASSERT_TRUE(HelpWindow());
    EXPECT_EQ(HelpWindow()->Topic(), 303);
    EXPECT_NE(HelpWindow()->parentWidget(), &dialog);
}

TEST_F(HelpTest, AnAddressNoProgramTakesIsShownForCopying)
{
    struct TCase
    {
        const char* url;
        bool works;
        const char* text; // empty: no box
        const char* address;
    };
    // A working opener shows no box. A failing one shows the message, a newline and the address,
    // and for mailto the address is given without its scheme.
    const TCase cases[] = {
        {"https://solvira.pl/firma", true, "", ""},
        {"mailto:kontakt@solvira.pl", true, "", ""},
        {"https://solvira.pl/firma", false, "Nie można otworzyć przeglądarki internetowej. Adres strony:",
         "https://solvira.pl/firma"},
        {"mailto:kontakt@solvira.pl", false, "Nie można otworzyć programu pocztowego. Adres e-mail:",
         "kontakt@solvira.pl"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.url);
        Ask::clearShown();
        openerWorks = c.works;
        // OpenShellUrl returns what the opener returned.
        EXPECT_EQ(OpenShellUrl(QUrl(QString::fromLatin1(c.url))), c.works);
        if (c.works) {
            EXPECT_TRUE(Ask::shown().isEmpty());
            continue;
        }
        ASSERT_EQ(Ask::shown().size(), 1);
        const AskBox box = Ask::shown().first();
        EXPECT_EQ(box.title, QStringLiteral("Solvira"));
        EXPECT_EQ(box.icon, AskIcon::Information);
        EXPECT_EQ(box.text, QString::fromUtf8(c.text) + QLatin1Char('\n') + QString::fromLatin1(c.address));
        EXPECT_EQ(box.address, QString::fromLatin1(c.address));
    }

    // The real box lets the address be selected and puts it on the clipboard.
    AskPresenter::install();
    openerWorks = false;
    QGuiApplication::clipboard()->clear();
    bool selectable = false;
    OnModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_TRUE(box);
        selectable = box->textInteractionFlags() & Qt::TextSelectableByMouse;
        // The copy button is found by its object name, and clicking it must put the bare address
        // on the clipboard.
        auto* copy = box->findChild<QPushButton*>(QStringLiteral("BtnKopiujAdres"));
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->text(), QStringLiteral("&Kopiuj adres"));
        copy->click();
    });
    OpenShellUrl(QUrl(QStringLiteral("mailto:kontakt@solvira.pl")));
    // The presenters are cleared before the checks, so a failing check does not leave the real
    // boxes installed.
    Ask::setPresenter({});
    Ask::setChoicePresenter({});
    EXPECT_TRUE(selectable);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kontakt@solvira.pl"));
}

TEST(Screenshots, HelpWindow)
{
    // Runs only when SOLVIRA_SHOTS names an output folder, and saves help-<topic>.png there for
    // each topic.
    const QString out = qEnvironmentVariable("SOLVIRA_SHOTS");
    if (out.isEmpty())
        GTEST_SKIP() << "SOLVIRA_SHOTS not set";
    for (int topic : {100, 301, 302}) {
        ShowHelpTopic(topic);
        ASSERT_TRUE(HelpWindow());
        // Waits 50 ms so the page is drawn before the grab.
        QTest::qWait(50);
        HelpWindow()->grab().save(out + QStringLiteral("/help-%1.png").arg(topic));
    }
    // The help window is deleted, so no window is left over after the screenshots.
    delete HelpWindow();
}
