/*
 * Draws single map cells through drawMapCell and checks the recorded draw calls, the sounds and
 * the map state left behind. The fixture builds a page's worth of state by hand, and a test writes
 * the arrays of the shared map at one index, may mark that cell as highlighted, then calls
 * drawMapCell with the index and a world position. Drawing also changes the map, since drop
 * offsets, drop rotation and flips move on with a call, so the number and order of calls matter.
 * The last test reads pixels back from a real window instead of trusting the recorded calls.
 */
#include "gameSource/liveWorld/draw/cellDrawing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brassLoom/util/random/JenkinsRandomSource.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/content/animationBank.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/content/spriteBank.h"
#include "tests/support/DrawCallRecorder.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/RecordingLiveWorldSound.h"
#include "tests/support/HandMadeObject.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSpriteFolder.h"

namespace {

// Keeps the cell of a sound request that has something to play; a usage with no sub-sounds is
// dropped here, so the size of the list counts real sounds.
class RecordingCellSound : public RecordingLiveWorldSound {
    public:
        std::vector<doublePair> cells;
        void playSoundAtCell(SoundUsage inUsage, doublePair inCell) override {
            if (inUsage.numSubSounds > 0) {
                cells.push_back(inCell);
            }
        }
};

const int plainID = 10, tallID = 11, wallID = 12;

// Member order matters: members are built top down and destroyed in reverse, so the working
// directory is restored before its folder goes, and the random source exists before the map that
// takes its address.
class CellDrawingTest : public ::testing::Test {
    protected:
        TempDir dir;
        ScopedChdir chdir{dir.path()};
        GLTestWindow window{64, 64};
        JenkinsRandomSource rand{7};
        MapWindow map{&rand};
        PageState state;
        GameObjects people;
        CellHighlights highlights;
        RecordingCellSound sound;
        CellDrawContext context;
        HandMadeObject plain{plainID, 1};
        HandMadeObject tall{tallID, 1};
        HandMadeObject wall{wallID, 1};
        // The drop sound's usage points at these arrays, so they live in the fixture and outlast
        // the draws.
        int dropIDs[1] = {5};
        double dropVolumes[1] = {1};

        void SetUp() override {
            ASSERT_TRUE(window.isOpen()) << window.error();
            TestSprite grey = {3, "Grey", 20, 20};
            grey.r = grey.g = grey.b = 100;
            ASSERT_TRUE(loadTestSprites(dir, {{1, "Block", 20, 20}, {2, "Tall", 20, 400}, grey}));
            plain.sprite(0, 1, 0, 0);
            tall.sprite(0, 2, 0, 0);
            wall.sprite(0, 1, 0, 0);
            wall->noFlip = true;
            ASSERT_EQ(plain.fileInBank(), plainID);
            ASSERT_EQ(tall.fileInBank(), tallID);
            ASSERT_EQ(wall.fileInBank(), wallID);
            // The expected steps of 0.0625 for a drop and 0.03125 for a rotation are those of one
            // draw at this factor.
            getGameState()->frameRateFactor = 1;
            context.map = &map;
            context.mapPullMode = false;
            context.highlights = &highlights;
            context.showHighlights = true;
            context.people = &people;
            context.state = &state;
            context.owners = NULL;
            context.animSounds = {&sound, &map, NULL, -1};
        }
        // The banks are global, so they are emptied here to let the next test file its objects
        // under the same IDs.
        void TearDown() override {
            freeAnimationBank();
            freeObjectBank();
            freeSpriteBank();
        }

