/*
 * Holds the animations of objects in memory, from loading their text files to writing edited ones
 * back. Loading parses one file per step into a flat list; the finish step sizes the maps by the
 * largest object id and moves the records into them. After that a record sits either in the slot
 * table (kinds up to doing) or in its object's list of extras, and the map owns it. Extras are
 * found through index variables set beforehand, so a lookup depends on the last setter call.
 * Adding an animation copies the new record, removes the old one, files the copy, writes it if
 * allowed and then checks the old sounds.
 */
#include "gameSource/content/animationBank.h"

#include <stdio.h>
#include <string.h>

#include "brassLoom/io/file/File.h"
#include "gameSource/content/folderCache.h"
#include "gameSource/content/soundBank.h"

namespace {

const int numPerObjectTypes = endAnimType;

const char *animTypeNames[] = {"ground", "held",        "moving", "ground2", "eating",
                               "doing",  "endAnimType", "extra",  "extraB"};

// Parsed records waiting between the load steps and initAnimationBankFinish, which empties the
// list again.
SimpleVector<AnimationRecord *> records;
// numPerObjectTypes entries per object id.
AnimationRecord **idMap = NULL;
// One list per object id, in the order the extras were filed; lookups compare each record's own
// extraIndex, not its place in the list.
SimpleVector<AnimationRecord *> *idExtraMap = NULL;
int mapSize = 0;
int maxID = 0;
int currentFile = 0;

const FolderCache emptyCache = FolderCache();
FolderCache cache = emptyCache;

// Select the extra that getAnimation finds: extraIndex for extra, extraIndexB for extraB.
// addAnimation also stamps extraIndex on an extra it stores.
int extraIndex = 0;
int extraIndexB = 0;
float *animLayerFades = NULL;
int animLayerCutoff = -1;


char isAnimationFile(char *inFileName) {
    return strstr(inFileName, ".txt") != NULL;
}

// The upper bound matters because the maps have a row for every id up to the largest one: a single
// huge id would size them all.
bool isAllowedObjectID(int inID) {
    return inID >= 0 && inID <= maxAllowedAnimObjectID;
}

// Rows of numPerObjectTypes slots, one row per object: with 6 slots, object 3 and type 2 give
// entry 3 * 6 + 2 = 20. Nothing is checked here, so callers make sure that the id is below mapSize
// and the type below endAnimType.
AnimationRecord **typeEntry(int inID, int inType) {
    return &idMap[inID * numPerObjectTypes + inType];
}

// Never shrinks: records filed before (by addAnimation) stay in place.
void growMaps(int inNewSize) {
    if (inNewSize <= mapSize) {
        return;
    }
    AnimationRecord **newMap = new AnimationRecord *[inNewSize * numPerObjectTypes];
    SimpleVector<AnimationRecord *> *newExtras = new SimpleVector<AnimationRecord *>[inNewSize];
    // The row width is fixed, so old slots keep their position: with 6 slots per row, growing from
    // 10 to 20 ids copies entries 0 to 59 and sets 60 to 119 to NULL.
    for (int i = 0; i < inNewSize * numPerObjectTypes; i++) {
        newMap[i] = i < mapSize * numPerObjectTypes ? idMap[i] : NULL;
    }
    for (int i = 0; i < mapSize; i++) {
        newExtras[i].push_back_other(&idExtraMap[i]);
    }
    // Only the containers are freed; the records they pointed to now belong to the new maps.
    delete [] idMap;
    delete [] idExtraMap;
    idMap = newMap;
    idExtraMap = newExtras;
    mapSize = inNewSize;
}

// Files a record the bank owns; false when it has no place (the caller frees it).
bool fileRecord(AnimationRecord *inRecord) {
    int id = inRecord->objectID;
    if (id < 0 || id >= mapSize || inRecord->type < 0) {
        return false;
    }
    // An extra is appended without a search for one of the same index, which is why addAnimation
    // removes the old one first.
    if (inRecord->type > doing) {
        idExtraMap[id].push_back(inRecord);
        return true;
    }
    AnimationRecord **entry = typeEntry(id, inRecord->type);
    // When two records claim one slot, such as two files with the same id and type, the one filed
    // last stays.
    if (*entry != NULL) {
        deleteRecordMemory(*entry);
    }
    *entry = inRecord;
    return true;
}

void collectSoundIDs(AnimationRecord *inRecord, SimpleVector<int> *inOutIDs) {
    for (int i = 0; i < inRecord->numSounds; i++) {
        SoundUsage u = inRecord->soundAnim[i].sound;
        for (int j = 0; j < u.numSubSounds; j++) {
            inOutIDs->push_back(u.ids[j]);
        }
    }
}

bool usesSound(AnimationRecord *inRecord, int inSoundID) {
    for (int i = 0; i < inRecord->numSounds; i++) {
        if (doesUseSound(inRecord->soundAnim[i].sound, inSoundID)) {
            return true;
        }
    }
    return false;
}

// Creates the folder when it is missing. NULL means that something other than a directory stands
// in its place; otherwise the caller deletes the File.
File *animationsFolder() {
    File *folder = new File(NULL, "animations");
    if (!folder->exists()) {
        folder->makeDirectory();
    }
    if (!folder->isDirectory()) {
        delete folder;
        return NULL;
    }
    return folder;
}

// The File of an animation, or NULL when the folder cannot be a directory.
File *getFile(int inID, AnimType inType, int inExtraIndex) {
    File *folder = animationsFolder();
    if (folder == NULL) {
        return NULL;
    }
    char *name = animationFileName(inID, inType, inExtraIndex);
    File *file = folder->getChildFile(name);
    delete [] name;
    delete folder;
    return file;
}

void deleteFolderCacheFile() {
    File *folder = animationsFolder();
    if (folder == NULL) {
        return;
    }
    File *cacheFile = folder->getChildFile("cache.fcz");
    if (cacheFile->exists()) {
        cacheFile->remove();
    }
    delete cacheFile;
    delete folder;
}

// Takes an animation out of the maps; with inDeleteFile also its file and the folder cache.
void removeAnimation(int inObjectID, AnimType inType, bool inDeleteFile) {
    // For the extra kinds this finds the record with the current index. If the bank holds no such
    // animation, its file is left alone too.
    AnimationRecord *r = getAnimation(inObjectID, inType);
    if (r == NULL) {
        return;
    }
    // The pointer must leave the map before the record is freed, or fileRecord or
    // freeAnimationBank would free it a second time.
    if (inType > doing) {
        idExtraMap[inObjectID].deleteElementEqualTo(r);
    }
    else {
        *typeEntry(inObjectID, inType) = NULL;
    }
    // Read before the record is freed, because the file name below is built from it.
    int removedExtraIndex = r->extraIndex;
    deleteRecordMemory(r);

    if (inDeleteFile) {
        deleteFolderCacheFile();
        File *file = getFile(inObjectID, inType, removedExtraIndex);
        if (file != NULL) {
            if (file->exists()) {
                file->remove();
            }
            delete file;
        }
    }
}

void writeAnimationFile(AnimationRecord *inRecord) {
    File *file = getFile(inRecord->objectID, inRecord->type, inRecord->extraIndex);
    if (file == NULL) {
        return;
    }
    char *text = printAnimationFile(inRecord);
    deleteFolderCacheFile();
    if (!file->writeToFile(text)) {
        char *path = file->getFullFileName();
        printf("Failed to write animation file %s\n", path);
        delete [] path;
    }
    delete [] text;
    delete file;
}

}  // namespace


