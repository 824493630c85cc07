#include "gameSource/liveWorld/LivingLifePage.h"

#include <gtest/gtest.h>

#include <string.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "brassLoom/game/Font.h"
#include "brassLoom/graphics/openGL/screenShot.h"
#include "brassLoom/util/TranslationManager.h"
#include "gameSource/appFlow/gameState.h"
#include "gameSource/content/animationBank.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/content/spriteBank.h"
#include "gameSource/liveWorld/interface/hintSheets.h"
#include "tests/support/DrawCallRecorder.h"
#include "tests/support/FakeGameClock.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/HandMadePerson.h"
#include "tests/support/PipeWorldSocket.h"
#include "tests/support/RecordingLiveWorldSound.h"
#include "tests/support/ScriptedWorldServer.h"
#include "tests/support/TempDir.h"

namespace {

enum { bushSpriteID = 1 };
enum { bushID = 10, personID = 20 };
const int ourID = 12;

// The read-outs write these while they wait for their first measure.
const char *languageData =
    "reasonHunger \"Starvation\"\n"
    "fpsCommand \"/FPS\"\n"
    "netCommand \"/NET\"\n"
    "pingCommand \"/PING\"\n"
    "fpsPending \"FPSWAIT\"\n"
    "netPending \"NETWAIT\"\n"
    "ping \"PINGWAIT\"\n";

// The live-world page over an in-memory connection in a small window, with every font of the
// application state: the player (a person of 20 at cell (3, 3)) on a 10 x 10 chunk of bare
// ground, a bush object, and view mode allowed. Each life logs in anew and ends in the
// player's death.
class LivingLifePageFreshStartTest : public testing::Test {
    protected:
        TempDir mDir;
        ScopedChdir mChdir{mDir.path()};
        FakeGameClock mClock;
        GLTestWindow mWindow{64, 64};
        PipeWorldSocket mPipe;
        RecordingLiveWorldSound mSound;
        std::unique_ptr<Font> mFont;
        std::unique_ptr<LivingLifePage> mPage;

        void SetUp() override {
            ASSERT_TRUE(mWindow.isOpen()) << mWindow.error();
            ASSERT_EQ(symlink(sourcePath("data/graphics").c_str(), mDir.file("graphics").c_str()),
                      0);
            ASSERT_TRUE(mDir.write("settings/vogModeOn.ini", "1"));
            TranslationManager::setLanguageData(languageData, true);
            setServerIP("127.0.0.1");
            setServerPort(8005);
            setUserEmail("a@b.c");
            setAccountKey("abcd-ef12");
            setUserTwinCode(NULL);
            getGameState()->userReconnect = false;
            getGameState()->frameRateFactor = 1;

            std::vector<TestSprite> sprites = personSprites();
            sprites.push_back({bushSpriteID, "Bush", 40, 60});
            ASSERT_TRUE(loadTestSprites(mDir, sprites));
            HandMadeObject bush(bushID, 1);
            bush.sprite(0, bushSpriteID, 0, 30);
            bush->permanent = true;
            bush->blocksWalking = true;
            ASSERT_EQ(bush.fileInBank(), bushID);
            HandMadeObject person(personID, numPersonSprites);
            makePerson(&person);
            ASSERT_EQ(person.fileInBank(), personID);

            mFont.reset(new Font("font_32_64.tga", 6, 16, false, 16));
            GameState *g = getGameState();
            g->handwritingFont = g->mainFont = g->smallFont = g->numbersFontFixed = mFont.get();
            mPage.reset(new LivingLifePage(&mPipe, &mSound));
        }

        void TearDown() override {
            mPage.reset();
            TextField::unfocusAll();
            GameState *g = getGameState();
            g->handwritingFont = g->mainFont = g->smallFont = g->numbersFontFixed = NULL;
            mFont.reset();
            setAccountKey(NULL);
            setServerIP(NULL);
            setUserEmail(NULL);
            freeAnimationBank();
            freeObjectBank();
            freeSpriteBank();
        }

        void frames(int inCount) {
            for (int i = 0; i < inCount; i++) {
                mClock.advance(1.0 / 60);
                mPage->base_step();
            }
        }

        // A fresh activation, the log-in, the chunk and the player, the first object set.
        void live() {
            mPage->base_makeActive(true);
            mPage->base_step();
            mPipe.toClient(buildSN(1, 10, "challenge42", 361));
            frames(70);
            mPipe.toClient("ACCEPTED\n#");
            frames(2);
            std::string cells;
            for (int i = 0; i < 100; i++) {
                cells += "0:0:0 ";
            }
            mPipe.toClient(buildMapChunk(10, 10, 0, 0, cells));
            PersonLine p;
            p.id = ourID;
            p.displayID = personID;
            p.xd = 3;
            p.yd = 3;
            mPipe.toClient(buildPlayerUpdate({p}) + "FM#");
            frames(2);
            const LiveWorldContext &c = mPage->getContext();
            ASSERT_EQ(c.people->ourID, ourID);
            ASSERT_TRUE(c.state->mDoneLoadingFirstObjectSet);
            mPipe.sent.clear();
        }

