/*
 * Keeps the game's sprites in memory by id, loads them from the "sprites" folder and answers
 * lookups, hit tests and tag searches on them. A load is initSpriteBankStart, then
 * initSpriteBankStep until it returns 1, then initSpriteBankFinish. The steps first turn text
 * files into records, then build the id map, and after that read images in batches that workers
 * decode and the main thread files into the records. A record owns its tag, hit map and sprite,
 * while the id map and the tag tree only point at records, so adding, replacing or deleting a
 * sprite has to keep both in step.
 */
#include "gameSource/content/spriteBank.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "brassLoom/game/platforms/SDL/asyncFileReads.h"
#include "brassLoom/graphics/Image.h"
#include "brassLoom/graphics/RawRGBAImage.h"
#include "brassLoom/graphics/tgaFiles.h"
#include "brassLoom/io/file/File.h"
#include "brassLoom/system/WorkerPool.h"
#include "brassLoom/util/SimpleVector.h"
#include "brassLoom/util/StringTree.h"
#include "brassLoom/util/random/CustomRandomSource.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/content/binFolderCache.h"
#include "gameSource/content/folderCache.h"

namespace {

// A file read that has been started and the sprite it is for; hasPendingLoad searches these by
// spriteID.
struct SpriteLoadingRecord {
    int spriteID;
    int asyncLoadHandle;
};

// One file of the binary cache on its way to its record: its name and stored bytes read in
// order on the main thread, unpacked and decoded on a worker, and filed in order on the main
// thread, which alone talks to the GL.
struct ImageLoad {
    char *name;
    // 0 when the name is no image to read.
    int id;
    BinFileBytes bytes;
    // A record was waiting for the image when it was read.
    bool decode;
    // Filled in on the worker.
    bool unpacked;
    bool isTGA;
    int numChannels;
    // w, h, maxD, hit map and box, as setSpriteImageGeometry leaves them.
    SpriteRecord geometry;
    PreparedSprite *prepared;
};

// Images handed to a worker together, filed one per step.
struct ImageBatch {
    std::vector<ImageLoad *> loads;
    // Loads below this index are filed and already freed, so freeImageBatch starts here.
    size_t numFiled = 0;
};

const char *const kFolderName = "sprites";
// Alpha has to exceed this: 63 misses, 64 hits.
const int kHitAlphaThreshold = 63;
// Each pass spreads the hits by one pixel, so three let a click land up to 3 pixels beside a thin
// shape.
const int kNumDilations = 3;

// Indexed by id, with NULL for ids that have no record. The records list holds the same pointers
// and is the one walked to free them.
SpriteRecord **idMap = NULL;
int mapSize = 0;
SimpleVector<SpriteRecord *> records;
int maxID = 0;

// One flag per slot of idMap, so it has to be reallocated whenever mapSize changes.
unsigned char *spriteDrawnMap = NULL;
char countingSpriteDraws = false;

// Keys are lower-cased tags, values are pointers to records that the tree does not own.
StringTree *tree = NULL;
char makeNewSpritesSearchable = false;

FolderCache cache;
BinFolderCache binCache;
int currentFile = 0;
int currentBinFile = 0;
int totalFiles = 0;

SpriteHandle blankSprite = NULL;
SimpleVector<SpriteLoadingRecord> loadingSprites;
SimpleVector<int> loadedSprites;
// Owned here; each failure replaces the one before, so only the latest is kept.
char *loadingFailureFileName = NULL;

// Images read ahead of the step that files them, so that the workers always have work.
const int kImagesPerBatch = 16;
const int kBatchesPerWorker = 3;
WorkerPool *imageWorkers = NULL;
OrderedJobs<ImageBatch *> *imageBatches = NULL;
// How many batches may be queued at once.
int imageBatchWindow = 0;
// The batch whose images the steps are filing.
ImageBatch *filingBatch = NULL;
// Runs ahead of currentBinFile: this one counts files read, the other counts files filed.
int nextBinFileToRead = 0;
// Read on the main thread when the images start, for the workers.
SpriteTextureOptions textureOptions;
char spriteBankLoaded = false;

double remapFraction = 0;
char remap = false;
int remapSeed = 100;

StringTree *getTree() {
    if (tree == NULL) {
        tree = new StringTree();
    }
    return tree;
}

void indexTag(SpriteRecord *inRecord) {
    // Keys are lower-cased here and in searchSprites, which makes the search ignore case.
    char *lower = stringToLowerCase(inRecord->tag);
    getTree()->insert(lower, inRecord);
    delete[] lower;
}

// Rebuilds the key from the tag, so the tag has to be the one it was indexed under and the record
// must not be freed yet.
void unindexTag(SpriteRecord *inRecord) {
    if (tree == NULL) {
        return;
    }
    char *lower = stringToLowerCase(inRecord->tag);
    tree->remove(lower, inRecord);
    delete[] lower;
}

char metadataFilter(char *inFileName) {
    return strstr(inFileName, ".txt") != NULL && strcmp(inFileName, "nextSpriteNumber.txt") != 0;
}

// The number at the start of a file name, 0 when there is none; clamped to the int range so
// that a huge number reads as out of range rather than wrapping.
int leadingID(const char *inFileName) {
    // strtol stops at the first character that is no digit, so "120.tga" gives 120 and
    // "readme.txt" gives 0.
    long value = strtol(inFileName, NULL, 10);
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return (int)value;
}

int tokenInt(SimpleVector<char *> *inTokens, int inIndex) {
    return leadingID(inTokens->getElementDirect(inIndex));
}

// Gives NULL for negative ids, ids past the map and gaps alike, so callers need no range check of
// their own.
SpriteRecord *lookUp(int inID) {
    if (inID < 0 || inID >= mapSize) {
        return NULL;
    }
    return idMap[inID];
}

void buildIDMap() {
    // The highest id decides the size: ids 3 and 9 give 10 slots. Without records mapSize is 0,
    // yet the arrays still get one element.
    mapSize = records.size() > 0 ? maxID + 1 : 0;
    idMap = new SpriteRecord *[mapSize > 0 ? mapSize : 1];
    spriteDrawnMap = new unsigned char[mapSize > 0 ? mapSize : 1];
    memset(idMap, 0, sizeof(SpriteRecord *) * (size_t)(mapSize > 0 ? mapSize : 1));
    memset(spriteDrawnMap, 0, (size_t)(mapSize > 0 ? mapSize : 1));
    for (int i = 0; i < records.size(); i++) {
        SpriteRecord *r = records.getElementDirect(i);
        idMap[r->id] = r;
        // Searching has to be enabled before this point for loaded sprites to be found; switching
        // it on later indexes only sprites filed afterwards.
        if (makeNewSpritesSearchable) {
            indexTag(r);
        }
    }
    printf("Loaded %d tagged sprites from sprites folder\n", records.size());
}

// Grows both maps so that inID has a slot.
void ensureMapHolds(int inID) {
    if (inID < mapSize) {
        return;
    }
    int newSize = inID + 1;
    SpriteRecord **newMap = new SpriteRecord *[newSize];
    // Zeroed first, so that the ids between the old end and inID read as having no record.
    memset(newMap, 0, sizeof(SpriteRecord *) * (size_t)newSize);
    if (idMap != NULL && mapSize > 0) {
        memcpy(newMap, idMap, sizeof(SpriteRecord *) * (size_t)mapSize);
    }
    delete[] idMap;
    idMap = newMap;
    delete[] spriteDrawnMap;
    spriteDrawnMap = new unsigned char[newSize];
    memset(spriteDrawnMap, 0, (size_t)newSize);
    mapSize = newSize;
}

void loadMetadataStep() {
    char *name = getFileName(cache, currentFile);
    if (name != NULL && metadataFilter(name)) {
        int id = leadingID(name);
        char *text = getFileContents(cache, currentFile);
        // The largest id sets the size of the id map, so a single stray huge number would
        // otherwise allocate a slot for every id below it.
        if (id < 0 || id > spriteIDLimit) {
            printf("Sprite metadata file %s has an id outside 0 to %d, skipped\n", name,
                   spriteIDLimit);
        } else {
            SpriteRecord *r = makeDefaultSpriteRecord(id);
            // A file that could not be read counts as empty text, so its id still gets a record,
            // with the tag "tag".
            readSpriteMetadata(r, text != NULL ? text : "");
            records.push_back(r);
            if (id > maxID) {
                maxID = id;
            }
        }
        delete[] text;
    }
    delete[] name;
    currentFile++;
    // The image steps find their records through the id map, so it has to exist before the first
    // of them runs.
    if (currentFile == cache.numFiles) {
        buildIDMap();
    }
}

void setLoadFailure(int inID) {
    delete[] loadingFailureFileName;
    loadingFailureFileName = autoSprintf("sprites/%d.tga", inID);
}

// The image's hit map, box and texture from its TGA bytes; nothing for bytes that are no TGA.
// Runs on a worker: touches nothing but the load.
void decodeImage(ImageLoad *inOutLoad, unsigned char *inBytes, int inLength) {
    RawRGBAImage *raw = readTGAFileRawFromBuffer(inBytes, inLength);
    if (raw == NULL) {
        return;
    }
    inOutLoad->isTGA = true;
    inOutLoad->numChannels = (int)raw->mNumChannels;
    // Other channel counts leave prepared NULL; fileImage then reports the image by its
    // numChannels.
    if (raw->mNumChannels == 4) {
        // The hit map is taken before the texture is prepared, which rewrites the bytes.
        setSpriteImageGeometry(&inOutLoad->geometry, raw->mRGBABytes, (int)raw->mWidth,
                               (int)raw->mHeight);
        inOutLoad->prepared =
            prepareSprite(raw->mRGBABytes, raw->mWidth, raw->mHeight, textureOptions);
        // The pixels were handed to prepareSprite, so they are detached before raw is deleted.
        raw->mRGBABytes = NULL;
    }
    delete raw;
}

// Runs on a worker. An image no record waits for is unpacked but not decoded, and bytes that do
// not unpack leave the flag false, which keeps fileImageLoad from using the image.
void unpackImage(ImageLoad *inOutLoad) {
    int length = 0;
    unsigned char *bytes = unpackFileBytes(&inOutLoad->bytes, &length);
    if (bytes == NULL) {
        return;
    }
    inOutLoad->unpacked = true;
    if (inOutLoad->decode) {
        decodeImage(inOutLoad, bytes, length);
    }
    delete[] bytes;
}

// Makes a load for every file, even one that is no image, so that each step files exactly one and
// the progress count stays right.
ImageLoad *readImageLoad(int inFileNumber) {
    // The parentheses zero all fields, so id 0, a NULL prepared and false flags hold until
    // something sets them.
    ImageLoad *l = new ImageLoad();
    l->name = getFileName(binCache, inFileNumber);
    SpriteRecord *defaults = makeDefaultSpriteRecord(0);
    // A plain copy is enough: the default record's sprite, tag and hit map are NULL, so the two
    // share no memory.
    l->geometry = *defaults;
    delete defaults;
    if (l->name != NULL && strstr(l->name, ".tga") != NULL && leadingID(l->name) > 0) {
        l->id = leadingID(l->name);
        l->bytes = readFileBytes(binCache, inFileNumber);
        SpriteRecord *r = lookUp(l->id);
        // Decided here on the main thread, because the worker must not look at the records.
        l->decode = r != NULL && r->sprite == NULL;
    }
    return l;
}

// Several images go to a worker at a time: one hand-over per image costs more in waiting for
// locks and wake-ups on a busy machine than the work saves.
void queueImageBatch() {
    ImageBatch *b = new ImageBatch();
    while ((int)b->loads.size() < kImagesPerBatch && nextBinFileToRead < binCache.numFiles) {
        b->loads.push_back(readImageLoad(nextBinFileToRead));
        nextBinFileToRead++;
    }
    // The lambda touches nothing but its own batch, so batches can run at the same time without
    // locks.
    imageBatches->queue(b, [](ImageBatch **inBatch) {
        for (ImageLoad *l : (*inBatch)->loads) {
            unpackImage(l);
        }
    });
}

void startImageLoads() {
    textureOptions = getSpriteTextureOptions();
    nextBinFileToRead = currentBinFile;
    int numWorkers = WorkerPool::threadsBesideMain();
    imageWorkers = new WorkerPool(numWorkers);
    imageBatches = new OrderedJobs<ImageBatch *>(imageWorkers);
    // With 4 workers this is 12 batches, or up to 192 images read ahead.
    imageBatchWindow = numWorkers * kBatchesPerWorker;
}

// The hit map and the prepared sprite are set to NULL in the load once a record has taken them, so
// they are not freed twice.
void freeImageLoad(ImageLoad *inLoad) {
    delete[] inLoad->name;
    delete[] inLoad->bytes.stored;
    delete[] inLoad->bytes.compressed;
    delete[] inLoad->geometry.hitMap;
    freePreparedSprite(inLoad->prepared);
    delete inLoad;
}

void freeImageBatch(ImageBatch *inBatch) {
    for (size_t i = inBatch->numFiled; i < inBatch->loads.size(); i++) {
        freeImageLoad(inBatch->loads[i]);
    }
    delete inBatch;
}

// Drops the images not filed yet (a bank freed in the middle of its load) and the workers.
void endImageLoads() {
    if (imageBatches == NULL) {
        return;
    }
    // The batch being filed has already left the queue, so it needs freeing on its own.
    if (filingBatch != NULL) {
        freeImageBatch(filingBatch);
        filingBatch = NULL;
    }
    while (imageBatches->size() > 0) {
        freeImageBatch(imageBatches->takeNext());
    }
    // The queue was built on the pool, so it goes first.
    delete imageBatches;
    imageBatches = NULL;
    delete imageWorkers;
    imageWorkers = NULL;
}

// Moves the hit map rather than copying it. The record's id, tag, blend flag and anchor come from
// its metadata and stay as they are.
void takeGeometry(SpriteRecord *inOutRecord, SpriteRecord *inOutGeometry) {
    delete[] inOutRecord->hitMap;
    inOutRecord->hitMap = inOutGeometry->hitMap;
    inOutGeometry->hitMap = NULL;
    inOutRecord->w = inOutGeometry->w;
    inOutRecord->h = inOutGeometry->h;
    inOutRecord->maxD = inOutGeometry->maxD;
    inOutRecord->centerXOffset = inOutGeometry->centerXOffset;
    inOutRecord->centerYOffset = inOutGeometry->centerYOffset;
    inOutRecord->visibleW = inOutGeometry->visibleW;
    inOutRecord->visibleH = inOutGeometry->visibleH;
}

// Gives the record the decoded image: its sprite, hit map and box.
void fileImage(SpriteRecord *inRecord, ImageLoad *inLoad) {
    // The record stays without a sprite, so the first getSprite call for it starts a read of its
    // .tga file.
    if (!inLoad->isTGA) {
        return;
    }
    if (inLoad->numChannels != 4) {
        printf("Sprite loading for id %d not a 4-channel image, failed to load.\n",
               inRecord->id);
        setLoadFailure(inRecord->id);
        return;
    }
    takeGeometry(inRecord, &inLoad->geometry);
    SpriteHandle sprite = fillPreparedSprite(inLoad->prepared);
    inLoad->prepared = NULL;
    // getSpriteHit needs both a sprite and a hit map, so a record is left with neither.
    if (sprite == NULL) {
        delete[] inRecord->hitMap;
        inRecord->hitMap = NULL;
        return;
    }
    inRecord->sprite = sprite;
    doublePair offset = {(double)inRecord->centerAnchorXOffset,
                         (double)inRecord->centerAnchorYOffset};
    setSpriteCenterOffset(sprite, offset);
}

// Takes over the load and frees it whether or not a record could use the image.
void fileImageLoad(ImageLoad *inLoad) {
    bool stored = storeFileBytes(binCache, inLoad->name, &inLoad->bytes);
    SpriteRecord *r = inLoad->id > 0 ? lookUp(inLoad->id) : NULL;
    // A second image of the same id finds the first one's sprite and is dropped.
    if (stored && inLoad->unpacked && r != NULL && r->sprite == NULL) {
        fileImage(r, inLoad);
        r->numStepsUnused = 0;
        if (r->sprite != NULL) {
            loadedSprites.push_back(inLoad->id);
        }
    }
    freeImageLoad(inLoad);
}

void loadImageStep() {
    if (imageBatches == NULL) {
        startImageLoads();
    }
    // Topped up only once half the batches are taken, so that the pool is handed many at once.
    if (imageBatches->size() <= imageBatchWindow / 2) {
        while (imageBatches->size() < imageBatchWindow &&
               nextBinFileToRead < binCache.numFiles) {
            queueImageBatch();
        }
        imageBatches->start();
    }
    // A step gets here only while currentBinFile is below the file count, so some batch is still
    // queued. Batches are queued only when files are left, so none is empty and loads[0] exists.
    if (filingBatch == NULL) {
        filingBatch = imageBatches->takeNext();
    }
    fileImageLoad(filingBatch->loads[filingBatch->numFiled]);
    filingBatch->numFiled++;
    if (filingBatch->numFiled == filingBatch->loads.size()) {
        // Its loads were freed one by one as they were filed, so only the batch itself is left.
        delete filingBatch;
        filingBatch = NULL;
    }
    currentBinFile++;
}

void loadSpriteImage(SpriteRecord *inRecord) {
    // The loading flag keeps a sprite that is asked for again and again from starting more than
    // one read.
    if (inRecord->sprite != NULL || inRecord->loading) {
        return;
    }
    char *path = autoSprintf("sprites/%d.tga", inRecord->id);
    SpriteLoadingRecord l = {inRecord->id, startAsyncFileRead(path)};
    delete[] path;
    loadingSprites.push_back(l);
    inRecord->loading = true;
}

bool qualifiesAsReplacement(SpriteRecord *inRecord, char inMultiplicative) {
    return inRecord != NULL && inRecord->sprite != NULL &&
           inRecord->multiplicativeBlend == inMultiplicative && inRecord->remapTarget;
}

int remapID(int inID, SpriteRecord *inRecord) {
    CustomRandomSource source((unsigned int)inID + (unsigned int)remapSeed);
    // A fraction of 0.25 lets about a quarter of the ids go on to be replaced.
    if (source.getRandomBoundedDouble(0, 1) > remapFraction) {
        return inID;
    }
    char multiplicative = inRecord->multiplicativeBlend;
    // A random starting slot, wrapped into the map: with 10 slots, id 7 and a draw of 6 give 13,
    // which becomes 3.
    int candidate = inID + source.getRandomBoundedInt(0, mapSize);
    while (candidate >= mapSize) {
        candidate -= mapSize;
    }
    // Tries slots upward from the start and round the end, each once. From 3 of 10 that is 3 to 9,
    // then 0 to 2. The first loaded sprite with the same blend mode that may serve as a target
    // wins.
    for (int i = 0; i < mapSize; i++) {
        int t = candidate + i;
        if (t >= mapSize) {
            t -= mapSize;
        }
        if (qualifiesAsReplacement(idMap[t], multiplicative)) {
            return t;
        }
    }
    return inID;
}

bool hasPendingLoad(int inID) {
    for (int i = 0; i < loadingSprites.size(); i++) {
        if (loadingSprites.getElementFast(i)->spriteID == inID) {
            return true;
        }
    }
    return false;
}

// One dilation step from inSrc into outDst: each pixel is set when it was set or one of its
// four neighbours was, where only neighbours off the outermost rows and columns spread.
// Needs a map of at least 3 x 3.
void dilateInto(const char *__restrict inSrc, char *__restrict outDst, int inWidth,
                int inHeight) {
    // The two buffers must not overlap. Writing into the source would let a hit set earlier in the
    // pass spread again, moving it further than one pixel.
    size_t w = (size_t)inWidth;
    size_t h = (size_t)inHeight;
    // The outermost rows take only the interior of the row next to them.
    const size_t edgeRows[2][2] = {{0, 1}, {h - 1, h - 2}};
    for (const size_t *rows : edgeRows) {
        const char *row = inSrc + w * rows[0];
        const char *next = inSrc + w * rows[1];
        char *out = outDst + w * rows[0];
        // Both neighbours of a corner lie on an outermost row or column, so a corner only keeps
        // its own value.
        out[0] = row[0];
        for (size_t x = 1; x + 1 < w; x++) {
            out[x] = row[x] | next[x];
        }
        out[w - 1] = row[w - 1];
    }
    for (size_t y = 1; y + 1 < h; y++) {
        const char *row = inSrc + w * y;
        // A row next to an outermost one takes nothing from it: OR in its own row again.
        const char *above = y >= 2 ? row - w : row;
        const char *below = y + 2 < h ? row + w : row;
        char *out = outDst + w * y;
        // The pixels above and below lie on the same outermost column and do not spread, which
        // leaves the inner neighbour.
        out[0] = row[0] | row[1];
        out[w - 1] = row[w - 1] | row[w - 2];
        // With three columns both side neighbours of the middle pixel are outermost, so only the
        // rows count.
        if (w == 3) {
            out[1] = row[1] | above[1] | below[1];
            continue;
        }
        // Column 1 leaves out column 0, and column w - 2 below leaves out column w - 1. The loop
        // between them needs no edge test.
        out[1] = row[1] | row[2] | above[1] | below[1];
        for (size_t x = 2; x + 2 < w; x++) {
            out[x] = row[x] | row[x - 1] | row[x + 1] | above[x] | below[x];
        }
        out[w - 2] = row[w - 2] | row[w - 3] | above[w - 2] | below[w - 2];
    }
}

void fileRecord(SpriteRecord *inRecord) {
    ensureMapHolds(inRecord->id);
    SpriteRecord *old = idMap[inRecord->id];
    // An id already in use is replaced. The old record leaves the tree and both lists before it is
    // freed, as each would otherwise still refer to it.
    if (old != NULL) {
        unindexTag(old);
        records.deleteElementEqualTo(old);
        loadedSprites.deleteElementEqualTo(old->id);
        freeSpriteRecord(old);
    }
    idMap[inRecord->id] = inRecord;
    records.push_back(inRecord);
    if (inRecord->id > maxID) {
        maxID = inRecord->id;
    }
    if (makeNewSpritesSearchable) {
        indexTag(inRecord);
    }
}

// The hit map and box of an image of the double-channel kind, as the editor hands it over.
void setGeometryFromImage(SpriteRecord *inOutRecord, Image *inImage) {
    int w = inImage->getWidth();
    int h = inImage->getHeight();
    size_t numPixels = (size_t)w * (size_t)h;
    // Only the alpha bytes are filled in, since setSpriteImageGeometry reads no others.
    unsigned char *rgba = new unsigned char[numPixels * 4 + 1];
    bool hasAlpha = inImage->getNumChannels() == 4;
    double *alpha = hasAlpha ? inImage->getChannel(3) : NULL;
    for (size_t i = 0; i < numPixels; i++) {
        // An alpha of at least 0.25 hits; 64 of 255 is the first byte above the loader's
        // threshold of 63.
        rgba[i * 4 + 3] = (unsigned char)(alpha != NULL && alpha[i] >= 0.25 ? 255 : 0);
    }
    setSpriteImageGeometry(inOutRecord, rgba, w, h);
    delete[] rgba;
    // An image without alpha can be hit everywhere, yet its box is that of an image without a
    // single hit: offsets of 0 and negative sizes, such as -64 for a width of 64.
    if (!hasAlpha) {
        memset(inOutRecord->hitMap, 1, numPixels);
        inOutRecord->centerXOffset = 0;
        inOutRecord->centerYOffset = 0;
        inOutRecord->visibleW = -w;
        inOutRecord->visibleH = -h;
    }
}

// The next id from "nextSpriteNumber.txt", 1 when absent, -1 when outside the id range.
int takeNextSpriteID(File *inFolder) {
    File *numberFile = inFolder->getChildFile("nextSpriteNumber.txt");
    int id = 1;
    char *text = numberFile->exists() ? numberFile->readFileContents() : NULL;
    if (text != NULL) {
        id = leadingID(text);
        delete[] text;
    }
    delete numberFile;
    if (id < 1 || id > spriteIDLimit) {
        printf("nextSpriteNumber.txt gives id %d outside 1 to %d, sprite not added\n", id,
               spriteIDLimit);
        return -1;
    }
    return id;
}

void writeNextSpriteID(File *inFolder, int inID) {
    File *numberFile = inFolder->getChildFile("nextSpriteNumber.txt");
    char *text = autoSprintf("%d", inID);
    numberFile->writeToFile(text);
    delete[] text;
    delete numberFile;
}

// Both caches hold copies of the folder's files, so they have to go whenever a sprite file is
// added or removed; the next load then works from the files themselves.
void removeFolderCaches(File *inFolder) {
    File *textCache = inFolder->getChildFile("cache.fcz");
    textCache->remove();
    delete textCache;
    clearAllBinCacheFiles(inFolder);
}

void removeSpriteFiles(File *inFolder, int inID) {
    char *names[2] = {autoSprintf("%d.tga", inID), autoSprintf("%d.txt", inID)};
    for (int i = 0; i < 2; i++) {
        File *f = inFolder->getChildFile(names[i]);
        f->remove();
        delete f;
        delete[] names[i];
    }
}

}  // namespace


