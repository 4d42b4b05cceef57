// Storing imported pools: the answers, the summary naming the pools left out, the CLI command.
#include "XmzFixture.h"
#include "import/svImportChoice.h"
#include "model/svNumbers.h"
#include "store/svDB.h"
#include "store/svDBPulaImport.h"
#include "store/svSchema.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QRegularExpression>

namespace
{
const QString k22 = QStringLiteral("0112304500000000012382");
const QString k20 = QStringLiteral("07123456789000000152");

QStringList run(const QString& t, std::initializer_list<int> serials)
{
    QStringList l;
    for (int s : serials)
        l << Num(t, s);
    return l;
}

TPulaData row(const QString& t, int first, int last, int status = 0)
{
    TPulaData r;
    r.Start = Num(t, first);
    r.End = Num(t, last);
    r.Status = status;
    return r;
}

struct ImportCase
{
    const char* what;
    QList<TPulaData> rows;
    TAnswer::Kind outcome;
    int pools;
    qint64 numbers;
    int skipped;
};

// The one import of the window, the CLI and the benchmark: rows marked while gathering are left
// out and named in the summary; only no rows at all is a refusal.
TEST(ImportStore, AnswersAndSummaries)
{
    const ImportCase cases[] = {
        {"no rows", {}, TAnswer::Refused, 0, 0, 0},
        {"every row marked", {row(k22, 500, 509, 1), row(k20, 40, 49, 1)}, TAnswer::Done, 0, 0, 2},
        {"marked and free", {row(k22, 500, 509, 1), row(k22, 600, 600), row(k20, 50, 59)}, TAnswer::Done, 2, 11, 1},
        // Not marked, yet meeting a pool stored meanwhile (by another process): left out too.
        {"stored meanwhile", {row(k22, 140, 160), row(k22, 700, 799)}, TAnswer::Done, 1, 100, 1},
    };
    for (const ImportCase& c : cases) {
        TempDataFolder dir;
        QString error;
        ASSERT_TRUE(OpenTestStore(dir.path(), &error)) << qPrintable(error);
        ASSERT_TRUE(AddPool(Num(k22, 100), Num(k22, 150)));
        AskRecorder boxes;
        const TImportResult result = ImportPools(c.rows);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(result.answer.Outcome, c.outcome);
        EXPECT_EQ(result.pools, c.pools);
        EXPECT_EQ(result.numbers, c.numbers);
        EXPECT_EQ(result.accepted, c.pools > 0);
        ASSERT_EQ(result.skipped.size(), c.skipped);
        EXPECT_EQ(ListPools(false)->size(), 1 + c.pools);
        EXPECT_TRUE(boxes.shown().isEmpty());
        if (c.outcome == TAnswer::Refused) {
            EXPECT_EQ(result.answer.Message, QStringLiteral("brak pul numeracyjnych do zaimportowania"));
            EXPECT_TRUE(result.summary.isEmpty());
        } else {
            QString summary = QStringLiteral("import został zakończony\rliczba zaimportowanych pul numeracyjnych: %1\r"
                                             "łączna liczba zaimportowanych recept: %2")
                                  .arg(c.pools)
                                  .arg(c.numbers);
            if (c.skipped > 0)
                summary += QLatin1Char('\r') + NotImportedText(result.skipped);
            EXPECT_EQ(result.summary, summary);
        }
        Db::Close();
    }
}

struct OverlapCase
{
    QString start;
    QString end;
    bool overlaps;
};

TEST(ImportStore, OverlapsAreFoundByTheNumbersThePoolsReallyShare)
{
    const QString rpw = QStringLiteral("0112304500000000012392");    // k22 as Rpw
    const QString branch7 = QStringLiteral("0107304500000000012382"); // k22 in another branch
    const QString kind3 = QStringLiteral("0007123456789000000152");  // k20 with "00" in front
    const QList<TPoolSpan> stored = {{Num(k22, 100), Num(k22, 150)}, {Num(k20, 10), Num(k20, 20)},
                                     {Num(k22, 1000), Num(k22, 5000)}, {Num(k22, 1200), Num(k22, 1300)}};
    const OverlapCase cases[] = {
        {Num(k22, 140), Num(k22, 160), true},     // meets a stored pool
        {Num(k22, 151), Num(k22, 160), false},
        {Num(k22, 155), Num(k22, 158), true},     // meets the row before
        {Num(k22, 160), Num(k22, 170), true},     // shares its first number with it
        {Num(k22, 161), Num(k22, 161), false},
        {Num(k22, 4000), Num(k22, 4000), true},   // inside a stored pool that holds another one
        {Num(rpw, 100), Num(rpw, 150), false},    // other numbers: Rpw
        {Num(branch7, 100), Num(branch7, 150), false},
        {Num(k20, 20), Num(k20, 25), true},
        {Num(k20, 21), Num(k20, 25), false},      // the refused row before blocks nothing
        {Num(kind3, 10), Num(kind3, 20), false},
    };
    QList<TPoolSpan> rows;
    for (const OverlapCase& c : cases)
        rows.append({c.start, c.end});
    const QList<bool> found = FindImportOverlaps(stored, rows);
    ASSERT_EQ(found.size(), rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        EXPECT_EQ(found.at(i), cases[i].overlaps) << i << " " << qPrintable(rows.at(i).start);
}

// The store refuses a pool starting at the number, as a full disk or a damaged page would; a
// trigger in each engine's own language.
bool refusePoolStartingAt(const QString& start)
{
    if (Db::Engine() == Db::TEngine::Postgres)
        return Db::Exec(QStringLiteral("CREATE FUNCTION odmowa() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                       "IF NEW.start = '%1' THEN RAISE EXCEPTION 'brak miejsca'; END IF; RETURN NEW; END $$")
                            .arg(start))
            && Db::Exec(QStringLiteral("CREATE TRIGGER odmowa BEFORE INSERT ON data_101 FOR EACH ROW EXECUTE FUNCTION odmowa()"));
    return Db::Exec(QStringLiteral("CREATE TRIGGER odmowa BEFORE INSERT ON data_101 WHEN NEW.start = '%1' "
                                   "BEGIN SELECT RAISE(ABORT, 'brak miejsca'); END")
                        .arg(start));
}

TEST(ImportStore, AFailureInTheMiddleStoresNothingAndSaysSo)
{
    TempDataFolder dir;
    QString error;
    ASSERT_TRUE(OpenTestStore(dir.path(), &error)) << qPrintable(error);
    ASSERT_TRUE(AddPool(Num(k22, 1), Num(k22, 10)));
    // The store refuses the fourth pool, as a full disk or a damaged page would.
    ASSERT_TRUE(refusePoolStartingAt(Num(k22, 400)));
    QList<TPulaData> rows;
    for (int s : {100, 200, 300, 400, 500})
        rows << row(k22, s, s + 9);
    rows << row(k22, 5, 6, 1); // marked: would be named in a summary
    AskRecorder boxes;
    const TImportResult result = ImportPools(rows);
    EXPECT_EQ(result.answer.Outcome, TAnswer::Failed);
    EXPECT_TRUE(result.answer.Message.startsWith(kImportNotStored + QStringLiteral("\r"))) << qPrintable(result.answer.Message);
    EXPECT_TRUE(result.answer.Message.contains(QStringLiteral("brak miejsca")));
    EXPECT_TRUE(result.answer.Reason.contains(QStringLiteral("brak miejsca")));
    EXPECT_FALSE(result.accepted);
    EXPECT_EQ(result.pools, 0);
    EXPECT_TRUE(result.summary.isEmpty());
    EXPECT_EQ(ListPools(false)->size(), 1); // only the pool stored before
    EXPECT_TRUE(boxes.shown().isEmpty());

    // Without the fault the same import stores all five in one go.
    ASSERT_TRUE(Db::Exec(Db::Engine() == Db::TEngine::Postgres ? QStringLiteral("DROP TRIGGER odmowa ON data_101")
                                                               : QStringLiteral("DROP TRIGGER odmowa")));
    EXPECT_EQ(ImportPools(rows).pools, 5);
    EXPECT_EQ(ListPools(false)->size(), 6);
    Db::Close();
}

TEST(ImportStore, CliImportsTwoEntriesAndListsTheTree)
{
    TempDataFolder dir;
    const QString xmz = dir.file(QStringLiteral("pule.xmz"));
    ASSERT_TRUE(WriteZip(xmz, {{"lekarze.xml", XmzDocument("S", {run(k20, {5, 6, 7, 9, 10}), run(k22, {1, 2})})},
                               {"lekarz.xml", XmzDocument("L", {run(k22, {50, 51})}, false)}}));
    const QString data = dir.file(QStringLiteral("dane"));

    const CliRun list = runCli({"import", xmz, "--list"}, data);
    ASSERT_EQ(list.exitCode, 0) << qPrintable(list.err);
    const QStringList lines = list.lines();
    ASSERT_EQ(lines.size(), 1 + 1 + 2 + 1 + 1 + 1 + 1 + 1);
    EXPECT_EQ(lines.at(0), QStringLiteral("0\tPrzychodnia Zdrowie Łódź, ul. Piotrkowska 1"));
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("1\tLekarz 0 / PESEL:")));
    EXPECT_EQ(lines.at(2), QStringLiteral("2\t") + Num(k20, 5) + QStringLiteral(" - ") + Num(k20, 7));
    EXPECT_EQ(lines.at(6), QStringLiteral("0\t<niekontraktowy>"));
    EXPECT_TRUE(runCli({"pool", "list"}, data).out.isEmpty()); // --list stores nothing

    const CliRun first = runCli({"import", xmz}, data);
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.err);
    EXPECT_EQ(first.value("pools"), QStringLiteral("4"));
    EXPECT_EQ(first.value("numbers"), QStringLiteral("9"));
    EXPECT_TRUE(first.lines().filter(QStringLiteral("skipped")).isEmpty());
    EXPECT_TRUE(first.err.isEmpty()) << qPrintable(first.err);
    // Importing the same file again: every pool is left out and the summary names each one.
    const CliRun again = runCli({"import", xmz}, data);
    EXPECT_EQ(again.exitCode, 0) << qPrintable(again.err);
    EXPECT_EQ(again.value("pools"), QStringLiteral("0"));
    EXPECT_EQ(again.value("numbers"), QStringLiteral("0"));
    const QStringList skipped = again.lines().filter(QRegularExpression(QStringLiteral("^skipped\t")));
    ASSERT_EQ(skipped.size(), 4);
    EXPECT_EQ(skipped.at(0), QStringLiteral("skipped\t") + Num(k20, 5) + QStringLiteral("\t") + Num(k20, 7));
    EXPECT_EQ(skipped.at(3), QStringLiteral("skipped\t") + Num(k22, 50) + QStringLiteral("\t") + Num(k22, 51));
    EXPECT_TRUE(again.err.startsWith(QStringLiteral("nie zaimportowano pul, które pokrywają się z innymi pulami: ")))
        << qPrintable(again.err);
    EXPECT_EQ(again.err.count(QLatin1Char('\n')), 1);
    EXPECT_EQ(runCli({"pool", "list"}, data).lines().size(), 4);
}

