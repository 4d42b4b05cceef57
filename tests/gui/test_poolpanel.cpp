// The pool panel and its dialogs driven through their widgets on a real store: adding by hand,
// properties, blocking and the list of blocks, deleting, serial printing, and XMZ import.
#include "UiTestSupport.h"

#include "../import/XmzFixture.h"
#include "model/svNumbers.h"
#include "store/svDB.h"
#include "store/svDBPula.h"
#include "store/svSchema.h"
#include "support/TestSupport.h"
#include "gui/widgets/FilePicker.h"
#include "gui/pools/TFormAddPool.h"
#include "gui/pools/TFormImportXMLTree.h"
#include "gui/pools/TFormPulaBlokada.h"
#include "gui/pools/TFormPulaImportXML.h"
#include "gui/pools/TFormPulaListaBlokad.h"
#include "gui/pools/TFormPulaWlasciwosci.h"
#include "gui/pools/TPanelPule.h"
#include "gui/widgets/TSerialEdit.h"
#include "base/svGlobals.h"
#include "gui/app/TFormMain.h"
#include "gui/widgets/svShellWidgets.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <QAccessible>
#include <QFile>

#include <gtest/gtest.h>

namespace
{
// Pools are built on this 20-character number with NumberWithSerial, and typing its first 19
// characters into the add dialog is expected to complete to exactly this value.
const QString k20 = QStringLiteral("07123456789000000152");   // kind 1, serial 1
// Second template, 22 characters long, for pools that must sit beside the k20 pools without
// overlapping them.
const QString k22 = QStringLiteral("0112304500000000012382"); // kind 5, serial 123

// Reads a dialog's line edit by object name, because the assertions compare edit contents field by
// field.
QString text(QWidget* parent, const char* name)
{
    return Child<QLineEdit>(parent, name)->text();
}

// Each test gets a new store in a temporary folder and a shown pool panel that has already been
// filled from that store.
class PoolPanelTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no test ever works against a store
    // that failed to open.
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(Schema::OpenStore(folder.path(), &error)) << qPrintable(error);
        // Empties the queue that the import tests fill with queueFileName, so each test starts
        // with no file name pending.
        FilePicker::clearQueue();
        panel = std::make_unique<TPanelPule>();
        panel->resize(700, 400);
        panel->show();
        // Fills the list after show so every test starts with rows matching the store but with no
        // current row.
        panel->FillPoolView();
    }
    // Watchers stop first so no pending modal callback touches the panel as it goes; the panel
    // goes before the shared tables and the store it reads are released.
    void TearDown() override
    {
        StopModalWatchers();
        panel.reset();
        FreeSharedTables();
        Db::Close();
    }
    // Looked up on each call rather than cached, so the helpers still work after FillPoolView
    // rebuilds the rows.
    QTreeWidget* list() const { return Child<QTreeWidget>(panel.get(), "LVPula"); }
    // findChild returns nullptr when no action has that object name.
    QAction* action(const char* name) const { return panel->findChild<QAction*>(QString::fromLatin1(name)); }
    // Collects every column of top-level row i: column 0 is the first number, 1 the last, and 3
    // the size, followed by "/blocked" when the pool has blocks (1000 with blocks 10..19 and
    // 100..114 reads "1000/25").
    QStringList row(int i) const
    {
        QStringList cells;
        for (int c = 0; c < list()->columnCount(); ++c)
            cells << list()->topLevelItem(i)->text(c);
        return cells;
    }
    // Setting the current item is what enables the row actions, as the deleting test shows; the
    // panel's actions work on the current row.
    void select(int i) { list()->setCurrentItem(list()->topLevelItem(i)); }
    // EXPECT rather than ASSERT because the helper returns a value; if storing fails, a default
    // TPulaData comes back so the test goes on and fails at its own checks.
    TPulaData addPool(qint64 first, qint64 last, const QString& t = k20)
    {
        const auto pool = AddPool(NumberWithSerial(t, first), NumberWithSerial(t, last));
        EXPECT_TRUE(pool);
        return pool.value_or(TPulaData());
    }
    // Reloads from the store and makes row 0 current, because the row actions need a current row.
    void refill()
    {
        panel->FillPoolView();
        select(0);
    }
    // Each modal callback ends with this so exec returns even when the clicked button refused to
    // close the dialog, which would otherwise hang the test.
    static void closeIfOpen(QDialog* d)
    {
        if (d->isVisible())
            d->reject();
    }
    // Formats the last recorded box as "title: text", which is how the expected strings are
    // written (e.g. "Uwaga: " followed by the message); it is empty when no box was recorded.
    QString lastBox() const { return Ask::shown().isEmpty() ? QString() : Ask::shown().last().title + ": " + Ask::shown().last().text; }

    TempDataFolder folder{true};
    AskRecorder boxes;
    std::unique_ptr<TPanelPule> panel;
};