// The tag is NULL until readSpriteMetadata sets it. The caller owns the record.
SpriteRecord *makeDefaultSpriteRecord(int inID) {
    SpriteRecord *r = new SpriteRecord;
    r->id = inID;
    r->sprite = NULL;
    r->tag = NULL;
    r->multiplicativeBlend = false;
    r->noFlip = false;
    r->maxD = 2;
    r->w = 2;
    r->h = 2;
    r->centerXOffset = 0;
    r->centerYOffset = 0;
    r->visibleW = 2;
    r->visibleH = 2;
    r->centerAnchorXOffset = 0;
    r->centerAnchorYOffset = 0;
    r->hitMap = NULL;
    r->loading = false;
    r->numStepsUnused = 0;
    r->remappable = true;
    r->remapTarget = true;
    return r;
}

// Frees the sprite along with the record, so no handle taken from it may be used afterwards. NULL
// is ignored.
void freeSpriteRecord(SpriteRecord *inRecord) {
    if (inRecord == NULL) {
        return;
    }
    if (inRecord->sprite != NULL) {
        freeSprite(inRecord->sprite);
    }
    delete[] inRecord->tag;
    delete[] inRecord->hitMap;
    delete inRecord;
}

// Reads the tokens by position: tag, blend flag, anchor x, anchor y. "Hat 1 4 -3" gives tag "Hat",
// multiplicative blending and the anchor 4, -3. The anchor is taken only when both numbers are
// there, and text of fewer than two tokens sets nothing.
void readSpriteMetadata(SpriteRecord *inOutRecord, const char *inText) {
    SimpleVector<char *> *tokens = tokenizeString(inText);
    int numTokens = tokens->size();
    if (numTokens >= 2) {
        delete[] inOutRecord->tag;
        inOutRecord->tag = stringDuplicate(tokens->getElementDirect(0));
        inOutRecord->multiplicativeBlend = (tokenInt(tokens, 1) == 1);
        if (numTokens >= 4) {
            inOutRecord->centerAnchorXOffset = tokenInt(tokens, 2);
            inOutRecord->centerAnchorYOffset = tokenInt(tokens, 3);
        }
        const char *tag = inOutRecord->tag;
        // A tag with an underscore is neither replaced nor used as a replacement. The prefixes
        // below only rule out the second, so those sprites can still be replaced.
        if (strchr(tag, '_') != NULL) {
            inOutRecord->remappable = false;
            inOutRecord->remapTarget = false;
        } else if (strncmp(tag, "Category", 8) == 0 || strncmp(tag, "BodyWhite", 9) == 0 ||
                   strncmp(tag, "HeadWhite", 9) == 0) {
            inOutRecord->remapTarget = false;
        }
        if (strstr(tag, "NoFlip") != NULL) {
            inOutRecord->noFlip = true;
        }
    }
    tokens->deallocateStringElements();
    delete tokens;
    // A record always leaves here with a tag, which indexTag and unindexTag rely on.
    if (inOutRecord->tag == NULL) {
        inOutRecord->tag = stringDuplicate("tag");
        inOutRecord->multiplicativeBlend = false;
        inOutRecord->noFlip = false;
    }
}