        // Reads the object ID from the map, so the cell must be filled first. The index splits
        // into column (remainder by mMapD) and row (quotient). The fade is reset to 1, so a test
        // wanting another sets it afterwards.
        void highlightCell(int inMapI, bool inBehind) {
            highlights.curMouseOverID = map.mMap[inMapI];
            highlights.curMouseOverSpot = {inMapI % map.mMapD, inMapI / map.mMapD};
            highlights.curMouseOverBehind = inBehind;
            highlights.curMouseOverFade = 1;
        }
};

TEST_F(CellDrawingTest, UnreceivedCellDrawsItsSquareEvenHighlightOnly) {
    for (char highlightOnly : {0, 1}) {
        DrawCallRecorder rec;
        drawMapCell(context, 100, 256, 384, highlightOnly, false);
        ASSERT_EQ(rec.draws().size(), 1u);
        EXPECT_EQ(rec.draws()[0].kind, DrawCallRecorder::squareDraw);
        EXPECT_EQ(rec.draws()[0].zoom, 14);
        EXPECT_FLOAT_EQ(rec.draws()[0].color.a, 0.5f);
        EXPECT_EQ(rec.draws()[0].pos.x, 256);
    }
}

TEST_F(CellDrawingTest, HighlightOnlyWithoutHighlightKeepsClocksButDropAdvances) {
    map.mMap[5] = plainID;
    map.mMapAnimationFrameCount[5] = 40;
    map.mMapDropOffsets[5] = {1, 0};
    DrawCallRecorder rec;
    drawMapCell(context, 5, 0, 0, true, false);
    EXPECT_TRUE(rec.draws().empty());
    EXPECT_EQ(map.mMapAnimationFrameCount[5], 40);
    // The drop moves on by 1/16 even though nothing is drawn: 1 becomes 0.9375.
    EXPECT_DOUBLE_EQ(map.mMapDropOffsets[5].x, 1 - 0.0625);
    // With highlights switched off a highlight-only call draws nothing either.
    highlightCell(5, true);
    context.showHighlights = false;
    drawMapCell(context, 5, 0, 0, true, false);
    EXPECT_TRUE(rec.draws().empty());
}

// The offset of 0.03 is shorter than one step of 0.0625, so the first call finishes the drop and
// plays its sound; the second finds it over and must not play again.
TEST_F(CellDrawingTest, ShortDropEndsAtOnceWithOneSoundThenDrawsUnrotated) {
    map.mMap[7] = plainID;
    map.mMapDropOffsets[7] = {0.03, 0};
    map.mMapDropRot[7] = 0.01;
    map.mMapDropSounds[7] = {1, dropIDs, dropVolumes};
    DrawCallRecorder rec;
    drawMapCell(context, 7, -300, 200, false, false);
    drawMapCell(context, 7, -300, 200, false, false);
    ASSERT_EQ(sound.cells.size(), 1u);
    // Truncated toward zero: -300 / 128 is -2.
    EXPECT_EQ(sound.cells[0].x, -2);
    // 200 / 128 is 1.56, cut to 1.
    EXPECT_EQ(sound.cells[0].y, 1);
    ASSERT_EQ(rec.sprites().size(), 2u);
    EXPECT_EQ(rec.sprites()[1].pos.x, -300);
    EXPECT_EQ(rec.sprites()[1].rot, 0);
    // The frame count must be whole here: taking away its integer part leaves nothing.
    EXPECT_EQ(map.mMapAnimationFrameCount[7] - (int)map.mMapAnimationFrameCount[7], 0);
}

// From 0.9 the nearest whole turn is 1, so the rotation grows by 1/32 to 0.93125 instead of
// unwinding to 0. The offset of 3 keeps the drop under way after this draw.
TEST_F(CellDrawingTest, RotationEasesTowardTheNearestWholeTurn) {
    map.mMap[9] = plainID;
    map.mMapDropOffsets[9] = {3, 0};
    map.mMapDropRot[9] = 0.9;
    DrawCallRecorder rec;
    drawMapCell(context, 9, 0, 0, false, false);
    EXPECT_DOUBLE_EQ(map.mMapDropRot[9], 0.9 + 0.03125);
    ASSERT_EQ(rec.sprites().size(), 1u);
    EXPECT_DOUBLE_EQ(rec.sprites()[0].rot, 0.9 + 0.03125);
}

// The flip is cleared in the map itself, not just in the drawn sprite; the plain object beside it
// shows that other flips survive.
TEST_F(CellDrawingTest, FlipClearedForNoFlipObjects) {
    map.mMap[3] = wallID;
    map.mMapTileFlips[3] = true;
    map.mMap[4] = plainID;
    map.mMapTileFlips[4] = true;
    DrawCallRecorder rec;
    drawMapCell(context, 3, 0, 0, false, false);
    drawMapCell(context, 4, 128, 0, false, false);
    EXPECT_FALSE(map.mMapTileFlips[3]);
    EXPECT_TRUE(map.mMapTileFlips[4]);
    ASSERT_EQ(rec.sprites().size(), 2u);
    EXPECT_FALSE(rec.sprites()[0].flip);
    EXPECT_TRUE(rec.sprites()[1].flip);
}

TEST_F(CellDrawingTest, HighlightPassesRunInOrderWithThreeGlows) {
    map.mMap[20] = tallID;
    highlightCell(20, false);
    highlights.curMouseOverFade = 0.8f;
    DrawCallRecorder rec;
    drawMapCell(context, 20, 128, 0, false, false);
    struct Pass { bool add; float minAlpha; };
    const Pass expected[5] = {{true, 0.99f}, {true, 0.07f}, {false, 0.99f}, {true, 0.01f},
                              {false, 0.07f}};
    std::vector<DrawCallRecorder::Draw> sprites = rec.sprites();
    // One ordinary draw, then five that write the stencil.
    ASSERT_EQ(sprites.size(), 6u);
    EXPECT_EQ(sprites[0].stencil, DrawCallRecorder::stencilOff);
    for (int p = 0; p < 5; p++) {
        SCOPED_TRACE(p);
        EXPECT_EQ(sprites[p + 1].stencil, DrawCallRecorder::stencilAdding);
        EXPECT_EQ(sprites[p + 1].stencilAdd, expected[p].add);
        EXPECT_FLOAT_EQ(sprites[p + 1].stencilMinAlpha, expected[p].minAlpha);
    }
    std::vector<DrawCallRecorder::Draw> squares = rec.ofKind(DrawCallRecorder::squareDraw);
    ASSERT_EQ(squares.size(), 3u);
    // With a fade of 0.8 the glows are 0.28, 0.14 and 0.07, halving from one to the next.
    const float alphas[3] = {0.8f * 0.35f, 0.8f * 0.35f * 0.5f, 0.8f * 0.35f * 0.25f};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(squares[i].zoom, 306);
        EXPECT_EQ(squares[i].pos.y, 192);
        EXPECT_TRUE(squares[i].additive);
        EXPECT_EQ(squares[i].stencil, DrawCallRecorder::stencilThrough);
        EXPECT_NEAR(squares[i].color.a, alphas[i], 1e-6);
    }
    // A stencil or additive mode left on would spoil whatever is drawn next.
    EXPECT_TRUE(rec.modesAllOff());