int initAnimationBankStart(char *outRebuildingCache) {
    maxID = 0;
    currentFile = 0;
    cache = initFolderCache("animations", outRebuildingCache, isAnimationFile, false);
    return cache.numFiles;
}

float initAnimationBankStep() {
    // Also covers an empty folder, where the division below would be by zero.
    if (currentFile >= cache.numFiles) {
        return 1.0f;
    }
    char *name = getFileName(cache, currentFile);
    if (name != NULL && isAnimationFile(name)) {
        char *text = getFileContents(cache, currentFile);
        if (text != NULL) {
            AnimationRecord *r = parseAnimationFile(text, name);
            delete [] text;
            // parseAnimationFile takes any id; the range is enforced here, so maxID stays a usable
            // map size.
            if (r != NULL && !isAllowedObjectID(r->objectID)) {
                printf("Skipping animation file %s: object id %d outside 0 to %d\n", name,
                       r->objectID, maxAllowedAnimObjectID);
                deleteRecordMemory(r);
                r = NULL;
            }
            if (r != NULL) {
                records.push_back(r);
                if (r->objectID > maxID) {
                    maxID = r->objectID;
                }
            }
        }
    }
    delete [] name;
    currentFile++;
    // A skipped file counts as progress too: after the first of 4 files this gives 0.25, after the
    // last exactly 1.
    return (float)currentFile / (float)cache.numFiles;
}

