/*
 * These tests draw hint sheets, tutorial sheets, hunger slips and yum slips from a hand-set
 * layout, then check which sprites were drawn and where. Each fixture test writes positions and
 * messages straight into the layout, calls drawOnce and looks a sprite up by its number with find.
 * A sheet or slip is brought into view by moving its offset away from its hide offset, so no
 * animation has to run first. The layout, the player state and the drawing object last for the
 * whole test, so a later draw builds on what earlier ones left behind.
 */
#include "gameSource/liveWorld/interface/sheetsAndSlips.h"

#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include "brassLoom/util/TranslationManager.h"
#include "brassLoom/util/stringUtils.h"
#include "tests/support/DrawCallRecorder.h"

namespace {

// Makes a distinct handle that serves only for comparison and must not be dereferenced. The 0x1000
// base keeps it from being null even for 0: fake(10) is 0x100a.
SpriteHandle fake(int inN) { return (SpriteHandle)(intptr_t)(0x1000 + inN); }

class Sheets : public ::testing::Test {
    protected:
        SheetLayout layout;
        StatusResources res;
        PlayerState food;
        SheetsAndSlips sheets;
        SheetDrawHooks hooks;
        int hungerSounds = 0;

        void SetUp() override {
            TranslationManager::setLanguageData("ofHint \"OF\"\n", true);
            // Tens tell the kind and units the index, so 11 in a test means hint sheet sprite 1
            // and 31 means hunger slip sprite 1.
            for (int i = 0; i < 4; i++) {
                res.mHintSheetSprites[i] = fake(10 + i);
                res.mYumSlipSprites[i] = fake(20 + i);
            }
            for (int i = 0; i < 3; i++) {
                res.mHungerSlipSprites[i] = fake(30 + i);
            }
            res.mHungerSound = fake(40);
            hooks.playHungerSound = [this]() { hungerSounds++; };
        }
        // The handles are invented numbers, so they are zeroed before the fixture's members are
        // destroyed and nothing can treat them as real sprites or sounds.
        void TearDown() override { memset(static_cast<void *>(&res), 0, sizeof(res)); }

        std::vector<DrawCallRecorder::Draw> drawOnce(bool inTutorial = false) {
            DrawCallRecorder rec;
            sheets.draw(&layout, res, food, NULL, inTutorial, false, hooks, {0, 0});
            return rec.sprites();
        }
        // Gives the first match, or NULL when the sprite was not drawn. The pointer leads into
        // inDraws, so it is valid only while that vector lives unchanged.
        const DrawCallRecorder::Draw *find(const std::vector<DrawCallRecorder::Draw> &inDraws,
                                           int inN) {
            for (const auto &d : inDraws) {
                if (d.sprite == fake(inN)) {
                    return &d;
                }
            }
            return NULL;
        }
};

}  // namespace

TEST(HintSheetText, LinesSignsAndPageText) {
    TranslationManager::setLanguageData("ofHint \"OF\"\n", true);
    std::vector<HintLine> lines = hintSheetLines("KNIFE#TREE#LOG");
    // The sign depends on a line's place: the first has none, the ones between get "+", and the
    // last gets "=". A lone line counts as first, so it has no sign either.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].sign, "");
    EXPECT_EQ(lines[1].text, "TREE");
    EXPECT_EQ(lines[1].sign, "+");
    EXPECT_EQ(lines[2].sign, "=");
    lines = hintSheetLines("NO HINT");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].sign, "");
    // The page index counts from 0, so index 1 of 5 reads as page 2. A single page needs no page
    // text.
    EXPECT_EQ(hintPageText(1, 5), "(2 OF 5)");
    EXPECT_EQ(hintPageText(0, 1), "");
}

