/*
 * Checks the per-frame stepping of the interface: objects sliding between cells, hunger slips,
 * tutorial sheets and fading highlights. The fixture owns the parts of the page state and hands
 * them over as pointers in InterfaceUnits, so a test sets fields, steps, and reads the same fields
 * back. Sounds and finished tutorials leave through hooks, which are recorded here instead of
 * being carried out. Time is counted in frames with a factor, where 1 is a sixtieth of a second.
 */
#include "gameSource/liveWorld/interface/interfaceState.h"

#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "brassLoom/util/TranslationManager.h"
#include "brassLoom/util/random/JenkinsRandomSource.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/liveWorld/interface/sheetSlide.h"
#include "tests/support/HandMadeObject.h"

namespace {

// Stands in for the page: it keeps the pan of each tutorial sound and the number of each finished
// tutorial, in call order. The clock stays at mNow, and animation requests are ignored.
class RecordingHooks : public InterfaceStateHooks {
    public:
        double mNow = 0;
        std::vector<double> mPans;
        std::vector<int> mDone;
        double now() override { return mNow; }
        void playTutorialSound(double, double inPan) override { mPans.push_back(inPan); }
        void setTutorialDone(int inNumber) override { mDone.push_back(inNumber); }
        AnimType stepLiveTriggers(bool *) override { return endAnimType; }
        void addNewAnim(LiveObject *, AnimType) override {}
};

class InterfaceStage : public ::testing::Test {
    protected:
        // The order of the members matters: the map takes the address of rand, and hints takes
        // those of sheets and list, so these must be built first and destroyed last.
        JenkinsRandomSource rand{1};
        MapWindow map{&rand};
        SheetLayout sheets;
        InterfaceState own;
        SlidingObjects sliding;
        GameObjects people;
        MouseOverState mouseOver;
        CellHighlight highlight;
        PageState state;
        HintList list{10};
        HintSheets hints{&sheets, &list, NULL};
        RecordingHooks hooks;
        InterfaceUnits u;

        void SetUp() override {
            u.sheets = &sheets;
            u.own = &own;
            u.map = &map;
            u.sliding = &sliding;
            u.people = &people;
            u.mouseOver = &mouseOver;
            u.highlight = &highlight;
            u.state = &state;
            u.hints = &hints;
            u.hooks = &hooks;
            // Only the id ties this player to ourID; with the two equal, getOurLiveObject finds
            // it.
            LiveObject p;
            p.id = 5;
            people.insertByAge(std::move(p));
            people.ourID = 5;
        }
        void TearDown() override { freeObjectBank(); }

        // Files an object with a marker text and puts it on the map. The cell must lie inside the
        // map window, or the index would be negative and the write would land outside the array.
        void marker(int inID, const char *inDescription, int inWorldX, int inWorldY) {
            HandMadeObject o(inID, 0);
            strncpy(o->description, inDescription, 31);
            ASSERT_EQ(o.fileInBank(), inID);
            int i = map.getMapIndex(inWorldX, inWorldY);
            ASSERT_GE(i, 0);
            map.mMap[i] = inID;
        }
};

}  // namespace

// At speed 2 and factor 2 the step is 2 * 2 / 60, about 0.067 cells, more than the 0.01 left, so
// the object must stop at 0 and not overshoot.
TEST_F(InterfaceStage, ASlidingObjectShorterThanAStepLandsAndFadesToGround) {
    int i = 10;
    map.mMapMoveOffsets[i] = {0.01, 0};
    map.mMapMoveSpeeds[i] = 2;
    map.mMapCurAnimType[i] = moving;
    map.mMapAnimationFrameCount[i] = 42;
    int j = 11;
    map.mMapMoveOffsets[j] = {0, 1};
    map.mMapMoveSpeeds[j] = 6;
    stepMapMoves(&map, 2);
    EXPECT_EQ(map.mMapMoveOffsets[i].x, 0);
    EXPECT_EQ(map.mMapMoveSpeeds[i], 0);
    EXPECT_EQ(map.mMapCurAnimType[i], ground);
    EXPECT_EQ(map.mMapLastAnimType[i], moving);
    EXPECT_EQ(map.mMapLastAnimFade[i], 1);
    // The frame count of the moving animation is kept, so that rotation can fade out from where it
    // stood.
    EXPECT_EQ(map.mMapAnimationFrozenRotFrameCount[i], 42);
    // 6 cells a second at a factor of 2 is a fifth of a cell this frame.
    EXPECT_DOUBLE_EQ(map.mMapMoveOffsets[j].y, 0.8);
}

