/*
 * Checks a square window of map cells that is stored as parallel arrays, one entry per cell:
 * finding a cell's index, clearing, recentering on a chunk, and copying a cell out and back.
 * markEveryCell writes values derived from the cell index, and expectKept and expectFresh then
 * tell whether a cell's state moved as a whole or was reset. Random sources start from a fixed
 * seed, so a second source can replay the draws a map made.
 */
#include "gameSource/liveWorld/map/mapWindow.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdint.h>

#include "brassLoom/util/random/JenkinsRandomSource.h"
#include "commonSource/fractalNoise.h"

namespace {

// The page's random source starts from this seed.
const unsigned int pageSeed = 340403;

// Gives every cell state of its own, so that a moved cell shows where it came from.
void markEveryCell(MapWindow *ioMap) {
    for (int i = 0; i < ioMap->numCells(); i++) {
        ioMap->mMap[i] = 1000 + i;
        // Biomes repeat every 7 cells, but 64 mod 7 is 1 and 16 mod 7 is 2, so a slip by one
        // column or one row still changes the value in either window size.
        ioMap->mMapBiomes[i] = i % 7;
        ioMap->mMapFloors[i] = 2000 + i;
        // The fractions tell the three counters apart: cell 5 gets 5.25, 5.5 and 5.75. They are
        // exact in binary, so the checks can compare with EXPECT_EQ.
        ioMap->mMapAnimationFrameCount[i] = i + 0.25;
        ioMap->mMapAnimationLastFrameCount[i] = i + 0.5;
        ioMap->mMapAnimationFrozenRotFrameCount[i] = i + 0.75;
        ioMap->mMapAnimationFrozenRotFrameCountUsed[i] = (i % 2) == 0;
        ioMap->mMapFloorAnimationFrameCount[i] = 3 * i;
        ioMap->mMapCurAnimType[i] = moving;
        ioMap->mMapLastAnimType[i] = held;
        ioMap->mMapLastAnimFade[i] = 0.5;
        ioMap->mMapDropOffsets[i] = {1, (double)i};
        ioMap->mMapDropRot[i] = 0.125;
        ioMap->mMapMoveOffsets[i] = {(double)i, -1};
        ioMap->mMapMoveSpeeds[i] = 4;
        ioMap->mMapTileFlips[i] = true;
        // Appended, not assigned, so marking the same map twice leaves two entries unless
        // something empties the stack in between.
        ioMap->mMapContainedStacks[i].push_back(i);
        SimpleVector<int> inner;
        inner.push_back(-i);
        ioMap->mMapSubContainedStacks[i].push_back(inner);
        ioMap->mMapPlayerPlacedFlags[i] = true;
    }
}

// Expects the cell at inNewI to hold what markEveryCell wrote at inOldI. The ASSERT lines guard
// the element reads after them, but they leave only this helper, so a caller has to look for
// failures itself.
void expectKept(MapWindow *inMap, int inNewI, int inOldI) {
    EXPECT_EQ(inMap->mMap[inNewI], 1000 + inOldI);
    EXPECT_EQ(inMap->mMapBiomes[inNewI], inOldI % 7);
    EXPECT_EQ(inMap->mMapFloors[inNewI], 2000 + inOldI);
    EXPECT_EQ(inMap->mMapAnimationFrameCount[inNewI], inOldI + 0.25);
    EXPECT_EQ(inMap->mMapAnimationLastFrameCount[inNewI], inOldI + 0.5);
    EXPECT_EQ(inMap->mMapAnimationFrozenRotFrameCount[inNewI], inOldI + 0.75);
    EXPECT_EQ(inMap->mMapAnimationFrozenRotFrameCountUsed[inNewI], (inOldI % 2) == 0);
    EXPECT_EQ(inMap->mMapFloorAnimationFrameCount[inNewI], 3 * inOldI);
    EXPECT_EQ(inMap->mMapCurAnimType[inNewI], moving);
    EXPECT_EQ(inMap->mMapDropOffsets[inNewI].y, inOldI);
    EXPECT_EQ(inMap->mMapMoveOffsets[inNewI].x, inOldI);
    EXPECT_TRUE(inMap->mMapTileFlips[inNewI]);
    ASSERT_EQ(inMap->mMapContainedStacks[inNewI].size(), 1);
    EXPECT_EQ(inMap->mMapContainedStacks[inNewI].getElementDirect(0), inOldI);
    ASSERT_EQ(inMap->mMapSubContainedStacks[inNewI].size(), 1);
    EXPECT_EQ(inMap->mMapSubContainedStacks[inNewI].getElement(0)->getElementDirect(0), -inOldI);
    EXPECT_TRUE(inMap->mMapPlayerPlacedFlags[inNewI]);
}

// A new cell: not yet received, at rest, phases keyed to the position the old window gave it.
void expectFresh(MapWindow *inMap, int inNewI, int inNoiseX, int inNoiseY) {
    // The phases follow from the coordinates alone, not from the map's random source, so they can
    // be recomputed here in any order. With r = 0.25 both object counts are 2500 and the floor
    // count is 3463.
    double r = getXYRandom(inNoiseX, inNoiseY);
    EXPECT_EQ(inMap->mMap[inNewI], -1);
    EXPECT_EQ(inMap->mMapBiomes[inNewI], -1);
    EXPECT_EQ(inMap->mMapFloors[inNewI], -1);
    EXPECT_EQ(inMap->mMapAnimationFrameCount[inNewI], (double)lrint(r * 10000));
    EXPECT_EQ(inMap->mMapAnimationLastFrameCount[inNewI], (double)lrint(r * 10000));
    EXPECT_EQ(inMap->mMapFloorAnimationFrameCount[inNewI], lrint(r * 13853));
    EXPECT_EQ(inMap->mMapAnimationFrozenRotFrameCount[inNewI], 0);
    EXPECT_FALSE(inMap->mMapAnimationFrozenRotFrameCountUsed[inNewI]);
    EXPECT_EQ(inMap->mMapCurAnimType[inNewI], ground);
    EXPECT_EQ(inMap->mMapLastAnimType[inNewI], ground);
    EXPECT_EQ(inMap->mMapMoveSpeeds[inNewI], 0);
    EXPECT_EQ(inMap->mMapMoveOffsets[inNewI].x, 0);
    EXPECT_FALSE(inMap->mMapTileFlips[inNewI]);
    EXPECT_EQ(inMap->mMapContainedStacks[inNewI].size(), 0);
    EXPECT_EQ(inMap->mMapSubContainedStacks[inNewI].size(), 0);
    EXPECT_FALSE(inMap->mMapPlayerPlacedFlags[inNewI]);
    EXPECT_EQ(inMap->mMapDropSounds[inNewI].numSubSounds, 0);
}

}  // namespace

