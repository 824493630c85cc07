#include <gtest/gtest.h>

#include <string.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "brassLoom/game/Font.h"
#include "brassLoom/util/TranslationManager.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/appFlow/gameState.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/liveWorld/LivingLifePage.h"
#include "tests/gameSource/liveWorld/pageOverPipe.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/HandMadeObject.h"

namespace {

// The page in a real window with the project's handwriting font, the one its sheets are
// written in, so that the sheets' widths are those of the drawn text.
class SheetOffsets : public PageOverPipe {
    protected:
        bool mGraphicsLinked =
            symlink((std::string(TANDREL_SOURCE_DIR) + "/data/graphics").c_str(), "graphics") ==
            0;
        GLTestWindow mWindow{320, 180};
        std::unique_ptr<Font> mFont;

        void SetUp() override {
            PageOverPipe::SetUp();
            ASSERT_TRUE(mGraphicsLinked);
            ASSERT_TRUE(mWindow.isOpen()) << mWindow.error();
            mFont.reset(new Font("font_handwriting_32_32.tga", 3, 6, false, 16));
            mFont->setMinimumPositionPrecision(1.0);
            ASSERT_GT(mFont->measureString("W"), 0);
            getGameState()->handwritingFont = mFont.get();
        }
        void TearDown() override {
            getGameState()->handwritingFont = NULL;
            freeObjectBank();
        }

        double width(const char *inLine) { return mFont->measureString(inLine); }
};

}  // namespace

// A global message and a craving each shift their sheet by the widest of their lines in the
// handwriting font, whatever the count of letters: narrow letters make a line narrower.
TEST_F(SheetOffsets, GlobalMessageAndCravingSheetsShiftByTheirWidestLine) {
    // A finished tutorial lets global messages show.
    ASSERT_TRUE(mDir.write("settings/tutorialDone.ini", "2"));
    TranslationManager::setLanguageData("craving \"Craving\"\n", true);
    HandMadeObject berry(70, 0);
    delete [] berry->description;
    berry->description = stringDuplicate("Wild Berry#ripe");
    ASSERT_EQ(berry.fileInBank(), 70);
    ASSERT_NE(width("IIIIIIIIII"), width("WWWWWWWWWW"));

    LivingLifePage page(&mPipe, &mSound);
    logIn(&page);
    arrive(&page);
    const SheetLayout &s = *page.getContext().sheets;
    mPipe.toClient("MS\nIIIIIIIIIIII**WWWWWWWWWW**\n#FM#");
    run(&page, 0.1);
    ASSERT_EQ(s.mLiveTutorialSheetIndex, 0);
    ASSERT_STREQ(s.mTutorialMessage[0].get(), "IIIIIIIIIIII##WWWWWWWWWW##");
    double widest = width("IIIIIIIIIIII") > width("WWWWWWWWWW") ? width("IIIIIIIIIIII")
                                                                 : width("WWWWWWWWWW");
    EXPECT_DOUBLE_EQ(s.mTutorialExtraOffset[0].x, widest);

    mPipe.toClient("CR\n70 3\n#FM#");
    run(&page, 0.1);
    ASSERT_EQ(s.mLiveCravingSheetIndex, 0);
    ASSERT_STREQ(s.mCravingMessage[0].get(), "Craving: WILD BERRY (+3)");
    EXPECT_DOUBLE_EQ(s.mCravingExtraOffset[0].x, width("Craving: WILD BERRY (+3)"));
}

// A tutorial marker beside the player brings up its sheet shifted by its widest line.
TEST_F(SheetOffsets, ATutorialSheetShiftsByItsWidestLine) {
    TranslationManager::setLanguageData("tutorial_3 \"TAKE##THE WIDEST LINE HERE##OK\"\n", true);
    HandMadeObject marker(100, 0);
    strcpy(marker->description, "Sign tutorial 3");
    ASSERT_EQ(marker.fileInBank(), 100);
    LivingLifePage page(&mPipe, &mSound);
    logIn(&page);
    arrive(&page);
    const LiveWorldContext &c = page.getContext();
    ASSERT_EQ(c.state->mTutorialNumber, 1);
    c.map->mMap[c.map->getMapIndex(ourX + 1, ourY)] = 100;
    run(&page, 0.1);
    ASSERT_EQ(c.sheets->mLiveTutorialSheetIndex, 0);
    EXPECT_DOUBLE_EQ(c.sheets->mTutorialExtraOffset[0].x, width("THE WIDEST LINE HERE"));
}
