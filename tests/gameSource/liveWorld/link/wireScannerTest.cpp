#include "gameSource/liveWorld/link/wireScanner.h"

#include <gtest/gtest.h>

#include <limits.h>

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