// One slip shows at a time: a new one may start only after the old one is fully hidden.
TEST_F(InterfaceStage, HungerSlipsTakeTurns) {
    sheets.mHungerSlipVisible = 1;
    for (int f = 0; f < 100; f++) {
        stepHungerSlips(&sheets, 1);
    }
    ASSERT_TRUE(sheetAt(sheets.mHungerSlipPosOffset[1], sheets.mHungerSlipShowOffsets[1]));
    EXPECT_GT(sheets.mHungerSlipWiggleTime[1], 0);

    sheets.mHungerSlipVisible = 2;
    stepHungerSlips(&sheets, 1);
    // Slip 2 waits until slip 1 is all the way back.
    EXPECT_TRUE(sheetAt(sheets.mHungerSlipPosTargetOffset[1], sheets.mHungerSlipHideOffsets[1]));
    EXPECT_TRUE(sheetAt(sheets.mHungerSlipPosOffset[2], sheets.mHungerSlipHideOffsets[2]));
    EXPECT_TRUE(sheetAt(sheets.mHungerSlipPosTargetOffset[2], sheets.mHungerSlipHideOffsets[2]));
    int f = 0;
    // The limit of 200 keeps a slip that never arrives from hanging the test.
    while (!sheetAt(sheets.mHungerSlipPosOffset[1], sheets.mHungerSlipHideOffsets[1]) &&
           f++ < 200) {
        stepHungerSlips(&sheets, 1);
        EXPECT_TRUE(sheetAt(sheets.mHungerSlipPosOffset[2], sheets.mHungerSlipHideOffsets[2]));
    }
    EXPECT_EQ(sheets.mHungerSlipWiggleTime[1], 0);
    // Slip 1 is home now, so one more step is what gives slip 2 its show target.
    stepHungerSlips(&sheets, 1);
    EXPECT_TRUE(sheetAt(sheets.mHungerSlipPosTargetOffset[2], sheets.mHungerSlipShowOffsets[2]));
}

TEST_F(InterfaceStage, TheNearerTutorialMarkerWinsAndDoneIsRecorded) {
    TranslationManager::setLanguageData("tutorial_3 \"THREE\"\ntutorial_2_7 \"SEVEN\"\n", true);
    state.mTutorialNumber = 1;
    marker(1, "Sign tutorial 4", 3, 0);
    // About 1.4 cells from the origin against 3 for the other marker, so it wins although it was
    // filed second.
    marker(2, "Sign tutorial 3", 1, 1);
    LiveObject *p = people.getOurLiveObject();
    stepTutorialTriggers(u, p);
    EXPECT_EQ(sheets.mLiveTutorialTriggerNumber, 3);
    EXPECT_EQ(sheets.mLiveTutorialSheetIndex, 0);
    EXPECT_STREQ(sheets.mTutorialMessage[0].get(), "THREE");
    // Tutorial sheets come down by 100, while hint sheets rise from their hide offset.
    EXPECT_DOUBLE_EQ(sheets.mTutorialTargetOffset[0].y, sheets.mTutorialHideOffset[0].y - 100);
    EXPECT_TRUE(hooks.mDone.empty());

    // A marker more than 4 cells away never replaces the live trigger.
    map.mMap[map.getMapIndex(1, 1)] = 0;
    map.mMap[map.getMapIndex(3, 0)] = 0;
    // Six cells from the origin, so it is out of reach. Sheet 3 also stays live with its own
    // marker gone from the map.
    marker(3, "Sign tutorial 7 done", 6, 0);
    stepTutorialTriggers(u, p);
    EXPECT_EQ(sheets.mLiveTutorialTriggerNumber, 3);

    state.mTutorialNumber = 2;
    // Now one cell from the marker at 6. Under tutorial 2 the text key carries the tutorial number
    // as well, tutorial_2_7.
    p->currentPos = {5, 0};
    stepTutorialTriggers(u, p);
    EXPECT_EQ(sheets.mLiveTutorialTriggerNumber, 7);
    EXPECT_EQ(sheets.mLiveTutorialSheetIndex, 1);
    EXPECT_STREQ(sheets.mTutorialMessage[1].get(), "SEVEN");
    EXPECT_TRUE(sheetAt(sheets.mTutorialTargetOffset[0], sheets.mTutorialHideOffset[0]));
    // The word done in the marker's text reports the tutorial number, 2, and not the marker's 7.
    EXPECT_EQ(hooks.mDone, std::vector<int>{2});
}

TEST_F(InterfaceStage, AWholeFrameFadesSlidesAndChimesOnArrival) {
    state.mTutorialNumber = 1;
    state.mDoneLoadingFirstObjectSet = true;
    sheets.mLiveTutorialSheetIndex = 1;
    sheets.mTutorialTargetOffset[1] = sheets.mTutorialHideOffset[1];
    // Only 10 to travel, so the sheet arrives within the ten frames stepped below.
    sheets.mTutorialTargetOffset[1].y -= 10;
    mouseOver.mLastMouseOverID = 7;
    mouseOver.mLastMouseOverFade = 0.015f;
    highlight.mPrevMouseClickCells.push_back({1, 1});
    // Cells and fades are parallel lists: an entry is pushed to both here, and a faded click must
    // leave both together.
    highlight.mPrevMouseClickCellFades.push_back(0.03f);
    highlight.mCurMouseOverCell = {3, 3};
    highlight.mCurMouseOverCellFade = 0.5f;
    for (int f = 0; f < 10; f++) {
        stepInterfaceState(u, 1);
    }
    EXPECT_EQ(mouseOver.mLastMouseOverID, 0);
    EXPECT_EQ(highlight.mPrevMouseClickCells.size(), 0);
    // The player holds nothing: the cell highlight fades out.
    EXPECT_FLOAT_EQ(highlight.mCurMouseOverCellFade, 0);
    // One entry after ten frames: the sheet sounds when it arrives and not again while it rests.
    EXPECT_EQ(hooks.mPans, std::vector<double>{0.75});
}
