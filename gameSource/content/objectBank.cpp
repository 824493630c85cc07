/*
 * Holds the object records, reachable by id, along with id lists and maxima gathered from them.
 * Loading runs in three stages: the start opens the "objects" folder, each step turns one file
 * into a record on a waiting list, and the finish moves the records into the id map and links
 * them. After that getObject serves lookups from the map, with the default object as fallback,
 * while addObject builds a record from its arguments, writes its file on request and puts it in
 * the map in place of an earlier one. The bank owns the records throughout.
 */
#include "gameSource/content/objectBank.h"

#include <stdio.h>
#include <string.h>

#include "brassLoom/io/file/File.h"
#include "brassLoom/util/StringTree.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/content/folderCache.h"
#include "gameSource/content/objectBankAccess.h"
#include "gameSource/content/objectDescriptionTags.h"
#include "gameSource/content/objectFile.h"
#include "gameSource/content/objectHeight.h"
#include "gameSource/content/objectLinking.h"
#include "gameSource/content/objectMetadata.h"
#include "gameSource/content/objectQueries.h"
#include "gameSource/content/soundBank.h"

namespace {

const int maxRace = 100;
const int numBiomeHeats = 512;

// Indexed by id, with NULL for ids that have no record. The map owns its records, and it can be
// longer than maxID + 1 because addObject grows it with room to spare.
ObjectRecord **idMap = NULL;
int mapSize = 0;
// Records read by the steps but not yet in idMap. A record is owned by this list or by the map,
// not by both, which is what lets freeObjectBank delete from each.
SimpleVector<ObjectRecord *> records;
// Not lowered when an object is freed, so ids handed out from it do not reuse that of a freed last
// object.
int maxID = 0;
FolderCache cache = {NULL, 0, NULL, NULL, NULL};
int currentFile = 0;
int numFiles = 0;

StringTree *tree = NULL;
char makeNewObjectsSearchable = false;
char autoGenerateUsedObjects = false;
char autoGenerateVariableObjects = false;

SimpleVector<int> personObjectIDs;
SimpleVector<int> femalePersonObjectIDs;
SimpleVector<int> monumentCallObjectIDs;
SimpleVector<int> deathMarkerObjectIDs;
SimpleVector<int> allPossibleDeathMarkerIDs;
SimpleVector<int> allPossibleFoodIDs;
// One list per race from 0 to maxRace; the last one also takes the people of higher races.
SimpleVector<int> racePersonObjectIDs[maxRace + 1];
SimpleVector<int> raceList;

int maxFoodValue = 0;
int maxWideRadius = 0;
int maxSpeechPipeIndex = 0;
float biomeHeatMap[numBiomeHeats];


// The name is searched, not just its ending. Ground heat files and the number file also contain
// ".txt" but hold no object, so they are excluded by name.
char isObjectFile(char *inFileName) {
    return strstr(inFileName, ".txt") != NULL && strstr(inFileName, "groundHeat_") == NULL &&
           strstr(inFileName, "nextObjectNumber.txt") == NULL;
}

StringTree *getTree() {
    if (tree == NULL) {
        tree = new StringTree();
    }
    return tree;
}

void indexDescription(ObjectRecord *inR) {
    // The tree is keyed by lower-case text. Removal rebuilds the key from the description, so a
    // record's description must stay unchanged while it is indexed.
    char *lower = stringToLowerCase(inR->description);
    getTree()->insert(lower, inR);
    delete[] lower;
}

void unindexDescription(ObjectRecord *inR) {
    char *lower = stringToLowerCase(inR->description);
    getTree()->remove(lower, inR);
    delete[] lower;
}

int raceListIndex(int inRace) {
    // Race 250 is filed under 100. A negative race passes through unchanged and would be no valid
    // index, so callers rule it out first, as filePerson does through isBirthEligible.
    return inRace > maxRace ? maxRace : inRace;
}

bool isBirthEligible(ObjectRecord *inR) {
    return inR->person && !inR->personNoSpawn && inR->race >= 0;
}

void filePerson(ObjectRecord *inR) {
    if (!isBirthEligible(inR)) {
        return;
    }
    personObjectIDs.push_back(inR->id);
    if (!inR->male) {
        femalePersonObjectIDs.push_back(inR->id);
    }
    racePersonObjectIDs[raceListIndex(inR->race)].push_back(inR->id);
}

// Alternates female, male, ... per race, starting with a female; the rest of the longer
// side follows.
void rebuildRaceList() {
    // Reads the sex from the records, so idMap must be up to date before this runs. Females 3, 8,
    // 9 and male 5 become 3, 5, 8, 9; order within each sex is kept, so a second run on the same
    // list changes nothing.
    raceList.deleteAll();
    for (int race = 0; race <= maxRace; race++) {
        SimpleVector<int> *list = &racePersonObjectIDs[race];
        if (list->size() == 0) {
            continue;
        }
        raceList.push_back(race);
        SimpleVector<int> males, females;
        for (int i = 0; i < list->size(); i++) {
            int id = list->getElementDirect(i);
            // Asks for no default, since otherwise a missing id would be sorted by the default
            // object's sex. An id without record goes with the females.
            ObjectRecord *r = getObject(id, true);
            if (r != NULL && r->male) {
                males.push_back(id);
            }
            else {
                females.push_back(id);
            }
        }
        list->deleteAll();
        int f = 0, m = 0;
        while (f < females.size() || m < males.size()) {
            if (f < females.size()) {
                list->push_back(females.getElementDirect(f++));
            }
            if (m < males.size()) {
                list->push_back(males.getElementDirect(m++));
            }
        }
    }
}

void fileInLoadLists(ObjectRecord *inR) {
    if (inR->deathMarker) {
        deathMarkerObjectIDs.push_back(inR->id);
    }
    // This list goes by the text of the description and the one above by the flag, so an object
    // can be in either, both or neither.
    if (strstr(inR->description, "fromDeath") != NULL) {
        allPossibleDeathMarkerIDs.push_back(inR->id);
    }
    if (inR->monumentCall) {
        monumentCallObjectIDs.push_back(inR->id);
    }
}

void noteMaxima(ObjectRecord *inR) {
    // The maxima only rise here; removing the object that set one does not bring it down again.
    // Blocking radii count only for records already flagged wide, so that flag must be set before
    // the call.
    if (inR->id > maxID) {
        maxID = inR->id;
    }
    if (inR->wide) {
        if (inR->leftBlockingRadius > maxWideRadius) {
            maxWideRadius = inR->leftBlockingRadius;
        }
        if (inR->rightBlockingRadius > maxWideRadius) {
            maxWideRadius = inR->rightBlockingRadius;
        }
    }
    if (inR->speechPipeIndex > maxSpeechPipeIndex) {
        maxSpeechPipeIndex = inR->speechPipeIndex;
    }
}

void removeFromLists(int inID) {
    SimpleVector<int> *lists[] = {&personObjectIDs,      &femalePersonObjectIDs,
                                  &monumentCallObjectIDs, &deathMarkerObjectIDs,
                                  &allPossibleDeathMarkerIDs, &allPossibleFoodIDs};
    // Leaves raceList as it was and may break the alternation of females and males, so callers run
    // rebuildRaceList afterwards.
    for (SimpleVector<int> *list : lists) {
        list->deleteElementEqualTo(inID);
    }
    for (int race = 0; race <= maxRace; race++) {
        racePersonObjectIDs[race].deleteElementEqualTo(inID);
    }
}

void growMap(int inNewSize) {
    // Only the pointers move, so an ObjectRecord pointer held elsewhere stays good. The new size
    // must not be below mapSize, or the records past it would be lost from the map; the added
    // slots need NULL because lookups test for it.
    ObjectRecord **newMap = new ObjectRecord *[inNewSize];
    for (int i = 0; i < inNewSize; i++) {
        newMap[i] = i < mapSize ? idMap[i] : NULL;
    }
    delete[] idMap;
    idMap = newMap;
    mapSize = inNewSize;
}

}  // namespace