// Checks that the check digit is completed both when focus leaves the start edit and when Enter is
// pressed in the end edit.
TEST_F(PoolPanelTest, AddingByHandCompletesCheckDigitsOnLeavingAndOnEnter)
{
    // Registered before the action fires, because trigger blocks inside the dialog's exec until
    // the callback closes it.
    OnModalOf<TFormAddPool>([](TFormAddPool* d) {
        auto* start = Child<QLineEdit>(d, "EdStarting");
        auto* end = Child<QLineEdit>(d, "EdEnding");
        FocusOn(start);
        QTest::keyClicks(start, QStringLiteral("0712345678900000015"));
        // Leaving the edit is what triggers completion; until then the edit holds the 19 typed
        // characters.
        TabAway(start);
        EXPECT_EQ(start->text(), k20);
        // The label counts the completed characters (20), and the serial label reads 1.
        EXPECT_EQ(Child<QLabel>(d, "LabelStartChars")->text(), QStringLiteral("20"));
        EXPECT_EQ(Child<QLabel>(d, "LabelStartExtractNum")->text(), QStringLiteral("1"));
        // Enter on the default button leaves no edit: OK completes the number itself.
        FocusOn(end);
        QTest::keyClicks(end, QStringLiteral("0712345678900000035"));
        QTest::keyClick(end, Qt::Key_Return);
        // Runs only if OK refused the pool and left the dialog open.
        closeIfOpen(d);
    });
    action("APulaDodajRecznie")->trigger();
    ASSERT_EQ(list()->topLevelItemCount(), 1);
    // The end column must be the typed characters plus the digit that AppendCheckDigit computes,
    // which proves OK completed the end edit.
    EXPECT_EQ(row(0).mid(0, 2), QStringList({k20, AppendCheckDigit(QStringLiteral("0712345678900000035"))}));
    // Column 3 is the size (3) and column 4 reads 0 for a pool with no blocks.
    EXPECT_EQ(row(0).mid(3), QStringList({"3", "0"}));
    // A valid pool produces no message box; if one appears, its text is printed with the failure.
    EXPECT_TRUE(Ask::shown().isEmpty()) << qPrintable(lastBox());
    // The pool reached the store and not only the list.
    EXPECT_EQ(ListPools(false)->size(), 1);
}

// The second tab builds both numbers from a prefix and serial fields; the first tab handles
// pasting and entering the end edit. Everything is cancelled at the end, so nothing is stored.
TEST_F(PoolPanelTest, NewPoolPrefixTabPasteAndEnteringTheEndingEdit)
{
    OnModalOf<TFormAddPool>([](TFormAddPool* d) {
        auto* start = Child<QLineEdit>(d, "EdStarting");
        auto* end = Child<QLineEdit>(d, "EdEnding");
        // Tab 1 holds the prefix and serial fields that write into the edits on tab 0.
        Child<QTabWidget>(d, "PageControl")->setCurrentIndex(1);
        struct Field
        {
            const char* name;
            const char* typed;
        };
        // Each field is typed and then left in turn, because leaving a field is what rebuilds the
        // numbers. Prefix "0112304500000" (13) plus "00001238" (8) makes 21 digits; with its check
        // digit that is k22.
        for (const Field f : {Field{"EdPrefix", "0112304500000"}, Field{"EdPoczatek", "00001238"}, Field{"EdKoniec", "00001308"}}) {
            FocusOn(Child<QLineEdit>(d, f.name));
            QTest::keyClicks(Child<QLineEdit>(d, f.name), QString::fromLatin1(f.typed));
            TabAway(Child<QLineEdit>(d, f.name));
        }
        EXPECT_EQ(start->text(), k22);
        EXPECT_EQ(end->text(), AppendCheckDigit(QStringLiteral("011230450000000001308")));
        EXPECT_EQ(text(d, "EdLiczba"), QStringLiteral("8"));
        // The kind and region fields are filled in once the numbers are complete.
        EXPECT_EQ(text(d, "EditRodzaj"), QStringLiteral("5 - Numer 2012-01-04"));
        EXPECT_EQ(text(d, "EditNfz"), QStringLiteral("12 Śląski"));
        // Leaving an emptied field leaves tab 1 as it is.
        Child<QLineEdit>(d, "EdPoczatek")->clear();
        TabAway(Child<QLineEdit>(d, "EdPoczatek"));
        EXPECT_EQ(start->text(), k22);
        // 13 + 6 digits: 19 digits and the check digit.
        Child<QLineEdit>(d, "EdPrefix")->setText(QStringLiteral("0712345678900"));
        Child<QLineEdit>(d, "EdPoczatek")->setText(QStringLiteral("000015"));
        TabAway(Child<QLineEdit>(d, "EdPoczatek"));
        EXPECT_EQ(start->text(), k20);

        Child<QTabWidget>(d, "PageControl")->setCurrentIndex(0);
        // A pasted number loses its blanks and separators.
        start->clear();
        QGuiApplication::clipboard()->setText(QStringLiteral("0112 3045-0000 0000 0123 82"));
        FocusOn(start);
        start->paste();
        EXPECT_EQ(start->text(), k22);
        // Entering the empty ending edit copies the number, all of it selected: a whole number typed replaces it.
        end->clear();
        FocusOn(end);
        // The copy and the selection may come after the focus change has been processed, so the
        // test waits up to 2000 ms before the plain assertions report.
        WaitUntil([&] { return end->text() == k22 && end->selectedText() == k22; }, 2000);
        EXPECT_EQ(end->text(), k22);
        EXPECT_EQ(end->selectedText(), k22);
        // Rejecting leaves both the list and the store empty, as the two checks below confirm.
        d->reject();
    });
    action("APulaDodajRecznie")->trigger();
    EXPECT_EQ(list()->topLevelItemCount(), 0);
    EXPECT_TRUE(ListPools(false)->isEmpty());
}

