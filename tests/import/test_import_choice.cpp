// What the import and pool dialogs show, without windows: ticked runs, gathered rows with their
// overlaps, the not-imported summary, row texts and the new-pool dialog's range description.
#include "XmzFixture.h"
#include "import/svImportChoice.h"
#include "model/svNumbers.h"
#include "store/svDB.h"
#include "store/svPoolView.h"
#include "support/TestSupport.h"

namespace
{
// Checks, without any window, what the import and pool dialogs compute. TickedRuns walks an import
// tree built from a loaded XMZ facade. GatherImportRows and ImportPools run against the
// StoreFixture's store. NotImportedText builds the list of rows left out, and PoolRowTexts,
// BlockRowTexts, DescribeRange and the digit helpers produce row and range texts. The two
// constants are base numbers that Num combines with a serial, and pool builds TPulaData rows with
// a chosen Status so a test can feed marked or free rows directly.
const QString k22 = QStringLiteral("0112304500000000012382");
const QString k20 = QStringLiteral("07123456789000000152");

// Builds a row from Num(t, a) to Num(t, b); status 1 is the mark GatherImportRows is expected to
// set on overlapping rows below, and 0 leaves a row free.
TPulaData pool(const QString& t, qint64 a, qint64 b, int status = 0)
{
    TPulaData p;
    p.Start = Num(t, a);
    p.End = Num(t, b);
    p.Status = status;
    return p;
}

TEST(ImportChoice, TickedRunsFollowTheTreeOrderAndOnlyThePoolsOwnTick)
{
    TXMZError error;
    // The first doctor's serials 1, 2 and 9 cut into the runs 1–2 and 9–9, and the second doctor
    // has the single number 5; the tree mirrors this as root, then doctors, then pools.
    auto facade = TXMZFacade::Load(XmzDocument("S", {{Num(k22, 1), Num(k22, 2), Num(k22, 9)}, {Num(k20, 5)}}), nullptr, &error);
    ASSERT_TRUE(facade) << qPrintable(error.message);
    TImportNode root = ImportTreeOf(*facade);
    ASSERT_EQ(root.children.size(), 2);
    ASSERT_EQ(root.children[0].children.size(), 2);
    EXPECT_EQ(root.children[0].children[1].kind, TImportNode::Pool);
    EXPECT_EQ(root.children[0].children[1].index, 1);
    root.children[0].ticked = false; // a doctor's own state does not count
    // Unticking the first pool leaves run 9–9 of doctor 0 and run 5–5 of doctor 1, in tree order,
    // so runs[0] starts at serial 9 and runs[1] ends at serial 5.
    root.children[0].children[0].ticked = false;
    const QList<TPoolSpan> runs = TickedRuns(root);
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0].start, Num(k22, 9));
    EXPECT_EQ(runs[1].end, Num(k20, 5));
}

TEST_F(StoreFixture, GatheringMarksOverlapsQuietlyAndTakesEachRunOnce)
{
    // The stored pool 100–150 is what the run 140–160 meets in the first gathering call.
    ASSERT_TRUE(AddPool(Num(k22, 100), Num(k22, 150)));
    AskRecorder boxes;
    QList<TPulaData> rows;
    // Appends 1–9 as free (status 0) and 140–160 marked with 1, because it meets the stored pool
    // 100–150.
    ASSERT_TRUE(GatherImportRows(rows, {{Num(k22, 1), Num(k22, 9)}, {Num(k22, 140), Num(k22, 160)}}).Ok());
    // The second entry repeats a run and holds one that meets an earlier row.
    ASSERT_TRUE(GatherImportRows(rows, {{Num(k22, 1), Num(k22, 9)}, {Num(k22, 5), Num(k22, 20)}, {Num(k22, 200), Num(k22, 200)}}).Ok());
    QList<int> statuses;
    for (const TPulaData& r : rows)
        statuses << r.Status;
    // The rows are 1–9, 140–160, 5–20 and 200–200: the repeated 1–9 was not added again, and 5–20
    // is marked because it meets the earlier row 1–9.
    EXPECT_EQ(statuses, QList<int>({0, 1, 1, 0}));
    EXPECT_TRUE(boxes.shown().isEmpty());

    // Only the free rows are stored: 1–9 with 9 numbers and 200–200 with 1, giving 2 pools and 10
    // numbers; the two marked rows feed the not-imported part of the summary.
    const TImportResult result = ImportPools(rows);
    EXPECT_EQ(result.pools, 2);
    EXPECT_EQ(result.numbers, 10);
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(result.summary, QStringLiteral("import został zakończony\rliczba zaimportowanych pul numeracyjnych: 2\r"
                                                    "łączna liczba zaimportowanych recept: 10\r")
                                         + NotImportedText({rows[1], rows[2]}));
    // The fixture's pool plus the two imported ones.
    EXPECT_EQ(ListPools(false)->size(), 3);
}

