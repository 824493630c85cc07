/*
 * Checks how the ground under the world is drawn: the choice of tile and sprite set, whole sheets
 * against single tiles, floors and the overlay. The fixture points the global ground sprite array
 * at its own made-up handles, and a recorder collects the draws so that a test can tell by handle
 * and position what was put where. The sprite array and the valley row settings are global, so
 * they have to be put back after use.
 */
#include "gameSource/liveWorld/draw/ground.h"

#include <gtest/gtest.h>

#include "brassLoom/util/random/JenkinsRandomSource.h"
#include "tests/support/DrawCallRecorder.h"
#include "tests/support/HandMadeObject.h"

namespace {

// Sprite handles that are only compared, never drawn (the recorder does not forward).
SpriteHandle fakeSprite(int inN) { return (SpriteHandle)(intptr_t)(0x1000 + inN); }

// A no-biome set and one for biome 0, each 2 tiles wide and 2 high; biome 1 has none.
class Ground : public ::testing::Test {
    protected:
        Ground() : mRand(1), mMap(&mRand) {
            for (int i = 0; i < 2; i++) {
                // Set 0 belongs to biome 0 and set 1 is the no-biome set, marked -1.
                mSets[i].biome = i == 0 ? 0 : -1;
                mSets[i].numTilesHigh = 2;
                mSets[i].numTilesWide = 2;
                mSets[i].tiles = mRows[i][0];
                mSets[i].squareTiles = mRows[i][1];
                for (int k = 0; k < 2; k++) {
                    for (int r = 0; r < 2; r++) {
                        mRows[i][k][r] = mCells[i][k][r];
                        for (int c = 0; c < 2; c++) {
                            // Each handle is unique, so a recorded draw names its tile: set 1,
                            // square tiles, row 1, column 0 gives 100 + 10 + 2 + 0 = 112. Whole
                            // sheets start at 500, clear of these.
                            mCells[i][k][r][c] = fakeSprite(100 * i + 10 * k + 2 * r + c);
                        }
                    }
                }
                mSets[i].wholeSheet = fakeSprite(500 + i);
            }
            mArray[0] = &mSets[0];
            mArray[1] = NULL;
            // The no-biome set sits in the last slot, after the slots indexed by biome number.
            mArray[2] = &mSets[1];
            groundSprites = mArray;
            groundSpritesArraySize = 3;
            for (int i = 0; i < mMap.numCells(); i++) {
                mMap.mMapBiomes[i] = 0;
                mMap.mMapFloors[i] = 0;
                mMap.mMapCellDrawnFlags[i] = false;
            }
        }
        // The global array points into this fixture, so it must be cleared before the members go
        // away.
        ~Ground() override {
            groundSprites = NULL;
            groundSpritesArraySize = 0;
            setValleyRows(40, 0);
        }

        JenkinsRandomSource mRand;
        MapWindow mMap;
        GroundSpriteSet mSets[2];
        SpriteHandle *mRows[2][2][2];
        SpriteHandle mCells[2][2][2][2];
        GroundSpriteSet *mArray[3];
};

}  // namespace

// In C++ -1 % 4 is -1, which would index before the tile array; the result has to wrap to 3. A
// tile count of 0 gives 0 instead of a division by zero.
TEST(GroundTiles, NegativeCoordinatesGiveNonNegativeTiles) {
    EXPECT_EQ(groundTileIndex(-1, 4), 3);
    EXPECT_EQ(groundTileIndex(-4, 4), 0);
    EXPECT_EQ(groundTileIndex(5, 4), 1);
    EXPECT_EQ(groundTileIndex(5, 0), 0);
}

TEST(GroundTiles, CulvertRowsAndAZeroSpacing) {
    setValleyRows(40, 0);
    for (int y : {0, 40, -40, 80}) {
        EXPECT_TRUE(isCulvertRow(y)) << y;
    }
    EXPECT_FALSE(isCulvertRow(1));
    // A spacing of zero or less means no culvert rows at all, so even row 0 is none.
    setValleyRows(0, 3);
    EXPECT_FALSE(isCulvertRow(0));
    setValleyRows(-5, 0);
    EXPECT_FALSE(isCulvertRow(0));
    setValleyRows(40, 0);
}

TEST_F(Ground, AMissingBiomeTakesTheNoBiomeSetInItsTint) {
    // Starting from true shows that the call itself writes false.
    bool tinted = true;
    EXPECT_EQ(groundSetFor(0, &tinted), &mSets[0]);
    EXPECT_FALSE(tinted);
    EXPECT_EQ(groundSetFor(-1, &tinted), &mSets[1]);
    EXPECT_FALSE(tinted);
    EXPECT_EQ(groundSetFor(1, &tinted), &mSets[1]);
    EXPECT_TRUE(tinted);
    // A biome number past the end of the array is treated like an empty slot.
    EXPECT_EQ(groundSetFor(77, &tinted), &mSets[1]);
    EXPECT_TRUE(tinted);
    mArray[2] = NULL;
    EXPECT_EQ(groundSetFor(1, &tinted), nullptr);
}