void initAnimationBankFinish() {
    freeFolderCache(cache);
    cache = emptyCache;

    // One more than the largest id, since ids are used as indexes: a largest id of 40 needs 41
    // rows. Maps already bigger than that stay as they are.
    growMaps(maxID + 1);
    int numRecords = records.size();
    for (int i = 0; i < numRecords; i++) {
        AnimationRecord *r = records.getElementDirect(i);
        // The ids fit by now, so a record is turned away here for a negative type.
        if (!fileRecord(r)) {
            deleteRecordMemory(r);
        }
    }
    // Drops the pointers only: the filed records belong to the maps from here on.
    records.deleteAll();
    printf("Loaded %d animations from animations folder\n", numRecords);
}

void freeAnimationBank() {
    for (int i = 0; i < mapSize * numPerObjectTypes; i++) {
        if (idMap[i] != NULL) {
            deleteRecordMemory(idMap[i]);
        }
    }
    for (int i = 0; i < mapSize; i++) {
        for (int j = 0; j < idExtraMap[i].size(); j++) {
            deleteRecordMemory(idExtraMap[i].getElementDirect(j));
        }
    }
    // Still holds records when loading stopped before initAnimationBankFinish; after it the list
    // is empty, so nothing is freed twice.
    for (int i = 0; i < records.size(); i++) {
        deleteRecordMemory(records.getElementDirect(i));
    }
    records.deleteAll();
    delete [] idMap;
    delete [] idExtraMap;
    idMap = NULL;
    idExtraMap = NULL;
    mapSize = 0;
    maxID = 0;
    delete [] animLayerFades;
    animLayerFades = NULL;
    animLayerCutoff = -1;
    extraIndex = 0;
    extraIndexB = 0;
}

AnimationRecord *getAnimation(int inID, AnimType inType) {
    if (inID < 0 || inID >= mapSize || inType < 0) {
        return NULL;
    }
    // Must come before the slot lookup: ground2 has a slot in the table but is not handed out, and
    // endAnimType would index past the end of the row.
    if (inType == ground2 || inType == endAnimType) {
        return NULL;
    }
    if (inType < endAnimType) {
        return *typeEntry(inID, inType);
    }
    // Types above endAnimType other than extraB go by extraIndex. The first record in the list
    // with that index wins.
    int wanted = inType == extraB ? extraIndexB : extraIndex;
    SimpleVector<AnimationRecord *> *extras = &idExtraMap[inID];
    for (int i = 0; i < extras->size(); i++) {
        AnimationRecord *r = extras->getElementDirect(i);
        if (r->extraIndex == wanted) {
            return r;
        }
    }
    return NULL;
}

int getNumExtraAnim(int inID) {
    if (inID < 0 || inID >= mapSize) {
        return 0;
    }
    return idExtraMap[inID].size();
}

void setExtraIndex(int inIndex) {
    extraIndex = inIndex;
}

void setExtraIndexB(int inIndex) {
    extraIndexB = inIndex;
}

const char *typeToName(AnimType inAnimType) {
    if (inAnimType < ground || inAnimType > extraB) {
        return "unknown";
    }
    return animTypeNames[inAnimType];
}

// The array must come from new [], since it is released with delete [] here or in
// freeAnimationBank.
void setAnimLayerFades(float *inFades) {
    delete [] animLayerFades;
    animLayerFades = inFades;
}

// Still owned by the bank: the pointer is good until the next setAnimLayerFades or
// freeAnimationBank.
float *getAnimLayerFades() {
    return animLayerFades;
}

void setAnimLayerCutoff(int inCutoff) {
    animLayerCutoff = inCutoff;
}

int getAnimLayerCutoff() {
    return animLayerCutoff;
}

bool isSoundUsedByAnim(int inSoundID) {
    // Before anything is loaded or added mapSize is 0, so both loops are skipped and the answer is
    // false.
    for (int i = 0; i < mapSize * numPerObjectTypes; i++) {
        if (idMap[i] != NULL && usesSound(idMap[i], inSoundID)) {
            return true;
        }
    }
    for (int i = 0; i < mapSize; i++) {
        for (int j = 0; j < idExtraMap[i].size(); j++) {
            if (usesSound(idExtraMap[i].getElementDirect(j), inSoundID)) {
                return true;
            }
        }
    }
    return false;
}

