// The serial field: typing, keys, bounds, paste, the empty state and who changed the value.
#include "UiTestSupport.h"

#include "gui/widgets/TSerialEdit.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QClipboard>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace
{
// byUser collects the flag of every valueChanged signal in the order they came, so a test can
// compare the whole sequence of user and program changes.
struct Changes
{
    QList<bool> byUser;
};

class SerialEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The range 5..1200 gives the bounds every test below steps against, and four-digit values
        // show padded, e.g. 5 as "0005".
        edit.setRange(5, 1200);
        QObject::connect(&edit, &TSerialEdit::valueChanged, [this](bool user) { changes.byUser << user; });
        edit.show();
        // The edit is made the active window and focused so simulated keys reach it.
        QApplication::setActiveWindow(&edit);
        edit.setFocus();
    }
    // The inner QLineEdit holds the shown text; typing and pasting into it exercise the same path
    // as the user.
    QLineEdit* line() { return edit.findChild<QLineEdit*>(); }
    TSerialEdit edit;
    Changes changes;
};

TEST_F(SerialEditTest, StartsEmptyAndStepsFromNothingToTheEnds)
{
    EXPECT_FALSE(edit.value());
    EXPECT_EQ(line()->text(), QString());
    // From the empty state Up jumps to the minimum, and Down (below, after clear) jumps to the
    // maximum.
    QTest::keyClick(&edit, Qt::Key_Up);
    EXPECT_EQ(edit.value(), 5);
    EXPECT_EQ(line()->text(), QStringLiteral("0005"));
    // A key at a bound emits nothing, which is why six key presses and one clear record only four
    // changes.
    QTest::keyClick(&edit, Qt::Key_Down); // at the minimum: stays
    EXPECT_EQ(edit.value(), 5);
    QTest::keyClick(&edit, Qt::Key_Up);
    EXPECT_EQ(edit.value(), 6);
    edit.clear();
    QTest::keyClick(&edit, Qt::Key_Down);
    EXPECT_EQ(edit.value(), 1200);
    EXPECT_EQ(line()->text(), QStringLiteral("1200"));
    QTest::keyClick(&edit, Qt::Key_Up); // at the maximum: stays
    EXPECT_EQ(edit.value(), 1200);
    // Keys are the user's; clear() is the program's.
    EXPECT_EQ(changes.byUser, QList<bool>({true, true, false, true}));
}

TEST_F(SerialEditTest, TypedTextGoesStraightToTheValueWithinTheBounds)
{
    // Each case gives the typed text, the value expected right after typing, and the text once the
    // field is left.
    struct Case
    {
        const char* typed;
        std::optional<qint64> value; // at once
        const char* shownAfterLeaving;
    };
    const Case cases[] = {
        {"25", 25, "0025"},
        {"1200", 1200, "1200"},
        {"12000", 1200, "1200"}, // the last digit would go above the maximum: refused
        {"3", std::nullopt, "0005"}, // below the minimum: the minimum once left
        {"a7-", 7, "0007"},          // letters and separators are dropped
        {"0000009", 9, "0009"},
    };
    for (const Case& c : cases) {
        // clear and selectAll make each case start from an empty field, so earlier cases do not
        // leak into the next.
        edit.clear();
        line()->selectAll();
        QTest::keyClicks(line(), QString::fromLatin1(c.typed));
        EXPECT_EQ(edit.value(), c.value) << c.typed;
        // Emitting editingFinished directly runs the leaving behaviour without moving focus; "3"
        // then becomes the minimum 5, shown as "0005".
        emit edit.editingFinished();
        EXPECT_EQ(line()->text(), QString::fromLatin1(c.shownAfterLeaving)) << c.typed;
    }
}