TEST(ImportStore, CliLeavesOutPoolsThatMeetEarlierOnesOfTheSameFile)
{
    TempDataFolder dir;
    const QString xmz = dir.file(QStringLiteral("pule.xmz"));
    // The second entry repeats one run (taken once) and holds one meeting the first entry's.
    ASSERT_TRUE(WriteZip(xmz, {{"a.xml", XmzDocument("L", {run(k22, {1, 2, 3})}, false)},
                               {"b.xml", XmzDocument("S", {run(k22, {1, 2, 3}), run(k22, {3, 4}), run(k20, {8})})}}));
    const QString data = dir.file(QStringLiteral("dane"));
    const CliRun r = runCli({"import", xmz}, data);
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_EQ(r.value("pools"), QStringLiteral("2"));
    EXPECT_EQ(r.value("numbers"), QStringLiteral("4"));
    EXPECT_EQ(r.lines().filter(QRegularExpression(QStringLiteral("^skipped\t"))),
              QStringList({QStringLiteral("skipped\t") + Num(k22, 3) + QStringLiteral("\t") + Num(k22, 4)}));
}

TEST(ImportStore, CliFailureOfTheStoreStoresNothing)
{
    TempDataFolder dir;
    const QString xmz = dir.file(QStringLiteral("pule.xmz"));
    ASSERT_TRUE(WriteZip(xmz, {{"a.xml", XmzDocument("L", {run(k22, {1, 2, 7})}, false)}}));
    const QString data = dir.file(QStringLiteral("dane"));
    ASSERT_TRUE(QDir().mkpath(data));
    QString error;
    ASSERT_TRUE(OpenTestStore(data, &error)) << qPrintable(error);
    // The store refuses the second pool of the file.
    ASSERT_TRUE(refusePoolStartingAt(Num(k22, 7)));
    Db::Close();
    const CliRun r = runCli({"import", xmz}, data);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_TRUE(r.out.isEmpty()) << qPrintable(r.out);
    EXPECT_TRUE(r.err.startsWith(kImportNotStored + QLatin1Char(' '))) << qPrintable(r.err);
    EXPECT_TRUE(r.err.contains(QStringLiteral("brak miejsca")));
    EXPECT_EQ(r.err.count(QLatin1Char('\n')), 1);
    ASSERT_TRUE(OpenTestStore(data, &error)) << qPrintable(error);
    EXPECT_TRUE(ListPools(false)->isEmpty());
    Db::Close();
}

