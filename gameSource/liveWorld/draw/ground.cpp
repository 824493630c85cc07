/*
 * Draws the layers under the objects of the world: ground tiles, culvert stones, floors and a
 * screen-wide overlay. Ground drawing goes over its window twice, tiles first and stones second,
 * from the top row down and from left to right. The map's drawn flags link the cells: one cell can
 * draw a whole sheet and flag the area, and flagged cells are then passed over. Floors keep a
 * frame count for each cell in the map window and advance it as they draw. Positions are world
 * pixels, 128 to a cell.
 */
#include "gameSource/liveWorld/draw/ground.h"

#include <math.h>
#include <stdlib.h>

#include "brassLoom/util/random/JenkinsRandomSource.h"
#include "commonSource/fractalNoise.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/content/spriteBank.h"
#include "brassLoom/game/drawUtils.h"
#include "gameSource/content/animationBank.h"
#include "gameSource/content/objectQueries.h"
#include "gameSource/drawing/animationEntryPoints.h"
#include "gameSource/drawing/drawStateSeam.h"
#include "gameSource/liveWorld/draw/statusDrawing.h"

namespace {

// Both values are stored by setValleyRows as they come, so isCulvertRow has to guard the spacing
// before it divides by it.
int valleySpacing = 40;
int valleyOffset = 0;
const double culvertFractalScale = 20;
const double culvertFractalRoughness = 0.62;
// In world pixels: it multiplies the noise that moves a stone up or down.
const double culvertFractalAmp = 98;
// Grey level of the multiplied overlay pass; addAmount is the alpha of the added pass.
const double multAmount = 0.15;
const double addAmount = 0.25;

struct GroundPass {
    const FrameWindows *windows;
    MapWindow *map;
};

// Gives -1 outside the map window, the same number groundSetFor takes as no biome. A cell on the
// window's border therefore differs from its outside neighbours and counts as an edge, unless its
// own biome is -1.
int biomeAt(const MapWindow &inMap, int inX, int inY) {
    if (!isInBounds(inX, inY, inMap.mMapD)) {
        return -1;
    }
    return inMap.mMapBiomes[inY * inMap.mMapD + inX];
}

// A cell outside the window counts as uncovered, so ground at the border is drawn rather than left
// out.
bool coveredAt(const MapWindow &inMap, int inX, int inY) {
    if (!isInBounds(inX, inY, inMap.mMapD)) {
        return false;
    }
    return isCoveredByFloor(inMap, inY * inMap.mMapD + inX);
}

// Whether every cell of the sheet's area and its one-cell margin inside the window has biome
// inB.
bool sheetAreaIsOneBiome(const MapWindow &inMap, int inX, int inY, int inB,
                         const GroundSpriteSet *inSet) {
    // The sheet hangs right and down from its top left cell. A 2 by 2 sheet at (5, 5) covers
    // columns 5 to 6 and rows 5 to 4, and with the margin columns 4 to 7 and rows 6 to 3 are
    // checked.
    for (int y = inY + 1; y >= inY - inSet->numTilesHigh; y--) {
        for (int x = inX - 1; x <= inX + inSet->numTilesWide; x++) {
            if (isInBounds(x, y, inMap.mMapD) && biomeAt(inMap, x, y) != inB) {
                return false;
            }
        }
    }
    return true;
}

// Flags the same area that sheetAreaIsOneBiome checks, without the margin. The sheet may hang over
// the window's border, so each cell is tested before its flag is written.
void markSheetArea(MapWindow *ioMap, int inX, int inY, const GroundSpriteSet *inSet) {
    for (int y = inY; y > inY - inSet->numTilesHigh; y--) {
        for (int x = inX; x < inX + inSet->numTilesWide; x++) {
            if (isInBounds(x, y, ioMap->mMapD)) {
                ioMap->mMapCellDrawnFlags[y * ioMap->mMapD + x] = true;
            }
        }
    }
}

bool allCoveredAround(const MapWindow &inMap, int inX, int inY) {
    for (int dy = -1; dy <= 1; dy++) {
        for (int dx = -1; dx <= 1; dx++) {
            if (!coveredAt(inMap, inX + dx, inY + dy)) {
                return false;
            }
        }
    }
    return true;
}

void drawTileCell(MapWindow *ioMap, int inX, int inY) {
    int mapD = ioMap->mMapD;
    // The map offset is the world cell at index mapD / 2: with mapD 64 and offset 100, index 32 is
    // world column 100.
    int worldX = inX + ioMap->mMapOffsetX - mapD / 2;
    int worldY = inY + ioMap->mMapOffsetY - mapD / 2;
    // A quarter cell right of and below the point where drawFloorCell puts this cell's floor.
    doublePair pos = {128.0 * worldX + 32, 128.0 * worldY - 32};
    bool inBounds = isInBounds(inX, inY, mapD);
    // Can lie outside the arrays when the ground window is larger than the map, so it may be used
    // as an index just where inBounds holds.
    int mapI = inY * mapD + inX;
    if (inBounds && ioMap->mMapCellDrawnFlags[mapI]) {
        return;
    }
    int b = biomeAt(*ioMap, inX, inY);
    bool tinted = false;
    GroundSpriteSet *set = groundSetFor(b, &tinted);
    if (set == NULL || set->numTilesHigh < 1 || set->numTilesWide < 1) {
        return;
    }
    if (tinted) {
        // Any biome number may come from the server; the tint's noise wraps as its hash does.
        drawCalls().setDrawColor((float)getXYRandom(b, b),
                                 (float)getXYRandom(b, (int)((unsigned)b + 100u)),
                                 (float)getXYRandom(b, (int)((unsigned)b + 300u)), 1);
    }
    else {
        drawCalls().setDrawColor(1, 1, 1, 1);
    }
    // Sheet rows count downward while world y grows upward, hence the minus. With 4 rows, world
    // row 0 takes tile row 0, world row -1 takes 1 and world row 1 takes 3.
    int setY = groundTileIndex(-worldY, set->numTilesHigh);
    int setX = groundTileIndex(worldX, set->numTilesWide);
    // A sheet starts just at a cell that takes its tile (0, 0), so sheets stay aligned to world
    // cells while the view scrolls.
    if (setY == 0 && setX == 0 && sheetAreaIsOneBiome(*ioMap, inX, inY, b, set)) {
        // Centre of the bottom right tile. Halfway between it and pos is the sheet's centre: for 4
        // tiles across, 384 / 2 = 192 pixels to the right of pos.
        doublePair last = {pos.x + 128.0 * (set->numTilesWide - 1),
                           pos.y - 128.0 * (set->numTilesHigh - 1)};
        if (set->wholeSheet != NULL) {
            drawCalls().drawSprite(set->wholeSheet, mult(add(pos, last), 0.5), 1, 0, false);
        }
        markSheetArea(ioMap, inX, inY, set);
        return;
    }
    // The left, upper and upper right neighbours are the ones drawGroundTiles visits before this
    // cell, so this tile is laid over theirs.
    bool edge = biomeAt(*ioMap, inX - 1, inY) != b || biomeAt(*ioMap, inX, inY + 1) != b ||
                biomeAt(*ioMap, inX + 1, inY + 1) != b;
    SpriteHandle tile = NULL;
    if (edge) {
        // An edge tile is dropped just when floors cover all nine cells around it, a stricter test
        // than for the square tiles.
        if (!allCoveredAround(*ioMap, inX, inY)) {
            tile = set->tiles[setY][setX];
        }
    }
    else if (!(coveredAt(*ioMap, inX, inY) && coveredAt(*ioMap, inX + 1, inY) &&
               coveredAt(*ioMap, inX, inY - 1) && coveredAt(*ioMap, inX + 1, inY - 1))) {
        // Inside a biome the square tile is enough. It is left out when the cell and its right,
        // lower and lower right neighbours are all covered, matching the tile's shift to the right
        // and down.
        tile = set->squareTiles[setY][setX];
    }
    if (tile != NULL) {
        drawCalls().drawSprite(tile, pos, 1, 0, false);
    }
    // Also set when floors hide the tile and nothing was drawn.
    if (inBounds) {
        ioMap->mMapCellDrawnFlags[mapI] = true;
    }
}

// Lays two stones, half a cell apart, in each cell of a culvert row. It neither reads nor sets the
// drawn flags.
void drawCulvertCell(const MapWindow &inMap, int inX, int inY, SimpleVector<int> *inIDs) {
    int mapD = inMap.mMapD;
    int worldX = inX + inMap.mMapOffsetX - mapD / 2;
    int worldY = inY + inMap.mMapOffsetY - mapD / 2;
    if (!isCulvertRow(worldY) || inIDs->size() == 0) {
        return;
    }
    drawCalls().setDrawColor(0, 0, 0, 0.625f);
    // Seeding with the world column gives a column the same two picks in every frame, so the
    // stones don't flicker. A negative column wraps to a large seed.
    JenkinsRandomSource random((unsigned int)worldX);
    for (int s = 0; s < 2; s++) {
        // The upper bound is itself a possible pick, so the list must not be empty; the test above
        // sees to that.
        int pick = random.getRandomBoundedInt(0, inIDs->size() - 1);
        doublePair pos = {128.0 * worldX + 32 + 64 * s, 128.0 * worldY - 32 - 16};
        // The noise is taken at the unshifted position, so a stone keeps its height between
        // frames. In world column 3 of row 40 the stones start at x 416 and 480, y 5072.
        pos.y += culvertFractalAmp * getXYFractal((int)pos.x, (int)pos.y, culvertFractalRoughness,
                                                  culvertFractalScale);
        SpriteHandle sprite = getSprite(inIDs->getElementDirectFast(pick));
        if (sprite != NULL) {
            drawCalls().drawSprite(sprite, pos, 1, 0, false);
        }
    }
}

void drawOverlayBlocks(doublePair inCenter, SpriteHandle inOverlay[4], double inW, double inH,
                       double inTileW, double inTileH) {
    // Three by three blocks, so that the pattern reaches a full block beyond the middle one on
    // each side.
    for (int y = -1; y <= 1; y++) {
        for (int x = -1; x <= 1; x++) {
            doublePair block = {inCenter.x + x * inW, inCenter.y + y * inH};
            for (int t = 0; t < 4; t++) {
                doublePair pos = block;
                // Sprites 0 and 1 form the upper row and 2 and 3 the lower one, left before right,
                // each half a tile from the block's centre.
                pos.x += (t % 2 == 0) ? -inTileW / 2 : inTileW / 2;
                pos.y += (t < 2) ? inTileH / 2 : -inTileH / 2;
                drawCalls().drawSprite(inOverlay[t], pos, 1, 0, false);
            }
        }
    }
}

// inIndex is the slot in drawFloorCell's ids: 0 draws the whole floor, 1 just its left half and 2
// just its right half.
void drawOneFloor(int inIndex, int inFloorID, doublePair inPos, double inFrameTime) {
    if (inIndex > 0) {
        drawCalls().setDrawColor(1, 1, 1, 1);
        drawCalls().startAddingToStencil(false, true, 0);
        // 76.8 is 0.6 of a cell, so a half reaches 12.8 pixels past the cell's border at 64. At x
        // 1280 the left half spans 1203.2 to 1280 and the right half 1280 to 1356.8.
        double left = inIndex == 1 ? inPos.x - 76.8 : inPos.x;
        drawRect(left, inPos.y - 76.8, left + 76.8, inPos.y + 76.8);
        drawCalls().startDrawingThroughStencil(false);
        ObjectRecord *o = getObject(inFloorID);
        if (o != NULL && o->numSprites > 1) {
            setAnimLayerCutoff(o->numSprites - 1);
        }
    }
    // Both ends of the fade have the same animation and time, so the fade of 0 changes nothing.
    drawObjectAnim(inFloorID, 2, ground, inFrameTime, 0, ground, inFrameTime, inFrameTime, NULL,
                   ground, ground, inPos, 0, false, false, -1, false, false, false,
                   getEmptyClothingSet(), NULL, NULL, NULL);
    if (inIndex > 0) {
        // Without this, later drawing would stay clipped to the half cell.
        drawCalls().stopStencil();
    }
}

void drawFloorCell(MapWindow *ioMap, int inX, int inY, bool inMapPull, double inFrameRateFactor,
                   SpriteHandle inSplit, FloorSoundHook *inSound) {
    int mapD = ioMap->mMapD;
    int mapI = inY * mapD + inX;
    // Slot 0 is the cell's own floor, 1 the left neighbour's and 2 the right one's. The neighbours
    // are looked at just when the cell has no floor itself.
    int ids[3] = {0, 0, 0};
    if (ioMap->mMapFloors[mapI] > 0) {
        ids[0] = ioMap->mMapFloors[mapI];
    }
    else {
        ObjectRecord *o = ioMap->mMap[mapI] > 0 ? getObject(ioMap->mMap[mapI]) : NULL;
        if (o != NULL && o->floorHugging) {
            // The column tests keep the lookup in this row: at column 0, mapI - 1 would be the
            // last cell of the row below.
            if (inX > 0 && ioMap->mMapFloors[mapI - 1] > 0) {
                ids[1] = ioMap->mMapFloors[mapI - 1];
            }
            if (inX < mapD - 1 && ioMap->mMapFloors[mapI + 1] > 0) {
                ids[2] = ioMap->mMapFloors[mapI + 1];
            }
        }
    }
    if (ids[0] == 0 && ids[1] == 0 && ids[2] == 0) {
        return;
    }
    int worldX = inX + ioMap->mMapOffsetX - mapD / 2;
    int worldY = inY + ioMap->mMapOffsetY - mapD / 2;
    doublePair pos = {128.0 * worldX, 128.0 * worldY};
    int oldCount = ioMap->mMapFloorAnimationFrameCount[mapI];
    if (!inMapPull) {
        ioMap->mMapFloorAnimationFrameCount[mapI]++;
    }
    int newCount = ioMap->mMapFloorAnimationFrameCount[mapI];
    // Counts are frames, scaled to 60 a second: 30 frames at a rate factor of 2 make one second.
    double frameTime = newCount * inFrameRateFactor / 60;
    for (int i = 0; i < 3; i++) {
        if (ids[i] == 0) {
            continue;
        }
        if (!inMapPull && inSound != NULL) {
            // Gets the counts before and after this draw, so the hook can tell which sounds fall
            // between them.
            inSound->handleFloorSound(ids[i], oldCount, newCount, worldX, worldY);
        }
        drawOneFloor(i, ids[i], pos, frameTime);
    }
    // Also true when just one side has a floor. A cell with its own floor has 0 in both slots and
    // gets no split.
    if (ids[1] != ids[2] && inSplit != NULL) {
        drawCalls().setDrawColor(1, 1, 1, 1);
        drawCalls().drawSprite(inSplit, {pos.x, pos.y + 10}, 1, 0, false);
    }
}

}  // namespace

