/*
 * Collects the ids of the objects in use and, from them, the ids of the sprites and sounds to
 * load. Each of the three lists has a byte map beside it that flags the ids already listed, so a
 * repeated id is turned away by one lookup. Adding a base object pulls in its sprites and sounds;
 * finalising follows transitions one step and then marks what is listed as live, and the progress
 * check marks again and counts what is loaded. Until the maps are sized, added ids are refused.
 */
#include "gameSource/content/liveObjectSet.h"

#include <string.h>

#include "brassLoom/util/SimpleVector.h"
#include "gameSource/content/animationBank.h"
#include "gameSource/content/categoryBank.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/content/soundBank.h"
#include "gameSource/content/spriteBank.h"
#include "gameSource/content/transitionBank.h"

namespace {

SimpleVector<int> liveObjectSet;
SimpleVector<int> liveSpriteSet;
SimpleVector<int> liveSoundSet;

// Indexed by id, one byte each, non-zero for a listed id. The three are made and freed together,
// and a size of 0 goes with NULL.
char *liveObjectIDMap = NULL;
char *liveSpriteIDMap = NULL;
char *liveSoundIDMap = NULL;
int objectMapSize = 0;
int spriteMapSize = 0;
int soundMapSize = 0;

char *newClearMap(int inSize) {
    char *map = new char[inSize];
    memset(map, 0, inSize);
    return map;
}

// Flags and lists the id once; false for ids outside the map or already listed.
bool listOnce(int inID, char *inMap, int inMapSize, SimpleVector<int> *inList) {
    if (inID < 0 || inID >= inMapSize || inMap[inID]) {
        return false;
    }
    inMap[inID] = true;
    inList->push_back(inID);
    return true;
}

void addSoundUsage(SoundUsage inUsage) {
    for (int i = 0; i < inUsage.numSubSounds; i++) {
        listOnce(inUsage.ids[i], liveSoundIDMap, soundMapSize, &liveSoundSet);
    }
}

void addSprites(ObjectRecord *inObject) {
    for (int i = 0; i < inObject->numSprites; i++) {
        int id = inObject->sprites[i];
        // A sprite id beyond the map (or without record) has nothing to load.
        if (id < 0 || id >= spriteMapSize || liveSpriteIDMap[id]) {
            continue;
        }
        // An id without record stays unflagged and unlisted, so it does not count towards the
        // progress.
        if (getSpriteRecord(id) != NULL) {
            listOnce(id, liveSpriteIDMap, spriteMapSize, &liveSpriteSet);
        }
    }
}

void addAnimationSounds(int inObjectID) {
    for (int type = ground; type <= doing; type++) {
        AnimationRecord *anim = getAnimation(inObjectID, (AnimType)type);
        if (anim == NULL) {
            continue;
        }
        for (int i = 0; i < anim->numSounds; i++) {
            addSoundUsage(anim->soundAnim[i].sound);
        }
    }
}

void addResult(int inID) {
    if (inID <= 0) {
        return;
    }
    addBaseObjectToLiveObjectSet(inID);
    CategoryRecord *cat = getCategory(inID);
    if (cat == NULL || !cat->isProbabilitySet) {
        return;
    }
    for (int i = 0; i < cat->objectIDSet.size(); i++) {
        // A member with no weight stored is treated as one that cannot come out. With weights 0.5,
        // 0 and 0.5 the first and third members are added.
        if (i < cat->objectWeights.size() && cat->objectWeights.getElementDirect(i) > 0) {
            addBaseObjectToLiveObjectSet(cat->objectIDSet.getElementDirect(i));
        }
    }
}

void freeMaps() {
    delete[] liveObjectIDMap;
    delete[] liveSpriteIDMap;
    delete[] liveSoundIDMap;
    liveObjectIDMap = NULL;
    liveSpriteIDMap = NULL;
    liveSoundIDMap = NULL;
    objectMapSize = 0;
    spriteMapSize = 0;
    soundMapSize = 0;
}

}  // namespace