    // A spot marked behind glows only in the highlight-only call, from pass 1.
    highlightCell(20, true);
    rec.clear();
    drawMapCell(context, 20, 128, 0, false, false);
    EXPECT_EQ(rec.ofKind(DrawCallRecorder::squareDraw).size(), 0u);
    rec.clear();
    drawMapCell(context, 20, 128, 0, true, false);
    // Five and not six: the ordinary draw is left out.
    EXPECT_EQ(rec.sprites().size(), 5u);
    EXPECT_EQ(rec.ofKind(DrawCallRecorder::squareDraw).size(), 3u);
}

TEST_F(CellDrawingTest, GlowLightsTheObjectAndNothingAroundItInAWindow) {
    HandMadeObject greyThing(13, 1);
    greyThing.sprite(0, 3, 0, 0);
    ASSERT_EQ(greyThing.fileInBank(), 13);
    map.mMap[30] = 13;
    highlightCell(30, false);
    // Black ground makes a zero outside mean that no glow spilled there.
    window.clear(0, 0, 0, 1);
    {
        DrawCallRecorder rec(true);
        drawMapCell(context, 30, 0, 0, false, false);
    }
    GLTestWindow::Pixel inside = window.readWorldPixel(0, 0);
    // The sprite is 20 units wide and centred on the origin, so it ends at 10, well short of 25.
    GLTestWindow::Pixel outside = window.readWorldPixel(25, 25);
    // 100 plus the full glow of 0.35 x 255 over the opaque interior; none beside it.
    EXPECT_NEAR(inside.r, 100 + 89, 3);
    EXPECT_EQ(outside.r, 0);
    EXPECT_EQ(outside.g, 0);
}

}  // namespace
