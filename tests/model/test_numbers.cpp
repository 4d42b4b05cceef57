// Prescription numbers: kinds, check digits, serials, ranges and the calculator arithmetic.
#include "model/CheckDigitCalculator.h"
#include "model/svNumbers.h"
#include "model/svPoolNumber.h"
#include "support/TestSupport.h"

namespace
{
// One row of the table: the text, and what IsWellFormedNumber and NumberKindOf must say about it.
struct KindCase
{
    const char* text;
    bool wellFormed;
    int kind;
};

TEST(Numbers, KindsAndWellFormedness)
{
    // The table covers lengths 0 and 18 to 23. Here 19 and 20 digits give kinds 1 or 2. At 22
    // digits, prefix 00 gives kinds 3 or 4 and prefix 01 gives kind 5. At 21 digits the text is
    // well-formed, with kind 5 under prefix 01 and kind 0 otherwise. Any other length, or any
    // non-digit, makes the text not well-formed, with kind 0.
    const KindCase cases[] = {
        {"0712345678900000015", true, 1},      // 19 digits, no check digit
        {"07123456789000000152", true, 1},
        {"12345678900019000287", true, 2},     // "12", "9" at 14, "8" at 19
        {"12345678900019000277", true, 1},     // no "8" at 19
        {"0007123456789000000152", true, 3},
        {"0012345678900019000287", true, 4},
        {"0112304500000000012382", true, 5},
        {"0112345678900019000286", true, 5},   // Silesian-looking kind 5 stays 5, never 6
        {"0212345678900019000286", false, 0},  // 22 digits, prefix neither 00 nor 01
        {"021234567890001900028", true, 0},    // 21 digits: prefix not examined, kind 0
        {"0112304500000000012372", false, 0},  // 01 with character 21 = 7
        {"011230450000000001238", true, 5},    // 21 digits
        {"071234567890000001", false, 0},      // 18 digits
        {"07123456789000000152000", false, 0}, // 23 digits
        {"0712345678900000015a", false, 0},
        {"", false, 0},
    };
    for (const auto& c : cases) {
        const QString t = QString::fromLatin1(c.text);
        EXPECT_EQ(IsWellFormedNumber(t), c.wellFormed) << c.text;
        EXPECT_EQ(NumberKindOf(t), c.kind) << c.text;
    }
}

TEST(Numbers, CheckDigitsOfTheWorkedExamples)
{
    // The 19-digit body gains check digit 2 and becomes the 20-digit number that
    // HasValidCheckDigit accepts below.
    EXPECT_EQ(CheckDigit(QStringLiteral("0712345678900000015")), 2);
    EXPECT_EQ(AppendCheckDigit(QStringLiteral("0712345678900000015")), QStringLiteral("07123456789000000152"));
    // "00" in front does not change the check digit.
    EXPECT_EQ(CheckDigit(QStringLiteral("000712345678900000015")), 2);
    EXPECT_EQ(CheckDigit(QStringLiteral("011230450000000001238")), 2);
    // Not well-formed: weights 7, 9, 1, 3; non-digits count 0.
    EXPECT_EQ(CheckDigit(QStringLiteral("1a1")), (7 + 0 + 1) % 10);
    // A number is accepted only when its last digit equals the check digit of the digits before
    // it, so 2 passes here and 1 fails.
    EXPECT_TRUE(HasValidCheckDigit(QStringLiteral("07123456789000000152")));
    EXPECT_FALSE(HasValidCheckDigit(QStringLiteral("07123456789000000151")));
    EXPECT_TRUE(HasValidCheckDigit(QStringLiteral("0112304500000000012382")));
    EXPECT_TRUE(HasValidCheckDigit(QStringLiteral("12345678900019000287")));
}

TEST(Numbers, SerialValuesAndRebuilding)
{
    // In this kind 2 number the serial is read from positions 11–13 and 15–18, skipping the fixed
    // 9 at position 14. So 001 and 0002 give 10002, and 20000 is written back as 002 and 0000 on
    // either side of that 9, with the check digit worked out again.
    const QString silesian = QStringLiteral("12345678900019000287");
    EXPECT_EQ(SerialValue(silesian), 10002);
    EXPECT_EQ(NumberWithSerial(silesian, 10003), QStringLiteral("12345678900019000380"));
    EXPECT_EQ(NumberWithSerial(silesian, 20000), QStringLiteral("12345678900029000082"));

    // In kind 5, positions 3–4 hold the branch, 6 the contract type, 9–20 a 12-digit serial and 21
    // the category, where 8 gives Rp and 9 gives Rpw. The check digit comes last, so serial 124
    // turns the closing 382 into 485.
    const QString k5 = QStringLiteral("0112304500000000012382");
    EXPECT_EQ(SerialValue(k5), 123);
    EXPECT_EQ(NumberWithSerial(k5, 124), QStringLiteral("0112304500000000012485"));
    EXPECT_EQ(BranchText(k5), QStringLiteral("12 Śląski"));
    EXPECT_EQ(CategoryText(k5), QStringLiteral("Rp"));
    EXPECT_EQ(ContractText(k5), QStringLiteral("0 - Opieka zdrowotna"));

    // Kind 5 serials have 12 digits: values beyond 32 bits must survive.
    const qint64 big = 987654321098LL;
    const QString bigNumber = NumberWithSerial(k5, big);
    EXPECT_TRUE(IsWellFormedNumber(bigNumber));
    EXPECT_EQ(SerialValue(bigNumber), big);
    EXPECT_TRUE(IsNextNumber(bigNumber, NumberWithSerial(k5, big + 1)));

    // A template that is not a number gives a null string, not an empty one.
    EXPECT_TRUE(NumberWithSerial(QStringLiteral("abc"), 5).isNull());
    // Wider than the field: a longer text that is no longer a number of the kind.
    EXPECT_EQ(NumberWithSerial(silesian, 100000000).size(), 21);
    EXPECT_EQ(NumberKindOf(NumberWithSerial(silesian, 100000000)), 0);
}

TEST(Numbers, WithSerialThenSerialValueRoundTripsForEveryKind)
{
    // There is one template for each of kinds 1 to 5, plus a 19-digit text with no check digit.
    // NumberWithSerial always appends a valid check digit, so that template is given one before
    // its constant part is compared.
    const QString templates[] = {
        QStringLiteral("07123456789000000152"), QStringLiteral("12345678900019000287"),
        QStringLiteral("0007123456789000000152"), QStringLiteral("0012345678900019000286"),
        QStringLiteral("0112304500000000012382"), QStringLiteral("0712345678900000015"),
    };
    // 9999 and 10000 cross the kind 2 gap at position 14, and 9999999 is the largest 7-digit
    // serial.
    const qint64 serials[] = {0, 1, 9999, 10000, 1234567, 9999999};
    for (const QString& t : templates) {
        const int kind = NumberKindOf(t);
        for (qint64 s : serials) {
            const QString n = NumberWithSerial(t, s);
            EXPECT_EQ(NumberKindOf(n), kind) << qPrintable(t) << " " << s;
            EXPECT_EQ(SerialValue(n), s) << qPrintable(t);
            EXPECT_TRUE(HasValidCheckDigit(n)) << qPrintable(n);
            EXPECT_TRUE(SameConstantPart(t.size() == 19 ? AppendCheckDigit(t) : t, n));
        }
    }
}

TEST(Numbers, ConstantPartsSizesAndSuccession)
{
    const QString a = QStringLiteral("07123456789000000152");
    const QString b = QStringLiteral("07123456789000000255");
    EXPECT_TRUE(SameConstantPart(a, b));
    EXPECT_EQ(PoolSize(a, b), 2);
    EXPECT_TRUE(IsNextNumber(a, b));
    EXPECT_FALSE(IsNextNumber(b, a));
    // PoolSize is last minus first plus 1, with no check of order, so reversed ends give 0 and not
    // a negative count.
    EXPECT_EQ(PoolSize(b, a), 0); // order is not checked: 1 - 2 + 1

    // Kind 1 across a change of the constant part: the 7-digit serial runs to 9999999.
    const QString c = NumberWithSerial(QStringLiteral("07123456780000000150"), 3);
    EXPECT_FALSE(SameConstantPart(NumberWithSerial(a, 9999998), c));
    EXPECT_EQ(PoolSize(NumberWithSerial(a, 9999998), c), 2 + 4);

    // Two 22-digit numbers always share their constant part.
    EXPECT_EQ(PoolSize(QStringLiteral("0112304500000000012382"), QStringLiteral("0107304500000000020082")), 200 - 123 + 1);
    // Different kinds of 20 digits never do; kind 2 then counts 0.
    EXPECT_FALSE(SameConstantPart(a, QStringLiteral("12345678900019000287")));
    EXPECT_EQ(PoolSize(QStringLiteral("12345678900019000287"), a), 0);
    EXPECT_EQ(PoolSize(QStringLiteral("x"), a), 0);
}

// Each row builds two numbers from templates and serials. Each given serial replaces the
// template's own serial, so two identical templates can still differ.
struct SuccessionCase
{
    const char* a;
    qint64 serialA;
    const char* b;
    qint64 serialB;
    bool sameRun;
    bool next;
};

TEST(Numbers, RunsOfTheTwentyTwoDigitKindsKeepTheirConstantCharacters)
{
    // For kinds 4 and 5, SameRunConstantPart and IsNextNumber demand that every character outside
    // the serial agrees, including branch, category and contract type. Kind 3 keeps the looser
    // test, and kind 2 still counts the step from its largest serial into the next part as a
    // successor.
    const SuccessionCase cases[] = {
        {"0112304500000000700184", 7001, "0112304500000000700184", 7002, true, true},
        {"0112304500000000700184", 7001, "0107304500000000700184", 7002, false, false},  // branch
        {"0112304500000000700184", 7001, "0112304500000000700191", 7002, false, false},  // Rp to Rpw
        {"0112304500000000700184", 7001, "0112394500000000700185", 7002, false, false},  // contract type
        {"0112304500000000700184", 99999999, "0107304500000000700184", 0, false, false}, // no wrap into another part
        {"0012345678900019000287", 41, "0012345678900019000287", 42, true, true},
        {"0012345678900019000287", 41, "0012345678100019000382", 42, false, false},      // kind 4, position 11
        {"0012345678900019000287", 99999999, "0012345678100019000382", 0, false, false},
        {"0007123456789000000152", 41, "0007123456700000000258", 42, true, true},      // kind 3: the wider rule
        {"07123456789000000152", 9999999, "07123456780000000150", 0, false, false},     // kind 1 unchanged
        {"12345678900019000287", 99999999, "12345678100019000287", 0, false, true},     // kind 2 keeps its wrap
    };
    for (const auto& c : cases) {
        const QString a = NumberWithSerial(QString::fromLatin1(c.a), c.serialA);
        const QString b = NumberWithSerial(QString::fromLatin1(c.b), c.serialB);
        EXPECT_EQ(SameRunConstantPart(a, b), c.sameRun) << qPrintable(a) << " " << qPrintable(b);
        EXPECT_EQ(IsNextNumber(a, b), c.next) << qPrintable(a) << " " << qPrintable(b);
    }
    // The pool size keeps the wider rule: any two 22-digit numbers share their constant part.
    EXPECT_EQ(PoolSize(QStringLiteral("0112304500000000700184"), QStringLiteral("0107304500000000700391")), 3);
}

// A range to check and the exact message ValidateRange must give.
struct RangeCase
{
    const char* first;
    const char* last;
    const char* message; // empty when valid
};

TEST(Numbers, ValidateRangeAnswers)
{
    // The rows fix the order of the checks. Malformed start or end come first. A constant-part
    // mismatch is reported even when the ends are also reversed, as in the kind 5 row with serials
    // 7002 and 7001. Reversed ends within one part come next, then the check digits. Kind 0 skips
    // the check digit test.
    const RangeCase cases[] = {
        {"07123456789000000152", "07123456789000000255", ""},
        {" 07123456789000000152 ", "07123456789000000255  ", ""}, // blanks are trimmed
        {"0712345678900000015x", "07123456789000000255", "nieprawidłowy numer początkowy"},
        {"07123456789000000152", "123", "nieprawidłowy numer końcowy"},
        {"07123456789000000255", "07123456789000000152", "numer początkowy jest większy niż końcowy"},
        {"07123456789000000152", "12345678900019000287", "niezgodność stałych części numerów"},
        {"07123456789000000152", "07123456789000000251",
         "nieprawidłowy numer; zła cyfra kontrolna w numerze końcowym"},
        {"07123456789000000151", "07123456789000000255",
         "nieprawidłowy numer; zła cyfra kontrolna w numerze początkowym"},
        {"0712345678900000015", "0712345678900000025", "nieprawidłowy numer; brak cyfry kontrolnej"},
        {"021234567890001900028", "021234567890001900029", ""}, // kind 0: no check digit test
        {"0112304500000000012382", "0112304500000000012485", ""},
        // Kinds 4 to 6: the characters outside the serial must agree too.
        {"0112304500000000700184", "0107304500000000700391", "niezgodność stałych części numerów"}, // branch, Rp to Rpw
        {"0112304500000000700184", "0112304500000000700191", "niezgodność stałych części numerów"}, // category only
        {"0112304500000000700184", "0112394500000000700185", "niezgodność stałych części numerów"}, // contract type
        {"0112304500000000700287", "0107304500000000700184", "niezgodność stałych części numerów"}, // not an order fault
        {"0012345678900019000287", "0012345678100019000382", "niezgodność stałych części numerów"}, // kind 4, position 11
        {"0112304500000000700184", "0112304500000000700287", ""},
        {"0012345678900019000287", "0012345678900019000380", ""},
        {"0007123456789000000152", "0007123456700000000258", ""}, // kind 3 keeps the wider rule
    };
    for (const auto& c : cases) {
        // The recorder catches any message box shown during the call, so it stays empty when
        // ValidateRange only returns its answer.
        AskRecorder boxes;
        const QString expected = QString::fromUtf8(c.message);
        const TAnswer answer = ValidateRange(QString::fromLatin1(c.first), QString::fromLatin1(c.last));
        // A fault is a refusal of the input (never a failure), its message the one RangeError gives.
        EXPECT_EQ(answer.Outcome, expected.isEmpty() ? TAnswer::Done : TAnswer::Refused) << c.first << " " << c.last;
        EXPECT_EQ(answer.Message, expected) << c.first << " " << c.last;
        EXPECT_TRUE(answer.Reason.isEmpty());
        // The rules only answer: showing is the caller's.
        EXPECT_TRUE(boxes.shown().isEmpty());
    }
}

TEST(Numbers, DescriptiveTexts)
{
    EXPECT_EQ(BranchText(QStringLiteral("12345678900019000287")), QStringLiteral("12 Śląski"));
    EXPECT_EQ(BranchText(QStringLiteral("0107304500000000012382")), QStringLiteral("07 Mazowiecki"));
    EXPECT_EQ(BranchText(QStringLiteral("0117304500000000012382")), QStringLiteral("17 Departament d/s służb mundurowych"));
    EXPECT_EQ(BranchText(QStringLiteral("0100304500000000012382")), QStringLiteral("??"));
    EXPECT_EQ(BranchText(QStringLiteral("0118304500000000012382")), QStringLiteral("??"));
    EXPECT_EQ(BranchText(QStringLiteral("07123456789000000152")), QStringLiteral("??"));
    // The category comes from position 21 of the 22-digit kinds, so kind 1 has none.
    EXPECT_EQ(CategoryText(QStringLiteral("0112304500000000012392")), QStringLiteral("Rpw"));
    EXPECT_EQ(CategoryText(QStringLiteral("0012345678900019000286")), QStringLiteral("Rp"));
    EXPECT_EQ(CategoryText(QStringLiteral("07123456789000000152")), QStringLiteral("??"));
    EXPECT_EQ(ContractText(QStringLiteral("0112394500000000012382")), QStringLiteral("9 - Lecznictwo uzdrowiskowe"));
    EXPECT_EQ(ContractText(QStringLiteral("0112354500000000012382")), QStringLiteral("??"));
    EXPECT_EQ(ContractText(QStringLiteral("0012345678900019000286")), QStringLiteral("??"));
}

// weights holds either the weight string or, for rejected input, the message shown in its place.
// In that case checkDigit, number and kind are empty.
struct CalcCase
{
    const char* input;
    bool rule2012;
    int count;
    const char* weights;
    const char* checkDigit;
    const char* number;
    const char* kind;
    bool prescription;
};

TEST(CheckDigitCalculator, WorkedExamples)
{
    const CalcCase cases[] = {
        {"0712345678900000015", false, 19, "1379137913791379137", "2", "07123456789000000152",
         "1 - Numer 2007-05-17", true},
        {"0712345678900000015", true, 19, "7913791379137913791", "4", "07123456789000000154",
         "1 - Numer 2007-05-17", true},
        {"011230450000000001238", true, 21, "791379137913791379137", "2", "0112304500000000012382",
         "5 - Numer 2012-01-04", true},
        {"07-12 3a", true, 5, "79137", "1", "071231", "??", false}, // letters, blanks, hyphens vanish
        {"", true, 0, "Wprowadź liczbę", "", "", "", false},
        {"1234567890123456789012345678901", true, 0, "Liczba jest za długa", "", "", "", false},
    };
    for (const auto& c : cases) {
        const TCheckDigitResult r = CalculateCheckDigit(QString::fromLatin1(c.input), c.rule2012);
        EXPECT_EQ(r.count, c.count) << c.input;
        EXPECT_EQ(r.weights, QString::fromUtf8(c.weights)) << c.input;
        EXPECT_EQ(r.checkDigit, QString::fromLatin1(c.checkDigit)) << c.input;
        EXPECT_EQ(r.number, QString::fromLatin1(c.number)) << c.input;
        EXPECT_EQ(r.kind, QString::fromUtf8(c.kind)) << c.input;
        EXPECT_EQ(r.prescriptionNumber, c.prescription) << c.input;
    }
}

// CheckDigitBody keeps only the digits. When their count is 20 or 22, the last digit is taken as a
// check digit and dropped. Counts of 19 or 21, and any other length such as 5, are kept whole.
TEST(CheckDigitCalculator, BodyOfATextThatMayEndInItsCheckDigit)
{
    // The whole rule: the check digit worked out over the body under the number's own weighting.
    const struct
    {
        const char* typed;
        const char* body;
        bool rule2012;
        const char* number;
    } cases[] = {
        {"011230450000000001238", "011230450000000001238", true, "0112304500000000012382"},   // 21: appended
        {"0112304500000000012382", "011230450000000001238", true, "0112304500000000012382"},  // 22: kept
        {"0112304500000000012389", "011230450000000001238", true, "0112304500000000012382"},  // 22: replaced
        {"0712345678900000015", "0712345678900000015", false, "07123456789000000152"},        // 19: appended
        {"07123456789000000157", "0712345678900000015", false, "07123456789000000152"},       // 20: replaced
        {"0112 3045-0000 0000 0123 89", "011230450000000001238", true, "0112304500000000012382"}, // blanks go
        {"12345", "12345", true, "123455"}, // no number's length: every digit stays
        {"", "", true, ""},
    };
    for (const auto& c : cases) {
        const QString body = CheckDigitBody(QString::fromLatin1(c.typed));
        EXPECT_EQ(body, QString::fromLatin1(c.body)) << c.typed;
        EXPECT_EQ(CalculateCheckDigit(body, c.rule2012).number, QString::fromLatin1(c.number)) << c.typed;
    }
}

// PoolSerialOf gives the serial only when the number lies between the pool's ends inclusive, has
// its check digit, has the full length and matches the pool's constant characters. A wrong branch,
// a wrong category, a wrong check digit or a bare serial all give nullopt.
TEST(Numbers, AWholeNumberReadAgainstAPool)
{
    const QString k5 = QStringLiteral("0112304500000000012382");
    const QString k1 = QStringLiteral("07123456789000000152");
    TPulaData pool5;
    pool5.Start = NumberWithSerial(k5, 100);
    pool5.End = NumberWithSerial(k5, 200);
    TPulaData pool1;
    pool1.Start = NumberWithSerial(k1, 1);
    pool1.End = NumberWithSerial(k1, 50);
    const QString otherBranch = NumberWithSerial(QStringLiteral("0107304500000000000180"), 150);
    const QString rpw = NumberWithSerial(QStringLiteral("0112304500000000000190"), 150); // category 9
    const struct
    {
        // The pools are held by reference, and pool1 and pool5 outlive the array that refers to
        // them.
        const TPulaData& pool;
        QString number;
        // nullopt means the number does not belong to the pool.
        std::optional<qint64> serial;
    } cases[] = {
        {pool5, NumberWithSerial(k5, 100), 100},
        {pool5, NumberWithSerial(k5, 200), 200},
        {pool5, NumberWithSerial(k5, 150), 150},
        {pool5, NumberWithSerial(k5, 99), std::nullopt},
        {pool5, NumberWithSerial(k5, 201), std::nullopt},
        {pool5, NumberWithSerial(k5, 150).chopped(1) + QLatin1Char('0'), std::nullopt}, // check digit
        {pool5, otherBranch, std::nullopt},
        {pool5, rpw, std::nullopt},
        {pool5, NumberWithSerial(k5, 150).chopped(1), std::nullopt}, // no check digit
        {pool5, QStringLiteral("150"), std::nullopt},
        {pool1, NumberWithSerial(k1, 7), 7},
        {pool1, QStringLiteral("00") + NumberWithSerial(k1, 7), std::nullopt}, // kind 3 of the same digits
        {pool5, NumberWithSerial(k1, 150), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PoolSerialOf(c.pool, c.number), c.serial) << qPrintable(c.number);
}
} // namespace
