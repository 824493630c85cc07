/*
 * Keeps a square window of world cells as parallel arrays that share one row-major index. The
 * window's offset is the world cell at its centre; getMapPos and getMapIndex translate through it,
 * and recenterForChunk moves it while carrying along the state of cells that remain inside.
 * copyFromMap and putInMap lift an object's state out of a cell and set it into one. A new
 * per-cell array has to be allocated, reset and shifted with the others, or its values would end
 * up at the wrong cells.
 */
#include "gameSource/liveWorld/map/mapWindow.h"

#include <math.h>
#include <stdint.h>

#include <utility>

#include "commonSource/fractalNoise.h"

namespace {

// Saturates instead of wrapping, so a coordinate far outside cannot come round to a small value
// that looks like a cell inside the window.
int clampToInt(int64_t inValue) {
    if (inValue > INT32_MAX) {
        return INT32_MAX;
    }
    if (inValue < INT32_MIN) {
        return INT32_MIN;
    }
    return (int)inValue;
}

// A world coordinate as the position-keyed noise takes it: the noise repeats every 2^32 cells,
// so a sum past the int range wraps to the cell the hash would see.
int wrapToInt(int64_t inValue) {
    // Keeps the low 32 bits: 2147483648 comes out as -2147483648.
    return (int)(uint32_t)(uint64_t)inValue;
}

// Replaces the cells of one array by a fresh array: cell i takes old cell inSourceOf[i], or the
// fresh value inFresh(i) where that is -1.
template <class T, class Fresh>
void shiftCells(std::unique_ptr<T[]> *ioCells, const int *inSourceOf, int inNumCells,
                Fresh inFresh) {
    // Writing to a separate array means no source is overwritten before it is read. Each old cell
    // feeds at most one new cell, so moving out of it is allowed.
    std::unique_ptr<T[]> fresh(new T[inNumCells]);
    for (int i = 0; i < inNumCells; i++) {
        if (inSourceOf[i] >= 0) {
            fresh[i] = std::move((*ioCells)[inSourceOf[i]]);
        } else {
            fresh[i] = inFresh(i);
        }
    }
    ioCells->swap(fresh);
}

// The same for cells that own storage (the stacks): the cells move by swapping, in an order
// that reads every source before it is overwritten (the sources are the destinations shifted
// by one fixed amount), and cells without a source are emptied; nothing is allocated.
template <class T>
void shiftCellsInPlace(std::unique_ptr<T[]> *ioCells, const int *inSourceOf, int inNumCells,
                       int64_t inShift) {
    T *cells = ioCells->get();
    auto move = [&](int inI) {
        if (inSourceOf[inI] >= 0 && inSourceOf[inI] != inI) {
            cells[inI].swapContents(cells[inSourceOf[inI]]);
        }
    };
    // The shift is source index minus destination index. With a positive shift the sources lie
    // ahead, so going upward reaches each one before it is replaced; with a negative shift the
    // same holds going downward. The wrong direction would swap in contents that had already been
    // displaced.
    if (inShift >= 0) {
        for (int i = 0; i < inNumCells; i++) {
            move(i);
        }
    } else {
        for (int i = inNumCells - 1; i >= 0; i--) {
            move(i);
        }
    }
    // Emptying waits until all swaps are done: a cell without a source may itself be the source of
    // another, and swaps can leave displaced contents in it.
    for (int i = 0; i < inNumCells; i++) {
        if (inSourceOf[i] < 0) {
            cells[i].deleteAll();
        }
    }
}

}  // namespace

MapWindow::MapWindow(RandomSource *inRandSource, int inSide) : mMapD(inSide) {
    int n = numCells();
    mMap.reset(new int[n]);
    mMapBiomes.reset(new int[n]);
    mMapFloors.reset(new int[n]);
    // The trailing () zeroes these flags; restCell and clearMap do not touch them.
    mMapCellDrawnFlags.reset(new bool[n]());
    mMapAnimationFrameCount.reset(new double[n]);
    mMapAnimationLastFrameCount.reset(new double[n]);
    mMapAnimationFrozenRotFrameCount.reset(new double[n]);
    mMapAnimationFrozenRotFrameCountUsed.reset(new bool[n]);
    mMapFloorAnimationFrameCount.reset(new int[n]);
    mMapCurAnimType.reset(new AnimType[n]);
    mMapLastAnimType.reset(new AnimType[n]);
    mMapLastAnimFade.reset(new double[n]);
    mMapDropOffsets.reset(new doublePair[n]);
    mMapDropRot.reset(new double[n]);
    mMapDropSounds.reset(new SoundUsage[n]);
    mMapMoveOffsets.reset(new doublePair[n]);
    mMapMoveSpeeds.reset(new double[n]);
    mMapTileFlips.reset(new bool[n]);
    mMapContainedStacks.reset(new SimpleVector<int>[n]);
    mMapSubContainedStacks.reset(new SimpleVector<SimpleVector<int>>[n]);
    mMapPlayerPlacedFlags.reset(new bool[n]);
    // The number arrays made above without () hold undefined values until this call fills them.
    clearMap(inRandSource);
}