TEST(ImportStore, AStructuralFaultStoresNothing)
{
    TempDataFolder dir;
    const QString xmz = dir.file(QStringLiteral("zly.xmz"));
    ASSERT_TRUE(WriteZip(xmz, {{"a.xml", XmzDocument("S", {run(k22, {1, 2})})}, {"b.xml", "<recepty typ=\"Q\"/>"}}));
    const QString data = dir.file(QStringLiteral("dane"));
    const CliRun r = runCli({"import", xmz}, data);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, QStringLiteral("Błąd struktury pliku XMZ.\nNieprawidłowa wartość atrybutu \"typ\" w znaczniku: \"recepty\".\n"
                                    "Import pul numeracyjnych zakończył się niepowodzeniem.\n"));
    EXPECT_TRUE(runCli({"pool", "list"}, data).out.isEmpty());

    const QString notXml = dir.file(QStringLiteral("tekst.xmz"));
    ASSERT_TRUE(WriteZip(notXml, {{"a.txt", "to nie jest XML <"}}));
    const CliRun parse = runCli({"import", notXml}, data);
    EXPECT_EQ(parse.exitCode, 1);
    EXPECT_TRUE(parse.err.endsWith(QStringLiteral("Import pul numeracyjnych zakończył się niepowodzeniem.\n")));
    EXPECT_EQ(parse.err.count(QLatin1Char('\n')), 2);
    EXPECT_EQ(runCli({"import", dir.file(QStringLiteral("brak.xmz"))}, data).exitCode, 1);

    // What the dialog shows: the fault as the reason, the failure of the import as the message.
    std::vector<TXmzEntry> entries;
    AskRecorder boxes;
    const TAnswer loaded = LoadXmzArchive(xmz, &entries);
    EXPECT_EQ(loaded.Outcome, TAnswer::Refused);
    EXPECT_EQ(loaded.Message, kImportFailed);
    EXPECT_EQ(loaded.Reason, XmzMessage(EXMZ::UnknownType));
    EXPECT_TRUE(entries.empty()); // the entry read before the fault is dropped too
    EXPECT_TRUE(boxes.shown().isEmpty());
}
} // namespace
