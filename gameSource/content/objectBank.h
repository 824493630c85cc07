#ifndef TANDREL_GAMESOURCE_OBJECTBANK_H
#define TANDREL_GAMESOURCE_OBJECTBANK_H

#include "brassLoom/math/doublePair.h"
#include "brassLoom/util/SimpleVector.h"
#include "gameSource/content/SoundUsage.h"

// The object bank: every kind of thing in the world (item, person, floor, wall, clothing,
// container) as one ObjectRecord read from one text file of the "objects" folder, loaded in
// steps through the text folder cache. The bank owns every record for the whole run. Main
// thread only.

// Object ids run from 0 to objectIDLimit - 1: map cells pack a metadata id above the low 17
// bits. A file or an edit that names an id outside that range is refused with a printed line.
const int objectIDLimit = 1 << 17;

// Biome numbers of an object's biome list run from 0 to this cap; others are ignored with a
// printed line (the biome heat table and the biome maps are sized by them).
const int objectBiomeCap = 511;

// A tint without alpha.
typedef struct FloatRGB {
    float r, g, b;
} FloatRGB;

// One kind of object. Flags are chars holding 0 or 1. A sprite array has numSprites entries
// (index = drawing layer), a slot array numSlots entries. Coordinates are pixels relative to
// the object's origin, y upward; ages are years. Every pointer is owned by the record.
typedef struct ObjectRecord {
    int id;
    // Display name, then tags, then after the first '#' a comment.
    char *description;

    char containable;
    float containSize;
    double vertContainRotationOffset;
    char permanent;
    char noFlip;
    char sideAccess;
    int minPickupAge;
    int maxPickupAge;
    char heldInHand;
    char rideable;
    char blocksWalking;
    char blocksMoving;
    // A blocking radius above 0.
    char wide;
    int leftBlockingRadius, rightBlockingRadius;
    char drawBehindPlayer;
    char anySpritesBehindPlayer;
    // NULL unless the file lists some.
    char *spriteBehindPlayer;
    char *spriteAdditiveBlend;

    int numBiomes;
    int *biomes;
    // Above 0 marks a natural object.
    float mapChance;
    int heatValue;
    float rValue;

    char person;
    char personNoSpawn;
    char male;
    int race;
    char deathMarker;
    char homeMarker;
    char floor;
    char floorHugging;
    char wallLayer;
    char frontWall;
    int foodValue;
    float speedMult;
    doublePair heldOffset;
    // 'n' when not clothing; any other letter marks clothing.
    char clothing;
    doublePair clothingOffset;
    int deadlyDistance;
    int useDistance;

    SoundUsage creationSound, usingSound, eatingSound, decaySound;
    char creationSoundInitialOnly;
    char creationSoundForce;

    int numSlots;
    float slotSize;
    doublePair *slotPos;
    char *slotVert;
    // Sprite index the slot follows, -1 for none.
    int *slotParent;
    float slotTimeStretch;
    char slotsLocked;

    int numSprites;
    int *sprites;
    doublePair *spritePos;
    // Whole turns.
    double *spriteRot;
    char *spriteHFlip;
    FloatRGB *spriteColor;
    // -1, -1 means always shown.
    double *spriteAgeStart;
    double *spriteAgeEnd;
    // Parent sprite index, -1 for none.
    int *spriteParent;
    char *spriteInvisibleWhenHolding;
    // 0 always shown, 1 hidden while worn, 2 shown only while worn.
    int *spriteInvisibleWhenWorn;
    char *spriteBehindSlots;
    char *spriteInvisibleWhenContained;
    char *spriteIsHead;
    char *spriteIsBody;
    char *spriteIsBackFoot;
    char *spriteIsFrontFoot;
    char *spriteIsEyes;
    char *spriteIsMouth;
    // Eyes position relative to the head at age 30.
    doublePair mainEyesOffset;

    int numUses;
    float useChance;
    char *spriteUseVanish;
    char *spriteUseAppear;
    // numUses - 1 generated use objects, or NULL.
    int *useDummyIDs;
    char *spriteSkipDrawing;
    char isUseDummy;
    int useDummyParent;
    int thisUseDummyIndex;
    // -1 until computed.
    int cachedHeight;

    char apocalypseTrigger;
    char monumentStep, monumentDone, monumentCall;

    int numVariableDummyIDs;
    int *variableDummyIDs;
    char isVariableDummy;
    int variableDummyParent;
    int thisVariableDummyIndex;
    char isVariableHidden;

    char written, writable, mayHaveMetadata;
    char isGlobalTriggerOn, isGlobalTriggerOff, isGlobalReceiver;
    int globalTriggerIndex;
    char speechPipeIn, speechPipeOut;
    int speechPipeIndex;
    char isFlying, isFlightLanding;
    char isOwned, isTempOwned, isFollowerOwned;
    char noHighlight;
    char isAutoOrienting, causeAutoOrientHOnly, causeAutoOrientVOnly;
    int horizontalVersionID, verticalVersionID, cornerVersionID;
    char isTapOutTrigger;
    int toolSetIndex;
    char toolLearned;
    char isBiomeLimited;
    int maxBiomeMapEntry;
    char *permittedBiomeMap;
    char autoDefaultTrans;
    char noBackAccess;
    int alcohol;
    int famUseDist;
    int forceBiome;
    char expertFind, normalOnly;
    int yumParentID;
    int roadParentID;
    char noCover;
    char slotsInvis;
    // NULL unless a numeral object needs it.
    double *spriteNoFlipXPos;
    char useVarSerialNumbers, varIsNumeral;
    char blocksNonFollower;
    char hasBadgePos;
    doublePair badgePos;
} ObjectRecord;


