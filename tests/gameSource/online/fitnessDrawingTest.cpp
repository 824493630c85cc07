/*
 * Draws faces and the list of recent offspring and checks the outcome in two ways. The face test
 * reads single pixels of a test window, with ground tiles of known colors behind the person. The
 * list test gets ten offspring from a local web service, waits until the score is ready, and then
 * inspects recorded draw calls, as the rows lie outside the small window.
 */
#include "gameSource/online/fitnessScore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "brassLoom/game/Font.h"
#include "brassLoom/util/SettingsManager.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/content/groundSprites.h"
#include "gameSource/content/spriteBank.h"
#include "tests/support/DrawCallRecorder.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/HandMadePerson.h"
#include "tests/support/LoopbackWebServices.h"
#include "tests/support/ManualWallClock.h"
#include "tests/support/TempDir.h"

namespace {

const int personID = 40;
const int headlessID = 41;
const int tileSpriteA = 501;
const int tileSpriteB = 502;

// A first ground set of one column and inRows rows, in place of the bank's while it lives.
class FakeGround {
  public:
    // A row has one tile, so row i is just a pointer to tile i. The global groundSprites points
    // into this object, which therefore has to outlive the drawing. Two must not overlap, as the
    // destructor clears the global rather than putting back what was there.
    FakeGround(int inRows, SpriteHandle inA, SpriteHandle inB, bool inNullSet = false) {
        mSet.biome = 0;
        mSet.numTilesHigh = inRows;
        mSet.numTilesWide = 1;
        mRows[0] = &mTiles[0];
        mRows[1] = &mTiles[1];
        mTiles[0] = inA;
        mTiles[1] = inB;
        mSet.tiles = mRows;
        mSet.squareTiles = mRows;
        mSet.wholeSheet = NULL;
        mSets[0] = inNullSet ? NULL : &mSet;
        groundSprites = mSets;
        groundSpritesArraySize = 1;
    }
    ~FakeGround() {
        groundSprites = NULL;
        groundSpritesArraySize = 0;
    }

  private:
    GroundSpriteSet mSet;
    GroundSpriteSet *mSets[1];
    SpriteHandle *mRows[2];
    SpriteHandle mTiles[2];
};

class FitnessDrawing : public testing::Test {
  protected:
    FitnessDrawing() : mIn(mDir.path()) {}

    void SetUp() override {
        ASSERT_TRUE(mWindow.isOpen()) << mWindow.error();
        std::vector<TestSprite> sprites = personSprites();
        TestSprite a = {tileSpriteA, "Tile", 64, 64};
        a.r = 200, a.g = 0, a.b = 0;
        TestSprite b = {tileSpriteB, "Tile", 64, 64};
        b.r = 0, b.g = 0, b.b = 200;
        sprites.push_back(a);
        sprites.push_back(b);
        ASSERT_TRUE(loadTestSprites(mDir, sprites));
        makePerson(&mPerson);
        mHeadless.sprite(0, personSpriteID(2), 0, 20);
        ASSERT_GE(mPerson.fileInBank(), 0);
        ASSERT_GE(mHeadless.fileInBank(), 0);
    }
    // Runs before the members are destroyed, so the window is still open when the sprites are
    // freed.
    void TearDown() override {
        freeObjectBank();
        freeSpriteBank();
    }

    GLTestWindow::Pixel faceAt(int inID, int inDrawIndex, double inX, double inY) {
        // A black start makes 0 mean that nothing was drawn at that spot.
        mWindow.clear(0, 0, 0, 1);
        drawFace({0, 0}, inID, 30, inDrawIndex);
        return mWindow.readWorldPixel(inX, inY);
    }

    TempDir mDir;
    ScopedChdir mIn;
    GLTestWindow mWindow{128, 128};
    HandMadeObject mPerson{personID, numPersonSprites};
    HandMadeObject mHeadless{headlessID, 1};
};

}  // namespace


TEST_F(FitnessDrawing, AFaceShowsTheHeadThroughItsWindowOverTheGroundTile) {
    {
        // Lives in a block of its own, so that its destructor has run before the next ground is
        // set up.
        FakeGround ground(2, getSprite(tileSpriteA), getSprite(tileSpriteB));
        // The head lands 16 below the position; the body below the window is cut off.
        EXPECT_GT(faceAt(personID, 0, 0, -16).r, 240);
        EXPECT_EQ(faceAt(personID, 0, 0, -46).r, 0);
        // The tile of row draw index modulo the rows, inside the window only.
        GLTestWindow::Pixel corner = faceAt(personID, 0, 20, 20);
        EXPECT_GT(corner.r, 150);
        EXPECT_LT(corner.b, 50);
        // 3 modulo 2 rows is 1, the blue tile; index 0 above gave the red one.
        corner = faceAt(personID, 3, 20, 20);
        EXPECT_GT(corner.b, 150);
        EXPECT_LT(corner.r, 50);
        EXPECT_EQ(faceAt(personID, 3, 31, 0).b, 0);
        // An id without an object, or a person without head and body, shows the tile alone.
        EXPECT_GT(faceAt(999, 0, 20, 20).r, 150);
        // The tile is pure red, so little green here means that no head covers it.
        EXPECT_LT(faceAt(999, 0, 0, -16).g, 50);
        EXPECT_LT(faceAt(headlessID, 0, 0, -16).g, 50);
    }
    for (bool nullSet : {true, false}) {
        // A missing first set, or one without rows: no background, the person still drawn.
        FakeGround ground(0, getSprite(tileSpriteA), getSprite(tileSpriteA), nullSet);
        // With 0 rows, choosing a row by modulo would divide by zero, so no tile may be looked up.
        EXPECT_EQ(faceAt(personID, 0, 20, 20).r, 0) << nullSet;
        EXPECT_GT(faceAt(personID, 0, 0, -16).r, 240) << nullSet;
    }
}