TEST(MapWindow, IndexOfWindowEdges) {
    JenkinsRandomSource rand(pageSeed);
    MapWindow map(&rand);
    map.mMapOffsetX = 100;
    map.mMapOffsetY = -50;
    // World cell of window column c and row r.
    auto world = [](int inC, int inR) { return GridPos{inC + 100 - 32, inR - 50 - 32}; };
    struct Case {
        int c, r, index;
    };
    // The first five cells lie inside and the last five are one step outside. Without a check on
    // the column, {64, 0} would come out as index 64, which is the first cell of row 1.
    const Case cases[] = {
        {0, 0, 0},       {63, 0, 63},     {0, 63, 63 * 64},  {63, 63, 4095}, {5, 2, 2 * 64 + 5},
        {-1, 0, -1},     {0, -1, -1},     {64, 0, -1},       {0, 64, -1},    {64, 63, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.c << "," << c.r);
        GridPos w = world(c.c, c.r);
        EXPECT_EQ(map.getMapIndex(w.x, w.y), c.index);
        // Unlike the index, the position is also given for cells outside, as columns and rows such
        // as -1 or 64.
        GridPos p = map.getMapPos(w.x, w.y);
        EXPECT_EQ(p.x, c.c);
        EXPECT_EQ(p.y, c.r);
    }
    // Far cells stay outside without wrapping round into the window.
    map.mMapOffsetX = INT32_MIN + 5;
    EXPECT_EQ(map.getMapIndex(INT32_MAX, 0), -1);
    // The exact column is 2^32 + 26, too large for an int, and the result is held at INT32_MAX.
    // Wrapped to 32 bits it would be 26, a column inside the window.
    EXPECT_EQ(map.getMapPos(INT32_MAX, 0).x, INT32_MAX);
    map.mMapOffsetX = INT32_MAX;
    EXPECT_EQ(map.getMapIndex(INT32_MIN, 0), -1);
    // The cell at the offset itself is column 32, row 32, even when the offset is the largest int.
    EXPECT_EQ(map.getMapIndex(INT32_MAX, -50), 32 * 64 + 32);
}

