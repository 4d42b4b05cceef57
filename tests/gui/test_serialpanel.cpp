// The serial printing panel driven through the main window on a real store: the pool chosen on
// entry, the offered range and its count, the arrangement, numbering, printouts to a PDF file and
// to a real CUPS queue read back with zbarimg, what is recorded after the question, and the
// preview agreeing with the printed page.
#include "SerialPanelSteps.h"
#include "UiTestSupport.h"

#include "model/svNumbers.h"
#include "printing/svPrinter.h"
#include "gui/serial/TFormNrSerPrint.h"
#include "gui/widgets/TSVPreview.h"
#include "base/svGlobals.h"
#include "gui/app/TFormMain.h"
#include "gui/widgets/svShellWidgets.h"
#include "store/svDB.h"
#include "store/svDBPula.h"
#include "store/svSchema.h"
#include "support/Cups.h"
#include "support/TestSupport.h"
#include "gui/widgets/FilePicker.h"
#include "gui/pools/TPanelPule.h"
#include "gui/serial/TPanelWydrukSeryjny.h"
#include "gui/widgets/TPrinterChoice.h"
#include "gui/widgets/TSerialEdit.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace
{
// Every pool here is built from this number, so pools differ only in their serials.
const QString k20 = QStringLiteral("07123456789000000152"); // kind 1, serial 1

QString num(qint64 serial)
{
    // num(7) is k20 with its serial set to 7, the form in which pools and LastPrinted store
    // numbers.
    return NumberWithSerial(k20, serial);
}

// The pool numbers the PDF carries as barcodes, page by page; in order within a page whichever
// way the queue turned it.
QStringList numbersIn(const QString& pdf)
{
    QStringList numbers;
    for (const QImage& page : PdfPages(pdf, 150)) {
        QStringList onPage;
        // zbarRead results carry a type prefix; only CODE-128 codes beginning with the first 12
        // characters of k20 are pool numbers, and mid(9) drops the 9-character "CODE-128:" prefix.
        for (const QString& code : zbarRead(page))
            if (code.startsWith(QStringLiteral("CODE-128:") + k20.left(12)))
                onPage << code.mid(9);
        // Sorting within a page makes the order independent of how the page was turned, while
        // pages stay in their printed order.
        onPage.sort();
        numbers << onPage;
    }
    return numbers;
}

class SerialPanelTest : public ::testing::Test
{
protected:
    // Each test gets a fresh store in its own folder and an empty FilePicker queue and record of
    // asked titles.
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(Schema::OpenStore(folder.path(), &error)) << qPrintable(error);
        FilePicker::clearQueue();
        FilePicker::clearAsked();
    }
    void TearDown() override
    {
        // Watchers stop and the window is destroyed before the shared tables are freed and the
        // store closed.
        StopModalWatchers();
        window.reset();
        FreeSharedTables();
        Db::Close();
    }
    // The setup wizard is filled in page by page; ticking CBNumerowanie is why numbering is on in
    // the stored settings later.
    static void FinishWizard(QWidget* wizard)
    {
        Click(wizard, "BtnNastepna1");
        TypeText(Child<QLineEdit>(wizard, "EdNazwa1"), QStringLiteral("Przychodnia Zdrowie"));
        Click(wizard, "BtnNastepna2");
        Child<QComboBox>(wizard, "CBNFZ")->setCurrentIndex(11);
        Child<QCheckBox>(wizard, "CBNumerowanie")->setChecked(true);
        Click(wizard, "BtnZapisz");
    }
    void open()
    {
        // The handler is registered before FormCreate, so a modal opened while the window is
        // created is answered by FinishWizard.
        OnModal(FinishWizard);
        window = std::make_unique<TFormMain>();
        ASSERT_TRUE(window->FormCreate());
        window->resize(1000, 760);
        window->show();
        // Waiting for exposure makes later clicks and grabs act on a shown window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        if (window->Splash())
            window->Splash()->close();
    }
    template <typename T>
    T* get(const char* name) const
    {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    TPanelWydrukSeryjny* panel() const { return window->SerialPanel(); }
    // Entering through LOB3 names no pool, so the panel chooses one by itself.
    void fromNavigation() { QTest::mouseClick(get<QToolButton>("LOB3"), Qt::LeftButton); }
    TPulaData addPool(qint64 first, qint64 last)
    {
        // On failure the test is marked failed but carries on with an empty TPulaData rather than
        // stopping.
        const auto pool = AddPool(num(first), num(last));
        EXPECT_TRUE(pool);
        return pool.value_or(TPulaData());
    }
    static void setLastPrinted(const TPulaData& pool, qint64 serial)
    {
        // lastprinted is written straight into the table as a full number, bypassing the panel.
        ASSERT_TRUE(Db::Exec(QStringLiteral("UPDATE data_101 SET lastprinted = ? WHERE id = ?"), {num(serial), pool.Id}));
    }
    // Reloading by id shows what the store recorded, not the test's own copy.
    TPulaData stored(const TPulaData& pool) const { return FindPoolById(pool.Id).value_or(TPulaData()); }
    static bool pick(QComboBox* box, const QString& text) { return serial_steps::Pick(box, text); }
    // A check box takes a click on its box or caption only.
    static void tick(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }
    void pickPdfA4()
    {
        // Both picks are asserted, since every printout below depends on the PDF printer and A4
        // paper.
        ASSERT_TRUE(pick(get<QComboBox>("CBNazwaDrukarki"), Printers::kPdfPrinterName));
        ASSERT_TRUE(pick(get<QComboBox>("CBPaperNames"), QStringLiteral("A4")));
    }
    static void typeSerial(TSerialEdit* edit, qint64 value) { serial_steps::TypeSerial(edit, value); }
    serial_steps::TDialogSeen print(int pages = -1) { return serial_steps::Print(window.get(), pages); }
    // Only question boxes without choices are kept: the "is the printout right?" question, not the
    // list asking for the last number.
    QStringList questions() const
    {
        QStringList texts;
        for (const AskBox& box : boxes.shown())
            if (box.title == Ask::kTitleQuestion && box.choices.isEmpty())
                texts << box.text;
        return texts;
    }

    TempDataFolder folder{true};
    // Every message box shown during the test is recorded here, in order.
    AskRecorder boxes;
    std::unique_ptr<TFormMain> window;
};

TEST_F(SerialPanelTest, ThePoolChosenOnEntry)
{
    const TPulaData printedBefore = addPool(1, 100);
    ASSERT_TRUE(RecordSerialPrintout(printedBefore.Id));
    const TPulaData fresh = addPool(201, 300);
    const TPulaData other = addPool(401, 500);
    ASSERT_TRUE(RecordSerialPrintout(other.Id));
    const TPulaData inactive = addPool(601, 700);
    ASSERT_TRUE(SetPoolActive(inactive.Id, false));
    open();
    auto chosen = [&] { return panel()->ChosenPool().value_or(TPulaData()).Id; };

    // From the navigation: the first pool never printed.
    fromNavigation();
    EXPECT_EQ(chosen(), fresh.Id);
    // Three of the four pools are offered; the inactive one is left out.
    EXPECT_EQ(get<QComboBox>("CBDrPula")->count(), 3);
    // The pool 1-100, printed once, shows [1], and (100) for its hundred numbers.
    EXPECT_EQ(get<QComboBox>("CBDrPula")->itemText(0), num(1) + " - " + num(100) + "  [1]  (100)");

    // From the pool panel: exactly the pool handed over, printed before or not.
    window->ShowPoolPanel();
    auto* list = get<QTreeWidget>("LVPula");
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == printedBefore.Start)
            list->setCurrentItem(list->topLevelItem(i));
    QTest::mouseClick(get<QPushButton>("BPulaWydrukSer"), Qt::LeftButton);
    // Page 3 of the Panels stack is the serial panel.
    EXPECT_EQ(get<QWidget>("Panels")->property("currentIndex").toInt(), 3);
    EXPECT_EQ(chosen(), printedBefore.Id);
    EXPECT_EQ(boxes.shown().size(), 0);

    // Every pool printed before: the last one.
    ASSERT_TRUE(RecordSerialPrintout(fresh.Id));
    fromNavigation();
    EXPECT_EQ(chosen(), other.Id);

    // A pool that is not offered chooses nothing, and says why.
    window->ShowSerialPanel(inactive.Id);
    EXPECT_EQ(get<QComboBox>("CBDrPula")->currentIndex(), -1);
    EXPECT_EQ(get<QLineEdit>("EdNum")->text(), QStringLiteral("????"));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().at(0).title, Ask::kTitleWarning);
    EXPECT_EQ(boxes.shown().at(0).text, QStringLiteral("pula numeracyjna jest nieaktywna"));
}

