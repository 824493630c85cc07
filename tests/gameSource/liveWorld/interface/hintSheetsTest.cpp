/*
 * Steps HintSheets frame by frame and watches the sheets move in a shared SheetLayout. A test
 * requests an object through mNextHintObjectID; the next step fetches its hint from the HintList,
 * fills a sheet and sets its target, and later steps slide the sheet there. Slot 3 holds the
 * filter sheet, the slots before it take turns for hints.
 */
#include "gameSource/liveWorld/interface/hintSheets.h"

#include <gtest/gtest.h>

#include "gameSource/liveWorld/interface/sheetSlide.h"
#include "tests/gameSource/liveWorld/interface/hintFixture.h"

namespace {

class HintSheetsFixture : public HintListFixture {
    protected:
        SheetLayout layout;

        // Runs steps with an unchanged held object, so a slide can be carried to its end.
        void frames(HintSheets *inSheets, int inCount, int inHeldID = 0) {
            for (int i = 0; i < inCount; i++) {
                inSheets->step(true, inHeldID, 1);
            }
        }
};

}  // namespace

TEST_F(HintSheetsFixture, AnObjectsHintSlidesInAndTabTakesTheNextSheet) {
    woods();
    HintList list(getMaxObjectID());
    HintSheets sheets(&layout, &list, NULL);
    EXPECT_EQ(layout.mLiveHintSheetIndex, -1);

    sheets.mNextHintObjectID = 1;
    frames(&sheets, 1, 1);
    ASSERT_EQ(layout.mLiveHintSheetIndex, 0);
    EXPECT_STREQ(layout.mHintMessage[0].get(), "KNIFE#TREE#LOG");
    EXPECT_EQ(layout.mNumTotalHints[0], 1);
    // Only the target jumps in the first frame; the position needs the frames that follow to reach
    // it.
    EXPECT_DOUBLE_EQ(layout.mHintTargetOffset[0].y, layout.mHintHideOffset[0].y + 100);
    frames(&sheets, 60, 1);
    EXPECT_TRUE(sheetAt(layout.mHintPosOffset[0], layout.mHintTargetOffset[0]));
    // An automatic hint points at nothing.
    EXPECT_EQ(list.mCurrentHintTargetObject[0], 0);
    EXPECT_EQ(list.mCurrentHintTargetObject[1], 0);

    // Tab refills on the next sheet; the old one slides out, the arrows stay.
    sheets.mTabJustPressed = true;
    // The flag lasts for one step, which clears it. The knife has a single hint, so moving on from
    // index 0 wraps back to 0, yet the text still goes to a fresh sheet.
    frames(&sheets, 1, 1);
    EXPECT_EQ(layout.mLiveHintSheetIndex, 1);
    EXPECT_FALSE(sheets.mTabJustPressed);
    EXPECT_TRUE(sheetAt(layout.mHintTargetOffset[0], layout.mHintHideOffset[0]));
    EXPECT_EQ(list.mCurrentHintTargetObject[1], 2);
    EXPECT_EQ(list.getBookmark(1), 0);
}

TEST_F(HintSheetsFixture, AnObjectWithoutHintsHidesTheLiveSheet) {
    woods();
    HintList list(getMaxObjectID());
    HintSheets sheets(&layout, &list, NULL);
    sheets.mNextHintObjectID = 1;
    frames(&sheets, 30);
    sheets.mNextHintObjectID = 4;
    // Log 4 becomes the current object although it has no text; one step is enough to turn the
    // live sheet's target back.
    frames(&sheets, 1);
    EXPECT_TRUE(sheetAt(layout.mHintTargetOffset[0], layout.mHintHideOffset[0]));
    EXPECT_EQ(sheets.mCurrentHintObjectID, 4);
}

TEST_F(HintSheetsFixture, TheFilterSheetTakesItsTextOnceHidden) {
    chain();
    HintList list(getMaxObjectID());
    HintSheets sheets(&layout, &list, NULL);
    list.setFilter("MEAT");
    sheets.mNextHintObjectID = 10;
    // Makes the step fetch anew, since the filter can change while the object stays the same.
    sheets.mForceHintRefresh = true;
    frames(&sheets, 1, 10);
    ASSERT_NE(layout.mHintMessage[3], nullptr);
    EXPECT_STREQ(layout.mHintMessage[3].get(), "MAKING MEAT");
    EXPECT_DOUBLE_EQ(layout.mHintTargetOffset[3].y, layout.mHintHideOffset[3].y + 53);
    // 30 higher than the 100 used without a filter, as the filter sheet now shows too.
    EXPECT_DOUBLE_EQ(layout.mHintTargetOffset[0].y, layout.mHintHideOffset[0].y + 130);
    // The held flint's own step of the chain is shown; the arrows leave the flint out.
    EXPECT_EQ(sheets.mCurrentHintIndex, 1);
    EXPECT_STREQ(layout.mHintMessage[0].get(), "FLINT#REED#SPEAR");
    EXPECT_EQ(list.mCurrentHintTargetObject[0], 0);
    EXPECT_EQ(list.mCurrentHintTargetObject[1], 11);

    // The filter is dropped: the sheet goes back and lets go of its text once hidden.
    list.setFilter(NULL);
    sheets.mForceHintRefresh = true;
    // Enough frames for the sheet to travel all the way back; its text is held until then, so it
    // does not go blank in view.
    frames(&sheets, 200, 10);
    EXPECT_EQ(layout.mHintMessage[3], nullptr);
    EXPECT_TRUE(sheetAt(layout.mHintPosOffset[3], layout.mHintHideOffset[3]));
}
