// The print commands of solvira-cli, end to end: PDF files read back with zbarimg, the
// confirmation recorded in the store, and the refusals.
#include "model/svNumbers.h"
#include "support/Cups.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace
{
const QString kStart = QStringLiteral("0112304500000000000189");
QString num(qint64 s)
{
    return NumberWithSerial(kStart, s);
}

QStringList barcodesOf(const QString& pdf)
{
    return zbarReadPdfSorted(pdf);
}

QStringList code128(std::initializer_list<qint64> serials)
{
    QStringList l;
    for (qint64 s : serials)
        l << QStringLiteral("CODE-128:") + num(s);
    return l;
}

TEST(PrintCli, SerialAndSingleToPdfWithConfirmation)
{
    TempDataFolder dir;
    const QString d = dir.file(QStringLiteral("dane"));
    ASSERT_EQ(runCli({"pool", "add", num(1), num(8)}, d).exitCode, 0);
    ASSERT_EQ(runCli({"pool", "block", "1", "2", "2"}, d).exitCode, 0);
    ASSERT_EQ(runCli({"pool", "add", num(11), num(20)}, d).exitCode, 0);
    auto poolField = [&](int line, int field) {
        return runCli({"pool", "list"}, d).lines().value(line).split(QLatin1Char('\t')).value(field);
    };

    // Up to the chosen last number, never past it: "5-1" at 3 a page proposes 2 pages, and the
    // second page carries one form.
    const QString serial = dir.file(QStringLiteral("seria.pdf"));
    CliRun s = runCli(
        {"print-serial", "--pool", "1", "--to", "5", "--per-page", "3", "--landscape", "--pdf", serial, "--confirm"}, d);
    ASSERT_EQ(s.exitCode, 0) << qPrintable(s.err);
    EXPECT_EQ(s.value("pages"), QStringLiteral("2"));
    EXPECT_EQ(s.value("numbers"), QStringLiteral("4"));
    EXPECT_EQ(barcodesOf(serial), code128({1, 3, 4, 5}));
    EXPECT_EQ(poolField(0, 5), QStringLiteral("0")); // not the whole pool: Printed stays
    EXPECT_EQ(runCli({"pool", "next", "1"}, d).out, num(6) + QStringLiteral("\n")); // printed in series: used
    const CliRun again = runCli({"print-serial", "--pool", "1", "--from", "4", "--pdf", serial}, d);
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(again.err, QStringLiteral("numer początkowy został już wykorzystany\n"));

    // Without --confirm the answer is "Nie": the numbers go back.
    s = runCli({"print-serial", "--pool", "1", "--per-page", "3", "--landscape", "--pdf", serial}, d);
    ASSERT_EQ(s.exitCode, 0) << qPrintable(s.err);
    EXPECT_EQ(barcodesOf(serial), code128({6, 7, 8}));
    EXPECT_EQ(runCli({"pool", "next", "1"}, d).out, num(6) + QStringLiteral("\n"));
    // The rest of the pool, confirmed: Printed goes up.
    s = runCli({"print-serial", "--pool", "1", "--per-page", "3", "--landscape", "--pdf", serial, "--confirm"}, d);
    ASSERT_EQ(s.exitCode, 0) << qPrintable(s.err);
    EXPECT_EQ(s.value("first"), num(6));
    EXPECT_EQ(poolField(0, 5), QStringLiteral("1"));
    EXPECT_EQ(runCli({"pool", "next", "1"}, d).out, QStringLiteral("\n"));

    const QString json = dir.file(QStringLiteral("recepta.json"));
    QFile f(json);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"patient": {"imie": "Anna", "nazwisko": "Żak", "pesel": "44051401359"},
               "leki": [{"Nazwa": "Bisocard", "Dawka": "5 mg", "Ilosc": 1}]})");
    f.close();
    // Every number of pool 1 is on paper: no single prescription may carry one again.
    const QString one = dir.file(QStringLiteral("recepta.pdf"));
    const CliRun usedUp = runCli({"print-single", "--pool", "1", "--prescription", json, "--pdf", one, "--confirm"}, d);
    EXPECT_EQ(usedUp.exitCode, 1);
    EXPECT_EQ(usedUp.err, QStringLiteral("pula numeracyjna została już wykorzystana\n"));
    EXPECT_FALSE(QFile::exists(one));

    const CliRun r = runCli({"print-single", "--pool", "2", "--prescription", json, "--pdf", one, "--confirm"}, d);
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_EQ(r.out, num(11) + QStringLiteral("\n"));
    EXPECT_TRUE(barcodesOf(one).contains(code128({11}).first()));
    EXPECT_EQ(runCli({"pool", "next", "2"}, d).out, num(12) + QStringLiteral("\n"));
    // Answered "Nie": number 12 is printed and given back.
    const CliRun next = runCli({"print-single", "--pool", "2", "--prescription", json, "--pdf", one}, d);
    EXPECT_EQ(next.out, num(12) + QStringLiteral("\n"));
    EXPECT_EQ(runCli({"pool", "next", "2"}, d).out, num(12) + QStringLiteral("\n"));

    // Without a pool the form carries no number.
    const CliRun none = runCli({"print-single", "--prescription", json, "--pdf", one}, d);
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_EQ(none.out, QStringLiteral("\n"));
}

