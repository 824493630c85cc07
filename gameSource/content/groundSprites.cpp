/*
 * Loads the ground sprites of the known biomes, plus one set for the unknown ground, spread over
 * many calls. Start collects the biome numbers and creates the empty groundSprites array, and a
 * Step call then loads one biome's sheet through loadSet. That function checks the sheet, makes a
 * sprite of the whole, takes what tiles it can from the cache folder and cuts the missing ones
 * from the sheet, writing them back for later starts. The list of biomes and the position in it
 * are shared between the calls, so Start must come first.
 */
#include "gameSource/content/groundSprites.h"

#include <stdio.h>

#include "brassLoom/graphics/Image.h"
#include "brassLoom/graphics/RawRGBAImage.h"
#include "brassLoom/graphics/tgaFiles.h"
#include "brassLoom/io/file/File.h"
#include "brassLoom/io/file/Path.h"
#include "brassLoom/util/SettingsManager.h"
#include "brassLoom/util/SimpleVector.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/content/groundTileImages.h"
#include "gameSource/content/objectQueries.h"

// Indexed by biome number, with the unknown ground in the last slot. An entry is NULL where no
// such biome exists, its sheet could not be used or its step has not run yet, so readers must test
// it.
GroundSpriteSet **groundSprites = NULL;
int groundSpritesArraySize = 0;

