#include "gameSource/liveWorld/LivingLifePage.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "brassLoom/game/Font.h"
#include "brassLoom/game/gameView.h"
#include "brassLoom/util/TranslationManager.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/content/animationBank.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/content/spriteBank.h"
#include "tests/support/DrawCallRecorder.h"
#include "tests/support/FakeGameClock.h"
#include "tests/gameSource/liveWorld/handMadeContent.h"
#include "tests/gameSource/liveWorld/pageOverPipe.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/HandMadeObject.h"
#include "tests/support/PipeWorldSocket.h"
#include "tests/support/RecordingLiveWorldSound.h"
#include "tests/support/ScriptedWorldServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSpriteFolder.h"

namespace {

const int thingID = 100, bodyID = 101;

// The live-world page in a real 1280 x 720 window, with the project's fonts and panel graphics,
// its player (a body of sprite 2, id 12) arrived at cell (5, -3) over an in-memory connection.
// The commands and read-outs have plain English texts. The game time is the test's, unless a
// test asks for the real clock (its frames then take the time they really take).
class PageReadouts : public testing::Test {
    protected:
        TempDir mDir;
        ScopedChdir mChdir{mDir.path()};
        bool mGraphicsLinked = symlink(sourcePath("data/graphics").c_str(), "graphics") == 0;
        GLTestWindow mWindow{1280, 720};
        // Made before the page, whose say field and picker need them.
        std::unique_ptr<Font> mFont{
            mWindow.isOpen() ? new Font("font_32_64.tga", 6, 16, false, 16) : NULL};
        std::unique_ptr<FakeGameClock> mClock;
        PipeWorldSocket mPipe;
        RecordingLiveWorldSound mSound;
        std::unique_ptr<LivingLifePage> mPage;
        HandMadeObject mThing{thingID, 1};
        HandMadeObject mBody{bodyID, 1};

        void SetUp() override {
            ASSERT_TRUE(mGraphicsLinked);
            ASSERT_TRUE(mWindow.isOpen()) << mWindow.error();
            TranslationManager::setLanguageData(
                "fpsCommand \"/FPS\"\nnetCommand \"/NET\"\ndisconnectCommand \"/DISCONNECT\"\n"
                "fpsPending \"MEASURING\"\nfps \"FPS\"\nms/f \"MS/F\"\n"
                "spritesDrawn \"SPRITES\"\nuniqueSprites \"UNIQUE\"\npixelsDrawn \"PIXELS\"\n"
                "netPending \"WAIT\"\nnetStringA \"OUT %d IN %d\"\n"
                "netStringB \"BYTES OUT %d IN %d\"\n"
                "reasonDisconnected \"Lost contact\"\ndeathAge \"Died at %d years old\"\n",
                true);
            setLogInState();
            GameState *g = getGameState();
            g->handwritingFont = g->mainFont = g->smallFont = g->numbersFontFixed = mFont.get();
            ASSERT_TRUE(mDir.write("settings/vogModeOn.ini", "1"));

            ASSERT_NO_FATAL_FAILURE(fileThingAndBody(mDir, &mThing, &mBody));
            setViewSize(1280);
        }

        void TearDown() override {
            mPage.reset();
            GameState *g = getGameState();
            g->handwritingFont = g->mainFont = g->smallFont = g->numbersFontFixed = NULL;
            clearLogInState();
            setViewSize(2);
            freeAnimationBank();
            freeObjectBank();
            freeSpriteBank();
        }

        // Logs in and arrives, on the test's clock or on the real one.
        void start(bool inRealClock = false) {
            if (!inRealClock) {
                mClock.reset(new FakeGameClock());
            }
            mPage.reset(new LivingLifePage(&mPipe, &mSound));
            mPage->base_makeActive(true);
            mPage->base_step();
            mPipe.toClient(buildSN(1, 10, "challenge42", 361));
            run(1.1);
            mPipe.toClient("ACCEPTED\n#");
            run(0.1);
            PersonLine person = personAt(12, 5, -3);
            person.displayID = bodyID;
            mPipe.toClient(buildMapChunk(2, 2, 0, 0, "0 0 0 0 "));
            mPipe.toClient(buildPlayerUpdate({person}) + "FM#");
            run(0.1);
            const LiveWorldContext &c = mPage->getContext();
            ASSERT_TRUE(c.state->mDoneLoadingFirstObjectSet);
            MapWindow *map = c.map;
            for (int i = 0; i < map->numCells(); i++) {
                map->mMap[i] = 0;
            }
            LiveObject *player = c.people->getOurLiveObject();
            ASSERT_NE(player, nullptr);
            player->allSpritesLoaded = true;
            mPage->lastScreenViewCenter = {5 * 128.0, -3 * 128.0};
            mPipe.sent.clear();
        }