TEST(MapWindow, ClearingDrawsThreeCountsPerCellInOrderAndKeepsStacks) {
    JenkinsRandomSource rand(pageSeed);
    // Replays the draws: it has the same seed as the map's source and must be asked in exactly the
    // order the map asks.
    JenkinsRandomSource expected(pageSeed);
    MapWindow map(&rand);
    // The first pass checks what the constructor left, the second what clearMap made of a fully
    // marked map. The second pass ends with one more marking and clearing, which the checks after
    // the loop look at.
    for (int pass = 0; pass < 2; pass++) {
        SCOPED_TRACE(pass);
        for (int i = 0; i < map.numCells(); i++) {
            // ASSERT rather than EXPECT, because after one draw out of order the two sources no
            // longer match and the remaining cells would fail as well.
            ASSERT_EQ(map.mMapAnimationFrameCount[i], expected.getRandomBoundedInt(0, 10000));
            ASSERT_EQ(map.mMapAnimationLastFrameCount[i], expected.getRandomBoundedInt(0, 10000));
            ASSERT_EQ(map.mMapFloorAnimationFrameCount[i], expected.getRandomBoundedInt(0, 10000));
            ASSERT_EQ(map.mMap[i], -1);
            ASSERT_EQ(map.mMapBiomes[i], -1);
            ASSERT_EQ(map.mMapFloors[i], -1);
        }
        // Nothing else was drawn.
        EXPECT_EQ(rand.getRandomInt(), expected.getRandomInt());
        markEveryCell(&map);
        // Draws on from where the source stands. Both sources made the same extra draw just
        // before, so they are still in step for the next pass.
        map.clearMap(&rand);
    }
    // Marking had left 4, moving and true in this cell, so these values come from the last
    // clearing.
    EXPECT_EQ(map.mMapMoveSpeeds[9], 0);
    EXPECT_EQ(map.mMapCurAnimType[9], ground);
    EXPECT_FALSE(map.mMapPlayerPlacedFlags[9]);
    EXPECT_EQ(map.mMapDropSounds[9].ids, nullptr);
    EXPECT_EQ(map.mMapContainedStacks[9].getElementDirect(0), 9);
    // Marked once per pass.
    EXPECT_EQ(map.mMapSubContainedStacks[9].size(), 2);
}

TEST(MapWindow, RecenteringKeepsWhatStaysInsideAndFreshensTheRest) {
    struct Case {
        int moveX, moveY;
    };
    // In the 64-cell window {63, -1} keeps one column of 63 cells and {64, 0} is the first
    // sideways move that keeps nothing. In the 16-cell window {15, 15} keeps a single cell.
    const Case cases[] = {{0, 0},  {1, 0},    {0, -1}, {63, -1}, {-63, 63},
                          {64, 0}, {0, -64}, {100, 3}, {-100, -100}, {15, 15}, {-16, 2}};
    // The page's window and the small one the fuzz targets use.
    for (int side : {64, 16}) {
        int half = side / 2;
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << side << ": " << c.moveX << "," << c.moveY);
            JenkinsRandomSource rand(pageSeed);
            // A new map for each case: markEveryCell appends to the stacks, so a reused map could
            // fail the size checks in expectKept.
            MapWindow map(&rand, side);
            ASSERT_EQ(map.numCells(), side * side);
            map.mMapOffsetX = 7;
            map.mMapOffsetY = -3;
            markEveryCell(&map);
            map.mMapCellDrawnFlags[0] = true;
            // A 32 x 16 chunk whose centre is the old centre moved by the case.
            map.recenterForChunk(7 + c.moveX - 16, -3 + c.moveY - 8, 32, 16);
            EXPECT_EQ(map.mMapOffsetX, 7 + c.moveX);
            EXPECT_EQ(map.mMapOffsetY, -3 + c.moveY);
            // Drawn flags stay with the window index. Slot 0 remains set even when recentering
            // puts another world cell there.
            EXPECT_TRUE(map.mMapCellDrawnFlags[0]);
            int kept = 0;
            for (int y = 0; y < side; y++) {
                for (int x = 0; x < side; x++) {
                    int newI = y * side + x;
                    // Moving the centre by +1 shifts the content one column left, so new column 0
                    // takes what was in column 1.
                    int oldX = x + c.moveX;
                    int oldY = y + c.moveY;
                    if (oldX >= 0 && oldX < side && oldY >= 0 && oldY < side) {
                        expectKept(&map, newI, oldY * side + oldX);
                        kept++;
                    } else {
                        // Uses the offset from before the move. In the 64-cell window, cell 0
                        // after a move of {64, 0} is keyed to (-25, -35), although it now shows
                        // world column 39.
                        expectFresh(&map, newI, x + 7 - half, y - 3 - half);
                    }
                    // Failures inside the helpers do not end this loop. Stopping here names the
                    // first bad cell instead of reporting thousands.
                    if (testing::Test::HasFailure()) {
                        FAIL() << "cell " << x << "," << y;
                    }
                }
            }
            // Counted separately from the loop, so a wrong split between kept and fresh cells
            // shows. A move of {15, 15} keeps 49 * 49 cells of the larger window and one of the
            // smaller.
            int keptX = c.moveX >= side || c.moveX <= -side ? 0 : side - abs(c.moveX);
            int keptY = c.moveY >= side || c.moveY <= -side ? 0 : side - abs(c.moveY);
            EXPECT_EQ(kept, keptX * keptY);
        }
    }
}