namespace {

class FitnessListDrawing : public testing::Test {
  protected:
    FitnessListDrawing() : mIn(mDir.path()) {}

    void SetUp() override {
        ASSERT_TRUE(mWindow.isOpen()) << mWindow.error();
        // The working folder is the temporary one, so the graphics have to be reachable from
        // there.
        ASSERT_EQ(symlink(sourcePath("data/graphics").c_str(), mDir.file("graphics").c_str()),
                  0);
        mFont.reset(new Font("font_32_64.tga", 6, 16, false, 16));
        setMainFont(mFont.get());
        setNumbersFontFixed(mFont.get());
        mkdir("settings", 0755);
        SettingsManager::setSetting("useFitnessServer", 1);
        SettingsManager::setSetting("fitnessServerURL", mServices.url().c_str());
        setUserEmail("kin@x.y");
        setAccountKey(LoopbackWebServices::testAccountKey);
        initFitnessScore();

        // Three header lines, then ten offspring with names too long for the list; OK ends the
        // answer.
        std::string answer = "SOME_ONE\n7.25\n3\n";
        for (int i = 0; i < 10; i++) {
            answer += "a_very_long_name_that_cannot_fit_in_the_list_of_offspring_" +
                      std::to_string(i) + ",son,999,90,30.5,1.0,1.25\n";
        }
        mServices.setAnswer("get_client_sequence_number", "3");
        mServices.setAnswer("get_client_score_details", answer + "OK");
        triggerFitnessScoreDetailsUpdate();
        mClock.advance(1);
        // Real time bounds the wait, because the manual clock moves only when told to. Drawing is
        // the call repeated in the loop, and it carries the requests on to their answers.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!isFitnessScoreReady() && std::chrono::steady_clock::now() < deadline) {
            drawFitnessScoreDetails({0, 0}, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(isFitnessScoreReady());
    }
    void TearDown() override {
        freeFitnessScore();
        // The globals must let go of the font before the fixture destroys it.
        setMainFont(NULL);
        setNumbersFontFixed(NULL);
        setUserEmail(NULL);
        setAccountKey(NULL);
    }

    // The y of every face window drawn by one draw of the list.
    std::vector<double> faceRows(int inSkip) {
        // Notes the draws made from here on. A face window is told from other squares by its zoom
        // of 28.
        DrawCallRecorder recorder;
        drawFitnessScoreDetails({0, 0}, inSkip);
        std::vector<double> rows;
        for (const DrawCallRecorder::Draw &d : recorder.draws()) {
            if (d.kind == DrawCallRecorder::squareDraw && d.zoom == 28) {
                EXPECT_EQ(d.pos.x, -525);
                rows.push_back(d.pos.y);
            }
        }
        return rows;
    }

    TempDir mDir;
    ScopedChdir mIn;
    ManualWallClock mClock;
    GLTestWindow mWindow{128, 128};
    std::unique_ptr<Font> mFont;
    LoopbackWebServices mServices;
};

}  // namespace


TEST_F(FitnessListDrawing, SkipChoosesTheRowsAndTheShadingFollowsIt) {
    ASSERT_EQ(getRecentOffspring()->size(), 10);
    // Names are shortened to fit, keeping at least five characters.
    const char *name = getRecentOffspring()->getElement(0)->name;
    EXPECT_LT(mFont->measureString(name), 460);
    EXPECT_EQ(std::string(name).substr(std::string(name).size() - 3), "...");

    std::vector<double> rows = faceRows(0);
    // Ten offspring but eight rows, 80 apart: the last is at -150 - 560 = -710.
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows.front(), -150);
    EXPECT_EQ(rows.back(), -150 - 7 * 80);
    float top, bottom;
    getFitnessShadingFades(&top, &bottom);
    // Nothing is skipped above and two offspring remain below, so only the bottom is shaded.
    EXPECT_EQ(top, 0);
    EXPECT_EQ(bottom, 1);

    // Skipping four leaves six, which all fit, so the shading has to move from bottom to top. It
    // goes by 0.1 a draw: this one gives 0.1 and 0.9, and the twelve below more than finish it,
    // stopping at 1 and 0.
    EXPECT_EQ(faceRows(4).size(), 6u);
    getFitnessShadingFades(&top, &bottom);
    EXPECT_NEAR(top, 0.1, 1e-6);
    EXPECT_NEAR(bottom, 0.9, 1e-6);
    for (int frame = 0; frame < 12; frame++) {
        faceRows(4);
    }
    getFitnessShadingFades(&top, &bottom);
    EXPECT_EQ(top, 1);
    EXPECT_EQ(bottom, 0);
}