TEST_F(SerialPanelTest, TheOfferedRangeAndItsCount)
{
    const TPulaData pool = addPool(1, 100);
    // With 50 recorded as last printed, the offered range starts at 51 and ends at the pool's 100,
    // 50 numbers.
    setLastPrinted(pool, 50);
    const TPulaData blocked = addPool(1001, 1120);
    TPulaData b = blocked;
    ASSERT_TRUE(AddBlock(b, 1010, 1014));
    TPulaData wide = addPool(2001, 2100);
    ASSERT_TRUE(AddBlock(wide, 2010, 2060));
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(RecordSerialPrintout(wide.Id));
    open();
    window->ShowSerialPanel(pool.Id);
    auto* start = get<TSerialEdit>("CBStart");
    auto* end = get<TSerialEdit>("CBEnd");
    EXPECT_EQ(start->minimum(), 51);
    EXPECT_EQ(end->maximum(), 100);
    EXPECT_EQ(start->text(), QStringLiteral("0051"));
    EXPECT_EQ(end->text(), QStringLiteral("0100"));
    EXPECT_EQ(get<QLineEdit>("EdNum")->text(), QStringLiteral("50"));

    window->ShowSerialPanel(blocked.Id);
    // 1001..1120 holds 120 numbers, of which the block 1010..1014 takes 5: "120-5".
    EXPECT_EQ(get<QLineEdit>("EdNum")->text(), QStringLiteral("120-5"));

    // A block covering the whole chosen range counts all of it.
    window->ShowSerialPanel(wide.Id);
    // The wide pool has 100 numbers and its block 2010..2060 takes 51.
    EXPECT_TRUE(get<QComboBox>("CBDrPula")->currentText().endsWith(QStringLiteral("[*]  (100-51)")));
    // The end is typed first so the start never passes it; 2020..2030 is 11 numbers, all inside
    // the block: "11-11".
    typeSerial(end, 2030);
    typeSerial(start, 2020);
    EXPECT_EQ(get<QLineEdit>("EdNum")->text(), QStringLiteral("11-11"));
    EXPECT_EQ(boxes.shown().size(), 0);

    // An end below the start, chosen by the user: a warning, and no count.
    typeSerial(end, 2015);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().at(0).title, Ask::kTitleWarning);
    EXPECT_EQ(boxes.shown().at(0).text, QStringLiteral("numer początkowy nie może być większy od końcowego"));
    EXPECT_EQ(get<QLineEdit>("EdNum")->text(), QStringLiteral("????"));
}