void freeObjectRecord(int inID) {
    // Without the default switched off, an id that has no record would lead to the default object
    // being deleted.
    ObjectRecord *r = getObject(inID, true);
    if (r == NULL) {
        return;
    }
    // Comes before the deletion because the search key is made from the record's description.
    unindexDescription(r);
    deleteObjectRecord(r);
    idMap[inID] = NULL;
    removeFromLists(inID);
    rebuildRaceList();
}

SimpleVector<int> *getPersonObjectIDList() {
    return &personObjectIDs;
}

SimpleVector<int> *getFemalePersonObjectIDList() {
    return &femalePersonObjectIDs;
}

SimpleVector<int> *getDeathMarkerObjectIDList() {
    return &deathMarkerObjectIDs;
}

SimpleVector<int> *getRacePersonObjectIDList(int inRace) {
    // Higher races are not folded into the last list here: asking for 250 gives NULL, though its
    // people are listed under 100.
    if (inRace < 0 || inRace > maxRace) {
        return NULL;
    }
    return &racePersonObjectIDs[inRace];
}

StringTree *getObjectSearchTree() {
    return getTree();
}

int initObjectBankStart(char *outRebuildingCache, char inAutoGenerateUsedObjects,
                        char inAutoGenerateVariableObjects) {
    maxID = 0;
    currentFile = 0;
    autoGenerateUsedObjects = inAutoGenerateUsedObjects;
    autoGenerateVariableObjects = inAutoGenerateVariableObjects;
    cache = initFolderCache("objects", outRebuildingCache, isObjectFile, false);
    numFiles = cache.numFiles;
    return numFiles;
}

