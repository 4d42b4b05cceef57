// Whole numbers on the command line: one strict reading for ids, serial values and counts, so
// that no value is cut down to another one (4294967297 once deleted pool 1).
#include "model/svPoolNumber.h"
#include "support/TestSupport.h"

namespace
{
// "0007" and "-0" pass as 7 and 0; 9223372036854775808 is one past the largest qint64, and "１" is
// a full-width digit, refused like signs, spaces, hex, exponents and empty text.
TEST(CliValues, OnlyPlainDecimalNumbersWithinTheirRangePass)
{
    // with-serial takes 0 to 999999999999; every other reading is refused with one message.
    const QString t = QStringLiteral("0112304500000000012382");
    for (const char* text : {"0007", "-0", "999999999999"})
        EXPECT_EQ(runCli({"with-serial", t, text}).exitCode, 0) << text;
    for (const char* text : {"1000000000000", "-1", "9223372036854775808", "99999999999999999999999", "", "-", " 1", "1 ",
                             "+1", "0x1", "1e3", "１"}) {
        const CliRun r = runCli({"with-serial", t, QString::fromUtf8(text)});
        EXPECT_EQ(r.exitCode, 1) << text;
        // Every refusal gives the same message with the text quoted as typed, exits with 1 and
        // writes nothing to standard output.
        EXPECT_EQ(r.err, QStringLiteral("numer seryjny musi być liczbą całkowitą od 0 do 999999999999: „%1”\n")
                             .arg(QString::fromUtf8(text)))
            << text;
        EXPECT_TRUE(r.out.isEmpty()) << text;
    }
}

// message is a key: plain text expects the pool id message quoting it, "from:" or "to:" expects
// the range start or end message quoting the rest, and "foreign" expects
// kBlockForeignNumberMessage.
struct RefusalCase
{
    QStringList args;
    const char* message;
};

TEST(CliValues, OutOfRangeIdsSerialsAndCountsAreRefusedAndChangeNothing)
{
    TempDataFolder dir;
    const QString d = dir.path();
    const QString first = QStringLiteral("07123456789000000152");
    const QString last = QStringLiteral("07123456789000010151");
    // Adding the pool prints its id, 1; the pool list is kept to show that no refused command
    // changed it.
    ASSERT_EQ(runCli({"pool", "add", first, last}, d).out, QStringLiteral("1\n"));
    const QString poolBefore = runCli({"pool", "list"}, d).out;

    // 2147483647 is the largest 32-bit signed integer, so 2147483648 is one past it.
    const QString id = QStringLiteral("identyfikator puli musi być liczbą całkowitą od 1 do 2147483647: „%1”");
    const QString from = QStringLiteral("numer początkowy zakresu musi być liczbą całkowitą od 0 do 999999999999: „%1”");
    const QString to = QStringLiteral("numer końcowy zakresu musi być liczbą całkowitą od 0 do 999999999999: „%1”");
    const RefusalCase cases[] = {
        {{"pool", "delete", "4294967297"}, "4294967297"}, // once cut to 32 bits: pool 1
        {{"pool", "delete", "2147483648"}, "2147483648"},
        {{"pool", "delete", "0"}, "0"},
        {{"pool", "delete", "-1"}, "-1"},
        {{"pool", "delete", "1x"}, "1x"},
        {{"pool", "delete", "99999999999999999999"}, "99999999999999999999"},
        {{"pool", "set-active", "4294967297", "0"}, "4294967297"},
        {{"pool", "next", "4294967297"}, "4294967297"},
        {{"pool", "blocks", "4294967297"}, "4294967297"},
        {{"pool", "block", "4294967297", "1", "2"}, "4294967297"},
        {{"pool", "block", "1", "-1", "2"}, "from:-1"},
        {{"pool", "block", "1", "1", "1000000000000"}, "to:1000000000000"},
        {{"pool", "unblock", "1", "1", "99999999999999999999"}, "foreign"}, // read as a whole number
    };
    for (const RefusalCase& c : cases) {
        const CliRun r = runCli(c.args, d);
        EXPECT_EQ(r.exitCode, 1) << qPrintable(c.args.join(' '));
        const QString m = QString::fromUtf8(c.message);
        // For example "to:1000000000000" expects the range end message quoting 1000000000000.
        const QString expected = m == QLatin1String("foreign") ? kBlockForeignNumberMessage
            : m.startsWith(QLatin1String("from:"))                ? from.arg(m.mid(5))
            : m.startsWith(QLatin1String("to:"))                      ? to.arg(m.mid(3))
                                                                      : id.arg(m);
        EXPECT_EQ(r.err, expected + QLatin1Char('\n')) << qPrintable(c.args.join(' '));
    }
    // After all the refusals the pools are listed as before, and pool 1 still has no blocks.
    EXPECT_EQ(runCli({"pool", "list"}, d).out, poolBefore);
    EXPECT_TRUE(runCli({"pool", "blocks", "1"}, d).out.isEmpty());

    // Counts and sizes of the page grid are read the same way.
    const CliRun count = runCli({"layout", "--page", "210x297", "--form", "99x210", "--count", "4294967297"});
    EXPECT_EQ(count.exitCode, 1);
    EXPECT_EQ(count.err, QStringLiteral("liczba formularzy musi być liczbą całkowitą od 0 do 10000: „4294967297”\n"));
    // In "99x-5" the height part -5 is refused on its own, and the message names the height.
    const CliRun size = runCli({"layout", "--page", "210x297", "--form", "99x-5", "--count", "1"});
    EXPECT_EQ(size.exitCode, 1);
    EXPECT_EQ(size.err, QStringLiteral("rozmiar formularza: wysokość musi być liczbą całkowitą od 0 do 1000000: „-5”\n"));
}
} // namespace
