#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "brassLoom/game/Font.h"
#include "brassLoom/game/gameHooks.h"
#include "brassLoom/game/platforms/SDL/shellState.h"
#include "brassLoom/graphics/Image.h"
#include "brassLoom/graphics/openGL/screenShot.h"
#include "brassLoom/util/TranslationManager.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/appFlow/gameState.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/liveWorld/LivingLifePage.h"
#include "gameSource/liveWorld/interface/sheetLayout.h"
#include "tests/gameSource/liveWorld/pageOverPipe.h"
#include "tests/support/GLTestWindow.h"

namespace {

const int kWide = 1280;
const int kHigh = 720;

Font *makeFont(const char *inSheet, int inSpacing, int inSpace, double inScale) {
    Font *f = new Font(inSheet, inSpacing, inSpace, false, inScale);
    f->setMinimumPositionPrecision(1.0);
    return f;
}

// The page in a 1280 x 720 window with the project's graphics, fonts and English texts, read
// back with the program's screenshot.
class SheetEdges : public PageOverPipe {
    protected:
        GLTestWindow mWindow{kWide, kHigh};

        void SetUp() override {
            PageOverPipe::SetUp();
            ASSERT_TRUE(mWindow.isOpen()) << mWindow.error();
            std::string data = std::string(TANDREL_SOURCE_DIR) + "/data/";
            ASSERT_EQ(symlink((data + "graphics").c_str(), "graphics"), 0);
            ASSERT_EQ(symlink((data + "languages").c_str(), "languages"), 0);
            TranslationManager::setDirectoryName("languages");
            TranslationManager::setLanguage("English", true);
            getShellState()->screenWidth = kWide;
            getShellState()->screenHeight = kHigh;
            initDrawString(kWide, kHigh);
            GameState *g = getGameState();
            setHandwritingFont(makeFont("font_handwriting_32_32.tga", 3, 6, 16));
            setPencilFont(makeFont("font_pencil_32_32.tga", 3, 6, 16));
            Font *erased = makeFont("font_pencil_erased_32_32.tga", 3, 6, 16);
            erased->copySpacing(g->pencilFont);
            setPencilErasedFont(erased);
        }
        void TearDown() override {
            GameState *g = getGameState();
            delete g->handwritingFont;
            delete g->pencilFont;
            delete g->pencilErasedFont;
            setHandwritingFont(NULL);
            setPencilFont(NULL);
            setPencilErasedFont(NULL);
            freeDrawString();
            freeObjectBank();
        }

        std::unique_ptr<Image> shot(LivingLifePage *inPage) {
            mWindow.clear(0, 0, 0, 1);
            inPage->base_draw({0, 0}, kWide);
            Image *image = NULL;
            saveScreenShot("sheetEdges", &image);
            takeScreenShot(kWide, kHigh, 60);
            finishScreenShotFrame();
            return std::unique_ptr<Image>(image);
        }

        // Pixels of the box (columns and rows from the top left, inclusive) where two shots
        // differ: the writing one of them has and the other has not, as far as it shows.
        static int differing(Image &inA, Image &inB, int inLeft, int inTop, int inRight,
                             int inBottom) {
            int n = 0;
            for (int y = std::max(inTop, 0); y <= std::min(inBottom, kHigh - 1); y++) {
                for (int x = std::max(inLeft, 0); x <= std::min(inRight, kWide - 1); x++) {
                    int i = y * kWide + x;
                    for (int c = 0; c < 3; c++) {
                        if (std::fabs(inA.getChannel(c)[i] - inB.getChannel(c)[i]) > 0.05) {
                            n++;
                            break;
                        }
                    }
                }
            }
            return n;
        }

        // Dark pixels (ink, not paper) of the box.
        static int inked(Image &inShot, int inLeft, int inTop, int inRight, int inBottom) {
            int n = 0;
            for (int y = inTop; y <= inBottom; y++) {
                for (int x = inLeft; x <= inRight; x++) {
                    if (inShot.getChannel(0)[y * kWide + x] < 0.4) {
                        n++;
                    }
                }
            }
            return n;
        }
};

}  // namespace


