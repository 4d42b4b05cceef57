// The check-digit calculator dialog: typing, the two weightings, the messages, keys.
#include "UiTestSupport.h"

#include "gui/tools/TFormControlSum.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace
{
// Shortens every check to the text of one named line edit of the dialog.
QString text(QWidget& dialog, const char* name)
{
    return Child<QLineEdit>(&dialog, name)->text();
}
} // namespace

TEST(ControlSum, TypedNumbersShowWeightsCheckDigitAndKind)
{
    // One case: the characters typed, the weighting chosen, and the weights, check digit, full
    // number and kind the dialog must show. A null kind is not checked.
    struct TCase
    {
        const char* typed;
        bool rule2012;
        const char* weights;
        const char* check;
        const char* full;
        const char* kind;
        bool valid;
    };
    // The first two cases type the same 19 digits. With the 2007 weighting the weights begin 1379
    // and the check digit is 2; with 2012 they begin 7913 and it is 4. The last case mixes in
    // dashes, a space and a letter but leaves the same digits as the first case.
    const TCase cases[] = {
        {"0712345678900000015", false, "1379137913791379137", "2", "07123456789000000152", "1 - Numer 2007-05-17",
         true},
        {"0712345678900000015", true, "7913791379137913791", "4", "07123456789000000154", nullptr, true},
        {"011230450000000001238", true, "791379137913791379137", "2", "0112304500000000012382",
         "5 - Numer 2012-01-04", true},
        {"07-1234 5678a900000015", false, "1379137913791379137", "2", "07123456789000000152", nullptr, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.typed);
        TFormControlSum dialog;
        dialog.show();
        // The weighting is chosen before typing, so every result is computed under it.
        Child<QRadioButton>(&dialog, c.rule2012 ? "RadioButton2012" : "RadioButton2007")->setChecked(true);
        auto* edit = Child<QLineEdit>(&dialog, "EditLiczba");
        // Typed one key at a time, so the digit filter acts on each keystroke.
        TypeText(edit, QString::fromLatin1(c.typed));
        // Everything but digits vanishes as it is typed.
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.full).chopped(1));
        // The cursor stays at the end even when typed characters are dropped.
        EXPECT_EQ(edit->cursorPosition(), edit->text().size());
        // The digit count equals the filtered text's length, and the weights string has one weight
        // per digit: 19 digits, 19 weights.
        EXPECT_EQ(text(dialog, "EditIloscCyfr"), QString::number(edit->text().size()));
        EXPECT_EQ(text(dialog, "EditWagi"), QString::fromLatin1(c.weights));
        EXPECT_EQ(text(dialog, "EditSumaKontrolna"), QString::fromLatin1(c.check));
        EXPECT_EQ(dialog.NumberWithCheckDigit(), QString::fromLatin1(c.full));
        if (c.kind) {
            EXPECT_EQ(text(dialog, "EditRodzaj"), QString::fromUtf8(c.kind));
        }
        // Each case here must be marked as a valid prescription number.
        EXPECT_EQ(Child<QCheckBox>(&dialog, "CheckBoxValidRecipeNum")->isChecked(), c.valid);
    }
}

TEST(ControlSum, MessagesRadioSwitchAndKeys)
{
    TFormControlSum dialog;
    dialog.show();
    // With nothing typed, the weights field holds a prompt instead of weights, and the count is 0.
    EXPECT_EQ(text(dialog, "EditWagi"), QStringLiteral("Wprowadź liczbę"));
    EXPECT_EQ(text(dialog, "EditIloscCyfr"), QStringLiteral("0"));
    // 31 digits is too long: the weights field shows the message, the count stays 0 and no check
    // digit is given.
    dialog.SetNumber(QString(31, QLatin1Char('1')));
    EXPECT_EQ(text(dialog, "EditWagi"), QStringLiteral("Liczba jest za długa"));
    EXPECT_EQ(text(dialog, "EditIloscCyfr"), QStringLiteral("0"));
    EXPECT_TRUE(text(dialog, "EditSumaKontrolna").isEmpty());

    // The check digit 4 matches the 2012 case above, so the dialog opens with the 2012 weighting
    // selected.
    dialog.SetNumber(QStringLiteral("0712345678900000015"));
    EXPECT_EQ(text(dialog, "EditSumaKontrolna"), QStringLiteral("4"));
    QTest::mouseClick(Child<QRadioButton>(&dialog, "RadioButton2007"), Qt::LeftButton);
    EXPECT_EQ(text(dialog, "EditSumaKontrolna"), QStringLiteral("2")); // recomputed at once

    // The read-only results are not Tab stops; Enter keeps the dialog open, Esc closes it.
    EXPECT_EQ(TabChain(Child<QWidget>(&dialog, "EditLiczba"), 4),
              QStringList({"RadioButton2012", "RadioButton2007", "BOk"}));
    QTest::keyClick(Child<QLineEdit>(&dialog, "EditLiczba"), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    QTest::keyClick(Child<QLineEdit>(&dialog, "EditLiczba"), Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
}