void setSpriteImageGeometry(SpriteRecord *inOutRecord, const unsigned char *inRGBA,
                            int inWidth, int inHeight) {
    size_t numPixels = (size_t)inWidth * (size_t)inHeight;
    delete[] inOutRecord->hitMap;
    char *hitMap = new char[numPixels > 0 ? numPixels : 1];
    inOutRecord->w = inWidth;
    inOutRecord->h = inHeight;
    inOutRecord->maxD = inWidth > inHeight ? inWidth : inHeight;

    // Start values that any hit narrows. If no pixel hits they stay as they are, which gives
    // offsets of 0 and sizes of minus the width and height.
    int minX = inWidth, maxX = 0, minY = inHeight, maxY = 0;
    for (int y = 0; y < inHeight; y++) {
        const unsigned char *pixels = inRGBA + (size_t)y * (size_t)inWidth * 4;
        char *hits = hitMap + (size_t)y * (size_t)inWidth;
        for (int x = 0; x < inWidth; x++) {
            // Stores exactly 0 or 1, which the memchr and memrchr searches for the row's first and
            // last hit depend on.
            hits[x] = pixels[(size_t)x * 4 + 3] > kHitAlphaThreshold;
        }
        const char *first = (const char *)memchr(hits, 1, (size_t)inWidth);
        if (first != NULL) {
            int rowMinX = (int)(first - hits);
            int rowMaxX = (int)((const char *)memrchr(hits, 1, (size_t)inWidth) - hits);
            minX = rowMinX < minX ? rowMinX : minX;
            maxX = rowMaxX > maxX ? rowMaxX : maxX;
            minY = y < minY ? y : minY;
            // Rows are visited from the top, so the latest row with a hit is the lowest.
            maxY = y;
        }
    }
    // Smaller images keep their undilated map, as dilateInto needs three rows and columns.
    if (inWidth >= 3 && inHeight >= 3) {
        // The passes alternate between the map and a second buffer, which ends as the map.
        char *other = new char[numPixels];
        // A lone hit in the middle of a large map grows into a diamond reaching 3 pixels each way,
        // 25 pixels in all. The box was measured before this, so it does not grow.
        for (int pass = 0; pass < kNumDilations; pass++) {
            dilateInto(hitMap, other, inWidth, inHeight);
            char *done = other;
            other = hitMap;
            hitMap = done;
        }
        delete[] other;
    }
    inOutRecord->hitMap = hitMap;
    // The middle of the box relative to the middle of the image. Hits in columns 2 to 5 of a 10
    // wide image give 7 / 2 - 5 = -2, and a visibleW of 3.
    inOutRecord->centerXOffset = (minX + maxX) / 2 - inWidth / 2;
    inOutRecord->centerYOffset = (minY + maxY) / 2 - inHeight / 2;
    inOutRecord->visibleW = maxX - minX;
    inOutRecord->visibleH = maxY - minY;
}