// Typing a number passes through others (80 through 8): the order of start and end is said
// once a field is left, and only then.
TEST_F(SerialPanelTest, TheRangeOrderIsSaidOnLeavingAFieldNotWhileTyping)
{
    const TPulaData pool = addPool(1, 100);
    open();
    window->ShowSerialPanel(pool.Id);
    typeSerial(get<TSerialEdit>("CBStart"), 51);
    auto* end = get<TSerialEdit>("CBEnd");
    struct Step
    {
        const char* typed;
        int boxesWhileTyping;
        int boxesAfterLeaving;
    } const steps[] = {{"80", 0, 0}, {"30", 0, 1}, {"9", 1, 2}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.typed);
        FocusOn(end);
        // Ctrl+A selects the old text so the typed digits replace it.
        QTest::keyClick(end, Qt::Key_A, Qt::ControlModifier);
        TypeText(end, QString::fromLatin1(step.typed));
        // The value follows the typed digits at once, before the field is left.
        EXPECT_EQ(end->value(), QString::fromLatin1(step.typed).toLongLong());
        EXPECT_EQ(boxes.shown().size(), step.boxesWhileTyping);
        QTest::keyClick(end, Qt::Key_Tab);
        ASSERT_EQ(boxes.shown().size(), step.boxesAfterLeaving);
    }
    EXPECT_EQ(boxes.shown().last().title, Ask::kTitleWarning);
    EXPECT_EQ(boxes.shown().last().text, QStringLiteral("numer początkowy nie może być większy od końcowego"));
}