void initLiveObjectSet() {
    freeMaps();
    // One more than the largest id, so that this id is itself a valid index: a largest id of 41
    // gives 42 bytes, 0 to 41.
    objectMapSize = getMaxObjectID() + 1;
    spriteMapSize = getMaxSpriteID() + 1;
    soundMapSize = getMaxSoundID() + 1;
    liveObjectIDMap = newClearMap(objectMapSize);
    liveSpriteIDMap = newClearMap(spriteMapSize);
    liveSoundIDMap = newClearMap(soundMapSize);
    clearLiveObjectSet();
}

void freeLiveObjectSet() {
    freeMaps();
    liveObjectSet.deleteAll();
    liveSpriteSet.deleteAll();
    liveSoundSet.deleteAll();
}

void clearLiveObjectSet() {
    // Flags and lists must be emptied together: an id left flagged would be refused by listOnce
    // and stay out of the new list.
    if (liveObjectIDMap != NULL) {
        memset(liveObjectIDMap, 0, objectMapSize);
        memset(liveSpriteIDMap, 0, spriteMapSize);
        memset(liveSoundIDMap, 0, soundMapSize);
    }
    liveObjectSet.deleteAll();
    liveSpriteSet.deleteAll();
    liveSoundSet.deleteAll();
}

void addBaseObjectToLiveObjectSet(int inID) {
    if (!listOnce(inID, liveObjectIDMap, objectMapSize, &liveObjectSet)) {
        return;
    }
    ObjectRecord *o = getObject(inID);
    if (o == NULL) {
        return;
    }
    addSprites(o);
    addSoundUsage(o->creationSound);
    addSoundUsage(o->usingSound);
    addSoundUsage(o->eatingSound);
    addSoundUsage(o->decaySound);
    // The record's own id differs from inID when getObject fell back to the default object.
    addAnimationSounds(o->id);
}

void finalizeLiveObjectSet() {
    SimpleVector<int> *calls = getMonumentCallObjects();
    for (int i = 0; i < calls->size(); i++) {
        ObjectRecord *o = getObject(calls->getElementDirect(i));
        if (o != NULL) {
            addSoundUsage(o->creationSound);
        }
    }
    // Only the objects added before this point are looked through: one step ahead.
    int numBase = liveObjectSet.size();
    // The list grows while this runs. With only A added, A turning into B and B into C, numBase is
    // 1, so B joins at index 1 and its own uses are not followed to C.
    for (int i = 0; i < numBase; i++) {
        SimpleVector<TransRecord *> *uses = getAllUses(liveObjectSet.getElementDirect(i));
        if (uses == NULL) {
            continue;
        }
        for (int t = 0; t < uses->size(); t++) {
            TransRecord *tr = uses->getElementDirect(t);
            addResult(tr->newActor);
            addResult(tr->newTarget);
        }
    }
    for (int i = 0; i < liveSpriteSet.size(); i++) {
        markSpriteLive(liveSpriteSet.getElementDirect(i));
    }
    for (int i = 0; i < liveSoundSet.size(); i++) {
        markSoundLive(liveSoundSet.getElementDirect(i));
    }
}

char isLiveObjectSetFullyLoaded(float *outProgress) {
    int total = liveSpriteSet.size() + liveSoundSet.size();
    int loaded = 0;
    for (int i = 0; i < liveSpriteSet.size(); i++) {
        if (markSpriteLive(liveSpriteSet.getElementDirect(i))) {
            loaded++;
        }
    }
    for (int i = 0; i < liveSoundSet.size(); i++) {
        // With three sprites and one sound listed and one sprite still missing, the share comes
        // out as 3 / 4 = 0.75.
        if (markSoundLive(liveSoundSet.getElementDirect(i))) {
            loaded++;
        }
    }
    // An empty set has nothing to wait for, and the division below would be by zero.
    if (total == 0) {
        *outProgress = 1.0f;
        return true;
    }
    *outProgress = (float)loaded / (float)total;
    return loaded == total;
}

SimpleVector<int> *getLiveObjectIDs() {
    return &liveObjectSet;
}

SimpleVector<int> *getLiveSpriteIDs() {
    return &liveSpriteSet;
}

SimpleVector<int> *getLiveSoundIDs() {
    return &liveSoundSet;
}