namespace {

const char *groundDir = "ground";
const char *groundTileCacheDir = "groundTileCache";

// The cache number of the unknown ground's tiles.
const int kUnknownCacheNumber = 99999;

// The work list of the Step calls: biome numbers from 0 up, then -1 for the unknown ground.
// nextStep is the position of the next one to load.
SimpleVector<int> allBiomes;
int nextStep = 0;
int blurRadius = 12;
bool printSteps = false;

int readBlurRadius() {
    int radius = SettingsManager::getIntSetting("groundTileEdgeBlurRadius", 12);
    // Outside this range the solid square and the cut would lie outside the tile.
    int clamped = radius;
    if (clamped < minGroundTileBlurRadius) {
        clamped = minGroundTileBlurRadius;
    }
    if (clamped > maxGroundTileBlurRadius) {
        clamped = maxGroundTileBlurRadius;
    }
    if (clamped != radius) {
        printf("Warning:  groundTileEdgeBlurRadius %d is outside %d..%d, using %d\n", radius,
               minGroundTileBlurRadius, maxGroundTileBlurRadius, clamped);
    }
    return clamped;
}

// Tile column 0, row 1 of biome 3 gives "groundTileCache/biome_3_x0_y1.tga", or the same with
// "_square" before the extension. Loading and writing both take the name from here, so they cannot
// drift apart. The caller deletes the string.
char *cacheFileName(int inCacheNumber, int inX, int inY, bool inSquare) {
    return autoSprintf("%s/biome_%d_x%d_y%d%s.tga", groundTileCacheDir, inCacheNumber, inX, inY,
                       inSquare ? "_square" : "");
}

// Rows come first, so a tile is found as [y][x]. The NULLs matter: buildMissingTiles recognises a
// missing tile by them.
SpriteHandle **makeTileRows(int inHigh, int inWide) {
    SpriteHandle **rows = new SpriteHandle *[inHigh];
    for (int y = 0; y < inHigh; y++) {
        rows[y] = new SpriteHandle[inWide];
        for (int x = 0; x < inWide; x++) {
            rows[y][x] = NULL;
        }
    }
    return rows;
}

// Needs the same height and width the rows were made with, which is why a set keeps its tile
// counts.
void freeTileRows(SpriteHandle **inRows, int inHigh, int inWide) {
    for (int y = 0; y < inHigh; y++) {
        for (int x = 0; x < inWide; x++) {
            freeSprite(inRows[y][x]);
        }
        delete [] inRows[y];
    }
    delete [] inRows;
}

void freeSet(GroundSpriteSet *inSet) {
    freeTileRows(inSet->tiles, inSet->numTilesHigh, inSet->numTilesWide);
    freeTileRows(inSet->squareTiles, inSet->numTilesHigh, inSet->numTilesWide);
    freeSprite(inSet->wholeSheet);
    delete inSet;
}

// Loads what the cache holds; true when every tile was there.
bool loadCachedTiles(GroundSpriteSet *inSet, int inCacheNumber) {
    bool allThere = true;
    // Does not stop at the first missing tile, so that whatever is cached gets loaded and only the
    // gaps need building.
    for (int y = 0; y < inSet->numTilesHigh; y++) {
        for (int x = 0; x < inSet->numTilesWide; x++) {
            char *ragged = cacheFileName(inCacheNumber, x, y, false);
            char *square = cacheFileName(inCacheNumber, x, y, true);
            inSet->tiles[y][x] = loadSpriteBase(ragged, false);
            inSet->squareTiles[y][x] = loadSpriteBase(square, false);
            delete [] ragged;
            delete [] square;
            if (inSet->tiles[y][x] == NULL || inSet->squareTiles[y][x] == NULL) {
                allThere = false;
            }
        }
    }
    return allThere;
}

// Makes one missing tile, writes it to the cache and makes it a sprite.
SpriteHandle buildTile(Image *inSheet, int inCacheNumber, int inX, int inY, bool inSquare) {
    char *name = cacheFileName(inCacheNumber, inX, inY, inSquare);
    if (printSteps) {
        printf("Cache file %s does not exist, rebuilding.\n", name);
    }
    // Only the ragged tile depends on the blur radius.
    Image *tile = inSquare ? makeSquareGroundTile(inSheet, inX, inY)
                           : makeRaggedGroundTile(inSheet, inX, inY, blurRadius);
    // A tile that cannot be written is simply made again at the next start.
    writeTGAFile(name, tile);
    SpriteHandle sprite = fillSprite(tile, false);
    delete tile;
    delete [] name;
    return sprite;
}

// Reads the sheet again with all its pixels and makes every missing tile. False when the
// sheet can no longer be read as it was the first time.
bool buildMissingTiles(GroundSpriteSet *inSet, const char *inSheetPath, int inWide, int inHigh,
                       int inCacheNumber) {
    Image *sheet = readTGAFileBase(inSheetPath);
    if (sheet == NULL) {
        return false;
    }
    // The tile counts of the set come from the first read. If the file was replaced in between,
    // those counts might no longer match the sheet, and tiles would be cut from places it does not
    // have.
    if (sheet->getWidth() != inWide || sheet->getHeight() != inHigh ||
        sheet->getNumChannels() != 4) {
        printf("Ground texture %s changed while it was being read\n", inSheetPath);
        delete sheet;
        return false;
    }
    for (int y = 0; y < inSet->numTilesHigh; y++) {
        for (int x = 0; x < inSet->numTilesWide; x++) {
            // The two kinds are tested separately, so a tile that lacks only its square form keeps
            // the ragged one from the cache.
            if (inSet->tiles[y][x] == NULL) {
                inSet->tiles[y][x] = buildTile(sheet, inCacheNumber, x, y, false);
            }
            if (inSet->squareTiles[y][x] == NULL) {
                inSet->squareTiles[y][x] = buildTile(sheet, inCacheNumber, x, y, true);
            }
        }
    }
    delete sheet;
    return true;
}

// The set of the sheet, or NULL when the sheet is missing or unusable.
GroundSpriteSet *loadSet(int inBiome, const char *inFileName, int inCacheNumber) {
    File file(new Path(groundDir), inFileName);
    if (!file.exists()) {
        return NULL;
    }
    char *sheetPath = autoSprintf("%s/%s", groundDir, inFileName);
    RawRGBAImage *raw = readTGAFileRawBase(sheetPath);
    if (raw == NULL) {
        delete [] sheetPath;
        return NULL;
    }
    int wide = (int)raw->mWidth;
    int high = (int)raw->mHeight;
    // A sheet must divide into whole cells, because the divisions below would silently drop a
    // partial row or column. One of 3 cells by 2 gives numTilesWide 3 and numTilesHigh 2.
    if (wide % groundCellSize != 0 || high % groundCellSize != 0) {
        printf("Ground texture %s with w=%d and h=%d does not have dimensions that are even "
               "multiples of the cell width %d",
               inFileName, wide, high, groundCellSize);
        delete raw;
        delete [] sheetPath;
        return NULL;
    }
    if (raw->mNumChannels != 4) {
        printf("Ground texture %s has %d channels instead of 4", inFileName,
               (int)raw->mNumChannels);
        delete raw;
        delete [] sheetPath;
        return NULL;
    }

    GroundSpriteSet *set = new GroundSpriteSet;
    set->biome = inBiome;
    set->numTilesWide = wide / groundCellSize;
    set->numTilesHigh = high / groundCellSize;
    set->tiles = makeTileRows(set->numTilesHigh, set->numTilesWide);
    set->squareTiles = makeTileRows(set->numTilesHigh, set->numTilesWide);
    set->wholeSheet = fillSprite(raw);
    // The raw pixels go before the sheet may be read a second time, so the two copies are not in
    // memory together.
    delete raw;

    // The second call runs only when a tile is missing, so a fully cached biome does without the
    // second read of its sheet.
    if (!loadCachedTiles(set, inCacheNumber) &&
        !buildMissingTiles(set, sheetPath, wide, high, inCacheNumber)) {
        // Without the sheet the gaps cannot be filled, so the tiles that did load are given up too
        // and the biome ends with no set rather than a partial one.
        freeSet(set);
        set = NULL;
    }
    delete [] sheetPath;
    return set;
}

// Turns a number from the work list into a sheet name, a slot and a cache number. -1 cannot be an
// index, so it gets the last slot: with an array of 7 that is 6. A sheet that fails leaves NULL in
// the slot, and loading goes on with the next biome.
void loadBiome(int inBiome) {
    int index, cacheNumber;
    char *fileName;
    if (inBiome == -1) {
        fileName = stringDuplicate("ground_U.tga");
        index = groundSpritesArraySize - 1;
        cacheNumber = kUnknownCacheNumber;
    } else {
        fileName = autoSprintf("ground_%d.tga", inBiome);
        index = inBiome;
        cacheNumber = inBiome;
    }
    groundSprites[index] = loadSet(inBiome, fileName, cacheNumber);
    delete [] fileName;
}

}  // namespace