// A hint sheet with pages, shown where the page slides it: its page count, key hint and Tab
// line end inside the screen, for the narrowest page count and a wider one. The sheet's paper
// runs off the right edge, so the last columns of those lines are plain paper.
TEST_F(SheetEdges, TheHintSheetsPageLinesEndInsideTheScreen) {
    LivingLifePage page(&mPipe, &mSound);
    logIn(&page);
    arrive(&page);
    SheetLayout &s = *page.getContext().sheets;
    const char *message = "KNIFE#TREE#LOG";
    for (int total : {2, 12}) {
        SCOPED_TRACE(total);
        s.mHintMessage[0].reset(stringDuplicate(message));
        s.mNumTotalHints[0] = total;
        s.mHintMessageIndex[0] = 0;
        // Where a refilled sheet rests: 100 above its hide offset, moved left by its widest
        // line.
        s.mHintPosOffset[0] = add(s.mHintHideOffset[0], {0, 100});
        s.mHintExtraOffset[0] = {-getLongestLine(message), 0};
        std::unique_ptr<Image> shown = shot(&page);
        ASSERT_TRUE(shown != nullptr);
        // The three page lines are written from 30 above the sheet's centre down, 21 apart,
        // each hanging 13 below its line: rows of y -239 to -295.
        int top = kHigh / 2 + 239;
        int bottom = kHigh / 2 + 295;
        EXPECT_GT(inked(*shown, kWide - 200, top, kWide - 1, bottom), 0);
        EXPECT_EQ(inked(*shown, kWide - 8, top, kWide - 1, bottom), 0);
    }
}

// Writing that rests lowest over the panel shows whole above the panel's paper: the home
// slip's distance to a far map marker (a temporary far marker puts it as low as a permanent
// one's) and the line of the filter sheet. Each is drawn at its resting place and again 40
// higher; the pixels it changes are as many at both.
TEST_F(SheetEdges, SlipAndFilterWritingShowsAboveThePanel) {
    LivingLifePage page(&mPipe, &mSound);
    logIn(&page);
    arrive(&page);
    mPipe.toClient("PS\n12/0 LOOK *map 5000 0\n#FM#");
    run(&page, 4);
    SheetLayout &s = *page.getContext().sheets;
    ASSERT_EQ(s.mHomeSlipPosOffset[0].y, s.mHomeSlipPosTargetOffset[0].y);
    ASSERT_GT(s.mHomeSlipPosOffset[0].y, s.mHomeSlipHideOffset[0].y);
    // The filter sheet where it rests, 53 above its hide offset, moved left by its line.
    const char *filter = "MAKING BERRY (NO MATCH)";
    s.mHintMessage[3].reset(stringDuplicate(filter));
    s.mNumTotalHints[3] = 1;
    s.mHintPosOffset[3] = add(s.mHintHideOffset[3], {0, 53});
    s.mHintExtraOffset[3] = {-getLongestLine(filter), 0};

    // The pencil writing of the slip and the handwriting of the sheet, each left out by a
    // font without glyphs.
    std::unique_ptr<Font> blank(makeFont("noSuchSheet.tga", 3, 6, 16));
    GameState *g = getGameState();
    auto visibleWriting = [&](double inRaise) {
        s.mHomeSlipPosOffset[0].y += inRaise;
        s.mHintPosOffset[3].y += inRaise;
        std::unique_ptr<Image> with = shot(&page);
        Font *pencil = g->pencilFont;
        Font *hand = g->handwritingFont;
        g->pencilFont = blank.get();
        g->handwritingFont = blank.get();
        std::unique_ptr<Image> without = shot(&page);
        g->pencilFont = pencil;
        g->handwritingFont = hand;
        s.mHomeSlipPosOffset[0].y -= inRaise;
        s.mHintPosOffset[3].y -= inRaise;
        int slipX = kWide / 2 + (int)s.mHomeSlipPosOffset[0].x;
        int sheetLeft = kWide / 2 + (int)(s.mHintPosOffset[3].x + s.mHintExtraOffset[3].x) - 300;
        return std::make_pair(differing(*with, *without, slipX - 32, 300, slipX + 32, kHigh - 1),
                              differing(*with, *without, sheetLeft, 300, kWide - 1,
                                        kHigh - 1));
    };
    std::pair<int, int> resting = visibleWriting(0);
    std::pair<int, int> raised = visibleWriting(40);
    EXPECT_GT(raised.first, 0);
    EXPECT_GT(raised.second, 0);
    EXPECT_EQ(resting.first, raised.first) << "home slip distance";
    EXPECT_EQ(resting.second, raised.second) << "filter sheet line";
}