TEST(PrintCli, SerialPrintoutStopsAtTheChosenLastNumber)
{
    TempDataFolder dir;
    const QString d = dir.file(QStringLiteral("dane"));
    ASSERT_EQ(runCli({"pool", "add", num(1), num(100)}, d).exitCode, 0);
    const QString pdf = dir.file(QStringLiteral("seria.pdf"));
    const CliRun s = runCli({"print-serial", "--pool", "1", "--from", "1", "--to", "5", "--per-page", "2", "--pdf", pdf}, d);
    ASSERT_EQ(s.exitCode, 0) << qPrintable(s.err);
    EXPECT_EQ(s.value("pages"), QStringLiteral("3"));
    EXPECT_EQ(barcodesOf(pdf), code128({1, 2, 3, 4, 5}));
    struct
    {
        QStringList args;
        int exitCode;
        QString err;
    } refused[] = {
        {{"--to", "101"}, 1, QStringLiteral("numer końcowy nie należy do puli\n")},
        {{"--from", "0"}, 1, QStringLiteral("numer początkowy nie należy do puli\n")},
        {{"--from", "7", "--to", "6"}, 1, QStringLiteral("numer początkowy jest większy niż końcowy\n")},
        {{"--to", "x"}, 1, QStringLiteral("numer końcowy musi być liczbą całkowitą od 0 do 999999999999: „x”\n")},
        {{"--to", "-1"}, 1, QStringLiteral("numer końcowy musi być liczbą całkowitą od 0 do 999999999999: „-1”\n")},
        {{"--to"}, 2, QString()},
    };
    for (const auto& c : refused) {
        const CliRun r = runCli(QStringList{"print-serial", "--pool", "1", "--pdf", pdf} + c.args, d);
        EXPECT_EQ(r.exitCode, c.exitCode) << qPrintable(c.args.join(' '));
        if (!c.err.isEmpty()) {
            EXPECT_EQ(r.err, c.err);
        }
    }
    EXPECT_TRUE(runCli({"--help"}).out.contains(QStringLiteral("[--to SERIAL]")));
}

