#ifndef TANDREL_GAMESOURCE_LIVEOBJECTSET_H
#define TANDREL_GAMESOURCE_LIVEOBJECTSET_H

#include "brassLoom/util/SimpleVector.h"

// The objects whose sprites and sounds must be in memory now: the objects around the player,
// the emotion objects and what they can turn into by one transition. The live world clears
// the set, adds the base objects, finalises it (which starts the loads) and then polls until
// everything is loaded. Ids are listed once each, in the order they were added. Main thread
// only; the banks are loaded before initLiveObjectSet.

// Sizes the object, sprite and sound maps from the largest ids of their banks (kept until
// freed) and empties the set. Called once after loading.
void initLiveObjectSet();
void freeLiveObjectSet();

// Empties the set; the map sizes stay.
void clearLiveObjectSet();

// Adds the object with its sprites and the sounds of its sound usages and animations. Ids
// outside the object map (ids carrying metadata among them) and ids already in the set are
// ignored; an id without record adds the default object's sprites and sounds.
void addBaseObjectToLiveObjectSet(int inID);

// Adds the monument-call sounds and every object one transition away from the objects added
// so far (with the members of probability sets that can come out), then marks every sprite
// and sound of the set live, which starts the loads of those not in memory.
void finalizeLiveObjectSet();

// Marks every sprite and sound of the set live again; *outProgress gets the share of them
// loaded (1 for an empty set). True when all are loaded.
char isLiveObjectSetFullyLoaded(float *outProgress);

// The set's own lists of ids in the order added, for inspection; not to be freed or changed.
SimpleVector<int> *getLiveObjectIDs();
SimpleVector<int> *getLiveSpriteIDs();
SimpleVector<int> *getLiveSoundIDs();

#endif