TEST_F(SerialEditTest, PasteDropsBlanksAndProgrammaticValuesAreClampedAndMarked)
{
    // The clipboard text has blanks between and around the digits; after pasting, the value is
    // 100.
    QGuiApplication::clipboard()->setText(QStringLiteral(" 1 0 0 "));
    line()->selectAll();
    line()->paste();
    EXPECT_EQ(edit.value(), 100);
    // The paste's change is dropped so only the four programmatic changes that follow are
    // compared.
    changes.byUser.clear();
    edit.setValue(99999);
    EXPECT_EQ(edit.value(), 1200);
    edit.setValue(std::nullopt);
    EXPECT_EQ(line()->text(), QString());
    edit.setValue(7);
    // 7 lies below the new minimum 10, so the value moves up to 10; this and the three setValue
    // calls all report byUser false.
    edit.setRange(10, 20); // the value moves into the new range
    EXPECT_EQ(edit.value(), 10);
    EXPECT_EQ(changes.byUser, QList<bool>({false, false, false, false}));
}

TEST_F(SerialEditTest, LargeSerialsAndPaddingAndTheAccessibleValue)
{
    // 10000000000 exceeds a 32-bit int, so value() and the range must be qint64 for the typed
    // 9876543210 to survive.
    edit.setRange(1, 10000000000LL); // serials of 22-digit numbers pass 32 bits
    line()->selectAll();
    QTest::keyClicks(line(), QStringLiteral("9876543210"));
    EXPECT_EQ(edit.value(), 9876543210LL);
    QTest::keyClick(&edit, Qt::Key_Up);
    EXPECT_EQ(edit.value(), 9876543211LL);
    // The accessible value interface reads the same value, and a write through it counts as a user
    // change and is padded like typed text.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&edit);
    ASSERT_TRUE(a && a->valueInterface());
    EXPECT_EQ(a->valueInterface()->currentValue().toLongLong(), 9876543211LL);
    a->valueInterface()->setCurrentValue(42);
    EXPECT_EQ(edit.value(), 42);
    EXPECT_EQ(line()->text(), QStringLiteral("0042"));
    EXPECT_TRUE(changes.byUser.last());
}

TEST_F(SerialEditTest, ANumberReaderTakesWholeNumbersAndRefusesTheRestWhenLeft)
{
    // With a reader for 8 digits, only "90000042" reads as 42 here; every other whole number comes
    // back empty.
    edit.setNumberReader(8, [](const QString& digits) {
        return digits == QLatin1String("90000042") ? std::optional<qint64>(42) : std::nullopt;
    });
    QStringList refused;
    QObject::connect(&edit, &TSerialEdit::numberRefused, [&](const QString& digits) { refused << digits; });
    // A second field to move focus to, so the edit is left the way a user leaves it.
    QLineEdit other;
    other.show();
    // Each case types digits, ends with Enter or by leaving, then checks the value, the shown text
    // and the digits reported by numberRefused; a refused entry leaves the field empty.
    const struct
    {
        const char* typed;
        bool enter; // ended with Enter instead of leaving the field
        std::optional<qint64> value;
        const char* shown;
        const char* refused;
    } cases[] = {
        {"90000042", false, 42, "0042", nullptr},
        {"90000043", true, std::nullopt, "", "90000043"},
        {"900000", false, std::nullopt, "", "900000"},  // cut short
        {"12", false, 12, "0012", nullptr},             // a serial as before
        {"1201", false, std::nullopt, "", "1201"},      // above the range: kept, then refused
    };
    // Focus and the refused list are reset each time, since the previous case moved focus to
    // other.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        refused.clear();
        edit.clear();
        QApplication::setActiveWindow(&edit);
        edit.setFocus();
        QTest::keyClicks(&edit, QString::fromLatin1(c.typed));
        if (c.enter)
            QTest::keyClick(&edit, Qt::Key_Return);
        else
            FocusOn(&other);
        EXPECT_EQ(edit.value(), c.value);
        EXPECT_EQ(line()->text(), QString::fromLatin1(c.shown));
        // numberRefused fires once with exactly the typed digits, or not at all.
        EXPECT_EQ(refused, c.refused ? QStringList{QString::fromLatin1(c.refused)} : QStringList());
    }
}
} // namespace