GridPos MapWindow::getMapPos(int inWorldX, int inWorldY) const {
    GridPos p;
    // Half a side is added so that the offset lands in the middle: with side 64 and offset 100,
    // world 100 gives 32 and world 67 gives -1. The sum is made in 64 bits because two far-apart
    // ints could overflow. The result may lie outside the window.
    p.x = clampToInt((int64_t)inWorldX + mMapD / 2 - mMapOffsetX);
    p.y = clampToInt((int64_t)inWorldY + mMapD / 2 - mMapOffsetY);
    return p;
}

int MapWindow::getMapIndex(int inWorldX, int inWorldY) const {
    GridPos p = getMapPos(inWorldX, inWorldY);
    // Both axes need their own check: an x one past the right edge would otherwise index the first
    // cell of the next row. Callers must test for -1 before using the index.
    if (p.x < 0 || p.x >= mMapD || p.y < 0 || p.y >= mMapD) {
        return -1;
    }
    return p.y * mMapD + p.x;
}

// Leaves out the three running frame counts, which clearMap sets itself.
void MapWindow::restCell(int inMapI) {
    mMap[inMapI] = -1;
    mMapBiomes[inMapI] = -1;
    mMapFloors[inMapI] = -1;
    mMapAnimationFrozenRotFrameCount[inMapI] = 0;
    mMapAnimationFrozenRotFrameCountUsed[inMapI] = false;
    mMapCurAnimType[inMapI] = ground;
    mMapLastAnimType[inMapI] = ground;
    mMapLastAnimFade[inMapI] = 0;
    mMapDropOffsets[inMapI] = {0, 0};
    mMapDropRot[inMapI] = 0;
    mMapDropSounds[inMapI] = blankSoundUsage;
    mMapMoveOffsets[inMapI] = {0, 0};
    mMapMoveSpeeds[inMapI] = 0;
    mMapTileFlips[inMapI] = false;
    mMapPlayerPlacedFlags[inMapI] = false;
}

void MapWindow::clearMap(RandomSource *inRandSource) {
    for (int i = 0; i < numCells(); i++) {
        restCell(i);
        // Random starting counts keep cells with the same object from animating in step.
        mMapAnimationFrameCount[i] = inRandSource->getRandomBoundedInt(0, 10000);
        mMapAnimationLastFrameCount[i] = inRandSource->getRandomBoundedInt(0, 10000);
        mMapFloorAnimationFrameCount[i] = inRandSource->getRandomBoundedInt(0, 10000);
    }
}