TEST(MapWindow, RecenteringFarAwayNeitherOverflowsNorKeepsAnything) {
    JenkinsRandomSource rand(pageSeed);
    MapWindow map(&rand);
    markEveryCell(&map);
    map.mMapOffsetX = INT32_MIN + 10;
    // The centre moves by 2^32 - 35 columns. In 32 bits that would wrap to -35, which looks like a
    // short move and would keep 29 columns of unrelated cells.
    map.recenterForChunk(INT32_MAX - 40, 0, 32, 32);
    EXPECT_EQ(map.mMapOffsetX, INT32_MAX - 24);
    for (int i = 0; i < map.numCells(); i++) {
        ASSERT_EQ(map.mMap[i], -1);
    }
}

TEST(MapWindow, SnapshotRoundTripAndPutLeavesCellOnlyState) {
    JenkinsRandomSource rand(pageSeed);
    MapWindow map(&rand);
    markEveryCell(&map);
    // This is cell 329, which is odd, while j below is even. markEveryCell therefore gave them
    // opposite frozen-count flags, and the last check on j shows that the flag stays with the
    // cell.
    int i = 5 * 64 + 9;
    ExtraMapObject o = map.copyFromMap(i);
    EXPECT_EQ(o.objectID, 1000 + i);
    EXPECT_EQ(o.animationFrozenRotFrameCount, i + 0.75);
    EXPECT_EQ(o.containedStack.getElementDirect(0), i);
    // expectKept wants exactly one entry in each stack, so putting a snapshot back must replace
    // the cell's stacks, not add to them.
    map.putInMap(i, &o);
    expectKept(&map, i, i);

    // Into another cell: the snapshot's fields move, the cell's own ground state stays.
    int j = 2;
    map.putInMap(j, &o);
    EXPECT_EQ(map.mMap[j], 1000 + i);
    EXPECT_EQ(map.mMapMoveOffsets[j].x, i);
    EXPECT_EQ(map.mMapContainedStacks[j].getElementDirect(0), i);
    EXPECT_EQ(map.mMapSubContainedStacks[j].getElement(0)->getElementDirect(0), -i);
    EXPECT_EQ(map.mMapBiomes[j], j % 7);
    EXPECT_EQ(map.mMapFloors[j], 2000 + j);
    EXPECT_EQ(map.mMapDropOffsets[j].y, j);
    EXPECT_EQ(map.mMapFloorAnimationFrameCount[j], 3 * j);
    EXPECT_TRUE(map.mMapAnimationFrozenRotFrameCountUsed[j]);
    // The snapshot is a copy, not a view of the cell.
    map.mMapContainedStacks[i].push_back(77);
    EXPECT_EQ(o.containedStack.size(), 1);
}

TEST(MapWindow, GlobalOffsetUnsets) {
    JenkinsRandomSource rand(pageSeed);
    MapWindow map(&rand);
    EXPECT_FALSE(map.mMapGlobalOffsetSet);
    map.mMapGlobalOffsetSet = true;
    // Both the flag and the coordinates are set by hand, since unsetting has to reset the two
    // together.
    map.mMapGlobalOffset = {-400000, 12};
    map.unsetGlobalOffset();
    EXPECT_FALSE(map.mMapGlobalOffsetSet);
    EXPECT_EQ(map.mMapGlobalOffset.x, 0);
    EXPECT_EQ(map.mMapGlobalOffset.y, 0);
}