// "Nie" after a numbered printout: the numbers up to the last one printed right stay used, the
// rest go back; "żaden" gives back all of them, as "Nie" did before.
TEST_F(SerialPanelTest, NieAsksForTheLastNumberPrintedRight)
{
    const TPulaData pool = addPool(1, 12);
    open();
    window->ShowSerialPanel(pool.Id);
    pickPdfA4();
    typeSerial(get<TSerialEdit>("CBEnd"), 6);
    Ask::queueAnswer(AskAnswer::No);
    // Index 2 of the offered list is num(3).
    Ask::queueChoice(2); // the third number printed
    FilePicker::queueFileName(folder.file(QStringLiteral("zaciecie.pdf")));
    // Six forms at three per landscape A4 sheet make two pages.
    EXPECT_EQ(print().proposed, 2);
    ASSERT_EQ(boxes.shown().size(), 2);
    // The first box is the question; the second is the list of numbers to choose from.
    const AskBox choice = boxes.shown().at(1);
    EXPECT_EQ(choice.text, QStringLiteral("Ostatni poprawnie wydrukowany numer:"));
    EXPECT_EQ(choice.choices, (QStringList{num(1), num(2), num(3), num(4), num(5), num(6), QStringLiteral("żaden")}));
    EXPECT_EQ(choice.choices.at(choice.choice), QStringLiteral("żaden"));
    // Numbers 1..3 stay used, the rest go back: no printout is counted, and the next start is 4.
    EXPECT_EQ(stored(pool).LastPrinted, num(3));
    EXPECT_EQ(stored(pool).Printed, 0);
    EXPECT_EQ(get<TSerialEdit>("CBStart")->value(), 4);

    // "żaden": every number of this printout goes back.
    typeSerial(get<TSerialEdit>("CBEnd"), 6);
    Ask::queueAnswer(AskAnswer::No);
    // The second printout covers 4..6, so its list has four entries and index 3 is "żaden";
    // LastPrinted stays at num(3).
    Ask::queueChoice(3);
    FilePicker::queueFileName(folder.file(QStringLiteral("nic.pdf")));
    print();
    EXPECT_EQ(boxes.shown().last().choices, (QStringList{num(4), num(5), num(6), QStringLiteral("żaden")}));
    EXPECT_EQ(stored(pool).LastPrinted, num(3));
    EXPECT_EQ(get<TSerialEdit>("CBStart")->value(), 4);
}

TEST_F(SerialPanelTest, AutomaticArrangementTurnsA4ToLandscapeWithThreeForms)
{
    const TPulaData pool = addPool(1, 100);
    // A pool of only two numbers, to show the automatic count following the range.
    const TPulaData two = addPool(201, 202);
    open();
    window->ShowSerialPanel(pool.Id);
    pickPdfA4();
    EXPECT_TRUE(get<QCheckBox>("CBRozmAuto")->isChecked());
    EXPECT_TRUE(get<QRadioButton>("RBPoziom")->isChecked());
    // Automatic arrangement fixes three forms per page and locks the count field.
    EXPECT_EQ(get<QSpinBox>("EdRozmLiczba")->value(), 3);
    EXPECT_EQ(window->SerialPreview()->Sheet().MaxNum(), 3);
    EXPECT_FALSE(get<QSpinBox>("EdRozmLiczba")->isEnabled());
    // A range of two: two forms.
    QComboBox* pools = get<QComboBox>("CBDrPula");
    // The second entry of the list is the two-number pool.
    ASSERT_TRUE(pick(pools, pools->itemText(1)));
    EXPECT_EQ(panel()->ChosenPool()->Id, two.Id);
    EXPECT_EQ(get<QSpinBox>("EdRozmLiczba")->value(), 2);
    // Unticked: the layout controls take over and the choice is kept on leaving the panel.
    tick(get<QCheckBox>("CBRozmAuto"));
    EXPECT_TRUE(get<QSpinBox>("EdRozmLiczba")->isEnabled());
    QTest::mouseClick(get<QToolButton>("BRozmUpperLeft"), Qt::LeftButton);
    QTest::mouseClick(get<QToolButton>("BRozmHoriz"), Qt::LeftButton);
    EXPECT_FALSE(get<QToolButton>("BRozmMiddleCenter")->isChecked());
    // Upper left followed by horizontal spreading gives HAlign 0 with even horizontal spacing, and
    // the centre button is unchecked.
    EXPECT_TRUE(window->SerialPreview()->Sheet().EqSpaceH);
    EXPECT_EQ(window->SerialPreview()->Sheet().HAlign, 0);
    // All may be up.
    QTest::mouseClick(get<QToolButton>("BRozmUpperLeft"), Qt::LeftButton);
    // A second click on upper left reads back as alignment code 1.
    EXPECT_EQ(panel()->ReadAlignment().Code, 1);
    QTest::mouseClick(get<QToolButton>("BRozmBottomRight"), Qt::LeftButton);
    // Leaving the panel stores its choices: bottom right as 9, landscape, horizontal spreading,
    // the printer and paper.
    window->ShowStartPage();
    EXPECT_EQ(window->Settings().prn_seria_align, 9);
    EXPECT_TRUE(window->Settings().prn_seria_rotate);
    EXPECT_TRUE(window->Settings().prn_seria_just_hor);
    EXPECT_EQ(window->Settings().prn_seria_name, Printers::kPdfPrinterName);
    EXPECT_EQ(window->Settings().prn_seria_format, QStringLiteral("A4"));
}