// The object window must lie inside the map window, since drawFloorCell indexes the map without a
// bounds test.
void drawFloors(const FrameWindows &inWindows, MapWindow *ioMap, bool inMapPull,
                double inFrameRateFactor, SpriteHandle inFloorSplitSprite,
                FloorSoundHook *inSound) {
    for (int y = inWindows.yEnd; y >= inWindows.yStart; y--) {
        for (int x = inWindows.xStart; x <= inWindows.xEnd; x++) {
            drawFloorCell(ioMap, x, y, inMapPull, inFrameRateFactor, inFloorSplitSprite,
                          inSound);
        }
    }
}

void setValleyRows(int inSpacing, int inOffset) {
    valleySpacing = inSpacing;
    valleyOffset = inOffset;
}

bool isCulvertRow(int inWorldY) {
    if (valleySpacing <= 0) {
        return false;
    }
    // Widened before adding, as the sum of two ints can overflow. With spacing 40 and offset 3,
    // row 37 gives 40 and row -43 gives -40, made 40, so both have stones.
    long long v = llabs((long long)valleyOffset + inWorldY);
    return v % valleySpacing == 0;
}

int groundTileIndex(int inCoord, int inCount) {
    if (inCount < 1) {
        return 0;
    }
    // The remainder takes the sign of inCoord: -5 % 4 is -1, which becomes 3.
    int r = inCoord % inCount;
    if (r < 0) {
        r += inCount;
    }
    return r;
}

