#ifndef TANDREL_GAMESOURCE_OBJECTQUERIES_H
#define TANDREL_GAMESOURCE_OBJECTQUERIES_H

#include "brassLoom/util/SimpleVector.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/content/objectLinking.h"

// Questions the rest of the game asks about the loaded objects: clothing sets, pickers of
// persons and death markers, the race list, description search, generated-object relations,
// road classes, biomes, tool sets, tapouts, global triggers and serial numbers of variable
// objects. Lookups of an id without record follow the default-object rule of getObject
// unless they say otherwise. Main thread only.

// The six worn places, in this order; NULL for an empty place. The records are the bank's.
typedef struct ClothingSet {
    ObjectRecord *hat;
    ObjectRecord *tunic;
    ObjectRecord *frontShoe;
    ObjectRecord *backShoe;
    ObjectRecord *bottom;
    ObjectRecord *backpack;
} ClothingSet;

ClothingSet getEmptyClothingSet();
// The record at place 0 to 5; NULL for any other index.
ObjectRecord *clothingByIndex(ClothingSet inSet, int inIndex);
// Stores the record at place 0 to 5; other indices change nothing.
void setClothingByIndex(ClothingSet *inSet, int inIndex, ObjectRecord *inRecord);
// The first place where the new set holds a record different from the old set's; NULL when
// none does.
ObjectRecord *getClothingAdded(ClothingSet *inOldSet, ClothingSet *inNewSet);


// Every record in id order, as a new array freed by the caller.
ObjectRecord **getAllObjects(int *outNumResults);

// Through the default rule; 0 or false without record.
int getNumContainerSlots(int inID);
char isContainable(int inID);
char isApocalypseTrigger(int inID);
// 1 a monument step, 2 done, 3 a call, 0 otherwise.
int getMonumentStatus(int inID);
// minPickupAge <= inAge <= maxPickupAge, through the default rule.
char canPickup(int inID, double inAge);

// Whether some record draws the sprite.
char isSpriteUsed(int inSpriteID);
// Whether some record has the sound in its creation, using, eating or decay usage.
bool isSoundUsedByObject(int inSoundID);


// Both are use objects of one parent, or one is a use object of the other.
char bothSameUseParent(int inIDA, int inIDB);
// The parent of a use or variable object, else the id (ids of 0 and below unchanged).
int getObjectParent(int inID);
// The parent of a hidden variable object, else the record's id (0 and below unchanged).
int hideIDForClient(int inID);
// The two floors are of one road class.
char sameRoadClass(int inFloorA, int inFloorB);

// The record's biomes joined with ",", as a new string freed by the caller.
char *getBiomesString(ObjectRecord *inRecord);
// Appends the sorted distinct biomes of all records, collected on the first call and kept
// until the object bank is freed.
void getAllBiomes(SimpleVector<int> *inListToFill);
// False only for a biome-limited record whose map forbids the biome.
char canBuildInBiome(ObjectRecord *inRecord, int inBiome);


// Appends the ids of tool set inIndex (nothing for an index without set).
void getToolSetMembership(int inIndex, SimpleVector<int> *inListToFill);
// Appends every tool set index.
void getAllToolSets(SimpleVector<int> *inListToFill);
void clearToolLearnedStatus();

// The tapout record of the trigger object, or NULL; the bank's own.
TapoutRecord *getTapoutRecord(int inObjectID);
void clearTapoutCounts();

int getNumGlobalTriggers();
// The object the global trigger names; -1 for an index without trigger.
int getMetaTriggerObject(int inIndex);

// For a parent (or a variable object of a parent) with "+varSerialNumber": the next of its
// variable objects for the serial category in its description, cycling through them; else
// the record's own id.
int getNextVarSerialNumberChild(ObjectRecord *inRecord);


// Forgets the serial counters and the kept biome list (when the bank is freed).
void forgetObjectQueryState();

#endif