// Each refused case is tried in the same open dialog. The box recorded for each is compared after
// the dialog returns.
TEST_F(PoolPanelTest, NewPoolRefusalsKeepTheDialogOpen)
{
    // Pool 1..100 on k20 is what the first case overlaps.
    addPool(1, 100);
    panel->FillPoolView();
    struct Case
    {
        QString first, last, box;
    };
    // Three cases: 50..150 overlaps the pool; the second start is k20 with its last digit changed,
    // so its check digit is wrong; and 300..200 has the start above the end.
    const QList<Case> cases = {
        {NumberWithSerial(k20, 50), NumberWithSerial(k20, 150), QStringLiteral("Uwaga: ") + kPoolOverlapMessage},
        {QStringLiteral("07123456789000000153"), NumberWithSerial(k20, 300),
         QStringLiteral("Błąd: nieprawidłowy numer; zła cyfra kontrolna w numerze początkowym")},
        {NumberWithSerial(k20, 300), NumberWithSerial(k20, 200), QStringLiteral("Błąd: numer początkowy jest większy niż końcowy")},
    };
    QStringList seen;
    OnModalOf<TFormAddPool>([&](TFormAddPool* d) {
        for (const Case& c : cases) {
            Child<QLineEdit>(d, "EdStarting")->setText(c.first);
            Child<QLineEdit>(d, "EdEnding")->setText(c.last);
            // After a refusal the dialog must stay visible, since the next case reuses it.
            Click(d, "BOk");
            // Recorded here and compared after exec returns; seen.value(i) yields an empty string
            // when a box is missing, so a missing box fails instead of crashing.
            seen << lastBox();
            EXPECT_TRUE(d->isVisible()) << qPrintable(c.box);
        }
        Click(d, "BAnuluj");
        closeIfOpen(d);
    });
    action("APulaDodajRecznie")->trigger();
    for (int i = 0; i < cases.size(); ++i)
        EXPECT_EQ(seen.value(i), cases.at(i).box);
    // Only the pool from the start of the test is listed; no refused case added a row.
    EXPECT_EQ(list()->topLevelItemCount(), 1);
}