GroundSpriteSet *groundSetFor(int inBiome, bool *outTinted) {
    *outTinted = false;
    if (groundSprites == NULL || groundSpritesArraySize < 1) {
        return NULL;
    }
    // The last slot holds the no-biome set. With 8 slots, biome 3 takes slot 3 if it is filled, -1
    // takes slot 7 untinted, and 20 or -5 takes slot 7 tinted.
    GroundSpriteSet *noBiome = groundSprites[groundSpritesArraySize - 1];
    GroundSpriteSet *set = NULL;
    if (inBiome >= 0 && inBiome < groundSpritesArraySize) {
        set = groundSprites[inBiome];
    }
    else if (inBiome == -1) {
        set = noBiome;
    }
    if (set == NULL) {
        *outTinted = true;
        set = noBiome;
    }
    return set;
}

bool isCoveredByFloor(const MapWindow &inMap, int inTileIndex) {
    int floorID = inMap.mMapFloors[inTileIndex];
    if (floorID <= 0) {
        return false;
    }
    // An ID without a record counts as no cover, so the ground under it is still drawn.
    ObjectRecord *o = getObject(floorID);
    return o != NULL && !o->noCover;
}

void drawGroundTiles(const FrameWindows &inWindows, MapWindow *ioMap,
                     SimpleVector<int> *inCulvertStoneSpriteIDs) {
    // Top row first and left to right, so a sheet's top left cell comes before the rest of its
    // area and can flag it in time.
    for (int y = inWindows.yEndFloor; y >= inWindows.yStartFloor; y--) {
        for (int x = inWindows.xStartFloor; x <= inWindows.xEndFloor; x++) {
            drawTileCell(ioMap, x, y);
        }
    }
    // A second pass, because tiles of later cells would otherwise be drawn over stones that reach
    // into them.
    for (int y = inWindows.yEndFloor; y >= inWindows.yStartFloor; y--) {
        for (int x = inWindows.xStartFloor; x <= inWindows.xEndFloor; x++) {
            drawCulvertCell(*ioMap, x, y, inCulvertStoneSpriteIDs);
        }
    }
}