int initSpriteBankStart(char *outRebuildingCache) {
    maxID = 0;
    currentFile = 0;
    currentBinFile = 0;

    char rebuildingBin = false;
    // Opened before the text cache, which is told whether the image cache is being rebuilt.
    binCache = initBinFolderCache(kFolderName, ".tga", &rebuildingBin);
    char rebuildingText = false;
    cache = initFolderCache(kFolderName, &rebuildingText, metadataFilter, rebuildingBin);
    *outRebuildingCache = rebuildingBin || rebuildingText;

    unsigned char blankPixel[4] = {0, 0, 0, 0};
    // One transparent pixel, returned by getSprite while the real image is not there yet.
    blankSprite = fillSprite(blankPixel, 1, 1);

    totalFiles = cache.numFiles + binCache.numFiles;
    // The last metadata step normally builds the map; with no text files there is no such step, so
    // it is built here.
    if (cache.numFiles == 0) {
        buildIDMap();
    }
    return totalFiles;
}

float initSpriteBankStep() {
    // Also covers an empty folder, so the division below never has a total of 0.
    if (currentFile >= cache.numFiles && currentBinFile >= binCache.numFiles) {
        return 1.0f;
    }
    if (currentFile < cache.numFiles) {
        loadMetadataStep();
    } else {
        loadImageStep();
    }
    // With 10 text files and 30 images, 20 steps give 0.5, and the step that files the last image
    // gives 1.
    return (float)(currentFile + currentBinFile) / (float)totalFiles;
}