// The properties dialog shows usage figures. Unticking Active removes the row only while the
// only-active filter is on.
TEST_F(PoolPanelTest, PropertiesShowUseAndDeactivatingWithTheFilterOnRemovesTheRow)
{
    TPulaData pool = addPool(1, 1000);
    ASSERT_TRUE(AddBlock(pool, 10, 19));
    ASSERT_TRUE(AddBlock(pool, 100, 114));
    // Writes the last printed number straight into the pool's table row, setting it to serial 12.
    ASSERT_TRUE(Db::Exec(QStringLiteral("UPDATE data_101 SET lastprinted = ? WHERE id = ?"),
                         {NumberWithSerial(k20, 12), pool.Id}));
    // The k22 template keeps this pool clear of the k20 pool 1..1000.
    TPulaData fresh = addPool(1, 50, k22);
    refill();
    // 10 blocked (10..19) plus 15 blocked (100..114) gives 25 after the slash.
    EXPECT_EQ(row(0).at(3), QStringLiteral("1000/25"));
    EXPECT_EQ(row(1).at(3), QStringLiteral("50"));
    OnModalOf<TFormPulaWlasciwosci>([](TFormPulaWlasciwosci* d) {
        EXPECT_EQ(text(d, "EdLiczba"), QStringLiteral("1000"));
        EXPECT_EQ(text(d, "EdRestricted"), QStringLiteral("25"));
        EXPECT_EQ(text(d, "EdSingleUsed"), QStringLiteral("9")); // 12 used, 3 of them blocked
        // 1000 minus 25 blocked minus 9 used gives 966.
        EXPECT_EQ(text(d, "EdSingleLeft"), QStringLiteral("966"));
        // A real mouse click on the checkbox; the second half of the test uses setChecked, so both
        // paths are covered.
        QTest::mouseClick(Child<QCheckBox>(d, "CBActive"), Qt::LeftButton, {}, Child<QCheckBox>(d, "CBActive")->rect().center());
        Click(d, "BPowrot");
        closeIfOpen(d);
    });
    action("APulaWlasciwosci")->trigger();
    // The filter is still on here, so the deactivated pool drops out and only the k22 pool is
    // left.
    ASSERT_EQ(list()->topLevelItemCount(), 1);
    EXPECT_EQ(row(0).at(0), fresh.Start);
    EXPECT_FALSE(FindPoolById(pool.Id)->Active);
    // Deactivating leaves the last printed number as it was.
    EXPECT_EQ(FindPoolById(pool.Id)->LastPrinted, NumberWithSerial(k20, 12)); // untouched

    // Nothing printed: 0 and the size less the blocked; with the filter off the row stays.
    panel->SetOnlyActive(false);
    // With the filter off both pools are listed again; row 1 is the k22 pool.
    select(1);
    OnModalOf<TFormPulaWlasciwosci>([](TFormPulaWlasciwosci* d) {
        EXPECT_EQ(text(d, "EdSingleUsed"), QStringLiteral("0"));
        // 50 minus 0 blocked minus 0 used gives 50.
        EXPECT_EQ(text(d, "EdSingleLeft"), QStringLiteral("50"));
        Child<QCheckBox>(d, "CBActive")->setChecked(false);
        Click(d, "BPowrot");
        closeIfOpen(d);
    });
    action("APulaWlasciwosci")->trigger();
    // With the filter off, deactivating keeps the row, so both rows stay.
    EXPECT_EQ(list()->topLevelItemCount(), 2);
    EXPECT_FALSE(FindPoolById(fresh.Id)->Active);
}

// Covers blocking through typed serials, the count in the dialog, the refusal boxes in order, and
// the row refresh after Cancel.
TEST_F(PoolPanelTest, BlockingShowsTheCountRefusesBadRangesAndCancelRefreshesTheRow)
{
    addPool(1, 1000);
    refill();
    // Opens the block dialog for the current row, types both serials and confirms with OK.
    auto block = [&](const char* from, const char* to) {
        OnModalOf<TFormPulaBlokada>([from, to](TFormPulaBlokada* d) {
            EXPECT_EQ(text(d, "EdNum"), QStringLiteral("????"));
            for (const auto& [name, typed] : {std::pair{"CBStart", from}, std::pair{"CBEnd", to}}) {
                auto* edit = Child<TSerialEdit>(d, name);
                FocusOn(edit);
                QTest::keyClicks(edit, QString::fromLatin1(typed));
            }
            Click(d, "BOk");
            closeIfOpen(d);
        });
        action("APulaZablokuj")->trigger();
    };
    block("10", "19");
    // Serials 10..19 inclusive are 10 numbers.
    EXPECT_EQ(row(0).at(3), QStringLiteral("1000/10"));
    block("100", "114");
    // 10 plus 15 (100..114) gives 25.
    EXPECT_EQ(row(0).at(3), QStringLiteral("1000/25"));
    EXPECT_TRUE(Ask::shown().isEmpty()) << qPrintable(lastBox());

    QStringList seen;
    OnModalOf<TFormPulaBlokada>([&](TFormPulaBlokada* d) {
        auto* start = Child<TSerialEdit>(d, "CBStart");
        auto* end = Child<TSerialEdit>(d, "CBEnd");
        // The pool field reads "first - last  (size)" with two spaces before the size.
        EXPECT_EQ(text(d, "EdPula"), NumberWithSerial(k20, 1) + " - " + NumberWithSerial(k20, 1000) + "  (1000)");
        Click(d, "BOk"); // nothing chosen
        seen << lastBox();
        FocusOn(start);
        QTest::keyClicks(start, QStringLiteral("100")); // a serial past the pool's end: see PoolDialogsTest
        EXPECT_EQ(start->value(), 100);
        // Up steps the value from 100 to 101; the inner edit shows it padded to four digits.
        QTest::keyClick(start, Qt::Key_Up);
        EXPECT_EQ(start->findChild<QLineEdit*>()->text(), QStringLiteral("0101"));
        end->setValue(50);
        EXPECT_EQ(text(d, "EdNum"), QStringLiteral("????"));
        FocusOn(end);
        FocusOn(start); // leaving a field with first above last warns
        // Leaving the field gives a box titled "Ostrzeżenie", while OK with the same order gives
        // "Uwaga"; the expected list below keeps both.
        seen << lastBox();
        Click(d, "BOk"); // first above last
        seen << lastBox();
        start->setValue(15);
        end->setValue(20);
        // Serials 15..20 inclusive are 6 numbers.
        EXPECT_EQ(text(d, "EdNum"), QStringLiteral("6"));
        Click(d, "BOk"); // meets the block 10..19
        seen << lastBox();
        // The refused overlap keeps the dialog open.
        EXPECT_TRUE(d->isVisible());
        Click(d, "BAnuluj");
        closeIfOpen(d);
    });
    // Behind the dialog's back another process blocks more: the refreshed row shows it.
    TPulaData stored = *FindPoolById(list()->topLevelItem(0)->data(0, Qt::UserRole).value<TPulaData>().Id);
    // Serials 500..504 add 5, so after Cancel the row should read 25 + 5 = 30.
    ASSERT_TRUE(AddBlock(stored, 500, 504));
    // The callback registered above runs only now, when this trigger opens the dialog.
    action("APulaZablokuj")->trigger();
    EXPECT_EQ(seen, QStringList({QStringLiteral("Uwaga: ") + kBlockNothingChosenMessage,
                                 QStringLiteral("Ostrzeżenie: ") + kBlockOrderMessage, QStringLiteral("Uwaga: ") + kBlockOrderMessage,
                                 QStringLiteral("Uwaga: ") + kBlockOverlapMessage}));
    EXPECT_EQ(row(0).at(3), QStringLiteral("1000/30"));
    // Two earlier blocks plus 500..504; the refused 15..20 added none.
    EXPECT_EQ(ListBlocks(stored.Id)->size(), 3);
}