TEST_F(Sheets, AHintSheetWithPagesMovesLeftToMakeRoom) {
    layout.mHintPosOffset[0] = {500, -200};
    layout.mHintMessage[0].reset(stringDuplicate("A#B#C"));
    layout.mNumTotalHints[0] = 1;
    std::vector<DrawCallRecorder::Draw> first = drawOnce();
    ASSERT_NE(find(first, 10), nullptr);
    double x1 = find(first, 10)->pos.x;
    // Only the page count and index change between the two draws, so a smaller x can come only
    // from them.
    layout.mNumTotalHints[0] = 5;
    layout.mHintMessageIndex[0] = 1;
    std::vector<DrawCallRecorder::Draw> s = drawOnce();
    ASSERT_NE(find(s, 10), nullptr);
    EXPECT_LT(find(s, 10)->pos.x, x1);
    // A sheet at its hide offset, or without text, is not drawn.
    layout.mHintPosOffset[0] = layout.mHintHideOffset[0];
    s = drawOnce();
    EXPECT_EQ(find(s, 10), nullptr);
}

TEST_F(Sheets, TheCravingLiftRaisesHungerAndYumSlips) {
    layout.mLiveCravingSheetIndex = 0;
    layout.mCravingPosOffset[0] = layout.mCravingHideOffset[0];
    // With the craving sheet 70 above its hide offset the lift is 40. The slips below are drawn
    // that much higher than their own offsets: the hunger slip, 30 out, appears 70 above its hide
    // offset.
    layout.mCravingPosOffset[0].y += 70;
    EXPECT_EQ(cravingLift(layout), 40);
    layout.mHungerSlipPosOffset[1] = layout.mHungerSlipHideOffsets[1];
    layout.mHungerSlipPosOffset[1].y += 30;
    layout.mYumSlipPosOffset[0] = layout.mYumSlipHideOffset[0];
    layout.mYumSlipPosOffset[0].y += 10;
    std::vector<DrawCallRecorder::Draw> s = drawOnce();
    ASSERT_NE(find(s, 31), nullptr);
    EXPECT_DOUBLE_EQ(find(s, 31)->pos.y, layout.mHungerSlipPosOffset[1].y + 40);
    ASSERT_NE(find(s, 20), nullptr);
    EXPECT_DOUBLE_EQ(find(s, 20)->pos.y, layout.mYumSlipPosOffset[0].y + 40);
    // An index of -1 means no craving sheet is live, so the lift is 0 although sheet 0 still
    // stands 70 out.
    layout.mLiveCravingSheetIndex = -1;
    EXPECT_EQ(cravingLift(layout), 0);
}

TEST_F(Sheets, TheStarvingSoundOncePerWiggleAndOnlyWithThePulse) {
    layout.mHungerSlipPosOffset[2] = layout.mHungerSlipHideOffsets[2];
    layout.mHungerSlipPosOffset[2].y += 50;
    layout.mHungerSlipWiggleAmp[2] = 0.5;
    food.mPulseHungerSound = true;
    const double step = 0.1;
    // Two wiggles are 4 * pi, about 12.57, which at 0.1 a frame rounds to 126 frames and ends at
    // 12.6, just past the second full wiggle.
    int frames = (int)lrint(2 * 2 * M_PI / step);
    for (int f = 1; f <= frames; f++) {
        layout.mHungerSlipWiggleTime[2] = f * step;
        drawOnce();
    }
    EXPECT_EQ(hungerSounds, 2);
    // The same frames run again without the pulse, and a count still at 2 shows that none of them
    // added a sound.
    food.mPulseHungerSound = false;
    for (int f = 1; f <= frames; f++) {
        layout.mHungerSlipWiggleTime[2] = f * step;
        drawOnce();
    }
    EXPECT_EQ(hungerSounds, 2);
}

TEST_F(Sheets, TutorialSheetsOnlyWhileATutorialOrMessageShows) {
    layout.mTutorialPosOffset[1] = layout.mTutorialHideOffset[1];
    // Tutorial sheets come into view downwards, so y is reduced here where the slips add to it.
    layout.mTutorialPosOffset[1].y -= 100;
    layout.mTutorialMessage[1].reset(stringDuplicate("LINE ONE##LINE TWO"));
    std::vector<DrawCallRecorder::Draw> s = drawOnce(false);
    EXPECT_EQ(find(s, 11), nullptr);
    s = drawOnce(true);
    ASSERT_NE(find(s, 11), nullptr);
    // Tutorial sheet 1 uses hint sheet sprite 1, turned by half a turn.
    EXPECT_DOUBLE_EQ(find(s, 11)->rot, 0.5);
}
