// solvira-cli barcode: the element string of a text, and the refusal of non-digits.
#include "support/TestSupport.h"

// Runs the command-line tool's barcode subcommand. Success exits 0 with text, elements and width
// fields. A refused text exits 1 with a message on stderr and nothing on stdout. A wrong argument
// count exits 2.
TEST(BarcodeCli, PrintsTextElementsAndWidth)
{
    const CliRun r = runCli({QStringLiteral("barcode"), QStringLiteral(" 123 ")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The blanks are trimmed and the odd digit count is padded with a leading zero.
    EXPECT_EQ(r.value(QStringLiteral("text")), QStringLiteral("0123"));
    EXPECT_EQ(r.value(QStringLiteral("elements")), QStringLiteral("6051718050706160617060705163506270506"));
    EXPECT_EQ(r.value(QStringLiteral("width")), QStringLiteral("68"));
}

TEST(BarcodeCli, RefusesNonDigitsAndWrongUsage)
{
    const CliRun r = runCli({QStringLiteral("barcode"), QStringLiteral("12a4")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, QStringLiteral("kod kreskowy może zawierać tylko cyfry\n"));
    EXPECT_TRUE(r.out.isEmpty());
    // A text longer than the symbol holds (14,000 nines once crashed the command).
    for (int digits : {49, 14000}) {
        const CliRun longText = runCli({QStringLiteral("barcode"), QString(digits, QLatin1Char('9'))});
        EXPECT_EQ(longText.exitCode, 1) << digits;
        EXPECT_EQ(longText.err.trimmed(), QStringLiteral("kod kreskowy może zawierać najwyżej 48 cyfr"));
        EXPECT_TRUE(longText.out.isEmpty());
    }
    // Missing or extra arguments are a usage error, kept apart from a refused text.
    EXPECT_EQ(runCli({QStringLiteral("barcode")}).exitCode, 2);
    EXPECT_EQ(runCli({QStringLiteral("barcode"), QStringLiteral("1"), QStringLiteral("2")}).exitCode, 2);
}