// Deleting the second row of the list of blocks must remove that block and leave the first. Both
// the properties dialog and the panel row then show the lower count.
TEST_F(PoolPanelTest, TheListOfBlocksDeletesExactlyTheChosenBlock)
{
    TPulaData pool = addPool(1, 1000);
    ASSERT_TRUE(AddBlock(pool, 10, 19));
    ASSERT_TRUE(AddBlock(pool, 100, 114));
    refill();
    QStringList firstRow;
    QString restrictedAfter;
    OnModalOf<TFormPulaWlasciwosci>([&](TFormPulaWlasciwosci* d) {
        // Registered inside the properties callback, before AListaBlokad opens the list modally.
        OnModalOf<TFormPulaListaBlokad>([&](TFormPulaListaBlokad* l) {
            auto* lv = Child<QTreeWidget>(l, "LV");
            EXPECT_EQ(lv->topLevelItemCount(), 2);
            auto* del = l->findChild<QAction*>(QStringLiteral("AUsun"));
            // Delete stays disabled until a block is made current.
            EXPECT_FALSE(del->isEnabled());
            // The first three columns of row 0 are start, end and count: 10, 19, 10.
            for (int c = 0; c < 3; ++c)
                firstRow << lv->topLevelItem(0)->text(c);
            // Row 1 is the block 100..114.
            lv->setCurrentItem(lv->topLevelItem(1));
            EXPECT_TRUE(del->isEnabled());
            del->trigger();
            EXPECT_EQ(lv->topLevelItemCount(), 1);
            Click(l, "PicBtn1");
            closeIfOpen(l);
        });
        d->findChild<QAction*>(QStringLiteral("AListaBlokad"))->trigger();
        // Read after the list closes: only the 10 numbers of 10..19 are still blocked.
        restrictedAfter = text(d, "EdRestricted");
        Click(d, "BPowrot");
        closeIfOpen(d);
    });
    action("APulaWlasciwosci")->trigger();
    EXPECT_EQ(firstRow, QStringList({"10", "19", "10"}));
    EXPECT_EQ(restrictedAfter, QStringLiteral("10"));
    EXPECT_EQ(row(0).at(3), QStringLiteral("1000/10"));
    const auto blocks = ListBlocks(pool.Id);
    ASSERT_EQ(blocks->size(), 1);
    // The block left starts at 10, so the chosen block was deleted and not the first one.
    EXPECT_EQ(blocks->first().Start, 10);
}