void initSpriteBankFinish() {
    endImageLoads();
    freeFolderCache(cache);
    freeBinFolderCache(binCache);
    // Emptied caches have no files, so a further call of initSpriteBankStep just returns 1.
    FolderCache noCache = {NULL, 0, NULL, NULL, NULL};
    BinFolderCache noBinCache = {NULL, 0, NULL, false};
    cache = noCache;
    binCache = noBinCache;
    spriteBankLoaded = true;
}

char isSpriteBankLoaded() {
    return spriteBankLoaded;
}

// May also be called in the middle of a load. With mapSize back at 0 lookups give NULL, while the
// remap settings and the search switch keep their values.
void freeSpriteBank() {
    endImageLoads();
    delete[] loadingFailureFileName;
    loadingFailureFileName = NULL;
    for (int i = 0; i < records.size(); i++) {
        freeSpriteRecord(records.getElementDirect(i));
    }
    records.deleteAll();
    delete[] idMap;
    idMap = NULL;
    mapSize = 0;
    maxID = 0;
    if (blankSprite != NULL) {
        freeSprite(blankSprite);
        blankSprite = NULL;
    }
    delete[] spriteDrawnMap;
    spriteDrawnMap = NULL;
    delete tree;
    tree = NULL;
    loadedSprites.deleteAll();
    loadingSprites.deleteAll();
    countingSpriteDraws = false;
    spriteBankLoaded = false;
}

