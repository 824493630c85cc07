#include "gameSource/liveWorld/input/pageInput.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>

#include "brassLoom/game/Font.h"
#include "brassLoom/util/TranslationManager.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/content/animationBank.h"
#include "gameSource/content/categoryBank.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/content/spriteBank.h"
#include "gameSource/content/transitionBank.h"
#include "gameSource/liveWorld/LivingLifePage.h"
#include "tests/gameSource/liveWorld/handMadeContent.h"
#include "tests/gameSource/liveWorld/pageOverPipe.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/HandMadePerson.h"

namespace {

enum { bushSpriteID = 1 };
// A berry bush (40 x 60 picture, permanent, blocks walking) that gives a berry to a bare hand.
enum { bushID = 10, berryID, personID = 20 };

// The live-world page over an in-memory connection with a small hand-made world: the player
// (a person of 20 at cell (3, 3)) on a 10 x 10 chunk of bare ground. The handlers are called as
// the component tree calls them, in world pixels.
class PageInputTest : public PageOverPipe {
    protected:
        GLTestWindow mWindow{64, 64};
        std::unique_ptr<Font> mFont;

        void SetUp() override {
            ASSERT_TRUE(mWindow.isOpen()) << mWindow.error();
            ASSERT_EQ(symlink(sourcePath("data/graphics").c_str(), mDir.file("graphics").c_str()),
                      0);
            PageOverPipe::SetUp();
            TranslationManager::setLanguageData("reasonUnknown \"Unknown causes\"\n", true);

            ASSERT_NO_FATAL_FAILURE(filePersonAndBush(mDir, personID, bushID, bushSpriteID));
            HandMadeObject berry(berryID, 0);
            berry->foodValue = 1;
            ASSERT_EQ(berry.fileInBank(), berryID);
            mDir.write("categories/.keep", "");
            mDir.write("transitions/.keep", "");
            loadEmptyRuleBanks();
            addTrans(0, bushID, berryID, bushID, false, false, false, false, false, false, 0, 0,
                     0, moveNone, 1, 1, 1, -1, -1, true);
        }

        void TearDown() override {
            PageOverPipe::TearDown();
            GameState *g = getGameState();
            g->handwritingFont = g->mainFont = g->smallFont = NULL;
            mFont.reset();
            freeTransBank();
            freeCategoryBank();
            freeAnimationBank();
            freeObjectBank();
            freeSpriteBank();
        }

        // The page, with every font of the application state (inFonts) or none.
        void makePage(bool inFonts) {
            if (inFonts) {
                mFont.reset(new Font("font_32_64.tga", 6, 16, false, 16));
                GameState *g = getGameState();
                g->handwritingFont = g->mainFont = g->smallFont = mFont.get();
            }
            mPage.reset(new LivingLifePage(&mPipe, &mSound));
        }

        PersonLine us(int inX, int inY) {
            PersonLine p = personAt(ourID, inX, inY);
            p.displayID = personID;
            return p;
        }

        // Logs in, receives the chunk and the player, and loads the first object set.
        void arrive() {
            arriveOnBareGround(us(3, 3));
            const LiveWorldContext &c = mPage->getContext();
            ASSERT_EQ(c.map->mMap[c.map->getMapIndex(6, 3)], 0);
            mPipe.sent.clear();
        }

        void place(int inX, int inY, int inID) {
            const LiveWorldContext &c = mPage->getContext();
            c.map->mMap[c.map->getMapIndex(inX, inY)] = inID;
        }

        void click(double inX, double inY) {
            mPage->base_pointerDown((float)inX, (float)inY);
            mPage->base_pointerUp((float)inX, (float)inY);
        }

        void type(const char *inKeys) {
            for (const char *k = inKeys; *k != '\0'; k++) {
                mPage->base_keyDown((unsigned char)*k);
                mPage->base_keyUp((unsigned char)*k);
            }
        }

        // The sequence number after the "@" of the last "MOVE" sent, or -1.
        int lastMoveNumber() {
            size_t at = mPipe.sent.rfind("MOVE ");
            at = at == std::string::npos ? at : mPipe.sent.find('@', at);
            return at == std::string::npos ? -1 : atoi(mPipe.sent.c_str() + at + 1);
        }
};

}  // namespace

