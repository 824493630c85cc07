/*
 * Checks how far head and body shift with age: down for the young, forward and down for the old.
 * The factors are shared state that initAgeControl reads from settings files in the working
 * folder, with defaults where a file is absent.
 */
#include "gameSource/drawing/ageControl.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "tests/support/TempDir.h"

namespace {

// The hand-made person's head (0, 70), body (0, 40) and front foot (8, 4).
const doublePair head = {0, 70}, body = {0, 40}, frontFoot = {8, 4};

TEST(AgeOffsets, KeyAgesAndRounding) {
    struct Case {
        double age;
        double headX, headY, bodyY;
    };
    const Case cases[] = {
        {-1, 0, 0, 0},
        {0, 0, -18, -30},
        // -4.5 and -7.5 round away from zero.
        {15, 0, -5, -8},
        {20, 0, 0, 0},
        {30, 0, 0, 0},
        {40, 0, 0, 0},
        {50, 8, -5, 0},
        // -10.5 rounds to -11; past 60 nothing changes.
        {60, 16, -11, 0},
        {95, 16, -11, 0},
    };
    // At 15 a quarter of the shift at age 0 is left: -18 / 4 = -4.5 for the head and -30 / 4 =
    // -7.5 for the body.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.age);
        doublePair h = getAgeHeadOffset(c.age, head, body, frontFoot);
        doublePair b = getAgeBodyOffset(c.age, body);
        EXPECT_EQ(h.x, c.headX);
        EXPECT_EQ(h.y, c.headY);
        EXPECT_EQ(b.x, 0);
        EXPECT_EQ(b.y, c.bodyY);
    }
}

TEST(AgeOffsets, FactorsComeFromTheSettings) {
    TempDir dir;
    ScopedChdir chdir(dir.path());
    dir.write("settings/babyHeadDownFactor.ini", "1.0");
    dir.write("settings/oldHeadForwardFactor.ini", "0.5");
    initAgeControl();
    // The head is 70 - 40 = 30 above the body, so factor 1.0 lowers it by 30. Its distance to the
    // front foot is 8, so factor 0.5 moves it 4 forward.
    EXPECT_EQ(getAgeHeadOffset(0, head, body, frontFoot).y, -30);
    EXPECT_EQ(getAgeHeadOffset(60, head, body, frontFoot).x, 4);
    EXPECT_EQ(getAgeBodyOffset(0, body).y, -30);

    // Without the files the defaults come back.
    std::remove(dir.file("settings/babyHeadDownFactor.ini").c_str());
    std::remove(dir.file("settings/oldHeadForwardFactor.ini").c_str());
    // This also restores the shared factors for the test above, which expects the defaults without
    // calling initAgeControl.
    initAgeControl();
    EXPECT_EQ(getAgeHeadOffset(0, head, body, frontFoot).y, -18);
    EXPECT_EQ(getAgeHeadOffset(60, head, body, frontFoot).x, 16);
}

}  // namespace
