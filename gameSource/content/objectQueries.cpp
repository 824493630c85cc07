/*
 * Answers questions about loaded objects by looking up records in the object bank, either by id or
 * in a scan from id 0 to the largest id that skips ids without a record. Relations between objects
 * are decided from parent ids stored in the records themselves. Two pieces of state live here
 * between calls: the serial counters, which make repeated requests walk through a parent's
 * variable objects, and the sorted biome list, built on first use. Both describe the bank that is
 * loaded now, so forgetObjectQueryState has to run when that bank is freed.
 */
#include "gameSource/content/objectQueries.h"

#include <stdio.h>
#include <string.h>

#include "brassLoom/util/stringUtils.h"
#include "gameSource/content/SoundUsage.h"

namespace {

// One running counter per serial category. The count goes up by one with each child handed out,
// and the child is chosen from it by modulo.
typedef struct SerialCountRecord {
    int serialNumberCategory;
    int numInstancesCreated;
} SerialCountRecord;

SimpleVector<SerialCountRecord> serialRecords;

SimpleVector<int> biomeCache;
// Kept apart from the list because an empty list is a valid result: judged by size alone, a bank
// without biomes would be scanned again on each call.
bool biomeCacheBuilt = false;

// Stops at the first element not below the value and inserts there unless that element is equal.
// With 2, 5 in the list, 4 stops at index 1 and gives 2, 4, 5, while 5 stops at the same index and
// is dropped. The list must already be sorted.
void insertSortedDistinct(SimpleVector<int> *inList, int inValue) {
    int i = 0;
    while (i < inList->size() && inList->getElementDirect(i) < inValue) {
        i++;
    }
    if (i < inList->size() && inList->getElementDirect(i) == inValue) {
        return;
    }
    inList->push_middle(inValue, i);
}

}  // namespace


ClothingSet getEmptyClothingSet() {
    ClothingSet set = {NULL, NULL, NULL, NULL, NULL, NULL};
    return set;
}

ObjectRecord *clothingByIndex(ClothingSet inSet, int inIndex) {
    switch (inIndex) {
        case 0: return inSet.hat;
        case 1: return inSet.tunic;
        case 2: return inSet.frontShoe;
        case 3: return inSet.backShoe;
        case 4: return inSet.bottom;
        case 5: return inSet.backpack;
        default: return NULL;
    }
}

void setClothingByIndex(ClothingSet *inSet, int inIndex, ObjectRecord *inRecord) {
    switch (inIndex) {
        case 0: inSet->hat = inRecord; break;
        case 1: inSet->tunic = inRecord; break;
        case 2: inSet->frontShoe = inRecord; break;
        case 3: inSet->backShoe = inRecord; break;
        case 4: inSet->bottom = inRecord; break;
        case 5: inSet->backpack = inRecord; break;
        default: break;
    }
}

ObjectRecord *getClothingAdded(ClothingSet *inOldSet, ClothingSet *inNewSet) {
    for (int i = 0; i < 6; i++) {
        ObjectRecord *added = clothingByIndex(*inNewSet, i);
        // Compares record pointers, which is enough because the sets hold the bank's own records.
        // An emptied place is not an addition, so the loop moves on to the next one.
        if (added != NULL && added != clothingByIndex(*inOldSet, i)) {
            return added;
        }
    }
    return NULL;
}


ObjectRecord **getAllObjects(int *outNumResults) {
    SimpleVector<ObjectRecord *> all;
    int maxID = getMaxObjectID();
    for (int i = 0; i <= maxID; i++) {
        ObjectRecord *r = getObject(i, true);
        if (r != NULL) {
            all.push_back(r);
        }
    }
    *outNumResults = all.size();
    return all.getElementArray();
}

int getNumContainerSlots(int inID) {
    ObjectRecord *r = getObject(inID);
    return r == NULL ? 0 : r->numSlots;
}

char isContainable(int inID) {
    ObjectRecord *r = getObject(inID);
    return r != NULL && r->containable;
}

char isApocalypseTrigger(int inID) {
    ObjectRecord *r = getObject(inID);
    return r != NULL && r->apocalypseTrigger;
}

int getMonumentStatus(int inID) {
    ObjectRecord *r = getObject(inID);
    if (r == NULL) {
        return 0;
    }
    // The order decides for a record with several flags: step wins over done, and done over call.
    if (r->monumentStep) {
        return 1;
    }
    if (r->monumentDone) {
        return 2;
    }
    if (r->monumentCall) {
        return 3;
    }
    return 0;
}