void drawGroundOverlay(doublePair inViewCenter, SpriteHandle inOverlay[4]) {
    for (int t = 0; t < 4; t++) {
        if (inOverlay[t] == NULL) {
            return;
        }
    }
    // The first sprite's size stands for all four, so they need equal sizes.
    double tileW = getSpriteWidth(inOverlay[0]);
    double tileH = getSpriteHeight(inOverlay[0]);
    if (tileW <= 0 || tileH <= 0) {
        return;
    }
    double w = 2 * tileW;
    double h = 2 * tileH;
    // Snapping to whole blocks keeps the texture fixed to the world while the view moves. With 512
    // pixel tiles a block is 1024 wide, and a view centre at x 1500 gives lrint(1.46) = 1, so
    // 1024.
    doublePair center = {lrint(inViewCenter.x / w) * w, lrint(inViewCenter.y / h) * h};
    drawCalls().toggleMultiplicativeBlend(true);
    drawCalls().toggleAdditiveTextureColoring(true);
    // With additive texture coloring the grey is added to the texture, which softens the darkening
    // of the multiplied pass.
    drawCalls().setDrawColor((float)multAmount, (float)multAmount, (float)multAmount, 1);
    drawOverlayBlocks(center, inOverlay, w, h, tileW, tileH);
    // The first pass's modes must be off before the added pass, or they would act on it too.
    drawCalls().toggleAdditiveTextureColoring(false);
    drawCalls().toggleMultiplicativeBlend(false);
    drawCalls().toggleAdditiveBlend(true);
    drawCalls().setDrawColor(1, 1, 1, (float)addAmount);
    drawOverlayBlocks(center, inOverlay, w, h, tileW, tileH);
    drawCalls().toggleAdditiveBlend(false);
}