TEST_F(PoolPanelTest, DeletingAsksAndNoSelectionDisablesTheRowActions)
{
    addPool(1, 100);
    addPool(1, 10, k22);
    panel->FillPoolView();
    // Right after a fill no row is current, so every row action is disabled.
    for (const char* name : {"APulaWlasciwosci", "APulaUsun", "APulaZablokuj", "APulaWydruk"})
        EXPECT_FALSE(action(name)->isEnabled()) << name;
    Click(panel.get(), "BPulaUsun");
    // With no current row, the delete button asks nothing.
    EXPECT_TRUE(Ask::shown().isEmpty());
    select(0);
    for (const char* name : {"APulaWlasciwosci", "APulaUsun", "APulaZablokuj", "APulaWydruk"})
        EXPECT_TRUE(action(name)->isEnabled()) << name;
    // The first question is answered No, so the pool stays.
    Ask::queueAnswer(AskAnswer::No);
    Click(panel.get(), "BPulaUsun");
    EXPECT_EQ(lastBox(), QStringLiteral("Pytanie: Czy na pewno chcesz usunąć pulę?"));
    EXPECT_EQ(list()->topLevelItemCount(), 2);
    Click(panel.get(), "BPulaUsun"); // Yes
    EXPECT_EQ(list()->topLevelItemCount(), 1);
    EXPECT_EQ(ListPools(false)->size(), 1);
    // The pool left is the k22 one, so the k20 pool was row 0.
    EXPECT_EQ(row(0).at(0), NumberWithSerial(k22, 1));
    // The same pool stays selected after a refill.
    select(0);
    panel->FillPoolView();
    // The refill keeps the current pool selected, so the row actions stay enabled.
    ASSERT_FALSE(list()->selectedItems().isEmpty());
    EXPECT_TRUE(action("APulaUsun")->isEnabled());
}

// Of three pools, only the active one that is not used up sends serialPrintRequested.
TEST_F(PoolPanelTest, SerialPrintingOnlyForAnActivePoolThatIsNotUsedUp)
{
    const TPulaData active = addPool(1, 100);
    const TPulaData inactive = addPool(1, 10, k22);
    // Serials 200..210 on k20 lie clear of 1..100.
    const TPulaData usedUp = addPool(200, 210);
    ASSERT_TRUE(SetPoolActive(inactive.Id, false));
    // Copies the pool's own end column into lastprinted, so the pool counts as fully used.
    ASSERT_TRUE(Db::Exec(QStringLiteral("UPDATE data_101 SET lastprinted = [end] WHERE id = ?"), {usedUp.Id}));
    // Turning the filter off lists the inactive pool, so all three rows can be selected.
    panel->SetOnlyActive(false);
    QList<qint32> requested;
    QObject::connect(panel.get(), &TPanelPule::serialPrintRequested, [&](qint32 id) { requested << id; });
    // Selects each row and clicks print; only one id may come out of the signal.
    for (int i = 0; i < 3; ++i) {
        select(i);
        Click(panel.get(), "BPulaWydrukSer");
    }
    EXPECT_EQ(requested, QList<qint32>({active.Id}));
}

// An archive with two doctors of two runs each.
QString writeXmz(const QString& folder, const QString& name = QStringLiteral("pule.xmz"))
{
    // Builds count consecutive k22 numbers starting at serial from.
    auto run = [](int from, int count) {
        QStringList l;
        for (int i = 0; i < count; ++i)
            l << NumberWithSerial(k22, from + i);
        return l;
    };
    const QString path = folder + QLatin1Char('/') + name;
    // The first doctor gets runs 1..3 and 10..12, the second 100..101 and 200..203, all inside one
    // lekarze.xml entry.
    EXPECT_TRUE(WriteZip(path, {{"lekarze.xml", XmzDocument("S", {run(1, 3) + run(10, 3), run(100, 2) + run(200, 4)})}}));
    return path;
}

// Child i of the root item, which is the i-th doctor in the tree.
QTreeWidgetItem* doctorNode(TFormImportXMLTree* d, int i)
{
    return Child<QTreeWidget>(d, "VT")->topLevelItem(0)->child(i);
}