TEST_F(Ground, WholeSheetsWhereOneBiomeRepeatsTilesAtAnEdge) {
    FrameWindows w = computeFrameWindows({0, 0}, mMap);
    SimpleVector<int> noStones;
    {
        // The block ends this recorder before the second one is made.
        DrawCallRecorder rec;
        drawGroundTiles(w, &mMap, &noStones);
        for (const DrawCallRecorder::Draw &d : rec.sprites()) {
            EXPECT_EQ(d.sprite, fakeSprite(500)) << "only whole sheets";
        }
        EXPECT_FALSE(rec.sprites().empty());
    }
    // Drawing marks cells as drawn in the map itself, so the marks are cleared to let the second
    // pass start afresh.
    for (int i = 0; i < mMap.numCells(); i++) {
        mMap.mMapCellDrawnFlags[i] = false;
    }
    // Biome 1 at world (0, 0): the sheets around it go tile by tile, and it is tinted.
    mMap.mMapBiomes[mMap.getMapIndex(0, 0)] = 1;
    DrawCallRecorder rec;
    drawGroundTiles(w, &mMap, &noStones);
    bool sawEdgeTile = false;
    bool sawTint = false;
    for (const DrawCallRecorder::Draw &d : rec.sprites()) {
        // These are the four single tiles of biome 0, as opposed to its whole sheet.
        if (d.sprite == mCells[0][0][0][0] || d.sprite == mCells[0][0][0][1] ||
            d.sprite == mCells[0][0][1][0] || d.sprite == mCells[0][0][1][1]) {
            sawEdgeTile = true;
        }
        // This is where the tile of the biome 1 cell at (0, 0) is drawn; a color other than white
        // shows the tint.
        if (d.pos.x == 32 && d.pos.y == -32) {
            sawTint = d.color.r != 1 || d.color.g != 1 || d.color.b != 1;
        }
    }
    EXPECT_TRUE(sawEdgeTile);
    EXPECT_TRUE(sawTint);
}

namespace {

class FloorSounds : public FloorSoundHook {
    public:
        void handleFloorSound(int inFloorID, double, double inNew, int, int) override {
            calls.push_back({inFloorID, (int)inNew});
        }
        std::vector<std::pair<int, int>> calls;
};

}  // namespace

TEST_F(Ground, FloorHuggerBetweenTwoFloorsShowsBothHalvesAndTheSplit) {
    HandMadeObject wood(70, 1);
    HandMadeObject stone(71, 1);
    HandMadeObject hugger(72, 1);
    wood.sprite(0, 1, 0, 0);
    stone.sprite(0, 1, 0, 0);
    wood.fileInBank();
    stone.fileInBank();
    hugger.fileInBank();
    getObject(72)->floorHugging = true;
    int mid = mMap.getMapIndex(0, 0);
    mMap.mMap[mid] = 72;
    // Cells next to each other in a row have neighboring indices, so these are the floors left and
    // right of the hugger, whose own cell has none.
    mMap.mMapFloors[mid - 1] = 70;
    mMap.mMapFloors[mid + 1] = 71;
    mMap.mMapFloorAnimationFrameCount[mid] = 0;
    FrameWindows w = computeFrameWindows({0, 0}, mMap);
    FloorSounds sounds;
    DrawCallRecorder rec;
    drawFloors(w, &mMap, false, 1, fakeSprite(900), &sounds);
    int splits = 0;
    for (const DrawCallRecorder::Draw &d : rec.sprites()) {
        if (d.sprite == fakeSprite(900)) {
            splits++;
            EXPECT_DOUBLE_EQ(d.pos.y, 10);
        }
    }
    EXPECT_EQ(splits, 1);
    // Left cell, the two halves, right cell.
    EXPECT_EQ(sounds.calls.size(), 4u);
    // Two halves are drawn in this cell, yet its frame count goes up by one and not two.
    EXPECT_EQ(mMap.mMapFloorAnimationFrameCount[mid], 1);

    // Equal floors: no split; while the map is pulled nothing advances or sounds.
    mMap.mMapFloors[mid + 1] = 70;
    sounds.calls.clear();
    rec.clear();
    drawFloors(w, &mMap, true, 1, fakeSprite(900), &sounds);
    for (const DrawCallRecorder::Draw &d : rec.sprites()) {
        EXPECT_NE(d.sprite, fakeSprite(900));
    }
    EXPECT_TRUE(sounds.calls.empty());
    EXPECT_EQ(mMap.mMapFloorAnimationFrameCount[mid], 1);
    // The fixture does not empty the object bank, so the test has to.
    freeObjectBank();
}

// The overlay needs all four of its sprites: with one missing, the other three are not drawn
// either.
TEST(GroundOverlay, AMissingSpriteLeavesTheOverlayOut) {
    SpriteHandle overlay[4] = {fakeSprite(1), fakeSprite(2), NULL, fakeSprite(4)};
    DrawCallRecorder rec;
    drawGroundOverlay({0, 0}, overlay);
    EXPECT_TRUE(rec.log().empty());
}