// Loading, driven by the loading page: Start once, Step until it returns 1, then Finish.

// Opens the text folder cache of "objects" and returns the number of files. The two flags
// ask the linking after load to generate use objects and variable objects.
int initObjectBankStart(char *outRebuildingCache, char inAutoGenerateUsedObjects,
                        char inAutoGenerateVariableObjects);
// Reads one file; returns progress from 0 to 1.
float initObjectBankStep();
// Frees the folder cache, files every record read at its id (a later file of the same id
// wins, the earlier record is freed), prints how many were loaded, then runs the linking
// after load (objectLinking.h).
void initObjectBankFinish();
// Frees every record, the bank's maps and lists and the linking's tables.
void freeObjectBank();

// Indexes descriptions for search from now on (switched on before the load).
void enableObjectSearch(char inEnable);
int getMaxSpeechPipeIndex();
// The heat of a biome; 0 for a biome outside 0 to 511.
float getBiomeHeatValue(int inBiome);


// The record of an id (its metadata stripped first). An id without record gives the default
// object's record (NULL while there is none), or NULL with inNoDefault; every test of
// whether an object exists passes inNoDefault.
ObjectRecord *getObject(int inID, char inNoDefault = false);
// The largest id known.
int getMaxObjectID();
// The largest left or right blocking radius (in cells) of any wide object loaded or added; 0
// without one.
int getMaxWideRadius();
// The bank's own lists, in load order; the caller must not free them.
SimpleVector<int> *getMonumentCallObjects();
SimpleVector<int> *getAllPossibleDeathIDs();
SimpleVector<int> *getAllPossibleFoodIDs();
int getMaxFoodValue();
// The number of birth-eligible persons of a race 0 to 100; 0 otherwise.
int getRaceSize(int inRace);


// Writes (unless inNoWriteToFile) and files one object, copying every array it is given
// (the behind-player and additive-blend arrays may be NULL). inReplaceID is -1 for a new
// object, which takes the next id of "nextObjectNumber.txt" (maxID + 1 when that is not
// above maxID, and always without writing); inExistingObjectHeight -1 computes the height
// from the sprites. Returns the id filed, or -1 when a new object must be written and
// "objects" is not a directory, or the id lies outside 0 to objectIDLimit - 1.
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
              int inExistingObjectHeight);

#endif