// The doctor tree is ticked and unticked, the preview marks the run that overlaps, its message is
// opened, and the final summary is checked.
TEST_F(PoolPanelTest, ImportTicksDoctorsMarksOverlapsAndSumsUp)
{
    // Serials 200..201 fall inside the second doctor's 200..203, so that run must be refused.
    addPool(200, 201, k22); // meets the second doctor's second run
    panel->FillPoolView();
    const QString path = writeXmz(folder.path());
    // The file picker hands back this path instead of asking the user.
    FilePicker::queueFileName(path);
    QList<int> statuses;
    OnModalOf<TFormImportXMLTree>([&](TFormImportXMLTree* d) {
        QTreeWidgetItem* root = Child<QTreeWidget>(d, "VT")->topLevelItem(0);
        EXPECT_EQ(root->childCount(), 2);
        EXPECT_EQ(doctorNode(d, 0)->childCount(), 2);
        // Unticking the first doctor unticks both runs and leaves the root partly ticked.
        doctorNode(d, 0)->setCheckState(0, Qt::Unchecked);
        EXPECT_EQ(doctorNode(d, 0)->child(1)->checkState(0), Qt::Unchecked);
        EXPECT_EQ(root->checkState(0), Qt::PartiallyChecked);
        // Double click toggles one run back on.
        QTreeWidgetItem* run = doctorNode(d, 0)->child(0);
        auto* vt = Child<QTreeWidget>(d, "VT");
        vt->scrollToItem(run);
        // Scrolling may finish after this call, so the test waits until the run's row is inside
        // the viewport before clicking.
        ASSERT_TRUE(QTest::qWaitFor([&] { return vt->viewport()->rect().contains(vt->visualItemRect(run).center()); }, 2000));
        const QPoint at = vt->visualItemRect(run).center();
        QTest::mouseClick(vt->viewport(), Qt::LeftButton, {}, at); // the press that the double click follows
        QTest::mouseDClick(vt->viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(run->checkState(0), Qt::Checked);
        // Registered before OK, which opens the preview of the ticked runs.
        OnModalOf<TFormPulaImportXML>([&](TFormPulaImportXML* imp) {
            for (const TPulaData& r : imp->Rows())
                statuses << r.Status;
            EXPECT_EQ(Child<QLineEdit>(imp, "EdPlik")->text(), QStringLiteral("pule.xmz"));
            auto* lv = Child<QTreeWidget>(imp, "LV");
            // Row 2 is the overlapping run; its message is the first box recorded.
            lv->setCurrentItem(lv->topLevelItem(2));
            imp->findChild<QAction*>(QStringLiteral("AKomunikat"))->trigger();
            Click(imp, "BImport");
            closeIfOpen(imp);
        });
        Click(d, "BOk");
    });
    action("APulaPobierzXMZ")->trigger();
    EXPECT_EQ(FilePicker::asked().last(), QStringLiteral("Wskaż plik z pulą numerów"));
    // Only the third row, the one that overlaps, is marked.
    EXPECT_EQ(statuses, QList<int>({0, 0, 1}));
    ASSERT_GE(Ask::shown().size(), 2);
    EXPECT_EQ(Ask::shown().at(0).title, QStringLiteral("Komunikat"));
    EXPECT_TRUE(Ask::shown().at(0).text.contains(QStringLiteral("nie zostanie zaimportowana")));
    // Two pools are stored, 3 + 2 = 5 numbers, and the skipped 200..203 is named with its size
    // (4). The lines are separated by "\r".
    EXPECT_EQ(lastBox(), QStringLiteral("Informacja: import został zakończony\rliczba zaimportowanych pul numeracyjnych: 2\r"
                                        "łączna liczba zaimportowanych recept: 5\r"
                                        "nie zaimportowano pul, które pokrywają się z innymi pulami:\r")
                             + NumberWithSerial(k22, 200) + " - " + NumberWithSerial(k22, 203) + "  (4)");
    // The earlier pool plus the 2 imported ones gives 3.
    EXPECT_EQ(list()->topLevelItemCount(), 3);
}

// Three imports in a row: one with nothing ticked, one of a damaged file, and one of the same file
// twice.
TEST_F(PoolPanelTest, ImportNothingTickedDamagedArchiveAndTheSameFileTwice)
{
    const QString path = writeXmz(folder.path());
    // Queues the path, lets tick change the tree, then presses OK and Import in the two dialogs.
    auto importAll = [&](std::function<void(TFormImportXMLTree*)> tick) {
        FilePicker::queueFileName(path);
        OnModalOf<TFormImportXMLTree>([tick](TFormImportXMLTree* d) {
            tick(d);
            OnModalOf<TFormPulaImportXML>([](TFormPulaImportXML* imp) {
                Click(imp, "BImport");
                closeIfOpen(imp);
            });
            Click(d, "BOk");
        });
        action("APulaPobierzXMZ")->trigger();
    };
    // All unticked: nothing to import.
    importAll([](TFormImportXMLTree* d) {
        // Unticking the root unticks every doctor and run.
        Child<QTreeWidget>(d, "VT")->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    });
    EXPECT_EQ(lastBox(), QStringLiteral("Uwaga: brak pul numeracyjnych do zaimportowania"));
    EXPECT_TRUE(ListPools(false)->isEmpty());

    // A damaged archive: its message, the failure, nothing stored.
    const QString damaged = folder.file(QStringLiteral("zepsuty"));
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file starts like a ZIP archive but the rest is plain text.
    f.write("PK\x03\x04 to nie jest archiwum");
    f.close();
    // Cleared so lastBox can only show a box from this import.
    Ask::clearShown();
    FilePicker::queueFileName(damaged);
    action("APulaPobierzXMZ")->trigger();
    ASSERT_FALSE(Ask::shown().isEmpty());
    EXPECT_EQ(lastBox(), QStringLiteral("Komunikat: ") + kImportFailed);
    EXPECT_TRUE(ListPools(false)->isEmpty());

    // The same file twice: the second time every pool is named, none stored again.
    importAll([](TFormImportXMLTree*) {});
    // All four runs are stored: 1..3, 10..12, 100..101 and 200..203.
    EXPECT_EQ(ListPools(false)->size(), 4);
    Ask::clearShown();
    importAll([](TFormImportXMLTree*) {});
    // Every pool overlaps its own earlier copy, so none is stored again.
    EXPECT_EQ(ListPools(false)->size(), 4);
    ASSERT_EQ(Ask::shown().size(), 1);
    EXPECT_TRUE(lastBox().startsWith(QStringLiteral("Informacja: import został zakończony\rliczba zaimportowanych pul "
                                                    "numeracyjnych: 0\r")));
    // One "  (" per named pool, from the "first - last  (size)" format.
    EXPECT_EQ(lastBox().count(QStringLiteral("  (")), 4);
    // The list matches the store's four pools.
    EXPECT_EQ(list()->topLevelItemCount(), 4);
}

// Builds the panel and each pool dialog without showing them modally, and checks every widget that
// Tab can reach for a non-empty accessible name.
TEST_F(PoolPanelTest, EveryControlAUserReachesHasAnAccessibleName)
{
    const TPulaData pool = addPool(1, 100);
    // A root with only its text set is enough to build the tree dialog.
    TImportNode root;
    root.text = QStringLiteral("świadczeniodawca");
    std::vector<std::unique_ptr<QWidget>> windows;
    windows.push_back(std::make_unique<TFormAddPool>());
    windows.push_back(std::make_unique<TFormPulaWlasciwosci>(pool));
    windows.push_back(std::make_unique<TFormPulaBlokada>(pool));
    windows.push_back(std::make_unique<TFormPulaListaBlokad>(pool));
    windows.push_back(std::make_unique<TFormPulaImportXML>(folder.file(QStringLiteral("pule.xmz"))));
    windows.push_back(std::make_unique<TFormImportXMLTree>(root));
    QList<QWidget*> all = {panel.get()};
    for (const auto& w : windows)
        all << w.get();
    for (QWidget* window : all) {
        for (QWidget* w : window->findChildren<QWidget*>()) {
            // Skips widgets that Tab cannot reach and Qt's internal children whose names start
            // with "qt_".
            if (!(w->focusPolicy() & Qt::TabFocus) || w->objectName().startsWith(QLatin1String("qt_")))
                continue;
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
            ASSERT_TRUE(a);
            // A failure names both the window and the widget.
            EXPECT_FALSE(a->text(QAccessible::Name).isEmpty())
                << qPrintable(window->objectName()) << " " << qPrintable(w->objectName());
        }
    }
}

// Clicking serial print in the main window hands the pool over and switches the stacked panels to
// the serial printing page.
TEST_F(PoolPanelTest, SerialPrintingSwitchesTheWindowAndHandsOverThePool)
{
    const TPulaData pool = addPool(1, 100);
    // Accepts the first modal window that opens so that FormCreate can return.
    OnModal([](QWidget* w) { qobject_cast<QDialog*>(w)->accept(); }); // the first-run wizard
    TFormMain window;
    ASSERT_TRUE(window.FormCreate());
    window.show();
    // A splash may exist; it is closed so it cannot cover the window.
    if (window.Splash())
        window.Splash()->close();
    QList<qint64> shown;
    QObject::connect(&window, &TFormMain::serialPanelShown, [&](qint64 id) { shown << id; });
    window.ShowPoolPanel();
    // The title gets the panel's name in brackets after the program title.
    EXPECT_EQ(window.windowTitle(), ProgramTitle() + QStringLiteral("  [Pula numerów]"));
    auto* lv = window.findChild<QTreeWidget*>(QStringLiteral("LVPula"));
    ASSERT_EQ(lv->topLevelItemCount(), 1);
    lv->setCurrentItem(lv->topLevelItem(0));
    // The button is found through the main window, so the click goes through the panel embedded in
    // it.
    Click(&window, "BPulaWydrukSer");
    EXPECT_EQ(window.SerialPanelPool(), pool.Id);
    EXPECT_EQ(shown, QList<qint64>({pool.Id}));
    EXPECT_EQ(window.findChild<QStackedWidget*>(QStringLiteral("Panels"))->currentWidget()->objectName(),
              QStringLiteral("PWydrukSeryjny"));
}
} // namespace
