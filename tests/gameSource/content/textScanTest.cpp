/*
 * Runs scanText and sscanf side by side on the same text and format, so the library's own answer
 * is the expected one and no results are written out by hand. One test crosses number spellings
 * with formats and compares the return counts and the raw bytes of the outputs. The other does the
 * same for a float followed by a width-limited word.
 */
#include "gameSource/content/textScan.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>

// scanText must answer exactly as sscanf: the same count and the same values stored, and
// nothing stored where sscanf stores nothing. The texts are the shapes the content readers meet
// and the odd ones that must reach sscanf's own rules (overflow, exponents, infinities,
// hexadecimal, a sign alone, the end of the text before a directive).
TEST(TextScan, AnswersAsSscanfOnTrickyTexts) {
    // Several entries sit on a type's edge: 2147483647 is the largest 32-bit int and 2147483648
    // one past it, 16777217 is 2^24 + 1, which a float cannot hold exactly, and 3.4028236e38 is
    // just over the largest float.
    const char *numbers[] = {
        "7", "-7", "+7", "0", "-0", "007", "123456789", "999999999", "1234567890", "2147483647",
        "2147483648", "-2147483649", "99999999999999999999", "0000000001", " 5", "\t-3", "\r4",
        "", " ", "-", "+", "x", "12abc", "1.5", "-.5", "5.", ".", ".5e", "1e5", "1e", "1e+",
        "1E-3", "0x1A", "0x", "0X1p3", "inf", "-INF", "infinity", "nan", "nan(12)", "1.5.2",
        "1e400", "1e-400", "3.4028236e38", "123456789012345678901234567890.5",
        "0.000000000000000000000000000001", "0.0000000000000000000000000000001", "16777217",
        "0.1", "1,2", "1#", "1\r",
    };
    const char *formats[] = {"v=%d", "v=%f", "v=%lf", "v=%d,%d", "v=%f,%lf", "v=%c",
                             "v=%d#w=%f", "%d_%d", "%d %d %f"};
    for (const char *a : numbers) {
        for (const char *b : {"", "3", "-2.25", "x", "2147483648"}) {
            for (const char *format : formats) {
                // The separator follows the format: with a "7" and b "3", "v=%d#w=%f" gets
                // "v=7#w=3". A format with one directive gets "v=7 3", where b is only trailing
                // text.
                std::string text = std::string(strncmp(format, "v=", 2) == 0 ? "v=" : "") + a +
                                   (strchr(format, ',') ? "," : strchr(format, '#') ? "#w=" :
                                    strchr(format, '_') ? "_" : " ") + b;
                SCOPED_TRACE(std::string(format) + " on [" + text + "]");
                // Two of each kind of output, filled with a pattern that shows a store.
                union Out {
                    int i;
                    float f;
                    double d;
                    char c;
                    unsigned char bytes[8];
                };
                // Three slots, because the longest format, "%d %d %f", stores three values.
                Out expected[3], actual[3];
                memset(expected, 0xA5, sizeof(expected));
                memset(actual, 0xA5, sizeof(actual));
                int want, got;
                // The formats' directives in order, each into its own slot.
                if (strcmp(format, "v=%d") == 0) {
                    // Each branch passes pointers that match its format's directives, since a
                    // variadic call cannot check their types.
                    want = sscanf(text.c_str(), format, &expected[0].i);
                    got = scanText(text.c_str(), format, &actual[0].i);
                } else if (strcmp(format, "v=%f") == 0) {
                    want = sscanf(text.c_str(), format, &expected[0].f);
                    got = scanText(text.c_str(), format, &actual[0].f);
                } else if (strcmp(format, "v=%lf") == 0) {
                    want = sscanf(text.c_str(), format, &expected[0].d);
                    got = scanText(text.c_str(), format, &actual[0].d);
                } else if (strcmp(format, "v=%d,%d") == 0 || strcmp(format, "%d_%d") == 0) {
                    want = sscanf(text.c_str(), format, &expected[0].i, &expected[1].i);
                    got = scanText(text.c_str(), format, &actual[0].i, &actual[1].i);
                } else if (strcmp(format, "v=%f,%lf") == 0) {
                    want = sscanf(text.c_str(), format, &expected[0].f, &expected[1].d);
                    got = scanText(text.c_str(), format, &actual[0].f, &actual[1].d);
                } else if (strcmp(format, "v=%c") == 0) {
                    want = sscanf(text.c_str(), format, &expected[0].c);
                    got = scanText(text.c_str(), format, &actual[0].c);
                } else if (strcmp(format, "v=%d#w=%f") == 0) {
                    want = sscanf(text.c_str(), format, &expected[0].i, &expected[1].f);
                    got = scanText(text.c_str(), format, &actual[0].i, &actual[1].f);
                } else {
                    // Only "%d %d %f" gets here; a format added to the list needs its own branch
                    // unless it stores int, int, float.
                    want = sscanf(text.c_str(), format, &expected[0].i, &expected[1].i,
                                  &expected[2].f);
                    got = scanText(text.c_str(), format, &actual[0].i, &actual[1].i,
                                   &actual[2].f);
                }
                // The count can also be EOF: "v= " ends before %d finds a digit, while "v=x " is a
                // mismatch and gives 0.
                EXPECT_EQ(got, want);
                // Comparing bytes lets a NaN match itself, tells -0 from 0, and covers the slots
                // that neither call should touch.
                EXPECT_EQ(memcmp(expected, actual, sizeof(expected)), 0);
            }
        }
    }
}

TEST(TextScan, WordsStopAtWhiteSpaceOrTheWidth) {
    const char *texts[] = {"mapChance=0.5#biomes_1,2,3", "mapChance=0.5#biomes_", "m",
                           "mapChance=0.5#biomes_ 4 5", "mapChance=1e3#biomes_7"};
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        float f1 = -1, f2 = -1;
        // %5s stores at most five characters and a terminator, so the last two of the eight bytes
        // must stay 'z'.
        char w1[8], w2[8];
        memset(w1, 'z', sizeof(w1));
        memset(w2, 'z', sizeof(w2));
        int want = sscanf(text, "mapChance=%f#biomes_%5s", &f1, w1);
        int got = scanText(text, "mapChance=%f#biomes_%5s", &f2, w2);
        EXPECT_EQ(got, want);
        EXPECT_EQ(f1, f2);
        EXPECT_EQ(memcmp(w1, w2, sizeof(w1)), 0);
    }
}
