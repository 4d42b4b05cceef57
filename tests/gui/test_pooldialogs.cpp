// The pool dialogs as a doctor meets them with a form or the NFZ letter in hand: whole numbers typed
// or pasted where the dialogs ask for them, the check-digit action, the figures of the properties,
// and the import list after a row is left out.
#include "UiTestSupport.h"

#include "model/svNumbers.h"
#include "store/svDBPula.h"
#include "gui/pools/TFormAddPool.h"
#include "gui/pools/TFormPulaBlokada.h"
#include "gui/pools/TFormPulaImportXML.h"
#include "gui/pools/TFormPulaListaBlokad.h"
#include "gui/pools/TFormPulaWlasciwosci.h"
#include "gui/tools/TFormControlSum.h"
#include "gui/widgets/TSerialEdit.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace
{
const QString k22 = QStringLiteral("0112304500000000012382"); // kind 5, serial 123
// The same kind and serials under another branch: the numbers of somebody else's pool.
const QString kOther = NumberWithSerial(QStringLiteral("0107304500000000000180"), 1);

QString text(QWidget* parent, const char* name)
{
    return Child<QLineEdit>(parent, name)->text();
}

// The text of the label that names the edit.
QString labelOf(QWidget* dialog, const char* edit)
{
    for (QLabel* label : dialog->findChildren<QLabel*>())
        if (label->buddy() == Child<QWidget>(dialog, edit))
            return label->text();
    return QString();
}

// Chooses the entry of the next popup menu with the keyboard, as a user would.
void ChooseInNextMenu(const QString& entry)
{
    auto* timer = NewModalWatcher(QStringLiteral("a menu"), std::source_location::current());
    QObject::connect(timer, &QTimer::timeout, [timer, entry] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        timer->stop();
        timer->deleteLater();
        for (QAction* a : menu->actions())
            if (a->text() == entry)
                menu->setActiveAction(a);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    timer->start(20);
}

class PoolDialogsTest : public StoreFixture
{
protected:
    void TearDown() override
    {
        StopModalWatchers();
        FreeSharedTables();
        StoreFixture::TearDown();
    }
    TPulaData addPool(qint64 first, qint64 last)
    {
        const auto pool = AddPool(NumberWithSerial(k22, first), NumberWithSerial(k22, last));
        EXPECT_TRUE(pool);
        return pool.value_or(TPulaData());
    }
    QString lastBox() const
    {
        return Ask::shown().isEmpty() ? QString() : Ask::shown().last().title + ": " + Ask::shown().last().text;
    }

    AskRecorder boxes;
};

TEST_F(PoolDialogsTest, TheWholeEndingNumberTypedOrPastedReplacesThePrefill)
{
    TFormAddPool d;
    d.show();
    auto* start = Child<QLineEdit>(&d, "EdStarting");
    auto* end = Child<QLineEdit>(&d, "EdEnding");
    const QString last = NumberWithSerial(k22, 130);
    FocusOn(start);
    QTest::keyClicks(start, k22);
    // The counter and the serial follow the typing, before the field is left.
    EXPECT_EQ(Child<QLabel>(&d, "LabelStartChars")->text(), QStringLiteral("22"));
    EXPECT_EQ(Child<QLabel>(&d, "LabelStartExtractNum")->text(), QStringLiteral("123"));
    TabAway(start);
    ASSERT_EQ(QApplication::focusWidget(), end);
    WaitUntil([&] { return end->selectedText() == k22; });
    EXPECT_EQ(end->text(), k22);
    EXPECT_EQ(end->selectedText(), k22);
    // The number from the NFZ letter, typed whole.
    QTest::keyClicks(end, last);
    EXPECT_EQ(end->text(), last);
    EXPECT_EQ(Child<QLabel>(&d, "LabelStopChars")->text(), QStringLiteral("22"));
    EXPECT_EQ(text(&d, "EdLiczba"), QStringLiteral("8"));
    EXPECT_EQ(text(&d, "EditRodzaj"), QStringLiteral("5 - Numer 2012-01-04"));

    // Pasted whole, with the blanks of a letter.
    end->clear();
    EXPECT_EQ(text(&d, "EdLiczba"), QStringLiteral("????"));
    FocusOn(start);
    FocusOn(end);
    WaitUntil([&] { return end->selectedText() == k22; });
    QGuiApplication::clipboard()->setText(last.left(4) + QLatin1Char(' ') + last.mid(4));
    end->paste();
    EXPECT_EQ(end->text(), last);
    EXPECT_EQ(text(&d, "EdLiczba"), QStringLiteral("8"));
}

TEST_F(PoolDialogsTest, CheckDigitActionWorksOverTheNumberWithoutItsCheckDigit)
{
    const QString right = k22;
    const struct
    {
        QString typed;
        const char* what;
    } cases[] = {
        {right.chopped(1), "21 digits: the check digit is added"},
        {right.chopped(1) + QLatin1Char('9'), "22 digits, a wrong check digit: it is worked out again"},
        {right, "22 digits, the right check digit: it stays"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TFormAddPool d;
        d.show();
        auto* start = Child<QLineEdit>(&d, "EdStarting");
        start->setText(c.typed);
        QString shown;
        ChooseInNextMenu(QStringLiteral("Wylicz sumę kontrolną"));
        OnModalOf<TFormControlSum>([&](TFormControlSum* calculator) {
            shown = calculator->NumberWithCheckDigit();
            calculator->reject();
        });
        emit start->customContextMenuRequested(QPoint(2, 2));
        EXPECT_EQ(shown, right);
        EXPECT_EQ(start->text(), right);
        EXPECT_EQ(Child<QLabel>(&d, "LabelStartExtractNum")->text(), QStringLiteral("123"));
    }
}

// The calculator opens on the rule of the number's own kind: the 2007 rule for the 20-digit
// kinds 1 and 2, the 2012 rule for the 22-digit ones; the other rule would write back a wrong digit.
TEST_F(PoolDialogsTest, CheckDigitActionTakesTheRuleOfTheNumbersKind)
{
    const QString body20 = QStringLiteral("0712345678900000015"); // kind 1 without its check digit
    const QString right20 = body20 + QString::number(CheckDigitByRule(body20, false));
    // The rules differ on this number, or the row would pass under either.
    ASSERT_NE(CheckDigitByRule(body20, false), CheckDigitByRule(body20, true));
    ASSERT_EQ(NumberKindOf(right20), int(Kind2007));
    ASSERT_TRUE(HasValidCheckDigit(right20));
    const QChar wrong20 = right20.back() == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
    const struct
    {
        QString typed;
        QString expected;
        bool rule2012;
    } cases[] = {
        {body20, right20, false},
        {body20 + wrong20, right20, false},
        {k22.chopped(1), k22, true},
        {k22.chopped(1) + QLatin1Char('9'), k22, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.typed));
        TFormAddPool d;
        d.show();
        auto* start = Child<QLineEdit>(&d, "EdStarting");
        start->setText(c.typed);
        QString shown;
        bool rule2012 = !c.rule2012;
        ChooseInNextMenu(QStringLiteral("Wylicz sumę kontrolną"));
        OnModalOf<TFormControlSum>([&](TFormControlSum* calculator) {
            shown = calculator->NumberWithCheckDigit();
            rule2012 = Child<QRadioButton>(calculator, "RadioButton2012")->isChecked();
            calculator->reject();
        });
        emit start->customContextMenuRequested(QPoint(2, 2));
        EXPECT_EQ(rule2012, c.rule2012);
        EXPECT_EQ(shown, c.expected);
        EXPECT_EQ(start->text(), c.expected);
        EXPECT_TRUE(HasValidCheckDigit(start->text()));
    }
}

TEST_F(PoolDialogsTest, BlockingShowsWholeNumbersAndTakesAWholeNumberOfThePool)
{
    const TPulaData pool = addPool(1, 1000);
    TFormPulaBlokada d(pool);
    d.show();
    auto* start = Child<TSerialEdit>(&d, "CBStart");
    auto* end = Child<TSerialEdit>(&d, "CBEnd");
    auto* startNumber = Child<QLabel>(&d, "LabelStartNumber");
    auto* endNumber = Child<QLabel>(&d, "LabelEndNumber");
    ASSERT_TRUE(startNumber && endNumber);
    EXPECT_TRUE(startNumber->text().isEmpty());
    FocusOn(start);
    QTest::keyClicks(start, QStringLiteral("10"));
    EXPECT_EQ(startNumber->text(), NumberWithSerial(k22, 10)); // while typing
    // The number of a spoiled form, pasted with blanks, becomes its serial.
    FocusOn(end);
    QGuiApplication::clipboard()->setText(QStringLiteral("0112 3045 ") + NumberWithSerial(k22, 19).mid(8));
    end->findChild<QLineEdit*>()->paste();
    EXPECT_EQ(end->value(), 19);
    EXPECT_EQ(endNumber->text(), NumberWithSerial(k22, 19));
    EXPECT_EQ(text(&d, "EdNum"), QStringLiteral("10"));
    // Typed key by key, too.
    end->findChild<QLineEdit*>()->selectAll();
    QTest::keyClicks(end, NumberWithSerial(k22, 25));
    EXPECT_EQ(end->value(), 25);
    EXPECT_EQ(text(&d, "EdNum"), QStringLiteral("16"));
    FocusOn(start);
    EXPECT_TRUE(Ask::shown().isEmpty()) << qPrintable(lastBox());

    // Numbers that are not of this pool are refused once the field is left, and it holds nothing.
    const struct
    {
        QString typed;
        const char* what;
    } foreign[] = {
        {kOther, "another branch's pool"},
        {NumberWithSerial(k22, 1001), "past the pool's end"},
        {NumberWithSerial(k22, 50).chopped(1) + QLatin1Char('0'), "a wrong check digit"},
        {NumberWithSerial(k22, 50).left(15), "a number cut short"},
        {QStringLiteral("1001"), "a serial past the pool's end"},
    };
    for (const auto& f : foreign) {
        SCOPED_TRACE(f.what);
        Ask::clearShown();
        end->setValue(25);
        FocusOn(end);
        end->findChild<QLineEdit*>()->selectAll();
        QTest::keyClicks(end, f.typed);
        FocusOn(start);
        EXPECT_EQ(lastBox(), QStringLiteral("Ostrzeżenie: ") + kBlockForeignNumberMessage);
        EXPECT_EQ(Ask::shown().size(), 1);
        EXPECT_FALSE(end->value().has_value());
        EXPECT_TRUE(endNumber->text().isEmpty());
    }
    d.reject();
}

TEST_F(PoolDialogsTest, TheListOfBlocksShowsTheWholeNumbers)
{
    TPulaData pool = addPool(1, 1000);
    ASSERT_TRUE(AddBlock(pool, 10, 19));
    ASSERT_TRUE(AddBlock(pool, 500, 500));
    TFormPulaListaBlokad l(*FindPoolById(pool.Id));
    l.show();
    auto* lv = Child<QTreeWidget>(&l, "LV");
    ASSERT_EQ(lv->topLevelItemCount(), 2);
    ASSERT_EQ(lv->columnCount(), 5);
    EXPECT_EQ(lv->headerItem()->text(4), QStringLiteral("pełne numery"));
    EXPECT_EQ(lv->topLevelItem(0)->text(4),
              NumberWithSerial(k22, 10) + QStringLiteral(" – ") + NumberWithSerial(k22, 19));
    EXPECT_EQ(lv->topLevelItem(1)->text(4), NumberWithSerial(k22, 500));
    // The whole numbers show without scrolling the list sideways.
    int columns = 0;
    for (int c = 0; c < lv->columnCount(); ++c)
        columns += lv->columnWidth(c);
    EXPECT_LE(columns, lv->viewport()->width());
}

TEST_F(PoolDialogsTest, PropertiesNameWhatEachFigureCounts)
{
    const TPulaData pool = addPool(1, 1000);
    // A serial printout of 13 forms: numbers taken, but the pool is not printed to its end.
    ASSERT_TRUE(TakeNumbers(pool.Id, NumberWithSerial(k22, 1), NumberWithSerial(k22, 13)));
    TFormPulaWlasciwosci d(*FindPoolById(pool.Id));
    d.show();
    const struct
    {
        const char* edit;
        const char* figure;
        const char* label;
    } figures[] = {
        {"EdPrinted", "0", "wydruki seryjne do końca puli:"},
        {"EdSingleUsed", "13", "numery wykorzystane (pojedynczo i seryjnie)"},
        {"EdSingleLeft", "987", "pozostało"},
    };
    for (const auto& f : figures) {
        EXPECT_EQ(text(&d, f.edit), QString::fromLatin1(f.figure)) << f.edit;
        EXPECT_EQ(labelOf(&d, f.edit), QString::fromUtf8(f.label)) << f.edit;
    }
}

TEST_F(PoolDialogsTest, LeavingOutAnImportRowMarksTheOthersAgain)
{
    // A meets nothing, B meets A, C meets B only: a row is marked for what it meets among the
    // stored pools and the rows above it that will be imported, so C is not marked while B is.
    const QList<TPoolSpan> runs = {{NumberWithSerial(k22, 1), NumberWithSerial(k22, 10)},
                                   {NumberWithSerial(k22, 5), NumberWithSerial(k22, 20)},
                                   {NumberWithSerial(k22, 15), NumberWithSerial(k22, 30)}};
    const struct
    {
        int removed;
        QList<int> statuses;
    } cases[] = {
        {0, {0, 1}}, // B stands alone now, and C meets B
        {1, {0, 0}}, // A and C never met
        {2, {0, 1}}, // B still meets A
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.removed);
        TFormPulaImportXML imp(QStringLiteral("pule.xmz"));
        imp.show();
        imp.AddRuns(runs);
        QList<int> before;
        for (const TPulaData& r : imp.Rows())
            before << r.Status;
        EXPECT_EQ(before, QList<int>({0, 1, 0}));
        auto* lv = Child<QTreeWidget>(&imp, "LV");
        lv->setCurrentItem(lv->topLevelItem(c.removed));
        imp.findChild<QAction*>(QStringLiteral("AUsun"))->trigger();
        QList<int> after;
        for (const TPulaData& r : imp.Rows())
            after << r.Status;
        EXPECT_EQ(after, c.statuses);
        ASSERT_EQ(lv->topLevelItemCount(), c.statuses.size());
        for (int i = 0; i < lv->topLevelItemCount(); ++i)
            EXPECT_EQ(lv->topLevelItem(i)->toolTip(0).isEmpty(), c.statuses.at(i) == 0) << i;
        imp.reject();
    }
}
} // namespace