// Returns how many Step calls are needed, which is at least 1 because the unknown ground is part
// of the list.
int initGroundSpritesStart(bool inPrintSteps) {
    printSteps = inPrintSteps;
    blurRadius = readBlurRadius();

    SimpleVector<int> listed;
    getAllBiomes(&listed);
    allBiomes.deleteAll();
    nextStep = 0;
    int largest = -1;
    for (int i = 0; i < listed.size(); i++) {
        int b = listed.getElementDirect(i);
        // A negative number would index outside groundSprites (and -1 is the unknown ground).
        if (b < 0) {
            continue;
        }
        allBiomes.push_back(b);
        if (b > largest) {
            largest = b;
        }
    }

    // One slot for each number from 0 to the largest, plus one for the unknown ground. Biomes 0, 2
    // and 5 give 7 slots, of which 1, 3 and 4 stay NULL. With no biomes, largest is -1 and the
    // single slot is the unknown ground's.
    groundSpritesArraySize = largest + 2;
    groundSprites = new GroundSpriteSet *[groundSpritesArraySize];
    for (int i = 0; i < groundSpritesArraySize; i++) {
        groundSprites[i] = NULL;
    }

    // The folder has to exist before the first step, since buildTile writes its files there.
    File cacheDir(NULL, groundTileCacheDir);
    if (!cacheDir.exists()) {
        cacheDir.makeDirectory();
    }

    allBiomes.push_back(-1);
    return allBiomes.size();
}

// Returns the share of the work done: with three biomes and the unknown ground, the first call
// gives 0.25 and the fourth 1. Further calls load nothing and keep returning 1. Start leaves at
// least one entry in the list, so the divisor is not zero.
float initGroundSpritesStep() {
    if (nextStep < allBiomes.size()) {
        loadBiome(allBiomes.getElementDirect(nextStep));
        nextStep++;
    }
    return nextStep / (float)allBiomes.size();
}

void initGroundSpritesFinish() {
}

// Returns the globals to their initial state, so Start can run again afterwards and a second call
// finds nothing to free.
void freeGroundSprites() {
    for (int i = 0; i < groundSpritesArraySize; i++) {
        if (groundSprites[i] != NULL) {
            freeSet(groundSprites[i]);
        }
    }
    delete [] groundSprites;
    groundSprites = NULL;
    groundSpritesArraySize = 0;
    allBiomes.deleteAll();
    nextStep = 0;
}