void MapWindow::recenterForChunk(int inChunkX, int inChunkY, int inSizeX, int inSizeY) {
    // The new centre is the chunk's middle: a chunk at x 10, 32 wide, gives 26. From an old offset
    // of 20, xMove is -6, so new column 0 takes old column 6.
    int64_t newOffsetX = (int64_t)inChunkX + inSizeX / 2;
    int64_t newOffsetY = (int64_t)inChunkY + inSizeY / 2;
    int64_t xMove = mMapOffsetX - newOffsetX;
    int64_t yMove = mMapOffsetY - newOffsetY;
    int n = numCells();
    int half = mMapD / 2;
    if (xMove == 0 && yMove == 0) {
        // Every cell keeps its place and its state.
        return;
    }

    // Where each new cell's state comes from, and the noise of its position as the old window
    // places it.
    std::unique_ptr<int[]> sourceOf(new int[n]);
    std::unique_ptr<double[]> noise(new double[n]);
    for (int newY = 0; newY < mMapD; newY++) {
        for (int newX = 0; newX < mMapD; newX++) {
            int i = newY * mMapD + newX;
            int64_t oldX = newX - xMove;
            int64_t oldY = newY - yMove;
            bool inside = oldX >= 0 && oldX < mMapD && oldY >= 0 && oldY < mMapD;
            // -1 marks a cell that was outside the old window and gets fresh values below.
            sourceOf[i] = inside ? (int)(oldY * mMapD + oldX) : -1;
            // Noise keyed to the position, unlike the draws in clearMap, needs no random source
            // and gives the same value for the same coordinates.
            noise[i] = getXYRandom(wrapToInt((int64_t)newX + mMapOffsetX - half),
                                   wrapToInt((int64_t)newY + mMapOffsetY - half));
        }
    }
    const int *s = sourceOf.get();
    const double *r = noise.get();
    // Wraps a constant as a function that ignores the cell index, the form shiftCells expects.
    auto value = [](auto inValue) { return [inValue](int) { return inValue; }; };
    shiftCells(&mMap, s, n, value(-1));
    shiftCells(&mMapBiomes, s, n, value(-1));
    shiftCells(&mMapFloors, s, n, value(-1));
    // This and the next array use the same noise and factor, so a newly entered cell starts with
    // both counts equal; noise 0.25 gives 2500.
    shiftCells(&mMapAnimationFrameCount, s, n, [r](int i) { return (double)lrint(r[i] * 10000); });
    shiftCells(&mMapAnimationLastFrameCount, s, n,
               [r](int i) { return (double)lrint(r[i] * 10000); });
    shiftCells(&mMapAnimationFrozenRotFrameCount, s, n, value(0.0));
    shiftCells(&mMapAnimationFrozenRotFrameCountUsed, s, n, value(false));
    // A different factor sets the floor's count apart from the object's: noise 0.25 gives 3463
    // here.
    shiftCells(&mMapFloorAnimationFrameCount, s, n,
               [r](int i) { return (int)lrint(r[i] * 13853); });
    shiftCells(&mMapCurAnimType, s, n, value(ground));
    shiftCells(&mMapLastAnimType, s, n, value(ground));
    shiftCells(&mMapLastAnimFade, s, n, value(0.0));
    shiftCells(&mMapDropOffsets, s, n, value(doublePair{0, 0}));
    shiftCells(&mMapDropRot, s, n, value(0.0));
    shiftCells(&mMapDropSounds, s, n, value(blankSoundUsage));
    shiftCells(&mMapMoveOffsets, s, n, value(doublePair{0, 0}));
    shiftCells(&mMapMoveSpeeds, s, n, value(0.0));
    shiftCells(&mMapTileFlips, s, n, value(false));
    // Follows from the source index, (newY - yMove) * mMapD + newX - xMove, less the destination
    // index. With side 64, xMove -6 and yMove 0 give 6, while xMove 0 and yMove 1 give -64.
    int64_t shift = -(yMove * mMapD + xMove);
    shiftCellsInPlace(&mMapContainedStacks, s, n, shift);
    shiftCellsInPlace(&mMapSubContainedStacks, s, n, shift);
    shiftCells(&mMapPlayerPlacedFlags, s, n, value(false));

    // Set last, because the noise above is computed from the old offset. The clamp matters only
    // for a chunk whose middle lies past the int range.
    mMapOffsetX = clampToInt(newOffsetX);
    mMapOffsetY = clampToInt(newOffsetY);
}

// Takes only what belongs to the object: biome, floor, drop state and the player-placed flag are
// not in the record. The cell itself is left as it was. The index is not checked, so a -1 from
// getMapIndex must be caught first.
ExtraMapObject MapWindow::copyFromMap(int inMapI) const {
    ExtraMapObject o;
    o.objectID = mMap[inMapI];
    o.moveSpeed = mMapMoveSpeeds[inMapI];
    o.moveOffset = mMapMoveOffsets[inMapI];
    o.animationFrameCount = mMapAnimationFrameCount[inMapI];
    o.animationLastFrameCount = mMapAnimationLastFrameCount[inMapI];
    o.animationFrozenRotFrameCount = mMapAnimationFrozenRotFrameCount[inMapI];
    o.curAnimType = mMapCurAnimType[inMapI];
    o.lastAnimType = mMapLastAnimType[inMapI];
    o.lastAnimFade = mMapLastAnimFade[inMapI];
    o.flip = mMapTileFlips[inMapI];
    o.containedStack = mMapContainedStacks[inMapI];
    o.subContainedStack = mMapSubContainedStacks[inMapI];
    return o;
}

// Counterpart of copyFromMap with the same fields, so the target keeps its own biome, floor, drop
// state and player-placed flag. The index must be valid here too.
void MapWindow::putInMap(int inMapI, const ExtraMapObject *inObj) {
    mMap[inMapI] = inObj->objectID;
    mMapMoveSpeeds[inMapI] = inObj->moveSpeed;
    mMapMoveOffsets[inMapI] = inObj->moveOffset;
    mMapAnimationFrameCount[inMapI] = inObj->animationFrameCount;
    mMapAnimationLastFrameCount[inMapI] = inObj->animationLastFrameCount;
    mMapAnimationFrozenRotFrameCount[inMapI] = inObj->animationFrozenRotFrameCount;
    mMapCurAnimType[inMapI] = inObj->curAnimType;
    mMapLastAnimType[inMapI] = inObj->lastAnimType;
    mMapLastAnimFade[inMapI] = inObj->lastAnimFade;
    mMapTileFlips[inMapI] = inObj->flip;
    mMapContainedStacks[inMapI] = inObj->containedStack;
    mMapSubContainedStacks[inMapI] = inObj->subContainedStack;
}

// Flag and offset are reset together, since the context's coordinate calls read both; the next
// conversion already sees the change.
void MapWindow::unsetGlobalOffset() {
    mMapGlobalOffsetSet = false;
    mMapGlobalOffset = {0, 0};
}