        // Steps of a tenth of a second (on the real clock, that long really passes).
        void run(double inSeconds) {
            for (double t = 0; t < inSeconds - 1e-9; t += 0.1) {
                if (mClock != NULL) {
                    mClock->advance(0.1);
                } else {
                    usleep(100 * 1000);
                }
                mPage->base_step();
            }
        }

        void drawFrame() {
            mWindow.clear(0.2f, 0.3f, 0.2f, 1);
            mPage->draw(mPage->lastScreenViewCenter, 1280);
        }

        void type(const char *inKeys) {
            for (const char *k = inKeys; *k != '\0'; k++) {
                mPage->base_keyDown((unsigned char)*k);
                mPage->base_keyUp((unsigned char)*k);
            }
        }

        // The read-out lines drawn in one frame (each once, though drawn with its shadow).
        std::vector<std::string> textsOfAFrame() {
            DrawCallRecorder rec;
            mPage->draw(mPage->lastScreenViewCenter, 1280);
            std::vector<std::string> texts;
            for (const DrawCallRecorder::Draw &d : rec.ofKind(DrawCallRecorder::textDraw)) {
                if (texts.empty() || texts.back() != d.text) {
                    texts.push_back(d.text);
                }
            }
            return texts;
        }

        // The pixel at world position (inX, inY): 1280 units over 1280 pixels across.
        GLTestWindow::Pixel at(double inX, double inY) {
            doublePair c = mPage->lastScreenViewCenter;
            return mWindow.readPixel((int)(inX - c.x + 640),
                                     (int)((inY - c.y) * 720 / 1280 + 360));
        }
};

bool contains(const std::vector<std::string> &inTexts, const std::string &inText) {
    for (const std::string &t : inTexts) {
        if (t == inText) {
            return true;
        }
    }
    return false;
}

std::string joined(const std::vector<std::string> &inTexts) {
    std::string all;
    for (const std::string &t : inTexts) {
        all += "[" + t + "]";
    }
    return all;
}

bool sameColor(FloatColor inA, FloatColor inB) {
    return inA.r == inB.r && inA.g == inB.g && inA.b == inB.b;
}

}  // namespace

// The disconnect command makes the next read fail once: the life ends as a lost connection and
// the page raises "disconnect", on which the application flow reconnects. (In the first second
// after the first byte a failed read is let pass, so the test waits that out.)
TEST_F(PageReadouts, TheDisconnectCommandDropsTheConnectionAtTheNextRead) {
    start();
    run(1);
    EXPECT_FALSE(mPage->isAnySignalSet());
    type("\r/disconnect\r");
    EXPECT_FALSE(mPage->isAnySignalSet());
    EXPECT_EQ(mPipe.numCloses, 0);
    EXPECT_EQ(mPipe.sent, "") << "the command itself says nothing to the server";
    run(0.1);
    EXPECT_TRUE(mPage->checkSignal("disconnect"));
    EXPECT_EQ(mPipe.numCloses, 1);
    EXPECT_EQ(mPage->getContext().link->getServerSocket(), -1);
}

// The network read-out shows the messages and bytes of each way per second of its batch, as the
// connection counted them; each batch starts from zero.
TEST_F(PageReadouts, TheNetworkReadOutCountsBothWays) {
    start();
    type("\r/net\r");
    EXPECT_TRUE(contains(textsOfAFrame(), "WAIT"));
    for (int i = 0; i < 6; i++) {
        mPipe.toClient("FM#");
        run(0.1);
    }
    type("\rhi\r");
    type("\rhi\r");
    run(1.4);
    ASSERT_EQ(mPipe.sent, "SAY 0 0 HI#SAY 0 0 HI#");
    // Two seconds: 6 messages of 3 bytes in, 2 messages of 11 bytes out.
    std::vector<std::string> texts = textsOfAFrame();
    EXPECT_TRUE(contains(texts, "OUT 1 IN 3")) << joined(texts);
    EXPECT_TRUE(contains(texts, "BYTES OUT 11 IN 9")) << joined(texts);

    run(1);
    texts = textsOfAFrame();
    EXPECT_TRUE(contains(texts, "OUT 0 IN 0")) << joined(texts);
    EXPECT_TRUE(contains(texts, "BYTES OUT 0 IN 0")) << joined(texts);
}