TEST(PrintCli, Refusals)
{
    TempDataFolder dir;
    const QString d = dir.file(QStringLiteral("dane"));
    ASSERT_EQ(runCli({"pool", "add", num(1), num(1)}, d).exitCode, 0);
    const QString pdf = dir.file(QStringLiteral("x.pdf"));
    const CliRun missing = runCli({"print-serial", "--pool", "9", "--pdf", pdf}, d);
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, QStringLiteral("pula numeracyjna nie istnieje\n"));
    // Ids and counts out of range are refused, never cut down (4294967297 would wrap onto pool
    // 1 in 32 bits, and onto 1 form per page), and nothing is printed.
    struct
    {
        QStringList args;
        const char* err;
    } const outOfRange[] = {
        {{"print-serial", "--pool", "4294967297"}, "identyfikator puli musi być liczbą całkowitą od 1 do 2147483647: „4294967297”"},
        {{"print-single", "--pool", "4294967297", "--prescription", "r.json"},
         "identyfikator puli musi być liczbą całkowitą od 1 do 2147483647: „4294967297”"},
        {{"print-serial", "--pool", "1", "--per-page", "4294967297"},
         "liczba recept na stronie musi być liczbą całkowitą od 1 do 99: „4294967297”"},
        {{"print-serial", "--pool", "1", "--pages", "2147483648"}, "liczba stron musi być liczbą całkowitą od 0 do 999: „2147483648”"},
        {{"print-serial", "--pool", "1", "--pages", "-1"}, "liczba stron musi być liczbą całkowitą od 0 do 999: „-1”"},
        {{"print-serial", "--pool", "1", "--from", "1e3"}, "numer początkowy musi być liczbą całkowitą od 0 do 999999999999: „1e3”"},
        {{"print-serial", "--pool", "1", "--to", "1000000000000"},
         "numer końcowy musi być liczbą całkowitą od 0 do 999999999999: „1000000000000”"},
    };
    for (const auto& c : outOfRange) {
        const CliRun r = runCli(c.args + QStringList{"--pdf", pdf}, d);
        EXPECT_EQ(r.exitCode, 1) << qPrintable(c.args.join(' '));
        EXPECT_EQ(r.err, QString::fromUtf8(c.err) + QLatin1Char('\n')) << qPrintable(c.args.join(' '));
        EXPECT_FALSE(QFile::exists(pdf)) << qPrintable(c.args.join(' '));
    }
    const CliRun printer = runCli({"print-serial", "--pool", "1", "--printer", "Nie ma takiej"}, d);
    EXPECT_EQ(printer.exitCode, 1);
    EXPECT_EQ(printer.err, QStringLiteral("nie ma w systemie drukarki „Nie ma takiej”\n"));
    const CliRun paper = runCli({"print-serial", "--pool", "1", "--paper", "Papirus", "--pdf", pdf}, d);
    EXPECT_EQ(paper.exitCode, 1);
    EXPECT_EQ(paper.err, QStringLiteral("drukarka „Plik PDF” nie obsługuje papieru „Papirus”\n"));
    ASSERT_EQ(runCli({"print-serial", "--pool", "1", "--pdf", pdf, "--confirm"}, d).exitCode, 0);
    ASSERT_EQ(runCli({"pool", "set-active", "1", "1"}, d).exitCode, 0);
    // The pool's only number was printed in series: used up for both printouts.
    QFile f(dir.file(QStringLiteral("r.json")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"patient": {"imie": "Anna", "nazwisko": "Żak"}})");
    f.close();
    const CliRun used = runCli({"print-single", "--pool", "1", "--prescription", f.fileName(), "--pdf", pdf}, d);
    EXPECT_EQ(used.exitCode, 1);
    EXPECT_EQ(used.err, QStringLiteral("pula numeracyjna została już wykorzystana\n"));
    const CliRun usedSerial = runCli({"print-serial", "--pool", "1", "--pdf", pdf}, d);
    EXPECT_EQ(usedSerial.exitCode, 1);
    EXPECT_EQ(usedSerial.err, QStringLiteral("pula numeracyjna została już wykorzystana\n"));
    EXPECT_EQ(runCli({"print-serial", "--pdf", pdf}, d).exitCode, 2);
}

TEST(PrintCli, SerialJobThroughARealCupsQueue)
{
    CupsPdfQueue cups;
    const QString queue = cups.Name();
    if (queue.isEmpty())
        GTEST_SKIP() << "CUPS is not usable here: " << qPrintable(cups.Why());
    TempDataFolder dir;
    const QString d = dir.file(QStringLiteral("dane"));
    ASSERT_EQ(runCli({"pool", "add", num(1), num(100)}, d).exitCode, 0);
    // cups-pdf names its file after the job title "Solvira"; older files do not count.
    const QDateTime started = QDateTime::currentDateTime().addSecs(-2);
    const CliRun r = runCli({"print-serial", "--pool", "1", "--pages", "2", "--per-page", "2", "--paper", "A4", "--printer", queue}, d);
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    const QString pdf = cups.WaitForPdf(QStringLiteral("Solvira"), 60000, started);
    ASSERT_FALSE(pdf.isEmpty()) << "no PDF arrived from the queue";
    EXPECT_EQ(barcodesOf(pdf), code128({1, 2, 3, 4}));
}
} // namespace
