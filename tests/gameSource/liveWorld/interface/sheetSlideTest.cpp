#include "gameSource/liveWorld/interface/sheetSlide.h"

#include <gtest/gtest.h>

TEST(SheetSlide, StepsSlowDownNearTheTargetAndNeverOvershoot) {
    struct Case {
        double from, frameRateFactor, expected;
    } cases[] = {
        {100, 1, 96},   // 4 a frame
        {100, 2, 92},   // doubled
        {7, 1, 3},      // within 8: half the distance, rounded
        {7, 2, 0},      // 7 at double speed lands without passing
        {3, 2, 0},
        {1, 1, 0},      // within 1: onto the target
        {1.5, 0.5, 0.5},  // at least one unit
    };
    for (const Case &c : cases) {
        doublePair p = {0, c.from};
        slideSheet(&p, {0, 0}, c.frameRateFactor);
        EXPECT_DOUBLE_EQ(p.y, c.expected) << c.from << " at " << c.frameRateFactor;
        EXPECT_DOUBLE_EQ(p.x, 0);
    }
}

TEST(SheetSlide, ArrivesAtFrameRateFactorTwoWithoutPassing) {
    doublePair p = {900, -370};
    doublePair target = {900, -270};
    int frames = 0;
    while (!sheetAt(p, target) && frames < 200) {
        slideSheet(&p, target, 2);
        EXPECT_LE(p.y, -270);
        frames++;
    }
    EXPECT_TRUE(sheetAt(p, target));
    EXPECT_LT(frames, 20);
}