float initObjectBankStep() {
    // Also covers a folder with no files, where the division at the end would be by zero.
    if (currentFile >= numFiles) {
        return 1.0f;
    }
    char *name = getFileName(cache, currentFile);
    if (name != NULL && isObjectFile(name)) {
        char *text = getFileContents(cache, currentFile);
        if (text != NULL) {
            ObjectRecord *r = readObjectFile(text);
            delete[] text;
            if (r != NULL) {
                // Ids enter the lists now, before getObject can find their records; the map is
                // filled only in initObjectBankFinish. Until then the lists are not to be resolved
                // to records.
                noteMaxima(r);
                fileInLoadLists(r);
                if (r->foodValue > 0) {
                    allPossibleFoodIDs.push_back(r->id);
                }
                if (r->foodValue > maxFoodValue) {
                    maxFoodValue = r->foodValue;
                }
                records.push_back(r);
                filePerson(r);
            }
        }
    }
    delete[] name;
    // Moves on even when the file was skipped or gave no record, so one bad file cannot hold up
    // the load. With four files the first call returns 0.25.
    currentFile++;
    return (float)currentFile / (float)numFiles;
}

void initObjectBankFinish() {
    freeFolderCache(cache);
    cache = FolderCache{NULL, 0, NULL, NULL, NULL};
    if (idMap == NULL) {
        // noteMaxima has seen every waiting record, so this length has a slot for the largest id:
        // 41 slots for a maxID of 40. A map left from earlier use is kept and grown instead.
        mapSize = maxID + 1;
        idMap = new ObjectRecord *[mapSize];
        for (int i = 0; i < mapSize; i++) {
            idMap[i] = NULL;
        }
    }
    else if (maxID >= mapSize) {
        growMap(maxID + 1);
    }
    for (int i = 0; i < records.size(); i++) {
        ObjectRecord *r = records.getElementDirect(i);
        ObjectRecord *old = idMap[r->id];
        if (old != NULL) {
            // A later file of the same id takes the slot; the earlier record goes.
            if (makeNewObjectsSearchable) {
                unindexDescription(old);
            }
            deleteObjectRecord(old);
        }
        idMap[r->id] = r;
        if (makeNewObjectsSearchable) {
            indexDescription(r);
        }
    }
    // Has to wait for the loop above, since it looks up each person's record in idMap.
    rebuildRaceList();
    printf("Loaded %d objects from objects folder\n", records.size());
    // Just the pointers are dropped; the records now belong to idMap.
    records.deleteAll();

    // Linking comes last because it works on the loaded bank as a whole. The context points at the
    // bank's own heat array, and this file gives that array no values except the zeros set on
    // freeing.
    ObjectLinkContext context;
    context.autoGenerateUsedObjects = autoGenerateUsedObjects;
    context.autoGenerateVariableObjects = autoGenerateVariableObjects;
    context.searchTree = makeNewObjectsSearchable ? getTree() : NULL;
    context.biomeHeatMap = biomeHeatMap;
    linkObjectsAfterLoad(context);
}