TEST_F(SerialPanelTest, WithoutNumbersOnePageIsProposedAndNothingIsRecorded)
{
    const TPulaData pool = addPool(1, 100);
    open();
    window->ShowSerialPanel(pool.Id);
    pickPdfA4();
    // Without numbering, the pool arrangement group is disabled and the sheet prints no numbers.
    tick(get<QCheckBox>("CBWydrSerNumer"));
    EXPECT_FALSE(get<QGroupBox>("GBRozmPula")->isEnabled());
    EXPECT_FALSE(window->SerialPreview()->Sheet().DrNumer);
    const QString pdf = folder.file(QStringLiteral("bez.pdf"));
    FilePicker::queueFileName(pdf);
    // Without numbers one page is proposed and the count stays editable; print(2) asks for two,
    // and the PDF holds two pages.
    const serial_steps::TDialogSeen seen = print(2);
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.proposed, 1);
    EXPECT_FALSE(seen.readOnly);
    EXPECT_EQ(FilePicker::asked(), QStringList{QStringLiteral("Zapisz wydruk jako PDF")});
    EXPECT_EQ(PdfPages(pdf, 30).size(), 2);
    EXPECT_TRUE(numbersIn(pdf).isEmpty());
    EXPECT_TRUE(questions().isEmpty());
    // Nothing is recorded: LastPrinted stays blank and Printed stays 0.
    EXPECT_TRUE(stored(pool).LastPrinted.trimmed().isEmpty());
    EXPECT_EQ(stored(pool).Printed, 0);
}

TEST_F(SerialPanelTest, WhatTheAnswerRecords)
{
    const TPulaData pool = addPool(1, 12);
    open();
    window->ShowSerialPanel(pool.Id);
    pickPdfA4();

    // Part of the pool, answered "Nie": the numbers go back.
    typeSerial(get<TSerialEdit>("CBEnd"), 6);
    Ask::queueAnswer(AskAnswer::No);
    FilePicker::queueFileName(folder.file(QStringLiteral("a.pdf")));
    // Six numbers at three per page: two pages proposed.
    EXPECT_EQ(print().proposed, 2);
    ASSERT_EQ(questions().size(), 1);
    EXPECT_EQ(questions().at(0), QStringLiteral("Zaczekaj, aż wszystkie strony zostaną wydrukowane, i odpowiedz na pytanie: czy wydruk jest poprawny?"));
    // "Nie" on this question leaves LastPrinted blank.
    EXPECT_TRUE(stored(pool).LastPrinted.trimmed().isEmpty());

    // Part of it, "Tak": LastPrinted at the last number printed, not counted as a printout.
    typeSerial(get<TSerialEdit>("CBEnd"), 6);
    Ask::queueAnswer(AskAnswer::Yes);
    FilePicker::queueFileName(folder.file(QStringLiteral("b.pdf")));
    print();
    // "Tak" on part of the pool records num(6) as last printed without counting a printout, and
    // the next start moves to 7.
    EXPECT_EQ(stored(pool).LastPrinted, num(6));
    EXPECT_EQ(stored(pool).Printed, 0);
    EXPECT_EQ(get<TSerialEdit>("CBStart")->value(), 7);

    // The whole remaining pool, "Tak": counted once, LastPrinted at the end.
    Ask::queueAnswer(AskAnswer::Yes);
    const QString pdf = folder.file(QStringLiteral("c.pdf"));
    FilePicker::queueFileName(pdf);
    print();
    // The remaining 7..12 all print; only now is a printout counted.
    EXPECT_EQ(numbersIn(pdf), (QStringList{num(7), num(8), num(9), num(10), num(11), num(12)}));
    EXPECT_EQ(stored(pool).Printed, 1);
    EXPECT_EQ(stored(pool).LastPrinted, num(12));
    window->ShowPoolPanel();
    auto* list = get<QTreeWidget>("LVPula");
    ASSERT_EQ(list->topLevelItemCount(), 1);
    // Column 4 of the pool list shows that one printout.
    EXPECT_EQ(list->topLevelItem(0)->text(4), QStringLiteral("1"));
}

