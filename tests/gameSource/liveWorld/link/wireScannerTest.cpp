#include "gameSource/liveWorld/link/wireScanner.h"

#include <gtest/gtest.h>

#include <limits.h>
#include <string.h>

#include <string>

TEST(WireScanner, IntegersInRangeOnly) {
    struct Case { const char *text; int min, max; bool reads; int value; };
    const Case cases[] = {
        { "42", 0, 100, true, 42 },
        { "  \n-7x", -10, 10, true, -7 },
        { "+3", 0, 5, true, 3 },
        { "101", 0, 100, false, 0 },
        { "2147483647", INT_MIN, INT_MAX, true, INT_MAX },
        { "-2147483648", INT_MIN, INT_MAX, true, INT_MIN },
        { "2147483648", INT_MIN, INT_MAX, false, 0 },
        { "99999999999999999999999", INT_MIN, INT_MAX, false, 0 },
        { "-", INT_MIN, INT_MAX, false, 0 },
        { "x1", INT_MIN, INT_MAX, false, 0 },
        { "", INT_MIN, INT_MAX, false, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        WireScanner scan(c.text);
        int v = 12345;
        EXPECT_EQ(scan.readInt(&v, c.min, c.max), c.reads);
        EXPECT_EQ(v, c.reads ? c.value : 12345);
        EXPECT_EQ(scan.count(), c.reads ? 1 : 0);
    }
    WireScanner big("-9223372036854775808 9223372036854775808");
    int64_t v;
    EXPECT_TRUE(big.readInt64(&v, INT64_MIN, INT64_MAX));
    EXPECT_EQ(v, INT64_MIN);
    EXPECT_FALSE(big.readInt64(&v, INT64_MIN, INT64_MAX));
}

TEST(WireScanner, FiniteDecimalsOnly) {
    struct Case { const char *text; bool reads; double value; };
    const Case cases[] = {
        { "1.5", true, 1.5 },
        { " -0.25e2", true, -25 },
        { ".5", true, 0.5 },
        { "5.", true, 5 },
        { "3e", true, 3 },
        { "inf", false, 0 },
        { "nan", false, 0 },
        { "0x10", true, 0 },
        { "1e400", false, 0 },
        { "-1e400", false, 0 },
        { "e5", false, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        WireScanner scan(c.text);
        double v = 99;
        EXPECT_EQ(scan.readDouble(&v), c.reads);
        EXPECT_EQ(v, c.reads ? c.value : 99);
    }
    WireScanner floatRange("1e39 3.5");
    float f = 0;
    EXPECT_FALSE(floatRange.readFloat(&f));
    EXPECT_EQ(floatRange.count(), 0);
    std::string ones(100, '1');
    WireScanner longText(ones.c_str());
    double d;
    EXPECT_FALSE(longText.readDouble(&d));
}

TEST(WireScanner, TokensWithinTheirWidthAndLiteralsLikeAFormat) {
    char token[6];
    WireScanner scan("SN\n12/40\n abcde\nabcdef");
    int a, b;
    EXPECT_TRUE(scan.literal("SN\n"));
    EXPECT_TRUE(scan.readInt(&a, 0, 100));
    EXPECT_TRUE(scan.literal("/"));
    EXPECT_TRUE(scan.readInt(&b, 0, 100));
    EXPECT_TRUE(scan.readToken(token, 5));
    EXPECT_STREQ(token, "abcde");
    // Too long: refused, not cut, and nothing after it reads.
    EXPECT_FALSE(scan.readToken(token, 5));
    EXPECT_STREQ(scan.rest(), "\nabcdef");
    EXPECT_FALSE(scan.readToken(token, 5));
    EXPECT_FALSE(scan.ok());
    EXPECT_EQ(scan.count(), 3);

    // A blank in a literal matches any white space or none; other bytes must match.
    WireScanner blanks("X X 2.5");
    EXPECT_TRUE(blanks.literal("X X "));
    WireScanner none("XX");
    EXPECT_TRUE(none.literal("X X"));
    WireScanner wrong("PM\n5");
    EXPECT_FALSE(wrong.literal("PU\n"));
    EXPECT_STREQ(wrong.rest(), "PM\n5");
    WireScanner end(" \n ");
    EXPECT_TRUE(end.atEnd());
    EXPECT_FALSE(end.readToken(token, 5));
}

// A scanner told the text's length reads numbers eight bytes at a time where it can; it must
// read every run of numbers exactly as the plain scanner does, also where a number ends at the
// text's end or right before bytes the quick look may not pass.
TEST(WireScanner, TextOfKnownLengthReadsNumbersAsThePlainScanner) {
    const char *texts[] = {
        "1234567 ", "12345678 9", "123456789012 1", "1 22 333 4444 55555 666666 7777777",
        "-1234567x", "+7654321,", "0000001 0000000000000007", "  42\t\n-0 +0", "7", "9999999",
        "2147483647 2147483648 -2147483648", "12ab 34", "  \n", "-", "--5", "+-5", "5-", "007#",
    };
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        // Each text padded after its NUL, so that a wrong quick read would show.
        std::string padded = std::string(text) + std::string(1, '\0') + "99999999";
        WireScanner plain(text);
        WireScanner sized(padded.c_str(), strlen(text));
        for (int i = 0; i < 10; i++) {
            int a = -1, b = -1;
            bool readA = plain.readInt(&a, -100000000, 100000000);
            bool readB = sized.readInt(&b, -100000000, 100000000);
            EXPECT_EQ(readA, readB);
            EXPECT_EQ(a, b);
            EXPECT_EQ(plain.rest() - text, sized.rest() - padded.c_str());
            if (!readA) {
                break;
            }
        }
        EXPECT_EQ(plain.count(), sized.count());
    }
}