char *getSpriteBankLoadFailure() {
    // The string stays the bank's: the next failure or freeSpriteBank deletes it.
    return loadingFailureFileName;
}

void stepSpriteBank() {
}

SpriteRecord *getSpriteRecord(int inID) {
    // The pointer is the bank's own record and is good only until that sprite is deleted or
    // replaced, or the bank is freed.
    return lookUp(inID);
}

char *getSpriteTag(int inID) {
    SpriteRecord *r = lookUp(inID);
    return r != NULL ? r->tag : NULL;
}

char getUsesMultiplicativeBlending(int inID) {
    SpriteRecord *r = lookUp(inID);
    return r != NULL && r->multiplicativeBlend;
}

char getNoFlip(int inID) {
    SpriteRecord *r = lookUp(inID);
    return r != NULL && r->noFlip;
}

int getMaxSpriteID() {
    // Deleting a sprite does not lower this, so it is an upper bound and its id may have no
    // record.
    return maxID;
}

// Offsets count from the middle of the image, with y growing upward while rows grow downward. On a
// 64 x 32 sprite the offset (10, 5) is column 42, row 11. The map is the dilated one, so points
// just outside the shape hit too.
char getSpriteHit(int inID, int inXOffset, int inYOffset) {
    SpriteRecord *r = lookUp(inID);
    if (r == NULL || r->sprite == NULL || r->hitMap == NULL) {
        return false;
    }
    long column = (long)inXOffset + r->w / 2;
    long row = (long)(r->h / 2) - inYOffset;
    if (column < 0 || column >= r->w || row < 0 || row >= r->h) {
        return false;
    }
    return r->hitMap[row * r->w + column];
}

