// The REGON check digit, for both lengths, and what is no REGON at all.
#include "model/svRegon.h"
#include "support/TestSupport.h"

TEST(Regon, CheckDigitOfBothLengths)
{
    const struct
    {
        const char* text;
        bool valid;
    } cases[] = {
        {"123456785", true},       // sum 192, 192 mod 11 = 5
        {"123456784", false},
        {"192837460", true},       // sum mod 11 = 10 counts as 0
        {"192837461", false},      // ... so 1 (10 mod 10) is wrong
        {"000000000", true},
        {"12345678512347", true},  // 14 digits, weights 2 4 8 5 0 9 7 3 6 1 2 4 8
        {"12345678512348", false},
        {"12345678512341", false},
        {" 123456785 ", true},     // blanks around it are no part of it
        {"", false},
        {"12345678", false},       // 8 digits
        {"1234567851", false},     // 10 digits
        {"1234567851234", false},  // 13 digits
        {"12345678a", false},
        {"123 456 785", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RegonValid(QString::fromLatin1(c.text)), c.valid) << c.text;
}