TEST_F(SerialPanelTest, APdfCancelledOrAFailedJobRecordsNothing)
{
    const TPulaData pool = addPool(1, 12);
    open();
    window->ShowSerialPanel(pool.Id);
    pickPdfA4();
    // An empty file name means the save dialog was cancelled: no question and nothing recorded.
    FilePicker::queueFileName(QString()); // cancelled
    print();
    EXPECT_TRUE(questions().isEmpty());
    EXPECT_TRUE(stored(pool).LastPrinted.trimmed().isEmpty());
    // A file that cannot be written: the job fails.
    FilePicker::queueFileName(folder.file(QStringLiteral("brak/folder/x.pdf")));
    print();
    EXPECT_TRUE(questions().isEmpty());
    ASSERT_FALSE(boxes.shown().isEmpty());
    EXPECT_EQ(boxes.shown().last().title, Ask::kTitleError);
    EXPECT_EQ(boxes.shown().last().text, QStringLiteral("Drukowanie nie powiodło się."));
    EXPECT_TRUE(stored(pool).LastPrinted.trimmed().isEmpty());
    // After the failure the print button is usable again.
    EXPECT_TRUE(get<QPushButton>("BRozmDrukuj")->isEnabled());
}

TEST_F(SerialPanelTest, NumberingIsKeptWhenNoPoolCanBeUsed)
{
    open();
    // The wizard ticked numbering, so the stored setting starts on.
    ASSERT_TRUE(window->Settings().numerowanie);
    fromNavigation();
    auto* numbering = get<QCheckBox>("CBWydrSerNumer");
    // With no pool, the panel shows numbering off and disabled, yet the stored setting and the
    // issue panel's box keep it on.
    EXPECT_FALSE(numbering->isChecked());
    EXPECT_FALSE(numbering->isEnabled());
    window->ShowIssuePanel();
    EXPECT_TRUE(window->Settings().numerowanie);
    EXPECT_TRUE(get<QCheckBox>("CBLekiNumerowanie")->isChecked());
    // A pool appears: numbering comes back as stored.
    addPool(1, 10);
    fromNavigation();
    EXPECT_TRUE(numbering->isEnabled());
    EXPECT_TRUE(numbering->isChecked());
}

// The share of inked cells the two pictures (of one size) have in common, of those either has.
double inkAgreement(const QImage& a, const QImage& b, int cell)
{
    // A cell counts as inked if any pixel in it has gray below 200; cells on the right and bottom
    // edges are cut to the picture by min.
    auto inked = [cell](const QImage& image, int cx, int cy) {
        for (int y = cy * cell; y < std::min(image.height(), (cy + 1) * cell); ++y)
            for (int x = cx * cell; x < std::min(image.width(), (cx + 1) * cell); ++x)
                if (qGray(image.pixel(x, y)) < 200)
                    return true;
        return false;
    };
    int both = 0, either = 0;
    // Cells follow a's size, so b must be at least as large; the caller asserts equal sizes first.
    for (int cy = 0; cy * cell < a.height(); ++cy)
        for (int cx = 0; cx * cell < a.width(); ++cx) {
            const bool ia = inked(a, cx, cy), ib = inked(b, cx, cy);
            both += ia && ib;
            either += ia || ib;
        }
    // Two blank pictures agree fully (1.0); otherwise the result is cells inked in both over cells
    // inked in either.
    return either == 0 ? 1.0 : double(both) / either;
}

