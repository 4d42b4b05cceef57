// The pure number commands of solvira-cli, run as a real process.
#include "support/TestSupport.h"

namespace
{
// The number command prints one tab-separated name and value per field, and the whole list is
// compared in order, so adding, dropping or reordering a field fails this test.
TEST(NumbersCli, NumberDescribesEveryField)
{
    // runCli starts the real executable as a separate process, so the checks below cover its exit
    // code and the exact text on stdout and stderr.
    const CliRun r = runCli({QStringLiteral("number"), QStringLiteral("0112304500000000012382")});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    EXPECT_EQ(r.lines(), (QStringList{
                             QStringLiteral("well-formed\t1"), QStringLiteral("kind\t5"),
                             QStringLiteral("serial\t123"), QStringLiteral("check-digit\t0"),
                             QStringLiteral("valid-check-digit\t1"), QStringLiteral("branch\t12 Śląski"),
                             QStringLiteral("category\tRp"), QStringLiteral("contract\t0 - Opieka zdrowotna"),
                         }));
}

TEST(NumbersCli, RangeAndSerialCommands)
{
    // The output must be exactly one line, including the trailing newline.
    EXPECT_EQ(runCli({"with-serial", "12345678900019000287", "20000"}).out, QStringLiteral("12345678900029000082\n"));
    // The template must be a prescription number; the refusal exits 1, writes one Polish line
    // naming the rejected text, and prints nothing on stdout.
    const CliRun noTemplate = runCli({"with-serial", "abc", "1"}); // no number: refused, nothing printed
    EXPECT_EQ(noTemplate.exitCode, 1);
    EXPECT_EQ(noTemplate.err, QStringLiteral("nieprawidłowy numer recepty: „abc”\n"));
    EXPECT_TRUE(noTemplate.out.isEmpty());
    // Answers that are numbers or yes/no are printed as a single line, with yes written as 1.
    EXPECT_EQ(runCli({"pool-size", "07123456789000000152", "07123456789000000255"}).out, QStringLiteral("2\n"));
    EXPECT_EQ(runCli({"is-next", "07123456789000000152", "07123456789000000255"}).out, QStringLiteral("1\n"));

    // A range that passes validation succeeds silently: exit 0 and empty stdout.
    const CliRun ok = runCli({"validate-range", "07123456789000000152", "07123456789000000255"});
    EXPECT_EQ(ok.exitCode, 0);
    EXPECT_TRUE(ok.out.isEmpty());
    // The last number differs from the valid one only in its final digit, so the error points at
    // the check digit of the end number.
    const CliRun bad = runCli({"validate-range", "07123456789000000152", "07123456789000000251"});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(bad.err, QStringLiteral("nieprawidłowy numer; zła cyfra kontrolna w numerze końcowym\n"));
}

TEST(NumbersCli, CheckDigitCalculator)
{
    // The 19 digits given get the computed check digit appended: 0712345678900000015 followed by 2
    // is 07123456789000000152. The weights line holds one weight per input digit, 19 in all.
    const CliRun r = runCli({"check-digit", "0712345678900000015", "--rule", "2007"});
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.value("digits"), QStringLiteral("19"));
    EXPECT_EQ(r.value("weights"), QStringLiteral("1379137913791379137"));
    EXPECT_EQ(r.value("check-digit"), QStringLiteral("2"));
    EXPECT_EQ(r.value("number"), QStringLiteral("07123456789000000152"));
    EXPECT_EQ(r.value("kind"), QStringLiteral("1 - Numer 2007-05-17"));
    EXPECT_EQ(r.value("prescription-number"), QStringLiteral("1"));
    // Nothing to compute: refused with the calculator's own words.
    const CliRun nothing = runCli({"check-digit", "x"});
    EXPECT_EQ(nothing.exitCode, 1);
    EXPECT_EQ(nothing.err, QStringLiteral("Wprowadź liczbę\n"));
    EXPECT_TRUE(nothing.out.isEmpty());
}

// Malformed invocations exit 2: a missing argument, an unknown rule or an unknown command. A value
// that parses but lies out of range is a refusal and exits 1.
TEST(NumbersCli, UsageErrorsExitTwo)
{
    EXPECT_EQ(runCli({"number"}).exitCode, 2);
    EXPECT_EQ(runCli({"with-serial", "1", "-5"}).exitCode, 1); // out of range: refused
    EXPECT_EQ(runCli({"check-digit", "1", "--rule", "1999"}).exitCode, 2);
    EXPECT_EQ(runCli({"no-such-command"}).exitCode, 2);
    // Help goes to stdout with exit 0 and includes each command's synopsis.
    const CliRun help = runCli({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("validate-range FIRST LAST")));
}
} // namespace
