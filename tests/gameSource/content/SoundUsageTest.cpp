/*
 * Checks the sound usage type, a growing list of sound ids with volumes, from its text form
 * through editing and comparing to random playback. Usages are built by scanning text or by
 * addSound, and each one built must be given to clearSoundUsage. Printing goes through one buffer
 * shared by all usages, which the tests free separately. playRandom has two ways of picking: up to
 * 29 sounds it goes through a shuffled order, while with 30 its picks may repeat.
 */
#include "gameSource/content/SoundUsage.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Goes through addSound, which takes volumes that the text reader refuses. The caller must clear
// the result.
SoundUsage usageOf(const std::vector<std::pair<int, double>> &inParts) {
    SoundUsage u = blankSoundUsage;
    for (const auto &p : inParts) {
        addSound(&u, p.first, p.second);
    }
    return u;
}

std::vector<std::pair<int, double>> partsOf(SoundUsage inUsage) {
    std::vector<std::pair<int, double>> parts;
    for (int i = 0; i < inUsage.numSubSounds; i++) {
        parts.push_back({inUsage.ids[i], inUsage.volumes[i]});
    }
    return parts;
}

}  // namespace

TEST(SoundUsage, ParsesAndPrintsTheTextForm) {
    struct Case {
        const char *text;
        std::vector<std::pair<int, double>> parts;
        const char *printed;
    };
    // A part without a volume gets 1.0. A volume outside 0 to 1 drops its own part and no other,
    // as with 6:2.0 and 4:-0.1. A usage with no parts prints as -1:0.0, and that text reads back
    // as no parts. The smallest int is written as -2147483647 - 1 because 2147483648 does not fit
    // an int.
    const Case cases[] = {
        {"12:0.5#14:1.0", {{12, 0.5}, {14, 1.0}}, "12:0.500000#14:1.000000"},
        {"12", {{12, 1.0}}, "12:1.000000"},
        {"5:0.5#6:2.0", {{5, 0.5}}, "5:0.500000"},
        {"3:0#4:-0.1#8:1", {{3, 0.0}, {8, 1.0}}, "3:0.000000#8:1.000000"},
        {"-1:0.0", {}, "-1:0.0"},
        {"7:1.5", {}, "-1:0.0"},
        {"", {}, "-1:0.0"},
        {"##", {}, "-1:0.0"},
        {"2147483647:0.25#-2147483648:0.75", {{2147483647, 0.25}, {-2147483647 - 1, 0.75}},
         "2147483647:0.250000#-2147483648:0.750000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        SoundUsage u = scanSoundUsage(c.text);
        EXPECT_EQ(partsOf(u), c.parts);
        // The text lies in the shared print buffer, so it must be compared or copied before the
        // next print.
        EXPECT_STREQ(printSoundUsage(u), c.printed);
        clearSoundUsage(&u);
    }
    freeSoundUsagePrintBuffer();
}

TEST(SoundUsage, PrintBufferFitsLongUsagesAndHugeValues) {
    // Hundreds of widest ids, then a volume that prints with hundreds of digits (only possible
    // through addSound), then the blank usage in the buffer a longer text left behind.
    SoundUsage many = blankSoundUsage;
    std::string expected;
    for (int i = 0; i < 300; i++) {
        // Each part is 20 characters long, so 300 of them with 299 separators come to 6299, which
        // forces the buffer to grow.
        addSound(&many, -2147483647 - 1, 1.0);
        expected += std::string(i == 0 ? "" : "#") + "-2147483648:1.000000";
    }
    EXPECT_EQ(std::string(printSoundUsage(many)), expected);

    SoundUsage round = scanSoundUsage(printSoundUsage(many));
    EXPECT_TRUE(equal(round, many));

    SoundUsage huge = usageOf({{1, 1e300}});
    std::string hugeText = printSoundUsage(huge);
    // "1:" is 2 characters, 1e300 has 301 digits before the point, and ".000000" adds 7.
    EXPECT_EQ(hugeText.size(), 2u + 301u + 7u);
    // Only the first digit is compared, as the double nearest to 1e300 does not print as a 1
    // followed by zeros.
    EXPECT_EQ(hugeText.substr(0, 3), "1:1");

    SoundUsage blank = blankSoundUsage;
    EXPECT_STREQ(printSoundUsage(blank), "-1:0.0");

    clearSoundUsage(&many);
    clearSoundUsage(&round);
    clearSoundUsage(&huge);
    freeSoundUsagePrintBuffer();
    // A fresh buffer for the blank usage alone.
    EXPECT_STREQ(printSoundUsage(blank), "-1:0.0");
    freeSoundUsagePrintBuffer();
}

TEST(SoundUsage, EditsCopiesAndComparesSubSounds) {
    SoundUsage u = usageOf({{4, 0.5}, {9, 1.0}, {11, 0.25}});
    SoundUsage copy = copyUsage(u);
    EXPECT_TRUE(equal(u, copy));
    // The copy has arrays of its own, so the removals below leave u as it was.
    EXPECT_NE(copy.ids, u.ids);

    // Index 3 is one past the last of three sounds. Indexes outside the list are ignored.
    removeSound(&copy, 3);
    removeSound(&copy, -1);
    EXPECT_TRUE(equal(u, copy));
    removeSound(&copy, 1);
    EXPECT_EQ(partsOf(copy), (std::vector<std::pair<int, double>>{{4, 0.5}, {11, 0.25}}));
    EXPECT_FALSE(equal(u, copy));
    EXPECT_TRUE(doesUseSound(u, 9));
    EXPECT_FALSE(doesUseSound(copy, 9));

    SoundUsage nearly = usageOf({{4, 0.5}, {11, 0.2500001}});
    // Volumes are compared exactly: 0.2500001 is not 0.25.
    EXPECT_FALSE(equal(copy, nearly));

    // The later parts move down after a removal, so index 0 twice empties the list. The last
    // removal also leaves null arrays, as in the blank usage.
    removeSound(&copy, 0);
    removeSound(&copy, 0);
    EXPECT_EQ(copy.numSubSounds, 0);
    EXPECT_EQ(copy.ids, nullptr);
    EXPECT_TRUE(equal(copy, blankSoundUsage));

    clearSoundUsage(&u);
    clearSoundUsage(&nearly);
    EXPECT_EQ(u.numSubSounds, 0);
    EXPECT_EQ(u.volumes, nullptr);
}

TEST(SoundUsage, ShuffledPicksCoverEverySubSoundBeforeRepeating) {
    for (int n : {2, 3, 7, 29}) {
        SCOPED_TRACE(n);
        SoundUsage u = blankSoundUsage;
        for (int i = 0; i < n; i++) {
            // The volume is derived from the id, so the check below can tell that a pick's id and
            // volume come from the same part. With n = 7, id 103 must come with 3 / 7.
            addSound(&u, 100 + i, i / (double)n);
        }
        std::vector<std::vector<int>> rounds;
        for (int round = 0; round < 6; round++) {
            std::vector<int> picks;
            std::set<int> seen;
            for (int i = 0; i < n; i++) {
                SoundUsagePlay p = playRandom(u);
                ASSERT_GE(p.id, 100);
                ASSERT_LT(p.id, 100 + n);
                EXPECT_EQ(p.volume, (p.id - 100) / (double)n);
                picks.push_back(p.id);
                seen.insert(p.id);
            }
            // n picks with n different ids mean that no sound came twice within the round.
            EXPECT_EQ((int)seen.size(), n);
            rounds.push_back(picks);
        }
        // The order is reshuffled between rounds, not replayed.
        if (n > 2) {
            // Two sounds have only two orders, so equal rounds would be common there. Three have
            // 6: if all are equally likely, five later rounds match the first about once in 6^5 =
            // 7776 runs.
            bool anyDifferent = false;
            for (size_t r = 1; r < rounds.size(); r++) {
                anyDifferent = anyDifferent || rounds[r] != rounds[0];
            }
            EXPECT_TRUE(anyDifferent);
        }
        clearSoundUsage(&u);
    }
}

TEST(SoundUsage, LargeUsagesPickUniformlyAndMayRepeat) {
    SoundUsage u = blankSoundUsage;
    for (int i = 0; i < 30; i++) {
        addSound(&u, i, 1.0);
    }
    std::vector<int> counts(30, 0);
    bool repeatWithinThirty = false;
    for (int round = 0; round < 100; round++) {
        std::set<int> seen;
        for (int i = 0; i < 30; i++) {
            int id = playRandom(u).id;
            ASSERT_GE(id, 0);
            ASSERT_LT(id, 30);
            counts[id]++;
            // insert().second is false when the id was already picked in this round.
            repeatWithinThirty = repeatWithinThirty || !seen.insert(id).second;
        }
    }
    EXPECT_TRUE(repeatWithinThirty);
    // 3000 picks over 30 sounds average 100 each with a standard deviation of about 10, so a fair
    // pick leaves 50 to 150 very rarely.
    for (int c : counts) {
        EXPECT_GT(c, 50);
        EXPECT_LT(c, 150);
    }
    clearSoundUsage(&u);

    SoundUsage one = usageOf({{42, 0.3}});
    SoundUsagePlay p = playRandom(one);
    EXPECT_EQ(p.id, 42);
    EXPECT_EQ(p.volume, 0.3);
    clearSoundUsage(&one);
    // With nothing to pick from, the id is -1, so a caller must check it before playing.
    EXPECT_EQ(playRandom(blankSoundUsage).id, -1);
}
