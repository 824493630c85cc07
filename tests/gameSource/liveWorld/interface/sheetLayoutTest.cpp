/*
 * Checks where SheetLayout places its paper sheets and how the message and craving sheets rotate:
 * each new text takes the next sheet and raises or lowers its target into view, while the sheet
 * before gets its hiding place as target again. The tests look at targets only; no sheet slides
 * here.
 */
#include "gameSource/liveWorld/interface/sheetLayout.h"

#include <gtest/gtest.h>

#include <string.h>

#include "brassLoom/util/TranslationManager.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/content/objectBank.h"
#include "tests/support/HandMadeObject.h"

TEST(SheetLayout, StartsHiddenAtTheLayoutsOffsets) {
    SheetLayout s;
    EXPECT_DOUBLE_EQ(s.mNotePaperHideOffset.x, -282);
    EXPECT_DOUBLE_EQ(s.mHomeSlipHideOffset[1].x, 30);
    EXPECT_DOUBLE_EQ(s.mYumSlipHideOffset[3].x, -520);
    EXPECT_DOUBLE_EQ(s.mHungerSlipShowOffsets[0].y, -232);
    EXPECT_DOUBLE_EQ(s.mHungerSlipHideOffsets[2].y, -390);
    EXPECT_DOUBLE_EQ(s.mHungerSlipWiggleSpeed[2], 0.075);
    EXPECT_DOUBLE_EQ(s.mHintSheetXTweak[1], -6);
    EXPECT_DOUBLE_EQ(s.mTutorialHideOffset[1].x, 914);
    EXPECT_TRUE(s.mTutorialFlips[3]);
    EXPECT_FALSE(s.mTutorialFlips[2]);
    EXPECT_DOUBLE_EQ(s.mCravingPosOffset[2].x, -932);
    EXPECT_DOUBLE_EQ(s.mTutorialTargetOffset[0].x, s.mTutorialHideOffset[0].x);
    // -1 means no sheet is live yet, so the first message takes sheet 0.
    EXPECT_EQ(s.mLiveTutorialSheetIndex, -1);
}

TEST(SheetLayout, GlobalMessagesTakeTheTutorialSheetsInTurn) {
    SheetLayout s;
    for (int i = 0; i < 5; i++) {
        char *text = autoSprintf("message_%d**second line", i);
        s.displayGlobalMessage(text, 10 + i);
        // The sheet keeps its own copy.
        memset(text, 'x', strlen(text));
        delete [] text;
    }
    // The fifth reuses the first; the fourth went back.
    EXPECT_EQ(s.mLiveTutorialSheetIndex, 0);
    // There are four sheets, so message 4 lands on sheet 0 again. The underscore becomes a space,
    // ** becomes the line separator ##, and the letters are capitalised.
    EXPECT_STREQ(s.mTutorialMessage[0].get(), "MESSAGE 4##SECOND LINE");
    EXPECT_STREQ(s.mTutorialMessage[3].get(), "MESSAGE 3##SECOND LINE");
    EXPECT_DOUBLE_EQ(s.mTutorialTargetOffset[0].y, 430 - 100);
    EXPECT_DOUBLE_EQ(s.mTutorialTargetOffset[3].y, 430);
    // The extra shift equals the width of the longest line, measured between the ## separators.
    EXPECT_DOUBLE_EQ(s.mTutorialExtraOffset[0].x, getLongestLine("MESSAGE 4##SECOND LINE"));
    EXPECT_DOUBLE_EQ(getLongestLine("AB##CDEF"), getLongestLine("CDEF"));
    EXPECT_TRUE(s.mGlobalMessageShowing);
    EXPECT_DOUBLE_EQ(s.mGlobalMessageStartTime, 14);
}

TEST(SheetLayout, CravingsTakeTheirSheetsInTurn) {
    TranslationManager::setLanguageData("craving \"Craving\"\n", true);
    HandMadeObject berry(70, 0);
    delete [] berry->description;
    berry->description = stringDuplicate("Wild Berry#ripe");
    ASSERT_EQ(berry.fileInBank(), 70);
    SheetLayout s;
    s.setNewCraving(70, 3);
    s.setNewCraving(70, 4);
    // The same food again still takes a new sheet, with its new bonus. The name is cut at # and
    // capitalised; the translated label keeps its case.
    EXPECT_EQ(s.mLiveCravingSheetIndex, 1);
    EXPECT_STREQ(s.mCravingMessage[1].get(), "Craving: WILD BERRY (+4)");
    EXPECT_DOUBLE_EQ(s.mCravingTargetOffset[1].y, -370 + 64);
    EXPECT_DOUBLE_EQ(s.mCravingTargetOffset[0].y, -370);
    freeObjectBank();
}