TEST_F(SerialPanelTest, ThePreviewShowsWhatIsPrinted)
{
    const TPulaData pool = addPool(1, 100);
    open();
    window->ShowSerialPanel(pool.Id);
    pickPdfA4();
    // Two forms spread across a landscape sheet from the upper left, without the provider's data.
    typeSerial(get<TSerialEdit>("CBEnd"), 4);
    tick(get<QCheckBox>("CBRozmAuto"));
    auto* perPage = get<QSpinBox>("EdRozmLiczba");
    // Automatic arrangement left three per page; one Down step makes two.
    ASSERT_EQ(perPage->value(), 3);
    FocusOn(perPage);
    QTest::keyClick(perPage, Qt::Key_Down);
    ASSERT_EQ(perPage->value(), 2);
    QTest::mouseClick(get<QToolButton>("BRozmUpperLeft"), Qt::LeftButton);
    QTest::mouseClick(get<QToolButton>("BRozmHoriz"), Qt::LeftButton);
    // Unticking the provider's data clears DrSwiadcz on the sheet.
    tick(get<QCheckBox>("CBWydrSerSwiadcz"));
    TSVPreview* preview = window->SerialPreview();
    ASSERT_FALSE(preview->Sheet().DrSwiadcz);
    ASSERT_TRUE(preview->IsPainting());
    const TRectL page = preview->Sheet().PageRect;
    // Only the page rectangle of the preview is compared, cut out of the grabbed widget.
    const QImage shown = preview->grab().toImage().copy(page.Left, page.Top, page.Right - page.Left, page.Bottom - page.Top);

    const QString pdf = folder.file(QStringLiteral("zgodnosc.pdf"));
    FilePicker::queueFileName(pdf);
    Ask::queueAnswer(AskAnswer::No);
    // Four forms at two per page make two pages.
    EXPECT_EQ(print().proposed, 2);
    QTemporaryDir out;
    QProcess p;
    // pdftoppm renders one page in gray, scaled to exactly the preview's size, into p.png.
    p.start(QStringLiteral("pdftoppm"), {"-gray", "-png", "-singlefile", "-scale-to-x", QString::number(shown.width()), "-scale-to-y",
                                         QString::number(shown.height()), pdf, out.filePath(QStringLiteral("p"))});
    p.waitForFinished(60000);
    const QImage printed(out.filePath(QStringLiteral("p.png")));
    if (const QString shots = qEnvironmentVariable("SOLVIRA_SHOTS"); !shots.isEmpty()) {
        shown.save(shots + QStringLiteral("/agree-preview.png"));
        printed.save(shots + QStringLiteral("/agree-printed.png"));
    }
    // Equal sizes are required by inkAgreement, which walks the cells of the first picture.
    ASSERT_EQ(printed.size(), shown.size());
    const double agreement = inkAgreement(shown, printed, 8);
    // Thin lines and the sample number differ by a few cells; a sheet arranged otherwise shares few.
    EXPECT_GT(agreement, 0.55) << agreement;
    // The same comparison tells a sheet arranged otherwise apart: the printed page turned round.
    EXPECT_LT(inkAgreement(shown, printed.mirrored(true, true), 8), 0.3) << inkAgreement(shown, printed.mirrored(true, true), 8);
    // Both pages together carry all four numbers.
    EXPECT_EQ(numbersIn(pdf), (QStringList{num(1), num(2), num(3), num(4)}));
}

TEST_F(SerialPanelTest, EveryControlHasAnAccessibleName)
{
    addPool(1, 100);
    open();
    fromNavigation();
    tick(get<QCheckBox>("CBRozmAuto"));
    QStringList unnamed;
    // Only controls reachable by Tab, visible, named and not Qt's own are checked; a name
    // consisting only of "&" counts as missing.
    for (QWidget* w : panel()->findChildren<QWidget*>()) {
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisible() || w->objectName().startsWith(QLatin1String("qt_"))
            || w->objectName().isEmpty())
            continue;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        if (!a || a->text(QAccessible::Name).remove(QLatin1Char('&')).trimmed().isEmpty())
            unnamed << w->objectName();
    }
    EXPECT_TRUE(unnamed.isEmpty()) << qPrintable(unnamed.join(", "));
}