void freeObjectBank() {
    // Holds something only when loading stopped between a step and the finish.
    for (int i = 0; i < records.size(); i++) {
        deleteObjectRecord(records.getElementDirect(i));
    }
    records.deleteAll();
    for (int i = 0; i < mapSize; i++) {
        deleteObjectRecord(idMap[i]);
    }
    delete[] idMap;
    idMap = NULL;
    mapSize = 0;
    maxID = 0;
    delete tree;
    tree = NULL;
    SimpleVector<int> *lists[] = {&personObjectIDs,      &femalePersonObjectIDs,
                                  &monumentCallObjectIDs, &deathMarkerObjectIDs,
                                  &allPossibleDeathMarkerIDs, &allPossibleFoodIDs};
    for (SimpleVector<int> *list : lists) {
        list->deleteAll();
    }
    for (int race = 0; race <= maxRace; race++) {
        racePersonObjectIDs[race].deleteAll();
    }
    // With the race lists just emptied this only clears raceList.
    rebuildRaceList();
    maxFoodValue = 0;
    maxWideRadius = 0;
    maxSpeechPipeIndex = 0;
    for (int i = 0; i < numBiomeHeats; i++) {
        biomeHeatMap[i] = 0;
    }
    freeObjectLinkTables();
    forgetObjectQueryState();
}

void enableObjectSearch(char inEnable) {
    // Affects records filed from now on. Objects already in the map are not indexed by switching
    // it on, so it must be set before initObjectBankFinish for loaded objects to be searchable.
    makeNewObjectsSearchable = inEnable;
}

int getMaxSpeechPipeIndex() {
    return maxSpeechPipeIndex;
}

float getBiomeHeatValue(int inBiome) {
    if (inBiome < 0 || inBiome >= numBiomeHeats) {
        return 0;
    }
    return biomeHeatMap[inBiome];
}

ObjectRecord *getObject(int inID, char inNoDefault) {
    // Metadata is stripped first, so an id that carries some finds the same record as the plain
    // id. An id outside the map counts as missing and leads to the default object, whose id then
    // differs from inID. The result is still NULL when the default has no record either.
    int id = extractObjectID(inID);
    ObjectRecord *r = (id >= 0 && id < mapSize) ? idMap[id] : NULL;
    if (r == NULL && !inNoDefault) {
        int defaultID = getDefaultObjectID();
        if (defaultID >= 0 && defaultID < mapSize) {
            r = idMap[defaultID];
        }
    }
    return r;
}

int getMaxObjectID() {
    // The largest id seen, not a count: ids below it may have no record.
    return maxID;
}

int getMaxWideRadius() {
    return maxWideRadius;
}

SimpleVector<int> *getMonumentCallObjects() {
    return &monumentCallObjectIDs;
}

SimpleVector<int> *getAllPossibleDeathIDs() {
    return &allPossibleDeathMarkerIDs;
}

SimpleVector<int> *getAllPossibleFoodIDs() {
    return &allPossibleFoodIDs;
}

int getMaxFoodValue() {
    return maxFoodValue;
}

int getRaceSize(int inRace) {
    if (inRace < 0 || inRace > maxRace) {
        return 0;
    }
    return racePersonObjectIDs[inRace].size();
}


