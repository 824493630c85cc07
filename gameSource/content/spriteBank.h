#ifndef TANDREL_GAMESOURCE_SPRITEBANK_H
#define TANDREL_GAMESOURCE_SPRITEBANK_H

#include "brassLoom/game/gameGraphics.h"

class Image;
struct FloatRGB;

// The sprite bank: every sprite of the "sprites" folder with its metadata ("%d.txt": tag,
// blend flag, anchor x and y), its image ("%d.tga", 32-bit RGBA) uploaded as a sprite, a
// per-pixel hit map and the box of its visible pixels. Loaded in steps through the folder
// caches; afterwards sprites and records are handed out by id. Main thread only.

// Sprite ids run from 0 to this limit; a metadata file named with an id outside that range is
// skipped with a printed line, so the id map never grows beyond limit + 1 slots.
const int spriteIDLimit = 999999;

// One sprite, owned by the bank for the whole run.
typedef struct SpriteRecord {
    int id;
    // NULL while the image is not loaded or failed to load.
    SpriteHandle sprite;
    // First word of the metadata file; "tag" when the file gives none. Owned by the bank.
    char *tag;
    char multiplicativeBlend;
    // The tag holds "NoFlip": the sprite keeps its orientation when its object is mirrored.
    char noFlip;
    // Larger of w and h; w, h are the image size. 2 until the image is loaded.
    int maxD;
    int w, h;
    // Centre of the visible box relative to the image centre, x right, y down.
    int centerXOffset, centerYOffset;
    // maxX - minX and maxY - minY of the visible box (one visible column gives 0).
    int visibleW, visibleH;
    // Anchor offsets from the metadata file; the sprite's centre offset.
    int centerAnchorXOffset, centerAnchorYOffset;
    // w x h bytes, rows from the top: 1 where a point hits the sprite. NULL until loaded.
    char *hitMap;
    // A lazy load of the image was requested.
    char loading;
    int numStepsUnused;
    // The remap effect may replace this sprite / may pick it as a replacement.
    char remappable;
    char remapTarget;
} SpriteRecord;


// Loading, driven by the loading page: Start once, Step until it returns 1, then Finish.

// Opens the caches and returns the number of steps. *outRebuildingCache is set when either
// cache is being rebuilt.
int initSpriteBankStart(char *outRebuildingCache);
// Handles one file; returns progress from 0 to 1.
float initSpriteBankStep();
// Closes the caches (writing a rebuilt text cache) and marks the bank loaded.
void initSpriteBankFinish();
char isSpriteBankLoaded();
// Frees every record with its sprite, tag and hit map, and the bank's maps.
void freeSpriteBank();
// "sprites/%d.tga" of the last image that failed to load, or NULL; owned by the bank.
char *getSpriteBankLoadFailure();
// Called every frame; every image arrives during the stepped load, so it has nothing to do.
void stepSpriteBank();


// Queries. An id without record (or outside the map) gives NULL, false or 0.

SpriteRecord *getSpriteRecord(int inID);
// Owned by the bank.
char *getSpriteTag(int inID);
char getUsesMultiplicativeBlending(int inID);
char getNoFlip(int inID);
// The largest id read.
int getMaxSpriteID();
// Whether a point, relative to the image centre with y upward, hits the sprite.
char getSpriteHit(int inID, int inXOffset, int inYOffset);
void countLoadedSprites(int *outLoaded, int *outTotal);
char realSpriteBank();


// Use and effects.

// The sprite to draw for the id after the remap effect; a transparent 1 x 1 sprite while the
// image is not loaded (a background read of it is then queued once); NULL without a record.
SpriteHandle getSprite(int inID);
// Marks the sprite in use; true when its image is loaded.
char markSpriteLive(int inID);
// The remap effect swaps a seeded random share of sprites for others of the same blending; a
// fraction above 0 switches it on. The seed is 100 until set.
void setRemapSeed(int inSeed);
void setRemapFraction(double inFraction);
// Counts the distinct sprites getSprite hands out between the two calls.
void startCountingUniqueSpriteDraws();
int endCountingUniqueSpriteDraws();
// Tags are indexed for search only while this is on; call it before the load.
void enableSpriteSearch(char inEnable);
// Records whose tag contains inSearch (any case), skipping inNumToSkip and taking at most
// inNumToGet. With an empty search, records by falling id. Returns a new array of
// *outNumResults pointers (the caller frees the array, not the records);
// *outNumRemaining tells how many more there are.
SpriteRecord **searchSprites(const char *inSearch, int inNumToSkip, int inNumToGet,
                             int *outNumResults, int *outNumRemaining);


// Editor-side operations; they write to the "sprites" folder.

// Adds a sprite under the next id of "nextSpriteNumber.txt" (1 when absent): writes the image
// and the metadata files, removes the folder's caches and files a record, which takes over
// inSprite. inSourceImage stays the caller's. Returns the id, or -1 when the folder is not a
// directory, the image cannot be written or the next id is outside 1 to spriteIDLimit.
int addSprite(const char *inTag, SpriteHandle inSprite, Image *inSourceImage,
              char inMultiplicativeBlending, int inCenterAnchorXOffset = 0,
              int inCenterAnchorYOffset = 0);
// Composites the sprites (ids, positions with y upward, rotations in turns rounded to quarter
// turns, mirror flags and tints, drawn in array order) into one picture centred on the origin
// of the positions, trims it to its visible pixels, pads it to powers of two and adds it with
// addSprite, anchored where the origin was. Parts without an image file are left out. Returns
// the new id, or -1 when nothing is visible or addSprite fails.
int bakeSprite(const char *inTag, int inNumSprites, int *inSpriteIDs, doublePair *inSpritePos,
               double *inSpriteRot, char *inSpriteHFlips, FloatRGB *inSpriteColors);
// Deletes the sprite's files and caches and frees its record; nothing happens while a
// background read of its image is pending.
void deleteSpriteFromBank(int inID);


// The pieces of loading that read outside bytes, without GL.

// A record with the defaults for the id (no image, tag NULL, remap flags set, sizes 2).
SpriteRecord *makeDefaultSpriteRecord(int inID);
// Frees the record with its tag, hit map and sprite.
void freeSpriteRecord(SpriteRecord *inRecord);
// Applies a metadata file's text (tag, blend flag, anchors and the tag rules) to the record;
// with fewer than two tokens the defaults stay. Ends with tag "tag" when none was set.
void readSpriteMetadata(SpriteRecord *inOutRecord, const char *inText);
// Sets size, hit map (alpha above 63, dilated three times) and visible box from inWidth x
// inHeight RGBA bytes, rows top first.
void setSpriteImageGeometry(SpriteRecord *inOutRecord, const unsigned char *inRGBA,
                            int inWidth, int inHeight);

#endif
