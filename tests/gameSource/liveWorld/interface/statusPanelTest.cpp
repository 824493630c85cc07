/*
 * These tests draw the status panel for a player with chosen food, heat and health, then count the
 * recorded sprites by number range. Each kind of sprite has a range of its own, so a count tells
 * how many boxes, fills, erased marks or arrows appeared. The panel object is kept between draws
 * because it remembers the temperature arrow's earlier places, so the order of draws matters in
 * the arrow test.
 */
#include "gameSource/liveWorld/interface/statusPanel.h"

#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "tests/support/DrawCallRecorder.h"

namespace {

// Recognisable handles; the recorder never looks behind them.
SpriteHandle fake(int inN) { return (SpriteHandle)(intptr_t)(0x1000 + inN); }

class Panel : public ::testing::Test {
    protected:
        StatusResources res;
        PlayerState food;
        StatusPanel panel;
        LiveObject player;
        PencilFonts fonts;

        void SetUp() override {
            res.mGuiPanelSprite = fake(1);
            res.mGuiBloodSprite = fake(2);
            // Each range starts at a multiple of 100 and holds 20 handles, so index i can be read
            // back from the number: fake(311) is the erased box 11.
            for (int i = 0; i < 20; i++) {
                res.mHungerBoxSprites[i] = fake(100 + i);
                res.mHungerBoxFillSprites[i] = fake(200 + i);
                res.mHungerBoxErasedSprites[i] = fake(300 + i);
                res.mHungerBoxFillErasedSprites[i] = fake(400 + i);
            }
            for (int i = 0; i < 6; i++) {
                res.mTempArrowSprites[i] = fake(500 + i);
                res.mTempArrowErasedSprites[i] = fake(600 + i);
            }
        }
        void TearDown() override {
            // The handles are not real sprites: nothing may free them.
            memset(static_cast<void *>(&res), 0, sizeof(res));
        }

        // Besides returning the sprites, each draw checks that the panel left no drawing mode
        // switched on. Since panel outlives the call, arrow history carries over to the next one.
        std::vector<DrawCallRecorder::Draw> drawOnce() {
            DrawCallRecorder rec;
            panel.draw(res, &player, food, NULL, fonts, {0, 0});
            EXPECT_TRUE(rec.modesAllOff());
            return rec.sprites();
        }
};

// Takes off the base that fake adds and counts numbers from inFrom up to but not including inTo,
// so (2, 3) matches only fake(2).
int countIn(const std::vector<DrawCallRecorder::Draw> &inDraws, int inFrom, int inTo) {
    int n = 0;
    for (const auto &d : inDraws) {
        intptr_t v = (intptr_t)d.sprite - 0x1000;
        n += v >= inFrom && v < inTo;
    }
    return n;
}

}  // namespace

TEST_F(Panel, BoxesForCapacityStoreAndLostCapacity) {
    player.foodCapacity = 8;
    player.foodStore = 5;
    player.maxFoodStore = 7;
    player.maxFoodCapacity = 12;
    player.heat = 0.5f;
    std::vector<DrawCallRecorder::Draw> s = drawOnce();
    ASSERT_FALSE(s.empty());
    // The panel sprite comes first, so whatever follows is drawn over it.
    EXPECT_EQ(s[0].sprite, fake(1));
    EXPECT_DOUBLE_EQ(s[0].pos.y, -296);
    // Capacity 8 gives 8 boxes and store 5 gives 5 fills. The erased marks cover the difference to
    // the maximums: 7 - 5 = 2 fills and 12 - 8 = 4 boxes, numbered 8 to 11.
    EXPECT_EQ(countIn(s, 100, 120), 8);
    EXPECT_EQ(countIn(s, 200, 220), 5);
    EXPECT_EQ(countIn(s, 400, 420), 2);
    EXPECT_EQ(countIn(s, 300, 320), 4);
    for (const auto &d : s) {
        if (d.sprite == fake(300 + 11)) {
            EXPECT_DOUBLE_EQ(d.pos.x, -590 + 30 * 11);
            EXPECT_TRUE(d.multiplicative);
        }
    }
    // No blood while healthy.
    EXPECT_EQ(countIn(s, 2, 3), 0);
}

TEST_F(Panel, AHugeCapacityStopsAtTheViewsEdgeAndReusesTheBoxSprites) {
    player.foodCapacity = 2000000000;
    player.maxFoodCapacity = 2000000000;
    player.foodStore = 25;
    std::vector<DrawCallRecorder::Draw> s = drawOnce();
    int boxes = countIn(s, 100, 120);
    // More than 20 boxes shows that drawing goes on past the number of sprites. Boxes stand 30
    // apart from -590, so box 41 would be at 640, and the upper bound proves the loop does not
    // follow the capacity.
    EXPECT_GT(boxes, 20);
    EXPECT_LT(boxes, 50);
    // Sprites repeat after 20, so with 25 food, boxes 0 and 20 both use fill sprite 0.
    EXPECT_EQ(countIn(s, 200, 201), 2);
}

TEST_F(Panel, ArrowPlacesAndTheErasedTrail) {
    // The three places fit 486 + 120 * heat, which puts heat 0.7 at 570.
    EXPECT_EQ(StatusPanel::arrowX(0.5f), 546);
    EXPECT_EQ(StatusPanel::arrowX(0), 486);
    EXPECT_EQ(StatusPanel::arrowX(1), 606);
    player.heat = 0.5f;
    drawOnce();
    // The first draw has no earlier arrow to erase. Each later change of heat leaves one erased
    // arrow and moves on to the next arrow sprite, so two changes give two erased arrows and index
    // 2.
    EXPECT_EQ(panel.mOldArrows.size(), 0);
    player.heat = 0.6f;
    drawOnce();
    player.heat = 0.7f;
    std::vector<DrawCallRecorder::Draw> s = drawOnce();
    ASSERT_EQ(panel.mOldArrows.size(), 2);
    EXPECT_FLOAT_EQ(panel.mOldArrows.getElementDirect(0).fade, 0.99f);
    EXPECT_EQ(panel.mCurrentArrowI, 2);
    EXPECT_EQ(countIn(s, 600, 606), 2);
    // The current arrow is drawn last, over its erased trail.
    EXPECT_EQ(s.back().sprite, fake(502));
    EXPECT_DOUBLE_EQ(s.back().pos.x, StatusPanel::arrowX(0.7f));
    // The heat stays: nothing more is erased.
    drawOnce();
    EXPECT_EQ(panel.mOldArrows.size(), 2);
}

TEST_F(Panel, BloodOnlyForTheWoundedWhoAreNotSick) {
    player.dying = true;
    EXPECT_EQ(countIn(drawOnce(), 2, 3), 1);
    // The player is still dying here, so being sick alone takes the blood away.
    player.sick = true;
    EXPECT_EQ(countIn(drawOnce(), 2, 3), 0);
}
