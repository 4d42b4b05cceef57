// Pools and blocks on a real database file; the first ones on the test server too.
#include "model/svNumbers.h"
#include "store/svDB.h"
#include "store/svDBPula.h"
#include "store/svIssueRegister.h"
#include "store/svPoolView.h"
#include "store/svSchema.h"
#include "store/svServerConnection.h"
#include "support/PgServer.h"
#include "support/TestSupport.h"

#include <QProcess>

namespace
{
const QString kStart = QStringLiteral("0112304500000000000189"); // kind 5, serial 1
// Names numbers of pool 1 by serial through NumberWithSerial on kStart.
QString num(qint64 s)
{
    return NumberWithSerial(kStart, s);
}

// Writes the last printed number straight into the pool table, bypassing the store's functions, to
// set up pool states the tests need. Returns whether the statement ran.
bool setLastPrinted(qint32 id, const QString& number)
{
    return Db::Exec(QStringLiteral("UPDATE data_101 SET lastprinted = ? WHERE id = ?"), {number, id});
}

// Reads the pool afresh, so the test sees what the store holds now and not a copy held in the
// test.
QString lastPrinted(qint32 id)
{
    return FindPoolById(id)->LastPrinted;
}

class PoolsTest : public StoreFixture
{
protected:
    // The fixed clock makes pool times exact. The recorder collects any boxes shown, so tests can
    // check that none appeared.
    FixedClock clock{QDateTime(QDate(2026, 12, 1), QTime(9, 30, 0))};
    AskRecorder boxes;
};

// The pool rules on the tests' store: the data folder's file, or the server in test_store_server.
class PoolsOnTheStore : public ::testing::Test
{
protected:
    // A store that fails to open stops the test and shows the engine's error.
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(OpenTestStore(dir.path(), &error)) << qPrintable(error);
    }
    // Closes the connection after each test, so the next SetUp opens a fresh store.
    void TearDown() override { Db::Close(); }
    TempDataFolder dir;
    FixedClock clock{QDateTime(QDate(2026, 12, 1), QTime(9, 30, 0))};
    AskRecorder boxes;
};

TEST_F(PoolsOnTheStore, AddListFindAndDelete)
{
    const auto p = AddPool(num(1), num(100));
    ASSERT_TRUE(p);
    EXPECT_GT(p->Id, 0);
    EXPECT_TRUE(p->Active);
    // The pool's time text is the fixed clock's time.
    EXPECT_EQ(PoolTimeText(*p), QStringLiteral("2026-12-01 09:30:00"));
    ASSERT_TRUE(AddPool(num(201), num(300)));
    EXPECT_EQ(ListPools(false)->size(), 2);
    // FindPoolId needs both first and last to match exactly; a different last gives -1.
    EXPECT_EQ(FindPoolId(num(201), num(300)), p->Id + 1);
    EXPECT_EQ(FindPoolId(num(201), num(301)), -1);

    ASSERT_TRUE(SetPoolActive(p->Id, false));
    EXPECT_EQ(ListPools(true)->size(), 1);
    QString error;
    // An unknown id is refused with kNoPoolMessage.
    EXPECT_FALSE(SetPoolActive(p->Id + 100, true, &error));
    EXPECT_EQ(error, kNoPoolMessage);

    TPulaData withBlock = *FindPool(num(201), num(300));
    ASSERT_TRUE(AddBlock(withBlock, 210, 220));
    // Deleting a pool also drops its blocks. Deleting it a second time still reports 0.
    EXPECT_EQ(DeletePool(withBlock), 0);
    EXPECT_EQ(ListBlocks(withBlock.Id)->size(), 0);
    EXPECT_EQ(DeletePool(withBlock), 0); // gone already: still success
}