// The frame-rate read-out, on the real clock so that its frames take time: its three time
// measures are one graph of stacked bands (red drawing over green updates over yellow
// messages, the whole frame's time the full height), each later graph 120 further right, and
// the unique sprites are those of the whole 30-frame batch.
TEST_F(PageReadouts, TheFrameRateReadOutStacksItsTimesAndCountsTheWholeBatch) {
    start(true);
    // Without a tutorial sheet the read-out stands at its own place.
    mPage->getContext().state->mTutorialNumber = 0;
    type("\r/fps\r");
    MapWindow *map = mPage->getContext().map;
    for (int f = 0; f < 30; f++) {
        // The thing comes into view in the middle of the batch.
        if (f == 15) {
            map->mMap[map->getMapIndex(6, -3)] = thingID;
        }
        mPage->base_step();
        drawFrame();
    }
    mPage->base_step();
    DrawCallRecorder rec(true);
    drawFrame();

    std::vector<std::string> texts;
    for (const DrawCallRecorder::Draw &d : rec.ofKind(DrawCallRecorder::textDraw)) {
        texts.push_back(d.text);
    }
    EXPECT_TRUE(contains(texts, "     2 UNIQUE")) << joined(texts);

    // Graph grounds: black at half alpha, the graph's width and height with 2 around.
    doublePair c = mPage->lastScreenViewCenter;
    std::vector<size_t> grounds;
    const std::vector<DrawCallRecorder::Draw> &draws = rec.draws();
    for (size_t i = 0; i < draws.size(); i++) {
        const DrawCallRecorder::Draw &d = draws[i];
        if (d.kind == DrawCallRecorder::rectDraw && d.color.r == 0 && d.color.a == 0.5f &&
            d.end.x - d.pos.x == 104 && d.end.y - d.pos.y == 44) {
            grounds.push_back(i);
        }
    }
    ASSERT_EQ(grounds.size(), 5u) << "frame rate, times, sprites, unique sprites, pixels";
    double rowY = draws[grounds[0]].pos.y;
    EXPECT_DOUBLE_EQ(rowY, c.y + 300 - 20 - 2);
    for (int g = 1; g < 4; g++) {
        EXPECT_DOUBLE_EQ(draws[grounds[g]].pos.y, rowY) << g;
    }
    const DrawCallRecorder::Draw &times = draws[grounds[1]];
    EXPECT_DOUBLE_EQ(draws[grounds[2]].pos.x - times.pos.x, 120);
    EXPECT_DOUBLE_EQ(draws[grounds[3]].pos.x - draws[grounds[2]].pos.x, 120);
    EXPECT_DOUBLE_EQ(draws[grounds[4]].pos.x, draws[grounds[3]].pos.x);
    EXPECT_DOUBLE_EQ(draws[grounds[4]].pos.y, rowY - 80);

    // The one batch so far is one column of three bands, drawn top band first.
    std::vector<DrawCallRecorder::Draw> bands;
    for (size_t i = grounds[1] + 1; i < grounds[2]; i++) {
        if (draws[i].kind == DrawCallRecorder::rectDraw) {
            bands.push_back(draws[i]);
        }
    }
    ASSERT_EQ(bands.size(), 3u);
    const FloatColor red = {1, 0, 0, 1}, green = {0, 1, 0, 1}, yellow = {1, 1, 0, 1};
    EXPECT_TRUE(sameColor(bands[0].color, red));
    EXPECT_TRUE(sameColor(bands[1].color, green));
    EXPECT_TRUE(sameColor(bands[2].color, yellow));
    double bottom = times.pos.y + 2;
    EXPECT_NEAR(bands[0].end.y - bottom, 40, 1e-9);
    EXPECT_GT(bands[0].end.y, bands[1].end.y) << "drawing took some of the frame";
    EXPECT_GE(bands[1].end.y, bands[2].end.y);
    for (const DrawCallRecorder::Draw &b : bands) {
        EXPECT_DOUBLE_EQ(b.pos.x, times.pos.x + 2);
        EXPECT_DOUBLE_EQ(b.pos.y, bottom);
    }
}

// With "hideGameUI" nothing is drawn over the world, not even the view-mode picker.
TEST_F(PageReadouts, AHiddenInterfaceHidesTheViewModeComponentsToo) {
    start();
    type("V");
    ASSERT_EQ(mPipe.sent, "VOGS 0 0#");
    doublePair c = mPage->lastScreenViewCenter;
    // Where the picker stands: 510 right of the camera cell and 90 up.
    auto pickerArea = [&]() {
        drawFrame();
        std::vector<int> pixels;
        for (double y = c.y + 40; y < c.y + 140; y += 4) {
            for (double x = c.x + 460; x < c.x + 560; x += 4) {
                GLTestWindow::Pixel p = at(x, y);
                pixels.push_back(p.r << 16 | p.g << 8 | p.b);
            }
        }
        return pixels;
    };
    std::vector<int> without = pickerArea();
    type("I");
    EXPECT_NE(pickerArea(), without) << "the picker shows over the world";

    mPage->getContext().state->hideGuiPanel = true;
    std::vector<int> hidden = pickerArea();
    type("I");
    EXPECT_EQ(hidden, pickerArea());
}