        void die() {
            mPipe.toClient("PU\n12 X X 20.5 reason_hunger\n#FM#");
            frames(2);
            ASSERT_TRUE(mPage->checkSignal("died"));
            mPipe.sent.clear();
        }

        void type(const std::string &inKeys) {
            for (char k : inKeys) {
                mPage->base_keyDown((unsigned char)k);
                mPage->base_keyUp((unsigned char)k);
            }
        }

        HintSheets *hints() { return mPage->getContext().page->getHintSelection(); }

        // The texts the read-outs draw in one frame of the page.
        std::string readoutTexts() {
            DrawCallRecorder rec;
            mPage->draw({0, 0}, 1);
            std::string texts;
            for (const DrawCallRecorder::Draw &d : rec.ofKind(DrawCallRecorder::textDraw)) {
                if (d.text.find("WAIT") != std::string::npos &&
                    texts.find(d.text) == std::string::npos) {
                    texts += d.text + " ";
                }
            }
            return texts;
        }

        // Whether S starts a speech capture: its colour pass draws a square over the speech.
        // The frames after it finish the capture as the frame driver would.
        bool capturesSpeech() {
            LiveObject *ours = mPage->getContext().people->getOurLiveObject();
            const char *words = "HELLO";
            ours->currentSpeech.reset(new char[strlen(words) + 1]);
            strcpy(ours->currentSpeech.get(), words);
            ours->speechFade = 1;
            type("S");
            bool colourPass = false;
            for (int frame = 0; frame < 3; frame++) {
                DrawCallRecorder rec(true);
                mPage->draw({0, 0}, 1);
                for (const DrawCallRecorder::Draw &d : rec.ofKind(DrawCallRecorder::squareDraw)) {
                    colourPass = colourPass || (frame == 0 && d.zoom == 1024);
                }
                if (isScreenShotDue()) {
                    takeScreenShot(mWindow.width(), mWindow.height(), 60);
                }
                finishScreenShotFrame();
            }
            return colourPass;
        }
};

}  // namespace

// A life that ends in view mode with every read-out on, space and the mouse button held, the
// mouse over the bush, a hint filter typed and a line half typed: the next life starts with
// none of it.
TEST_F(LivingLifePageFreshStartTest, ALifeThatEndsMidWayLeavesTheNextOneClean) {
    live();
    const LiveWorldContext &c = mPage->getContext();
    c.map->mMap[c.map->getMapIndex(6, 3)] = bushID;
    type("\r/FPS\r\r/NET\r\r/PING\r\r/BERRY\r");
    // The button held down on the ground, the mouse over the bush, then away from it.
    mPage->base_pointerDown(5 * 128, 5 * 128);
    frames(5);
    mPage->base_pointerMove(6 * 128, 3 * 128 + 30);
    EXPECT_EQ(mPage->getMouseOverState()->mCurMouseOverID, bushID);
    mPage->base_pointerMove(5 * 128, 5 * 128);
    mPage->base_keyDown(' ');
    type("VI");
    type("\rHAL");

    // All of it is there before the death.
    ASSERT_EQ(mPipe.sent.rfind("PING 0 0 1#MOVE 3 3 @", 0), 0u) << mPipe.sent;
    ASSERT_EQ(mPipe.sent.substr(mPipe.sent.size() - 9), "VOGS 0 0#") << mPipe.sent;
    ASSERT_STREQ(mPage->getFocusedSayText(), "HAL");
    ASSERT_EQ(readoutTexts(), "FPSWAIT NETWAIT PINGWAIT... ");
    ASSERT_TRUE(mPage->getDeferredActionState()->mouseDown);
    ASSERT_EQ(mPage->getDeferredActionState()->mouseDownFrames, 5);
    ASSERT_EQ(mPage->getMouseOverState()->mLastMouseOverID, bushID);
    ASSERT_EQ(mPage->getMouseOverState()->mPrevMouseOverSpots.size(), 1);
    ASSERT_NE(mPage->getCellHighlight()->mLastClickCell.x, -1);
    ASSERT_STREQ(hints()->getFilter(), "BERRY");
    die();

    live();
    EXPECT_EQ(mPage->getFocusedSayText(), nullptr);
    EXPECT_EQ(readoutTexts(), "");
    DeferredActionState *d = mPage->getDeferredActionState();
    EXPECT_FALSE(d->mouseDown);
    EXPECT_EQ(d->mouseDownFrames, 0);
    MouseOverState *m = mPage->getMouseOverState();
    EXPECT_EQ(m->mCurMouseOverID, 0);
    EXPECT_EQ(m->mLastMouseOverID, 0);
    EXPECT_EQ(m->mLastMouseOverFade, 0);
    EXPECT_EQ(m->mPrevMouseOverSpots.size(), 0);
    EXPECT_EQ(m->mPrevMouseOverSpotFades.size(), 0);
    CellHighlight *h = mPage->getCellHighlight();
    EXPECT_EQ(h->mCurMouseOverCell.x, -1);
    EXPECT_EQ(h->mLastClickCell.x, -1);
    EXPECT_EQ(h->mPrevMouseOverCells.size(), 0);
    EXPECT_EQ(h->mCurMouseOverCellFade, 0);
    EXPECT_EQ(hints()->getFilter(), nullptr);
    EXPECT_EQ(hints()->mNextHintObjectID, 0);
    EXPECT_EQ(hints()->mNextHintIndex, 0);

    // The say field opens empty; an empty line says nothing.
    type("\r");
    EXPECT_STREQ(mPage->getFocusedSayText(), "");
    type("\r");
    EXPECT_EQ(mPage->getFocusedSayText(), nullptr);
    // Space is up again: the view follows the walk.
    double startY = mPage->lastScreenViewCenter.y;
    mPage->base_pointerDown(3 * 128, 7 * 128);
    mPage->base_pointerUp(3 * 128, 7 * 128);
    frames(60);
    EXPECT_GT(mPage->lastScreenViewCenter.y, startY + 64);
    // View mode is off: V turns it on.
    mPipe.sent.clear();
    type("V");
    EXPECT_EQ(mPipe.sent, "VOGS 0 0#");
}

