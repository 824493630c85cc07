#ifndef GAMESOURCE_GROUNDSPRITES_H
#define GAMESOURCE_GROUNDSPRITES_H

#include "brassLoom/game/gameGraphics.h"

// The ground-tile bank: for every biome with a sheet "ground/ground_<biome>.tga" (and the
// unknown ground's "ground/ground_U.tga"), the sheet as one sprite and two sprites per cell of
// 128 x 128 pixels: the plain square cell, and a 256 x 256 tile of the cell with a margin of
// the neighbouring texture and a ragged, soft left and top edge, so that biomes overlap with
// blended borders. The ragged and square tiles are kept as TGA files in "groundTileCache" and
// read back on later starts; a changed sheet needs its cache files deleted.
//
// Loads in steps like the other banks; the sets live until freeGroundSprites. Main thread only,
// with a GL context (the tiles are sprites).

// The tiles of one sheet. Rows are indexed by cell y, columns by cell x.
typedef struct GroundSpriteSet {
    // The biome number, or -1 for the unknown ground.
    int biome;
    int numTilesHigh, numTilesWide;
    SpriteHandle **tiles;        // the 256-pixel ragged tiles
    SpriteHandle **squareTiles;  // the 128-pixel square tiles
    SpriteHandle wholeSheet;
} GroundSpriteSet;

// Indexed by biome number; the last entry holds the unknown ground. NULL where a biome has no
// usable sheet. Owned by the bank.
extern GroundSpriteSet **groundSprites;
// The largest biome number + 2.
extern int groundSpritesArraySize;

// Reads the setting "groundTileEdgeBlurRadius" (default 12, clamped to 0..62 with a printed
// warning), lists the biomes, makes groundSprites with every entry NULL, creates the
// "groundTileCache" folder when it is missing, and returns the number of steps: one per biome
// and one for the unknown ground. With inPrintSteps every tile rebuilt is announced.
int initGroundSpritesStart(bool inPrintSteps);

// Loads the next biome's sheet and tiles, building and caching the tiles that are not in the
// cache. A missing, unreadable, wrongly sized or non-RGBA sheet leaves its biome without a set
// (the last two print why). Returns the progress, 0 to 1.
float initGroundSpritesStep();

// Nothing is left to link.
void initGroundSpritesFinish();

// Frees every set with its sprites, and groundSprites.
void freeGroundSprites();

#endif