namespace {

template <typename T> T *copyOf(const T *inArray, int inCount) {
    // A NULL source still gives an array of inCount default values, so the record's arrays have an
    // entry for each sprite or slot whichever arguments were left out. The copy belongs to the
    // caller.
    T *a = new T[inCount];
    for (int i = 0; i < inCount; i++) {
        a[i] = inArray == NULL ? T() : inArray[i];
    }
    return a;
}

bool anyEntrySet(const char *inArray, int inCount) {
    if (inArray == NULL) {
        return false;
    }
    for (int i = 0; i < inCount; i++) {
        if (inArray[i]) {
            return true;
        }
    }
    return false;
}

// The id a new object gets from "nextObjectNumber.txt"; *outNumberRead gets the number read.
int nextFileID(File *inFolder, int *outNumberRead) {
    // Stays 1 when the file is missing, unreadable or does not start with a number, as sscanf then
    // leaves the variable alone.
    int number = 1;
    File *f = inFolder->getChildFile("nextObjectNumber.txt");
    if (f->exists()) {
        char *text = f->readFileContents();
        if (text != NULL) {
            sscanf(text, "%d", &number);
            delete[] text;
        }
    }
    delete f;
    *outNumberRead = number;
    // The file's number is passed over when it is already covered by maxID: with maxID 50, a
    // number of 10 gives 51 and a number of 60 gives 60.
    return maxID >= number ? maxID + 1 : number;
}

void writeChildFile(File *inFolder, const char *inName, const char *inText) {
    File *f = inFolder->getChildFile(inName);
    f->writeToFile(inText);
    delete f;
}

void deleteChildFile(File *inFolder, const char *inName) {
    File *f = inFolder->getChildFile(inName);
    if (f->exists()) {
        f->remove();
    }
    delete f;
}

void noteSoundIDs(SoundUsage inUsage, SimpleVector<int> *outIDs) {
    for (int i = 0; i < inUsage.numSubSounds; i++) {
        outIDs->push_back(inUsage.ids[i]);
    }
}

// Writes the record's file after removing the stale folder cache, and the next object
// number unless it is -1.
void writeObjectFiles(File *inFolder, ObjectRecord *inR, const char *inBiomes,
                      int inNextNumber) {
    // Done before the object's file changes, so that stopping halfway cannot leave a new file
    // beside a cache of the old one.
    deleteChildFile(inFolder, "cache.fcz");
    char *name = autoSprintf("%d.txt", inR->id);
    char *text = writeObjectFile(inR, inBiomes);
    writeChildFile(inFolder, name, text);
    delete[] text;
    delete[] name;
    if (inNextNumber != -1) {
        char *next = autoSprintf("%d", inNextNumber);
        writeChildFile(inFolder, "nextObjectNumber.txt", next);
        delete[] next;
    }
}

// Files a record built by addObject in the id lists, replacing what its id held.
void fileAddedRecord(ObjectRecord *inR) {
    // The ids are copied out because the old record, with its sound usages, is gone by the time
    // they are checked.
    SimpleVector<int> oldSounds;
    ObjectRecord *old = getObject(inR->id, true);
    if (old != NULL) {
        noteSoundIDs(old->creationSound, &oldSounds);
        noteSoundIDs(old->usingSound, &oldSounds);
        noteSoundIDs(old->eatingSound, &oldSounds);
        noteSoundIDs(old->decaySound, &oldSounds);
        // Also takes the old description out of the search tree and the id out of the lists, so
        // the new record is not listed twice.
        freeObjectRecord(inR->id);
    }
    idMap[inR->id] = inR;
    if (makeNewObjectsSearchable) {
        indexDescription(inR);
    }
    removeFromLists(inR->id);
    fileInLoadLists(inR);
    if (isBirthEligible(inR)) {
        filePerson(inR);
    }
    rebuildRaceList();
    // Checked only once the new record is in place, so that a sound used by both the old and the
    // new one is judged with the new use present.
    for (int i = 0; i < oldSounds.size(); i++) {
        checkIfSoundStillNeeded(oldSounds.getElementDirect(i));
    }
}

}  // namespace