TEST_F(PageInputTest, ClickTwoCellsAwayWalksWithTheWholePath) {
    makePage(true);
    arrive();
    click(5 * 128, 3 * 128);
    EXPECT_EQ(mPipe.sent, "MOVE 3 3 @" + std::to_string(lastMoveNumber()) + " 1 0 2 0#");
    EXPECT_EQ(mPage->getContext().action->nextActionMessageToSend, nullptr);
}

TEST_F(PageInputTest, ActionOnAnObjectGoesOutOnlyOnceTheServerConfirmsTheStop) {
    makePage(true);
    arrive();
    place(6, 3, bushID);
    // The bush's picture stands on its cell's centre line.
    click(6 * 128, 3 * 128 + 30);
    EXPECT_EQ(mPipe.sent.rfind("MOVE 3 3 @", 0), 0u) << mPipe.sent;
    EXPECT_EQ(mPipe.sent.substr(mPipe.sent.size() - 9), " 1 0 2 0#") << "to the cell beside it";
    mPipe.sent.clear();

    // The walk ends on (5, 3) within a second; the server has not said so yet.
    frames(90);
    EXPECT_EQ(mPipe.sent, "");
    LiveObject *ours = mPage->getContext().people->getOurLiveObject();
    EXPECT_EQ(ours->currentPos.x, 5);

    PersonLine stop = us(5, 3);
    stop.doneMoving = ours->lastMoveSequenceNumber;
    mPipe.toClient(buildPlayerUpdate({stop}) + "FM#");
    // The action's animation started when the walk ended, long enough ago.
    frames(1);
    EXPECT_EQ(mPipe.sent, "USE 6 3 10#");
}

TEST_F(PageInputTest, ClickOnTheOwnBodyUsesItOnSelf) {
    makePage(true);
    arrive();
    // The person's body picture, above its feet.
    click(3 * 128, 3 * 128 + 40);
    frames(20);
    EXPECT_EQ(mPipe.sent, "SELF 3 3 -1#");
}

TEST_F(PageInputTest, EnterTypeEnterSays) {
    makePage(true);
    arrive();
    EXPECT_EQ(mPage->getFocusedSayText(), nullptr);
    type("\r");
    type("hi");
    EXPECT_STREQ(mPage->getFocusedSayText(), "HI") << "the say field writes capitals";
    type("\r");
    EXPECT_EQ(mPage->getFocusedSayText(), nullptr);
    EXPECT_EQ(mPipe.sent, "SAY 0 0 HI#");

    // A person of 20 says at most 68 characters, a typed command 23.
    type("\r");
    type(std::string(80, 'a').c_str());
    EXPECT_EQ(strlen(mPage->getFocusedSayText()), 68u);
    type("\r/");
    frames(1);
    type(std::string(30, 'a').c_str());
    EXPECT_EQ(strlen(mPage->getFocusedSayText()), 23u);
}

TEST_F(PageInputTest, WithoutFontsThereIsNoSayFieldAndTheOtherKeysStillAct) {
    makePage(false);
    arrive();
    type("\r");
    type("hi\r");
    EXPECT_EQ(mPage->getFocusedSayText(), nullptr);
    EXPECT_EQ(mPipe.sent, "");
    // Space keeps the camera while held.
    mPage->base_keyDown(' ');
    mPage->base_keyUp(' ');
    click(5 * 128, 3 * 128);
    EXPECT_EQ(mPipe.sent.rfind("MOVE 3 3 @", 0), 0u) << mPipe.sent;
}

// View mode is one state on the page: the keyboard turns it on, the server's "VU" tells the
// cell, the arrows ask for the cell next to that one, and the camera stays where the server
// put the view instead of going back to the player.
TEST_F(PageInputTest, ViewModeMovesFromTheCellTheServerConfirmed) {
    ASSERT_TRUE(mDir.write("settings/vogModeOn.ini", "1"));
    makePage(true);
    arrive();
    type("V");
    EXPECT_EQ(mPipe.sent, "VOGS 0 0#");
    mPipe.sent.clear();
    mPipe.toClient("VU\n110 190#FM#");
    frames(30);
    EXPECT_DOUBLE_EQ(mPage->lastScreenViewCenter.x, 110 * 128);
    EXPECT_DOUBLE_EQ(mPage->lastScreenViewCenter.y, 190 * 128);
    mPage->base_specialKeyDown(arrowUp);
    EXPECT_EQ(mPipe.sent, "VOGM 110 191#");
}