char canPickup(int inID, double inAge) {
    ObjectRecord *r = getObject(inID);
    return r != NULL && r->minPickupAge <= inAge && inAge <= r->maxPickupAge;
}

char isSpriteUsed(int inSpriteID) {
    int maxID = getMaxObjectID();
    for (int i = 0; i <= maxID; i++) {
        ObjectRecord *r = getObject(i, true);
        if (r == NULL) {
            continue;
        }
        for (int s = 0; s < r->numSprites; s++) {
            if (r->sprites[s] == inSpriteID) {
                return true;
            }
        }
    }
    return false;
}

bool isSoundUsedByObject(int inSoundID) {
    int maxID = getMaxObjectID();
    for (int i = 0; i <= maxID; i++) {
        ObjectRecord *r = getObject(i, true);
        if (r != NULL &&
            (doesUseSound(r->creationSound, inSoundID) ||
             doesUseSound(r->usingSound, inSoundID) || doesUseSound(r->eatingSound, inSoundID) ||
             doesUseSound(r->decaySound, inSoundID))) {
            return true;
        }
    }
    return false;
}


char bothSameUseParent(int inIDA, int inIDB) {
    ObjectRecord *a = getObject(inIDA);
    ObjectRecord *b = getObject(inIDB);
    if (a == NULL || b == NULL) {
        return false;
    }
    if (a->isUseDummy && b->isUseDummy) {
        return a->useDummyParent == b->useDummyParent;
    }
    // At most one of the two is a use object from here on, so only a parent and its child can
    // still match. The test uses b->id rather than inIDB because the default rule may return a
    // record with another id.
    if (a->isUseDummy && a->useDummyParent == b->id) {
        return true;
    }
    return b->isUseDummy && b->useDummyParent == a->id;
}

int getObjectParent(int inID) {
    if (inID <= 0) {
        return inID;
    }
    ObjectRecord *r = getObject(inID);
    // The use parent is tested first, so it wins for a record with both flags. Only one step up is
    // taken; the parent's own flags are not looked at.
    if (r != NULL && r->isUseDummy) {
        return r->useDummyParent;
    }
    if (r != NULL && r->isVariableDummy) {
        return r->variableDummyParent;
    }
    return inID;
}

int hideIDForClient(int inID) {
    if (inID <= 0) {
        return inID;
    }
    ObjectRecord *r = getObject(inID);
    if (r == NULL) {
        return inID;
    }
    if (r->isVariableDummy && r->isVariableHidden) {
        return r->variableDummyParent;
    }
    // Returns the record's id rather than inID, so where the lookup fell back to the default
    // object the caller gets that object's id.
    return r->id;
}

char sameRoadClass(int inFloorA, int inFloorB) {
    if (inFloorA <= 0 || inFloorB <= 0) {
        return false;
    }
    if (inFloorA == inFloorB) {
        return true;
    }
    ObjectRecord *a = getObject(inFloorA);
    ObjectRecord *b = getObject(inFloorB);
    if (a == NULL || b == NULL) {
        return false;
    }
    // A class is a parent floor and the floors that name it. If 11 and 12 both have roadParentID
    // 10, then 10 and 11 match here, and 11 and 12 match in the last test. There -1 means no
    // parent, so two floors without one do not match.
    if (a->roadParentID == inFloorB || b->roadParentID == inFloorA) {
        return true;
    }
    return a->roadParentID != -1 && a->roadParentID == b->roadParentID;
}

char *getBiomesString(ObjectRecord *inRecord) {
    SimpleVector<char> text;
    for (int i = 0; i < inRecord->numBiomes; i++) {
        if (i > 0) {
            text.push_back(',');
        }
        char *number = autoSprintf("%d", inRecord->biomes[i]);
        text.appendElementString(number);
        delete [] number;
    }
    return text.getElementString();
}

void getAllBiomes(SimpleVector<int> *inListToFill) {
    if (!biomeCacheBuilt) {
        int maxID = getMaxObjectID();
        for (int i = 0; i <= maxID; i++) {
            ObjectRecord *r = getObject(i, true);
            // The NULL test sits in the loop condition, so an id without a record simply runs no
            // rounds.
            for (int b = 0; r != NULL && b < r->numBiomes; b++) {
                insertSortedDistinct(&biomeCache, r->biomes[b]);
            }
        }
        biomeCacheBuilt = true;
    }
    // Appends a copy of the kept list, so whatever the caller's list already held stays in front.
    inListToFill->push_back_other(&biomeCache);
}