void countLoadedSprites(int *outLoaded, int *outTotal) {
    int loaded = 0;
    int total = 0;
    for (int i = 0; i < mapSize; i++) {
        if (idMap[i] != NULL) {
            total++;
            if (idMap[i]->sprite != NULL) {
                loaded++;
            }
        }
    }
    *outLoaded = loaded;
    *outTotal = total;
}

char realSpriteBank() {
    return true;
}

// NULL only for an id without a record. If the image is not loaded, a read is started and the
// blank sprite returned, so callers can draw at once and simply ask again later.
SpriteHandle getSprite(int inID) {
    SpriteRecord *r = lookUp(inID);
    if (r == NULL) {
        return NULL;
    }
    // Comes before the check for a loaded image, so a replaced sprite does not start its own load,
    // and the draw is counted under the id of the replacement.
    if (remap && r->remappable) {
        int newID = remapID(inID, r);
        r = idMap[newID];
    }
    if (r->sprite != NULL) {
        if (countingSpriteDraws) {
            spriteDrawnMap[r->id] = 1;
        }
        r->numStepsUnused = 0;
        return r->sprite;
    }
    loadSpriteImage(r);
    return blankSprite;
}

// Resets the unused counter and asks for the image without drawing it. True means the image is
// loaded now; remapping plays no part here.
char markSpriteLive(int inID) {
    SpriteRecord *r = lookUp(inID);
    if (r == NULL) {
        return false;
    }
    r->numStepsUnused = 0;
    if (r->sprite != NULL) {
        return true;
    }
    if (!r->loading) {
        loadSpriteImage(r);
    }
    return false;
}

void setRemapSeed(int inSeed) {
    remapSeed = inSeed;
}

void setRemapFraction(double inFraction) {
    remapFraction = inFraction;
    // A fraction of 0 or less switches remapping off, which spares getSprite the random draw.
    remap = (inFraction > 0);
}

// Clears the marks of an earlier count; from here getSprite marks each loaded sprite it hands out,
// once however often it is drawn.
void startCountingUniqueSpriteDraws() {
    if (spriteDrawnMap != NULL && mapSize > 0) {
        memset(spriteDrawnMap, 0, (size_t)mapSize);
    }
    countingSpriteDraws = true;
}