// Blocked numbers skipped, nothing past the chosen end, forms at their true size.
void expectSeries(const QString& pdf)
{
    // 7771..7779 without the blocked 7774 and 7775 leaves seven numbers.
    EXPECT_EQ(numbersIn(pdf), (QStringList{num(7771), num(7772), num(7773), num(7776), num(7777), num(7778), num(7779)}));
    const QList<QImage> pages = PdfPages(pdf, 100);
    // Seven forms at three per page make three pages.
    ASSERT_EQ(pages.size(), 3);
    // Three 99 × 210 mm forms side by side nearly fill a landscape sheet (a queue may hand the
    // landscape page over turned onto portrait paper).
    const QSizeF ink = inkExtentMM(pages.first(), 100);
    // Three 99 mm forms side by side span 297 mm against a 210 mm height, hence the thresholds 270
    // and 190.
    EXPECT_GT(std::min(ink.width(), ink.height()), 190.0) << ink.width() << " x " << ink.height();
    EXPECT_GT(std::max(ink.width(), ink.height()), 270.0) << ink.width() << " x " << ink.height();
}

TEST_F(SerialPanelTest, ASeriesPrintedToAPdfFile)
{
    TPulaData pool = addPool(7771, 7790);
    ASSERT_TRUE(AddBlock(pool, 7774, 7775));
    open();
    window->ShowSerialPanel(pool.Id);
    pickPdfA4();
    typeSerial(get<TSerialEdit>("CBEnd"), 7779);
    // 7771..7779 is 9 numbers, 2 of them blocked: "9-2".
    EXPECT_EQ(get<QLineEdit>("EdNum")->text(), QStringLiteral("9-2"));
    const QString pdf = folder.file(QStringLiteral("seria.pdf"));
    FilePicker::queueFileName(pdf);
    Ask::queueAnswer(AskAnswer::Yes);
    EXPECT_EQ(print().proposed, 3);
    expectSeries(pdf);
    const QImage first = PdfPages(pdf, 30).value(0);
    EXPECT_GT(first.width(), first.height()); // landscape
    EXPECT_EQ(stored(pool).LastPrinted, num(7779));
}

TEST_F(SerialPanelTest, ASeriesPrintedToARealCupsQueue)
{
    // An empty queue name means CUPS could not be set up, and the test is skipped with the reason.
    CupsPdfQueue cups;
    const QString queue = cups.Name();
    if (queue.isEmpty())
        GTEST_SKIP() << "CUPS is not usable here: " << qPrintable(cups.Why());
    TPulaData pool = addPool(7771, 7790);
    ASSERT_TRUE(AddBlock(pool, 7774, 7775));
    open();
    window->ShowSerialPanel(pool.Id);
    ASSERT_TRUE(pick(get<QComboBox>("CBNazwaDrukarki"), queue));
    ASSERT_TRUE(pick(get<QComboBox>("CBPaperNames"), QStringLiteral("A4")));
    typeSerial(get<TSerialEdit>("CBEnd"), 7779);
    // The queue names its file after the document's title.
    const QString marker = QStringLiteral("wydruk_seryjny");
    // Starting the window 2 seconds early still admits a file the queue writes right at the start.
    const QDateTime started = QDateTime::currentDateTime().addSecs(-2);
    Ask::queueAnswer(AskAnswer::Yes);
    EXPECT_EQ(print().proposed, 3);
    // A real queue prints without asking for a file name.
    EXPECT_TRUE(FilePicker::asked().isEmpty());
    ASSERT_EQ(questions().size(), 1) << (boxes.shown().isEmpty() ? std::string() : boxes.shown().last().text.toStdString());
    // The queue's PDF is awaited for up to 60 seconds.
    const QString pdf = cups.WaitForPdf(marker, 60000, started);
    ASSERT_FALSE(pdf.isEmpty()) << "no PDF arrived from the queue";
    expectSeries(pdf);
}
} // namespace