char canBuildInBiome(ObjectRecord *inRecord, int inBiome) {
    // The map is read only for indexes 0 to maxBiomeMapEntry inclusive. A biome outside that
    // range, or a limited record without a map, counts as permitted.
    if (inRecord->isBiomeLimited && inRecord->permittedBiomeMap != NULL && inBiome >= 0 &&
        inBiome <= inRecord->maxBiomeMapEntry) {
        return inRecord->permittedBiomeMap[inBiome];
    }
    return true;
}


void getToolSetMembership(int inIndex, SimpleVector<int> *inListToFill) {
    SimpleVector<ToolSetRecord> *sets = getToolSetRecordList();
    if (inIndex < 0 || inIndex >= sets->size()) {
        return;
    }
    inListToFill->push_back_other(&(sets->getElement(inIndex)->setMembership));
}

void getAllToolSets(SimpleVector<int> *inListToFill) {
    int n = getToolSetRecordList()->size();
    for (int i = 0; i < n; i++) {
        inListToFill->push_back(i);
    }
}

void clearToolLearnedStatus() {
    int maxID = getMaxObjectID();
    for (int i = 0; i <= maxID; i++) {
        ObjectRecord *r = getObject(i, true);
        if (r != NULL) {
            r->toolLearned = false;
        }
    }
}

TapoutRecord *getTapoutRecord(int inObjectID) {
    ObjectRecord *r = getObject(inObjectID, true);
    // The flag spares the search below for objects that trigger no tapout.
    if (r == NULL || !r->isTapOutTrigger) {
        return NULL;
    }
    SimpleVector<TapoutRecord> *records = getTapoutRecordList();
    for (int i = 0; i < records->size(); i++) {
        TapoutRecord *t = records->getElement(i);
        if (t->triggerID == r->id) {
            return t;
        }
    }
    return NULL;
}

void clearTapoutCounts() {
    SimpleVector<TapoutRecord> *records = getTapoutRecordList();
    for (int i = 0; i < records->size(); i++) {
        records->getElement(i)->buildCount = 0;
    }
}

int getNumGlobalTriggers() {
    return getGlobalTriggerList()->size();
}

int getMetaTriggerObject(int inIndex) {
    SimpleVector<GlobalTrigger> *triggers = getGlobalTriggerList();
    if (inIndex < 0 || inIndex >= triggers->size()) {
        return -1;
    }
    return triggers->getElement(inIndex)->onTriggerID;
}

// Counters belong to the category, not to the parent, so parents sharing a category advance the
// same one. With three variable objects, counts 0, 1, 2, 3 pick entries 0, 1, 2, 0. A record whose
// parent is gone, uses no serial numbers or has no variable objects gets its own id back.
int getNextVarSerialNumberChild(ObjectRecord *inRecord) {
    ObjectRecord *parent = inRecord;
    if (inRecord->isVariableDummy) {
        parent = getObject(inRecord->variableDummyParent, true);
    }
    if (parent == NULL || !parent->useVarSerialNumbers || parent->numVariableDummyIDs <= 0) {
        return inRecord->id;
    }
    int category = 0;
    const char *key = "+varSerialNumber";
    const char *tag = strstr(inRecord->description, key);
    // The category stays 0 when the tag is absent or no number follows it.
    if (tag != NULL) {
        sscanf(tag + strlen(key), "%d", &category);
    }
    SerialCountRecord *counter = NULL;
    for (int i = 0; i < serialRecords.size() && counter == NULL; i++) {
        if (serialRecords.getElement(i)->serialNumberCategory == category) {
            counter = serialRecords.getElement(i);
        }
    }
    if (counter == NULL) {
        SerialCountRecord fresh = {category, 0};
        serialRecords.push_back(fresh);
        // Fetched after push_back, since growing the vector may move its elements.
        counter = serialRecords.getLastElement();
    }
    int child = parent->variableDummyIDs[counter->numInstancesCreated %
                                         parent->numVariableDummyIDs];
    counter->numInstancesCreated++;
    return child;
}

void forgetObjectQueryState() {
    serialRecords.deleteAll();
    biomeCache.deleteAll();
    biomeCacheBuilt = false;
}