// E and X are let go with the life that held them: the mouse finds the player's own body
// again. (Opening the say field lets them go too, so they are held without it.)
TEST_F(LivingLifePageFreshStartTest, KeysHeldAtDeathAreUpInTheNextLife) {
    live();
    mPage->base_keyDown('E');
    mPage->base_keyDown('X');
    mPage->base_pointerMove(3 * 128, 3 * 128 + 40);
    ASSERT_FALSE(mPage->getMouseOverState()->mCurMouseOverSelf) << "X passes over people";
    die();
    live();
    mPage->base_pointerMove(3 * 128, 3 * 128 + 40);
    EXPECT_TRUE(mPage->getMouseOverState()->mCurMouseOverSelf);
}

// A photo whose signature was still awaited when the life ended is not taken in the next one.
TEST_F(LivingLifePageFreshStartTest, APhotoAwaitedAtDeathIsDropped) {
    struct CountingPhotos : public PhotoServices {
        int getNextPhotoSequenceNumber() override { return 8; }
        void takePhoto(doublePair, int, int, const char *, int, const char *,
                       SimpleVector<int> *, SimpleVector<char *> *) override {
            photos++;
        }
        int photos = 0;
    } photos;
    mPage->setPhotoServices(&photos);
    live();
    mPage->getContext().photo->start({3, 3}, false);
    for (int f = 0; f < 3; f++) {
        mPage->draw({0, 0}, 1);
    }
    ASSERT_NE(mPipe.sent.find("PHOTO 3 3 8#"), std::string::npos) << mPipe.sent;
    die();

    live();
    EXPECT_FALSE(mPage->getContext().photo->isTakingPhoto());
    mPage->getContext().photo->setSignature("SIG");
    mPage->draw({0, 0}, 1);
    EXPECT_EQ(photos.photos, 0);
    EXPECT_EQ(mPipe.sent.find("PHOTO"), std::string::npos) << mPipe.sent;
}

// The button held counts every frame from the start of the page's step, in map pull mode too,
// where the rest of the frame's stages are skipped.
TEST_F(LivingLifePageFreshStartTest, AHeldButtonCountsEveryFrameEvenInMapPullMode) {
    live();
    mPage->base_pointerDown(5 * 128, 5 * 128);
    *mPage->getContext().mapPullMode = true;
    frames(7);
    EXPECT_EQ(mPage->getDeferredActionState()->mouseDownFrames, 7);
    *mPage->getContext().mapPullMode = false;
    mPage->base_pointerUp(5 * 128, 5 * 128);
}

// In view mode a line may be 200 long, a typed command 23, whatever the age.
TEST_F(LivingLifePageFreshStartTest, TheSayFieldFollowsTheSayLimitInViewMode) {
    live();
    type("V\r");
    frames(1);
    type(std::string(210, 'a'));
    EXPECT_EQ(strlen(mPage->getFocusedSayText()), 200u);
    type("\r\r/");
    frames(1);
    type(std::string(30, 'a'));
    EXPECT_EQ(strlen(mPage->getFocusedSayText()), 23u);
}

// "allowSavingSpeech" is read for each life: S captures speech in the life it allows it, and
// no longer once it is taken back.
TEST_F(LivingLifePageFreshStartTest, SavingSpeechIsAllowedLifeByLife) {
    ASSERT_TRUE(mDir.write("settings/allowSavingSpeech.ini", "1"));
    live();
    EXPECT_TRUE(capturesSpeech());
    die();
    ASSERT_TRUE(mDir.write("settings/allowSavingSpeech.ini", "0"));
    live();
    EXPECT_FALSE(capturesSpeech());
}