TEST_F(PoolsOnTheStore, BlocksKeepTheRestrictedCountAndOverlapsAreFound)
{
    TPulaData p = *AddPool(num(1), num(100));
    ASSERT_TRUE(AddBlock(p, 5, 5));
    // Restricted counts blocked numbers: 5..5 adds 1, and 20..30 adds 11, for 12 in all.
    EXPECT_EQ(FindPoolById(p.Id)->Restricted, 1);
    ASSERT_TRUE(AddBlock(p, 20, 30));
    EXPECT_EQ(FindPoolById(p.Id)->Restricted, 12);
    struct
    {
        qint64 from, to;
        int expected;
    } overlaps[] = {{10, 20, 500}, {31, 40, 0}, {1, 4, 0}, {5, 5, 500}, {1, 100, 500}};
    for (const auto& c : overlaps)
        EXPECT_EQ(CheckBlockOverlap(p.Id, c.from, c.to), c.expected) << c.from << ".." << c.to;
    // 1..25 covers 5 and 20..25, so 1 + 6 = 7.
    EXPECT_EQ(CountBlockedInRange(p.Start, p.End, 1, 25), 1 + 6);
    EXPECT_EQ(CountBlockedInRange(p.Start, p.End, 1, 100), 12);
    ASSERT_TRUE(DeleteBlock(p, 5, 5));
    EXPECT_EQ(FindPoolById(p.Id)->Restricted, 11);
    EXPECT_EQ(ListBlocks(p.Id)->size(), 1);
}

TEST_F(PoolsOnTheStore, NextFreeNumberSkipsBlocksAndKnowsWhenThePoolIsUsedUp)
{
    TPulaData p = *AddPool(num(1), num(10));
    // With nothing taken and no block, the first number of the pool comes first.
    EXPECT_EQ(NextFreeNumber(p.Start, p.End), num(1));
    ASSERT_TRUE(AddBlock(p, 1, 2));
    ASSERT_TRUE(AddBlock(p, 3, 4)); // adjacent blocks are passed one after the other
    EXPECT_EQ(NextFreeNumber(p.Start, p.End), num(5));
    // The search starts after the last printed number, so 7 gives 8.
    ASSERT_TRUE(setLastPrinted(p.Id, num(7)));
    EXPECT_EQ(NextFreeNumber(p.Start, p.End), num(8));
    ASSERT_TRUE(AddBlock(p, 8, 10));
    // An empty string means the pool has no free number left.
    EXPECT_EQ(NextFreeNumber(p.Start, p.End), QString());
    ASSERT_TRUE(setLastPrinted(p.Id, num(10)));
    EXPECT_EQ(NextFreeNumber(p.Start, p.End), QString());
    // A range that matches no pool also gives an empty string.
    EXPECT_EQ(NextFreeNumber(num(1), num(11)), QString()); // no such pool
}

// The panels' low-free warnings count what the pool report calls free, whatever became of the
// numbers taken (blocks before and after the last used, a take given back).
TEST_F(PoolsTest, FreeNumbersAreThePoolReportsFree)
{
    TPulaData p = *AddPool(num(1), num(40));
    // Free numbers are computed twice, by PoolFreeNumbers and by ReportPool, and the two must
    // agree after each step.
    auto same = [&](const char* what) {
        const TPulaData now = *FindPoolById(p.Id);
        QString freeError, reportError;
        const auto free = PoolFreeNumbers(now, &freeError);
        const auto report = ReportPool(p.Id, &reportError);
        ASSERT_TRUE(free && report) << what << ": " << qPrintable(freeError) << qPrintable(reportError);
        EXPECT_EQ(*free, report->Free) << what;
    };
    same("new");
    ASSERT_TRUE(AddBlock(p, 3, 5));
    ASSERT_TRUE(AddBlock(p, 30, 34));
    same("blocked");
    ASSERT_TRUE(TakeNumbers(p.Id, num(1), num(12)));
    same("series through a block");
    const auto single = TakeNumbers(p.Id);
    same("single");
    ASSERT_TRUE(GiveBackNumbers(*single));
    same("given back");
    // The 12 is the series 1..12, including its blocked 3..5; the 5 is the later block 30..34.
    // That leaves 23 free.
    EXPECT_EQ(*PoolFreeNumbers(*FindPoolById(p.Id)), 40 - 12 - 5);
}