int addObject(const char *inDescription, char inContainable, float inContainSize,
              double inVertContainRotationOffset, char inPermanent, char inNoFlip,
              char inSideAccess, int inMinPickupAge, char inHeldInHand, char inRideable,
              char inBlocksWalking, int inLeftBlockingRadius, int inRightBlockingRadius,
              char inDrawBehindPlayer, char *inSpriteBehindPlayer,
              char *inSpriteAdditiveBlend, const char *inBiomes, float inMapChance,
              int inHeatValue, float inRValue, char inPerson, char inPersonNoSpawn,
              char inMale, int inRace, char inDeathMarker, char inHomeMarker, char inFloor,
              char inFloorHugging, int inFoodValue, float inSpeedMult,
              doublePair inHeldOffset, char inClothing, doublePair inClothingOffset,
              int inDeadlyDistance, int inUseDistance, SoundUsage inCreationSound,
              SoundUsage inUsingSound, SoundUsage inEatingSound, SoundUsage inDecaySound,
              char inCreationSoundInitialOnly, char inCreationSoundForce, int inNumSlots,
              float inSlotSize, doublePair *inSlotPos, char *inSlotVert, int *inSlotParent,
              float inSlotTimeStretch, char inSlotsLocked, int inNumSprites, int *inSprites,
              doublePair *inSpritePos, double *inSpriteRot, char *inSpriteHFlip,
              FloatRGB *inSpriteColor, double *inSpriteAgeStart, double *inSpriteAgeEnd,
              int *inSpriteParent, char *inSpriteInvisibleWhenHolding,
              int *inSpriteInvisibleWhenWorn, char *inSpriteBehindSlots,
              char *inSpriteInvisibleWhenContained, char *inSpriteIsHead,
              char *inSpriteIsBody, char *inSpriteIsBackFoot, char *inSpriteIsFrontFoot,
              int inNumUses, float inUseChance, char *inSpriteUseVanish,
              char *inSpriteUseAppear, char inNoWriteToFile, int inReplaceID,
              int inExistingObjectHeight) {
    // Runs in a fixed order: check the arguments, settle the id, build and set up the record,
    // write the files, and only then put it in the map. The arrays and description are copied, so
    // the caller keeps its own. They may even belong to the record being replaced, because that
    // one is freed in the last step, after everything has been read from it. A refused object
    // returns -1 and leaves the bank unchanged.
    if (inNumSlots < 0 || inNumSprites < 0) {
        printf("Object not added: %d slots and %d sprites\n", inNumSlots, inNumSprites);
        return -1;
    }
    if (inSlotTimeStretch < 0.0001f) {
        inSlotTimeStretch = 0.0001f;
    }
    int height = inExistingObjectHeight;
    // Measured from the sprites only when the caller passes -1; any other height is taken as
    // given.
    if (height == -1) {
        height = recomputeObjectHeight(inNumSprites, inSprites, inSpritePos);
    }

    // A replacement keeps the id passed in. A new object gets its id from the number file when it
    // is to be written, otherwise the one after maxID.
    bool isNew = (inReplaceID == -1);
    int id = inReplaceID;
    int numberRead = 0;
    File *folder = NULL;
    if (!inNoWriteToFile) {
        folder = new File(NULL, "objects");
        if (!folder->exists()) {
            folder->makeDirectory();
        }
        if (folder->isDirectory()) {
            if (isNew) {
                id = nextFileID(folder, &numberRead);
            }
        }
        else {
            // A replacement can go on without the folder, changing only the record in memory; the
            // NULL makes the writing below be skipped. A new object is refused, as its number
            // could not be read.
            delete folder;
            folder = NULL;
            if (isNew) {
                printf("Object not added: objects is not a directory\n");
                return -1;
            }
        }
    }
    else if (isNew) {
        id = maxID + 1;
    }
    // Must come before the id is used as an index or as a size for growMap. Deleting a NULL folder
    // does nothing.
    if (id < 0 || id >= objectIDLimit) {
        printf("Object not added: id %d outside 0 to %d\n", id, objectIDLimit - 1);
        delete folder;
        return -1;
    }

    ObjectRecord *r = new ObjectRecord();
    r->id = id;
    r->description = stringDuplicate(inDescription);
    r->containable = inContainable;
    r->containSize = inContainSize;
    r->vertContainRotationOffset = inVertContainRotationOffset;
    r->permanent = inPermanent;
    r->noFlip = inNoFlip;
    r->sideAccess = inSideAccess;
    r->minPickupAge = inMinPickupAge;
    r->rideable = inRideable;
    // Rideable wins when both are asked for.
    r->heldInHand = inRideable ? false : inHeldInHand;
    r->blocksWalking = inBlocksWalking;
    r->leftBlockingRadius = inLeftBlockingRadius;
    r->rightBlockingRadius = inRightBlockingRadius;
    r->drawBehindPlayer = inDrawBehindPlayer;
    // One side is enough: radii 1 and 0 make the object wide. A wide object is drawn behind the
    // player whatever inDrawBehindPlayer says.
    if (inLeftBlockingRadius > 0 || inRightBlockingRadius > 0) {
        r->wide = true;
        r->drawBehindPlayer = true;
    }
    // The array is stored only when at least one sprite has the flag set, so readers go by
    // anySpritesBehindPlayer before indexing it.
    if (anyEntrySet(inSpriteBehindPlayer, inNumSprites)) {
        r->anySpritesBehindPlayer = true;
        r->spriteBehindPlayer = copyOf(inSpriteBehindPlayer, inNumSprites);
    }
    if (anyEntrySet(inSpriteAdditiveBlend, inNumSprites)) {
        r->spriteAdditiveBlend = copyOf(inSpriteAdditiveBlend, inNumSprites);
    }
    fillObjectBiomeFromString(r, inBiomes);
    r->mapChance = inMapChance;
    r->heatValue = inHeatValue;
    r->rValue = inRValue;
    r->person = inPerson;
    r->personNoSpawn = inPersonNoSpawn;
    r->male = inMale;
    r->race = inRace;
    r->deathMarker = inDeathMarker;
    r->homeMarker = inHomeMarker;
    r->floor = inFloor;
    r->floorHugging = inFloorHugging;
    r->foodValue = inFoodValue;
    r->speedMult = inSpeedMult;
    r->heldOffset = inHeldOffset;
    r->clothing = inClothing;
    r->clothingOffset = inClothingOffset;
    r->deadlyDistance = inDeadlyDistance;
    r->useDistance = inUseDistance;
    r->creationSound = copyUsage(inCreationSound);
    r->usingSound = copyUsage(inUsingSound);
    r->eatingSound = copyUsage(inEatingSound);
    r->decaySound = copyUsage(inDecaySound);
    r->creationSoundInitialOnly = inCreationSoundInitialOnly;
    r->creationSoundForce = inCreationSoundForce;

    r->numSlots = inNumSlots;
    r->slotSize = inSlotSize;
    r->slotPos = copyOf(inSlotPos, inNumSlots);
    r->slotVert = copyOf(inSlotVert, inNumSlots);
    r->slotParent = copyOf(inSlotParent, inNumSlots);
    r->slotTimeStretch = inSlotTimeStretch;
    r->slotsLocked = inSlotsLocked;

    int n = inNumSprites;
    r->numSprites = n;
    r->sprites = copyOf(inSprites, n);
    r->spritePos = copyOf(inSpritePos, n);
    r->spriteRot = copyOf(inSpriteRot, n);
    r->spriteHFlip = copyOf(inSpriteHFlip, n);
    r->spriteColor = copyOf(inSpriteColor, n);
    r->spriteAgeStart = copyOf(inSpriteAgeStart, n);
    r->spriteAgeEnd = copyOf(inSpriteAgeEnd, n);
    r->spriteParent = copyOf(inSpriteParent, n);
    r->spriteInvisibleWhenHolding = copyOf(inSpriteInvisibleWhenHolding, n);
    r->spriteInvisibleWhenWorn = copyOf(inSpriteInvisibleWhenWorn, n);
    r->spriteBehindSlots = copyOf(inSpriteBehindSlots, n);
    r->spriteInvisibleWhenContained = copyOf(inSpriteInvisibleWhenContained, n);
    r->spriteIsHead = copyOf(inSpriteIsHead, n);
    r->spriteIsBody = copyOf(inSpriteIsBody, n);
    r->spriteIsBackFoot = copyOf(inSpriteIsBackFoot, n);
    r->spriteIsFrontFoot = copyOf(inSpriteIsFrontFoot, n);
    r->numUses = inNumUses;
    r->useChance = inUseChance;
    r->spriteUseVanish = copyOf(inSpriteUseVanish, n);
    r->spriteUseAppear = copyOf(inSpriteUseAppear, n);
    // The source is NULL on purpose: the array starts with zero for each sprite.
    r->spriteSkipDrawing = copyOf<char>(NULL, n);
    r->thisUseDummyIndex = -1;
    r->thisVariableDummyIndex = -1;
    r->cachedHeight = height;

    // These steps work on the record itself, so they follow the filling of its fields and arrays.
    setupApocalypseAndMonument(r);
    setupObjectDescriptionTags(r);
    setupWall(r);
    setupBlocksMoving(r);
    setupBlocksNonFollower(r);
    setupBadgePos(r);
    r->toolSetIndex = -1;
    setupEyesAndMouth(r);
    // Can raise maxID above the end of the map for a moment; getObject tests against mapSize, so
    // lookups stay inside it.
    noteMaxima(r);

    if (folder != NULL) {
        writeObjectFiles(folder, r, inBiomes, isNew ? numberRead + 1 : -1);
        delete folder;
    }

    if (id >= mapSize) {
        // Leaves spare slots so that a run of additions does not copy the map each time: adding id
        // 500 to a map of 500 makes it 600 long, enough up to id 599.
        growMap(id + 100);
    }
    fileAddedRecord(r);
    return id;
}