TEST(ImportChoice, NotImportedTextNamesTenThenCountsTheRest)
{
    QList<TPulaData> rows;
    // Thirteen marked rows of five numbers each: serials 1–5, 11–15, and so on up to 121–125.
    for (int i = 0; i < 13; ++i)
        rows << pool(k22, 10 * i + 1, 10 * i + 5, 1);
    // Split on \r, thirteen rows give a heading, ten named rows and one line counting the
    // remaining three, 12 lines in all.
    const QStringList lines = NotImportedText(rows).split(QLatin1Char('\r'));
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines[0], QStringLiteral("nie zaimportowano pul, które pokrywają się z innymi pulami:"));
    // Each named row shows its first and last number, then the count in parentheses after two
    // spaces, here 5 - 1 + 1 = 5.
    EXPECT_EQ(lines[1], Num(k22, 1) + QStringLiteral(" - ") + Num(k22, 5) + QStringLiteral("  (5)"));
    EXPECT_EQ(lines[11], QStringLiteral("i 3 innych"));
    // Exactly ten rows give a heading plus ten rows joined by ten \r separators, with no line
    // counting the rest.
    EXPECT_EQ(NotImportedText(rows.mid(0, 10)).count(QLatin1Char('\r')), 10);
    // An empty list yields an empty string rather than a bare heading.
    EXPECT_TRUE(NotImportedText({}).isEmpty());
}

TEST(PoolView, RowTextsAndTheRangeDescription)
{
    TPulaData p = pool(k20, 1, 1000);
    p.Time = QDateTime(QDate(2024, 3, 5), QTime(8, 9, 10));
    p.Printed = 2;
    // From index 3 on, the texts are the count 1000 (serials 1 to 1000) and the printed count 2.
    EXPECT_EQ(PoolRowTexts(p).mid(3), QStringList({"1000", "2"}));
    p.Restricted = 25;
    // With Restricted set, the count column becomes count/Restricted.
    EXPECT_EQ(PoolRowTexts(p).at(3), QStringLiteral("1000/25"));
    EXPECT_EQ(PoolRangeText(p), Num(k20, 1) + " - " + Num(k20, 1000) + "  (1000)");
    TPulaBlokData b{10, 19, {}};
    // A block from 10 to 19 shows both bounds and its size, 19 - 10 + 1 = 10.
    EXPECT_EQ(BlockRowTexts(b).mid(0, 3), QStringList({"10", "19", "10"}));

    struct Case
    {
        QString first, last, count, kind, branch;
    };
    const Case cases[] = {
        {k22, Num(k22, 130), "8", "5 - Numer 2012-01-04", "12 Śląski"},
        {k20, Num(k20, 3), "3", "1 - Numer 2007-05-17", "??"},
        {QStringLiteral("07123456789000000153"), Num(k20, 3), "????", "??", "??"}, // wrong check digit
        {QString(), QString(), "????", "??", "??"},
    };
    for (const Case& c : cases) {
        const TRangeInfo info = DescribeRange(c.first, c.last);
        EXPECT_EQ(info.count, c.count) << qPrintable(c.first);
        EXPECT_EQ(info.kind, c.kind) << qPrintable(c.first);
        EXPECT_EQ(info.branch, c.branch) << qPrintable(c.first);
    }
    // Spaces are trimmed, and a number one digit short gets its check digit appended, so the
    // result equals k20.
    EXPECT_EQ(CompleteCheckDigit(QStringLiteral(" 0712345678900000015 ")), k20);
    // A number too short to complete is returned unchanged.
    EXPECT_EQ(CompleteCheckDigit(QStringLiteral("071234")), QStringLiteral("071234"));
    // Spaces and dashes are dropped and the digit order is kept.
    EXPECT_EQ(DigitsOnly(QStringLiteral("0112 3045-0000")), QStringLiteral("011230450000"));
    EXPECT_EQ(SerialDigitsOf(5), std::make_pair(8, 12));
    EXPECT_EQ(SerialDigitsOf(1), std::make_pair(0, 0));
}
} // namespace