void addAnimation(AnimationRecord *inRecord, char inNoWriteToFile) {
    int id = inRecord->objectID;
    AnimType type = inRecord->type;
    if (type == ground2 || type < 0) {
        return;
    }
    if (!isAllowedObjectID(id)) {
        printf("Not adding animation of object %d: id outside 0 to %d\n", id,
               maxAllowedAnimObjectID);
        return;
    }

    // Copied first: the record given may be the very one about to be replaced.
    AnimationRecord *copy = copyRecord(inRecord, false);

    SimpleVector<int> oldSoundIDs;
    AnimationRecord *old = getAnimation(id, type);
    if (old != NULL) {
        // The ids are copied out because removing the old record frees the arrays they stand in.
        // Pointers to that record which a caller got from getAnimation are invalid from then on.
        collectSoundIDs(old, &oldSoundIDs);
    }
    // The running client adds generated animations with writing off: those must not remove
    // installed files or the folder's cache.
    removeAnimation(id, type, !inNoWriteToFile);

    // The spare rows keep a run of new ids from copying the maps each time: adding id 250 makes
    // 350 rows, enough up to id 349.
    if (id >= mapSize) {
        growMaps(id + 100);
    }
    if (type > doing) {
        // For the kind extra this is the same index getAnimation just searched with, so the copy
        // takes the place of the record removed above.
        copy->extraIndex = extraIndex;
    }
    fileRecord(copy);

    if (!inNoWriteToFile) {
        writeAnimationFile(copy);
    }

    // Done last, when the new record is filed: isSoundUsedByAnim then already finds the sounds
    // that the new animation shares with the old one.
    for (int i = 0; i < oldSoundIDs.size(); i++) {
        checkIfSoundStillNeeded(oldSoundIDs.getElementDirect(i));
    }
}

void clearAnimation(int inObjectID, AnimType inType) {
    removeAnimation(inObjectID, inType, true);
}

void performLayerSwaps(int inObjectID, SimpleVector<LayerSwapRecord> *inSwapList,
                       int inNewNumSprites) {
    if (inNewNumSprites < 0) {
        inNewNumSprites = 0;
    }
    // Becomes the highest index of the work array, so that swaps may reach past the final layer
    // count. With 3 new sprites and a swap of 1 and 5 it is 5, giving 6 work records.
    int maxIndex = inNewNumSprites;
    for (int i = 0; i < inSwapList->size(); i++) {
        LayerSwapRecord *s = inSwapList->getElement(i);
        if (s->indexA > maxIndex) {
            maxIndex = s->indexA;
        }
        if (s->indexB > maxIndex) {
            maxIndex = s->indexB;
        }
    }

    // Copied before any is re-added: adding an extra replaces the stored extra of the same
    // index, which may be one still waiting here.
    SimpleVector<AnimationRecord *> copies;
    for (int t = 0; t < endAnimType; t++) {
        AnimationRecord *r = getAnimation(inObjectID, (AnimType)t);
        if (r != NULL) {
            // Copies made with live counting have to be released with freeRecord, as at the end of
            // the loop below, so that the counts balance.
            copies.push_back(copyRecord(r, true));
        }
    }
    for (int i = 0; i < getNumExtraAnim(inObjectID); i++) {
        copies.push_back(copyRecord(idExtraMap[inObjectID].getElementDirect(i), true));
    }

    int extraCounter = 0;
    for (int c = 0; c < copies.size(); c++) {
        AnimationRecord *copy = copies.getElementDirect(c);
        int numWork = maxIndex + 1;
        SpriteAnimationRecord *work = new SpriteAnimationRecord[numWork];
        for (int i = 0; i < numWork; i++) {
            zeroRecord(&work[i]);
        }
        // Layers the animation lacks stay zero records. With 2 sprites, 3 wanted and a swap of 1
        // and 5, old layer 1 moves to 5 and is cut off; the result is old layer 0 and two zero
        // records.
        for (int i = 0; i < copy->numSprites && i < numWork; i++) {
            work[i] = copy->spriteAnim[i];
        }
        for (int i = 0; i < inSwapList->size(); i++) {
            LayerSwapRecord *s = inSwapList->getElement(i);
            if (s->indexA < 0 || s->indexB < 0) {
                continue;
            }
            // Later swaps act on the result of earlier ones, so the order of the list matters.
            SpriteAnimationRecord temp = work[s->indexA];
            work[s->indexA] = work[s->indexB];
            work[s->indexB] = temp;
        }
        delete [] copy->spriteAnim;
        copy->spriteAnim = new SpriteAnimationRecord[inNewNumSprites];
        for (int i = 0; i < inNewNumSprites; i++) {
            copy->spriteAnim[i] = work[i];
        }
        copy->numSprites = inNewNumSprites;
        delete [] work;

        if (copy->type == extra) {
            // addAnimation stores an extra under the current extra index, so it is set before each
            // one: 0, 1, 2 and so on in list order. The last value set stays in force after the
            // call.
            setExtraIndex(extraCounter);
            extraCounter++;
        }
        // The bank makes its own copy, so this one is still ours to free.
        addAnimation(copy, false);
        freeRecord(copy);
    }
}