// Empty below no limit, at the limit, or with a limit of 0. Otherwise the Polish wording follows
// the count: 1 is singular; 3 and 22 take the form for endings 2-4, while 12 does not; 0 has its
// own sentence.
TEST(LowFreeNote, SaysHowManyAreLeftInPolishOnlyBelowTheLimit)
{
    const struct
    {
        qint64 free;
        int limit;
        const char* note;
    } cases[] = {
        {20, 20, ""},
        {500, 20, ""},
        {5, 0, ""}, // 0: no warnings
        {19, 20, "Zostało tylko 19 wolnych numerów w tej puli."},
        {5, 20, "Zostało tylko 5 wolnych numerów w tej puli."},
        {12, 20, "Zostało tylko 12 wolnych numerów w tej puli."},
        {3, 20, "Zostały tylko 3 wolne numery w tej puli."},
        {22, 100, "Zostały tylko 22 wolne numery w tej puli."},
        {1, 20, "Został tylko 1 wolny numer w tej puli."},
        {0, 20, "W tej puli nie ma już wolnych numerów."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LowFreeNote(c.free, c.limit), QString::fromUtf8(c.note)) << c.free << " " << c.limit;
}

TEST_F(PoolsTest, TheIssueAndSerialListsOfferTheirOwnPools)
{
    // Each pool is added through AddPool and read back whole.
    auto pool = [](qint64 first, qint64 last) { return *AddPool(num(first), num(last)); };
    // Writes the pool's printed count directly, which the serial list shows in brackets.
    auto setPrinted = [](const TPulaData& p, int printed) {
        return Db::Exec(QStringLiteral("UPDATE data_101 SET printed = ? WHERE id = ?"), {printed, p.Id});
    };
    pool(1, 100);                                        // fresh
    const TPulaData usedUp = pool(201, 300);             // every number printed singly
    ASSERT_TRUE(setLastPrinted(usedUp.Id, num(300)));
    const TPulaData inactive = pool(401, 500);
    ASSERT_TRUE(SetPoolActive(inactive.Id, false));
    TPulaData series = pool(601, 700);                   // printed in series once, with a block
    ASSERT_TRUE(setPrinted(series, 1));
    ASSERT_TRUE(AddBlock(series, 610, 619));
    const TPulaData often = pool(801, 900);              // printed in series ten times and more
    ASSERT_TRUE(setPrinted(often, 12));
    TPulaData blockedRest = pool(1001, 1010);            // the numbers after the last printed are blocked
    ASSERT_TRUE(setLastPrinted(blockedRest.Id, num(1005)));
    ASSERT_TRUE(AddBlock(blockedRest, 1006, 1010));
    TPulaData partly = pool(1101, 1200);                 // some used, some blocked before and after
    ASSERT_TRUE(setLastPrinted(partly.Id, num(1120)));
    ASSERT_TRUE(AddBlock(partly, 1111, 1115));
    ASSERT_TRUE(AddBlock(partly, 1191, 1200));

    auto texts = [](TPoolUse use) {
        QStringList t;
        const auto entries = PoolsOffered(use);
        for (const TPoolEntry& e : *entries)
            t << e.text;
        return t;
    };
    const QString range = QStringLiteral("%1 - %2");
    // The single list shows only the fresh pool and partly, as free/size-minus-blocked. For
    // partly, 1121..1200 is 80 numbers minus the 10 blocked at the end, giving 70; 100 minus 15
    // blocked gives 85. The used-up, inactive, series-printed and fully-blocked-rest pools are
    // left out.
    EXPECT_EQ(texts(TPoolUse::Single),
              QStringList({range.arg(num(1), num(100)) + "  (100/100)", range.arg(num(1101), num(1200)) + "  (70/85)"}));
    // The serial list adds pools printed in series. The brackets hold the printed count, and 12
    // shows as [*]. The parentheses give the size, minus the blocked count when there is one.
    // blockedRest appears here although it has no free number after its last printed.
    EXPECT_EQ(texts(TPoolUse::Serial),
              QStringList({range.arg(num(1), num(100)) + "  [0]  (100)", range.arg(num(601), num(700)) + "  [1]  (100-10)",
                           range.arg(num(801), num(900)) + "  [*]  (100)", range.arg(num(1001), num(1010)) + "  [0]  (10-5)",
                           range.arg(num(1101), num(1200)) + "  [0]  (100-15)"}));
    EXPECT_FALSE(PoolOffersSerialPrint(*FindPoolById(usedUp.Id)));
    EXPECT_FALSE(PoolOffersSerialPrint(*FindPoolById(inactive.Id)));
}

TEST_F(PoolsTest, PoolOverlapWithinTheSameConstantPartOnly)
{
    // The existing pool is 100..200.
    ASSERT_TRUE(AddPool(num(100), num(200)));
    struct Case
    {
        QString first;
        QString last;
        TAnswer::Kind outcome;
    };
    // Another first 8 characters: never compared.
    const QString other = QStringLiteral("0107304500000000000189");
    const Case cases[] = {
        {num(150), num(160), TAnswer::Refused}, // inside
        {num(190), num(250), TAnswer::Refused}, // across the end
        {num(50), num(100), TAnswer::Refused},  // shares the first number
        {num(201), num(300), TAnswer::Done},
        {num(1), num(99), TAnswer::Done},
        {NumberWithSerial(other, 150), NumberWithSerial(other, 160), TAnswer::Done},
    };
    for (const Case& c : cases) {
        const TAnswer answer = CheckPoolOverlap(c.first, c.last);
        EXPECT_EQ(answer.Outcome, c.outcome) << qPrintable(c.first) << " " << qPrintable(c.last);
        // The message is kPoolOverlapMessage only when refused, and empty otherwise. No box is
        // shown either way.
        EXPECT_EQ(answer.Message, c.outcome == TAnswer::Refused ? kPoolOverlapMessage : QString());
    }
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(PoolsTest, NumbersAreTakenBeforePrintingAndGivenBackOnlyWhileNobodyTookMore)
{
    const TPulaData p = *AddPool(num(1), num(10));
    // AddBlock updates the pool data it is given, so it gets a copy of the const p.
    TPulaData withBlock = p;
    ASSERT_TRUE(AddBlock(withBlock, 2, 2));
    // A single prescription takes the next free number at once.
    const auto a = TakeNumbers(p.Id);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->First, num(1));
    // Before is the last printed number before the take; nothing was taken yet, so it is empty.
    EXPECT_EQ(a->Before, QString());
    EXPECT_EQ(lastPrinted(p.Id), num(1));
    const auto b = TakeNumbers(p.Id); // blocked 2 is skipped
    ASSERT_TRUE(b);
    EXPECT_EQ(b->First, num(3));
    EXPECT_EQ(b->Before, num(1));
    // "Nie" for the first printout: a number was taken after it, so it stays used.
    bool given = true;
    // 3 was taken after 1, so 1 cannot go back and the last printed stays at 3.
    ASSERT_TRUE(GiveBackNumbers(*a, &given));
    EXPECT_FALSE(given);
    EXPECT_EQ(lastPrinted(p.Id), num(3));
    // "Nie" for the second: nobody took one after it, so it comes back.
    ASSERT_TRUE(GiveBackNumbers(*b, &given));
    EXPECT_TRUE(given);
    EXPECT_EQ(lastPrinted(p.Id), num(1));

    // A serial printout takes a range; one starting at a number taken meanwhile is refused.
    TAnswer why;
    const auto range = TakeNumbers(p.Id, num(3), num(6), &why);
    ASSERT_TRUE(range) << qPrintable(why.Message);
    EXPECT_EQ(lastPrinted(p.Id), num(6));
    // 5 now lies inside the range taken as 3..6, so the refusal names it.
    EXPECT_FALSE(TakeNumbers(p.Id, num(5), num(7), &why));
    EXPECT_EQ(why.Outcome, TAnswer::Refused);
    EXPECT_EQ(why.Message, QStringLiteral("numer %1 został już wydrukowany").arg(num(5)));
    // The pool ends at 10, so a range reaching 11 is refused.
    EXPECT_FALSE(TakeNumbers(p.Id, num(7), num(11), &why)); // past the pool's end
    EXPECT_EQ(why.Outcome, TAnswer::Refused);
    ASSERT_TRUE(TakeNumbers(p.Id, num(7), num(10)));
    // 7..10 used the rest of the pool, so a single take is refused as used up.
    EXPECT_FALSE(TakeNumbers(p.Id, QString(), QString(), &why));
    EXPECT_EQ(why.Message, kPoolUsedUpMessage);
    EXPECT_FALSE(TakeNumbers(p.Id + 100, QString(), QString(), &why));
    EXPECT_EQ(why.Message, kNoPoolMessage);

    // Each recorded serial printout adds one to Printed.
    ASSERT_TRUE(RecordSerialPrintout(p.Id));
    EXPECT_EQ(FindPoolById(p.Id)->Printed, 1);
}

TEST_F(PoolsTest, OneColumnWritesNeverUndoAnother)
{
    // The copy is read before the take, so its LastPrinted is stale.
    TPulaData old = *AddPool(num(1), num(100));
    ASSERT_TRUE(TakeNumbers(old.Id, num(1), num(50)));
    ASSERT_TRUE(AddBlock(old, 60, 69));
    // The copy read before the take: switching "active" leaves LastPrinted and Restricted.
    ASSERT_TRUE(SetPoolActive(old.Id, false));
    const TPulaData now = *FindPoolById(old.Id);
    EXPECT_FALSE(now.Active);
    EXPECT_EQ(now.LastPrinted, num(50));
    EXPECT_EQ(now.Restricted, 10);
    // The next free number follows the take, not the stale copy.
    EXPECT_EQ(NextFreeNumber(now.Start, now.End), num(51));
}

TEST_F(PoolsTest, BlocksAreCheckedAndDeletedOneByOne)
{
    TPulaData p = *AddPool(num(1), num(100));
    ASSERT_TRUE(AddBlock(p, 10, 60));
    // AddBlock updates the given pool data too: 10..60 is 51 numbers.
    EXPECT_EQ(p.Restricted, 51);
    struct
    {
        qint64 low, high, expected;
    } counts[] = {{20, 30, 11}, {1, 9, 0}, {1, 10, 1}, {60, 100, 1}, {5, 65, 51}, {61, 100, 0}};
    for (const auto& c : counts)
        EXPECT_EQ(CountBlockedInRange(p.Start, p.End, c.low, c.high), c.expected) << c.low << ".." << c.high;

    struct
    {
        qint64 from, to;
        QString message;
    } refused[] = {
        {0, 0, QStringLiteral("zakres blokowanych recept wykracza poza pulę")},
        {95, 101, QStringLiteral("zakres blokowanych recept wykracza poza pulę")},
        {80, 70, QStringLiteral("numer początkowy jest większy niż końcowy")},
        {60, 61, QStringLiteral("zakres blokowanych recept pokrywa się z innym zakresem zablokowanych numerów w tej puli")},
    };
    for (const auto& c : refused) {
        TAnswer why;
        EXPECT_FALSE(AddBlock(p, c.from, c.to, &why)) << c.from << ".." << c.to;
        EXPECT_EQ(why.Outcome, TAnswer::Refused);
        EXPECT_EQ(why.Message, c.message);
    }
    ASSERT_TRUE(AddBlock(p, 70, 70));
    // 0..0 is no longer "every block": it is a block the pool does not have.
    TAnswer why;
    // DeleteBlock needs the exact stored range. The 70 block keeps Restricted at 51 + 1 = 52 while
    // the mismatches change nothing.
    EXPECT_FALSE(DeleteBlock(p, 0, 0, &why));
    EXPECT_EQ(why.Message, QStringLiteral("w tej puli nie ma takiego zakresu zablokowanych numerów"));
    EXPECT_FALSE(DeleteBlock(p, 10, 59, &why)); // not the stored block: nothing changes
    EXPECT_EQ(ListBlocks(p.Id)->size(), 2);
    EXPECT_EQ(FindPoolById(p.Id)->Restricted, 52);
    // Deleting 10..60 updates p as well, leaving the 1 number of the 70 block.
    ASSERT_TRUE(DeleteBlock(p, 10, 60));
    EXPECT_EQ(p.Restricted, 1);
    EXPECT_EQ(FindPoolById(p.Id)->Restricted, 1);
}

TEST_F(PoolsTest, EngineFailuresReachTheCaller)
{
    const TPulaData p = *AddPool(num(1), num(100));
    // With the table renamed, the block queries fail from here on.
    ASSERT_TRUE(Db::Exec(QStringLiteral("ALTER TABLE data_102 RENAME TO data_102_gone")));
    QString error;
    // A failed block query must not hand out a number unchecked.
    EXPECT_EQ(NextFreeNumber(p.Start, p.End, &error), QString());
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    // A failed count returns 0 but sets the error, so the caller can tell it from no blocks.
    EXPECT_EQ(CountBlockedInRange(p.Start, p.End, 1, 100, &error), 0);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(ListBlocks(p.Id));
    // A failed overlap check returns 500, the same as a real overlap, so the block is refused.
    EXPECT_EQ(CheckBlockOverlap(p.Id, 1, 2), 500);
    TAnswer why;
    TPulaData copy = p;
    EXPECT_FALSE(AddBlock(copy, 1, 2, &why));
    EXPECT_EQ(why.Outcome, TAnswer::Failed);
    EXPECT_TRUE(why.Message.startsWith(QStringLiteral("Nie można zapisać zakresu zablokowanych numerów: ")))
        << qPrintable(why.Message);
    EXPECT_FALSE(TakeNumbers(p.Id, QString(), QString(), &why));
    EXPECT_EQ(why.Outcome, TAnswer::Failed);
    // The failed take leaves the last printed number untouched.
    EXPECT_EQ(FindPoolById(p.Id)->LastPrinted, QString()); // nothing taken

    // With the pool table renamed as well, pool reads fail and report an error.
    ASSERT_TRUE(Db::Exec(QStringLiteral("ALTER TABLE data_101 RENAME TO data_101_gone")));
    error.clear();
    EXPECT_FALSE(ListPools(false, &error));
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    EXPECT_FALSE(FindPoolById(p.Id, &error));
    EXPECT_FALSE(error.isEmpty());
    // A failed overlap query is no "no overlap": the pool is not stored. The engine's own words.
    const QString missing = Db::Engine() == Db::TEngine::Postgres ? QStringLiteral("relation \"data_101\" does not exist")
                                                                 : QStringLiteral("no such table");
    const TAnswer overlap = CheckPoolOverlap(num(200), num(300));
    EXPECT_EQ(overlap.Outcome, TAnswer::Failed);
    EXPECT_TRUE(overlap.Message.startsWith(QStringLiteral("Nie można sprawdzić zakresu puli: "))) << qPrintable(overlap.Message);
    // Message carries the fixed Polish prefix; Reason carries the engine's text.
    EXPECT_TRUE(overlap.Reason.contains(missing)) << qPrintable(overlap.Reason);
    EXPECT_FALSE(AddPool(num(200), num(300), &why));
    EXPECT_EQ(why.Outcome, TAnswer::Failed);
    EXPECT_TRUE(why.Message.contains(missing)) << qPrintable(why.Message);
    // No failure shows a box; each reaches the caller as a value.
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST(PoolsCli, CommandsAndRefusals)
{
    TempDataFolder dir;
    const QString d = dir.path();
    // Spaces around the numbers are trimmed, and the new pool's id is printed.
    EXPECT_EQ(runCli({"pool", "add", " " + num(1), num(100) + " "}, d).out, QStringLiteral("1\n"));
    // 50..150 overlaps 1..100, so the command exits 1 with the message on stderr.
    const CliRun overlap = runCli({"pool", "add", num(50), num(150)}, d);
    EXPECT_EQ(overlap.exitCode, 1);
    EXPECT_EQ(overlap.err, QStringLiteral("zakres nowej puli pokrywa się z zakresem innej, istniejącej już puli\n"));
    const CliRun bad = runCli({"pool", "add", num(200), num(150)}, d);
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(bad.err, QStringLiteral("numer początkowy jest większy niż końcowy\n"));

    // Block arguments are pool id, from, to; 9..5 is reversed.
    EXPECT_EQ(runCli({"pool", "block", "1", "9", "5"}, d).err, QStringLiteral("numer początkowy jest większy niż końcowy\n"));
    EXPECT_EQ(runCli({"pool", "block", "1", "1", "3"}, d).exitCode, 0);
    const CliRun twice = runCli({"pool", "block", "1", "3", "4"}, d);
    EXPECT_EQ(twice.exitCode, 1);
    EXPECT_EQ(twice.err,
              QStringLiteral("zakres blokowanych recept pokrywa się z innym zakresem zablokowanych numerów w tej puli\n"));
    // 1..3 is blocked, so the next free number is num(4).
    EXPECT_EQ(runCli({"pool", "next", "1"}, d).out, num(4) + QStringLiteral("\n"));
    const QStringList blocks = runCli({"pool", "blocks", "1"}, d).lines();
    ASSERT_EQ(blocks.size(), 1);
    // A blocks line begins with from, to and count: 1, 3, 3.
    EXPECT_TRUE(blocks.at(0).startsWith(QStringLiteral("1\t3\t3\t")));
    EXPECT_EQ(runCli({"pool", "unblock", "1", "1", "3"}, d).exitCode, 0);
    EXPECT_EQ(runCli({"pool", "set-active", "1", "0"}, d).exitCode, 0);
    EXPECT_TRUE(runCli({"pool", "list", "--active"}, d).out.isEmpty());
    // After unblocking and deactivating, the first pool line has nine fields, with fields 4 and 6
    // reading 0 and field 8 reading 100.
    const QStringList fields = runCli({"pool", "list"}, d).lines().value(0).split(QLatin1Char('\t'));
    ASSERT_EQ(fields.size(), 9);
    EXPECT_EQ(fields.at(4), QStringLiteral("0"));
    EXPECT_EQ(fields.at(6), QStringLiteral("0"));
    EXPECT_EQ(fields.at(8), QStringLiteral("100"));
    // Pool 7 does not exist, so the command exits 1.
    EXPECT_EQ(runCli({"pool", "next", "7"}, d).exitCode, 1);
    EXPECT_EQ(runCli({"pool", "delete", "1"}, d).exitCode, 0);
    EXPECT_TRUE(runCli({"pool", "list"}, d).out.isEmpty());
}

// As in the window's blocking dialog, a serial or the whole number printed on a form of the pool
// names a form; a number that is not the pool's own is refused with the window's warning.
TEST(PoolsCli, BlocksTakeSerialsOrWholeNumbersOfThePool)
{
    TempDataFolder dir;
    const QString d = dir.path();
    ASSERT_EQ(runCli({"pool", "add", num(1), num(100)}, d).exitCode, 0);
    ASSERT_EQ(runCli({"pool", "add", num(201), num(300)}, d).exitCode, 0);
    QString misread = num(5);
    // Flips the last character between 0 and 1, giving a number that differs from num(5) only in
    // its last digit.
    misread.back() = misread.back() == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
    const QString foreign = QStringLiteral("wpisany numer nie należy do tej puli\n");
    const struct
    {
        const char* what;
        QStringList args;
        int exitCode;
        QString err;
    } cases[] = {
        {"whole numbers", {"pool", "block", "1", num(5), num(7)}, 0, {}},
        {"a serial and a whole number", {"pool", "block", "1", "10", num(12)}, 0, {}},
        {"one form", {"pool", "block", "1", num(20), num(20)}, 0, {}},
        {"another pool's number", {"pool", "block", "1", num(250), num(250)}, 1, foreign},
        {"beyond the pool", {"pool", "block", "1", num(99), num(101)}, 1, foreign},
        {"a wrong check digit", {"pool", "block", "1", misread, num(8)}, 1, foreign},
        {"a 20-digit number", {"pool", "block", "1", "07123456789000000152", num(8)}, 1, foreign},
        {"the whole numbers in the wrong order", {"pool", "block", "1", num(40), num(30)}, 1,
         QStringLiteral("numer początkowy jest większy niż końcowy\n")},
        {"unblock by whole numbers", {"pool", "unblock", "1", num(10), num(12)}, 0, {}},
        {"unblock another pool's number", {"pool", "unblock", "1", num(5), num(207)}, 1, foreign},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CliRun r = runCli(c.args, d);
        EXPECT_EQ(r.exitCode, c.exitCode) << qPrintable(r.err);
        EXPECT_EQ(r.err, c.err);
    }
    // The whole numbers follow the existing columns, first and last of each block.
    const QStringList blocks = runCli({"pool", "blocks", "1"}, d).lines();
    // Only 5..7 and 20..20 remain, because 10..12 was unblocked by whole numbers.
    ASSERT_EQ(blocks.size(), 2);
    const QStringList first = blocks.at(0).split(QLatin1Char('\t'));
    // A blocks line has six fields: from, to, count, one unchecked field, then the first and last
    // whole numbers.
    ASSERT_EQ(first.size(), 6);
    EXPECT_EQ(first.mid(0, 3), (QStringList{"5", "7", "3"}));
    EXPECT_EQ(first.mid(4), (QStringList{num(5), num(7)}));
    EXPECT_EQ(blocks.at(1).split(QLatin1Char('\t')).mid(4), (QStringList{num(20), num(20)}));
    EXPECT_TRUE(runCli({"pool", "blocks", "2"}, d).out.isEmpty());
}

TEST(PoolsCli, TwoProcessesAtOnceLoseNothing)
{
    TempDataFolder dir;
    ASSERT_EQ(runCli({"pool", "add", num(1), num(1000)}, dir.path()).exitCode, 0);
    // Two writers interleave pool additions and block additions against the same file.
    auto start = [&](int base) {
        auto* p = new QProcess;
        QStringList script;
        for (int i = 0; i < 15; ++i) {
            // Pools are 6 wide and spaced 10 apart. Base 1 starts at 3000 and base 2 at 4000, so
            // no two pools overlap.
            const qint64 a = 2000 + (base * 100 + i) * 10;
            script << QStringLiteral("\"$SOLVIRA_CLI\" --data \"%1\" pool add %2 %3 >/dev/null || exit 1")
                          .arg(dir.path(), num(a), num(a + 5));
            // Blocks are 101..115 for base 1 and 201..215 for base 2, all inside pool 1 and never
            // shared.
            script << QStringLiteral("\"$SOLVIRA_CLI\" --data \"%1\" pool block 1 %2 %2 || exit 1").arg(dir.path()).arg(base * 100 + i + 1);
        }
        p->setProcessEnvironment(CliEnvironment(dir.path()));
        p->start(QStringLiteral("bash"), {QStringLiteral("-c"), script.join(QLatin1Char('\n'))});
        return p;
    };
    std::unique_ptr<QProcess> a(start(1)), b(start(2));
    // Each script gets up to 240 seconds to finish.
    ASSERT_TRUE(a->waitForFinished(240000));
    ASSERT_TRUE(b->waitForFinished(240000));
    EXPECT_EQ(a->exitCode(), 0) << a->readAllStandardError().toStdString();
    EXPECT_EQ(b->exitCode(), 0) << b->readAllStandardError().toStdString();
    // 31 pools and 30 blocks must all be stored. Pool 1's line shows 30 restricted, so no block's
    // count was lost between the two writers.
    EXPECT_EQ(runCli({"pool", "list"}, dir.path()).lines().size(), 1 + 30);
    EXPECT_EQ(runCli({"pool", "blocks", "1"}, dir.path()).lines().size(), 30);
    EXPECT_TRUE(runCli({"pool", "list"}, dir.path()).lines().value(0).contains(QStringLiteral("\t30\t\t1000")));
}
TEST(PoolsCli, OverlapChecksHoldWhenTwoProcessesWriteAtOnce)
{
    TempDataFolder dir;
    const QString d = dir.path();
    ASSERT_EQ(runCli({"pool", "add", num(1), num(1000)}, d).exitCode, 0);
    const QString poolOverlap = kPoolOverlapMessage + QLatin1Char('\n');
    const QString blockOverlap =
        QStringLiteral("zakres blokowanych recept pokrywa się z innym zakresem zablokowanych numerów w tej puli\n");
    for (int round = 0; round < 10; ++round) {
        // The same new pool twice, and two blocks sharing numbers: one of each is stored.
        const qint64 a = 2000 + round * 10;
        // b is spaced 20 apart and the blocks reach b + 8, so blocks of different rounds never
        // touch.
        const qint64 b = 1 + round * 20;
        // The four commands run at once. b..b+5 and b+3..b+8 share three numbers.
        const QList<CliRun> runs = runCliTogether({{"pool", "add", num(a), num(a + 5)},
                                                   {"pool", "add", num(a), num(a + 5)},
                                                   {"pool", "block", "1", QString::number(b), QString::number(b + 5)},
                                                   {"pool", "block", "1", QString::number(b + 3), QString::number(b + 8)}},
                                                  d);
        // Exactly one of the two identical pool additions must fail, and it must fail with the
        // overlap message.
        EXPECT_EQ(runs.at(0).exitCode + runs.at(1).exitCode, 1) << round;
        EXPECT_TRUE(runs.at(0).err == poolOverlap || runs.at(1).err == poolOverlap)
            << qPrintable(runs.at(0).err + runs.at(1).err);
        EXPECT_EQ(runs.at(2).exitCode + runs.at(3).exitCode, 1) << round;
        EXPECT_TRUE(runs.at(2).err == blockOverlap || runs.at(3).err == blockOverlap)
            << qPrintable(runs.at(2).err + runs.at(3).err);
    }
    // One pool and one block per round are stored, besides the first pool.
    EXPECT_EQ(runCli({"pool", "list"}, d).lines().size(), 1 + 10);
    EXPECT_EQ(runCli({"pool", "blocks", "1"}, d).lines().size(), 10);
}
} // namespace