int endCountingUniqueSpriteDraws() {
    int count = 0;
    for (int i = 0; i < mapSize; i++) {
        if (spriteDrawnMap[i]) {
            count++;
        }
    }
    countingSpriteDraws = false;
    return count;
}

void enableSpriteSearch(char inEnable) {
    makeNewSpritesSearchable = inEnable;
}

// The caller owns the returned array and deletes it with delete[], but not the records in it.
// Search text goes through the tag tree; an empty search lists sprites from the highest id down.
SpriteRecord **searchSprites(const char *inSearch, int inNumToSkip, int inNumToGet,
                             int *outNumResults, int *outNumRemaining) {
    if (inNumToSkip < 0) {
        inNumToSkip = 0;
    }
    if (inNumToGet < 0) {
        inNumToGet = 0;
    }
    if (inSearch[0] != '\0') {
        char *lower = stringToLowerCase(inSearch);
        // With 25 matches, 20 to skip and 10 wanted, 5 are available, so 5 are returned and 0
        // remain.
        int available = getTree()->countMatches(lower) - inNumToSkip;
        if (available < 0) {
            available = 0;
        }
        if (inNumToGet > available) {
            inNumToGet = available;
        }
        *outNumRemaining = available - inNumToGet;
        SpriteRecord **results = new SpriteRecord *[inNumToGet > 0 ? inNumToGet : 1];
        *outNumResults =
            getTree()->getMatches(lower, inNumToSkip, inNumToGet, (void **)results);
        delete[] lower;
        return results;
    }

    SpriteRecord **results = new SpriteRecord *[inNumToGet > 0 ? inNumToGet : 1];
    int numSkipped = 0;
    int numGot = 0;
    int id = mapSize - 1;
    // Stops at id 1, so a record with id 0 is not listed.
    for (; id >= 1 && numGot < inNumToGet; id--) {
        if (idMap[id] == NULL) {
            continue;
        }
        if (numSkipped < inNumToSkip) {
            numSkipped++;
        } else {
            results[numGot++] = idMap[id];
        }
    }
    // An empty map starts the loop at -1, which must not come out as a negative count.
    if (id < 0) {
        id = 0;
    }
    // Above 99 the number of ids left stands in for the count, which spares a scan of the map and
    // is too high where there are gaps. From 99 down the records are really counted.
    int remaining = id;
    if (id <= 99) {
        remaining = 0;
        for (int i = id; i >= 1; i--) {
            if (idMap[i] != NULL) {
                remaining++;
            }
        }
    }
    *outNumResults = numGot;
    *outNumRemaining = remaining;
    return results;
}

// Writes the sprite's files and files a record for it, giving the new id or -1. Once it succeeds
// the record owns inSprite and will free it; on -1 the handle is still the caller's. inSourceImage
// is only read.
int addSprite(const char *inTag, SpriteHandle inSprite, Image *inSourceImage,
              char inMultiplicativeBlending, int inCenterAnchorXOffset,
              int inCenterAnchorYOffset) {
    File folder(NULL, kFolderName);
    if (!folder.exists()) {
        folder.makeDirectory();
    }
    if (!folder.isDirectory()) {
        return -1;
    }
    int id = takeNextSpriteID(&folder);
    if (id < 0) {
        return -1;
    }
    removeFolderCaches(&folder);

    char *imagePath = autoSprintf("sprites/%d.tga", id);
    bool written = writeTGAFile(imagePath, inSourceImage);
    delete[] imagePath;
    if (!written) {
        return -1;
    }
    // The tag has to be a single token, because readSpriteMetadata finds the other fields by
    // position.
    char *metadata = autoSprintf("%s %d %d %d", inTag, inMultiplicativeBlending ? 1 : 0,
                                 inCenterAnchorXOffset, inCenterAnchorYOffset);
    char *metadataName = autoSprintf("%d.txt", id);
    File *metadataFile = folder.getChildFile(metadataName);
    metadataFile->writeToFile(metadata);
    delete metadataFile;
    delete[] metadataName;
    writeNextSpriteID(&folder, id + 1);

    SpriteRecord *r = makeDefaultSpriteRecord(id);
    // Parsed back from the text just written, so the record has the same flags and anchor as after
    // the next load.
    readSpriteMetadata(r, metadata);
    delete[] metadata;
    setGeometryFromImage(r, inSourceImage);
    r->sprite = inSprite;
    if (inSprite != NULL) {
        doublePair offset = {(double)r->centerAnchorXOffset, (double)r->centerAnchorYOffset};
        setSpriteCenterOffset(inSprite, offset);
    }
    fileRecord(r);
    // Has to follow fileRecord, which removes this id from the list when it replaces an older
    // record.
    loadedSprites.push_back(id);
    return id;
}

void deleteSpriteFromBank(int inID) {
    // A sprite with a read under way keeps its files and its record; nothing is deleted and the
    // caller is not told.
    if (hasPendingLoad(inID)) {
        return;
    }
    File folder(NULL, kFolderName);
    // The files go even when no record has this id.
    if (folder.exists() && folder.isDirectory()) {
        removeFolderCaches(&folder);
        loadedSprites.deleteElementEqualTo(inID);
        removeSpriteFiles(&folder, inID);
    }
    SpriteRecord *r = lookUp(inID);
    if (r == NULL) {
        return;
    }
    loadedSprites.deleteElementEqualTo(inID);
    unindexTag(r);
    records.deleteElementEqualTo(r);
    // The slot is cleared so that lookUp no longer finds the record freed below. The map keeps its
    // size.
    idMap[inID] = NULL;
    freeSpriteRecord(r);
}
