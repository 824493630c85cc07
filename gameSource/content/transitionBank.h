#ifndef TANDREL_GAMESOURCE_TRANSITIONBANK_H
#define TANDREL_GAMESOURCE_TRANSITIONBANK_H

#include "brassLoom/util/SimpleVector.h"

// The transition bank: every rule of the game's content (an actor used on a target gives a new
// actor and a new target), read from the "transitions" folder through the text folder cache,
// one file per rule, and the questions the game asks about them. Loading runs Start, then Step
// until it returns 1, then Finish; afterwards the records are only read. Main thread only.
//
// Ids in the four places: above 0 an object; 0 no object (an empty hand as actor, nothing as a
// result); -1 as actor is time (a decay); -1 as target is the actor used on nothing; -2 as actor
// is a further human action. A category's parent id may stand in any place.
//
// File "transitions/A_T[_LA][_LT].txt" (the older "_L" for the last use of the target is read
// too) holding one line "newActor newTarget autoDecaySeconds actorMinUseFraction
// targetMinUseFraction reverseUseActor reverseUseTarget move desiredMoveDist noUseActor
// noUseTarget"; missing values take 0 (desiredMoveDist 1), flags are set only by the value 1.

enum TransMoveType {
    moveNone = 0,
    moveChase = 1,
    moveFlee = 2,
    moveRandom = 3,
    moveNorth = 4,
    moveSouth = 5,
    moveEast = 6,
    moveWest = 7
};

typedef struct TransRecord {
    int actor;
    int target;
    int newActor;
    int newTarget;
    // For a decay: seconds until the target changes; a negative value counts epochs.
    int autoDecaySeconds;
    // The number of epochs when autoDecaySeconds is negative, else 0.
    int epochAutoDecay;
    char lastUseActor;
    char lastUseTarget;
    char reverseUseActor;
    char reverseUseTarget;
    char noUseActor;
    char noUseTarget;
    float actorMinUseFraction;
    float targetMinUseFraction;
    // A TransMoveType.
    int move;
    int desiredMoveDist;
    float actorChangeChance;
    float targetChangeChance;
    int newActorNoChange;
    int newTargetNoChange;
} TransRecord;


// Loading.

// Stores the four generation switches and opens the folder cache of "transitions" (every name
// containing ".txt"). Returns the number of files.
int initTransBankStart(char *outRebuildingCache, char inAutoGenerateCategoryTransitions,
                       char inAutoGenerateUsedObjectTransitions,
                       char inAutoGenerateGenericUseTransitions,
                       char inAutoGenerateVariableTransitions);

// Reads one file; returns the share of files read, 1 once all are read.
float initTransBankStep();

// Frees the folder cache, builds the lookup maps, runs the generation of derived rules and
// builds the depth and human-made maps.
void initTransBankFinish();

// Deletes every record and frees the lookup, depth and human-made maps.
void freeTransBank();


// Editing. Both change the maps at once; unless inNoWriteToFile is set they also write or
// delete the rule's file and delete the folder's "cache.fcz".

// Adds a rule or updates the one with the same key (actor, target, both last-use flags). An
// unchanged rule is left alone and not written.
void addTrans(int inActor, int inTarget, int inNewActor, int inNewTarget, char inLastUseActor,
              char inLastUseTarget, char inReverseUseActor, char inReverseUseTarget,
              char inNoUseActor, char inNoUseTarget, int inAutoDecaySeconds,
              float inActorMinUseFraction, float inTargetMinUseFraction, int inMove,
              int inDesiredMoveDist, float inActorChangeChance, float inTargetChangeChance,
              int inNewActorNoChange, int inNewTargetNoChange, char inNoWriteToFile);

// Removes and deletes the rule with this key; nothing happens when there is none.
void deleteTransFromBank(int inActor, int inTarget, char inLastUseActor, char inLastUseTarget,
                         char inNoWriteToFile);

// The key of a rule.
typedef struct TransKey {
    int actor;
    int target;
    char lastUseActor;
    char lastUseTarget;
} TransKey;

// Removes and deletes, without writing files, the rule of each key in turn, exactly as
// deleteTransFromBank would one call at a time (a key held by two rules given twice removes
// both); returns how many were removed. The list of all rules is closed up once at the end
// instead of at each removal.
int deleteTransKeysFromBank(SimpleVector<TransKey> *inKeys);

// Rebuilds both lookup maps from the records (the generation calls it after its edits).
void regenUsesAndProducesMaps();


// Queries. Records stay the bank's; arrays returned by the searches are new and freed by the
// caller with delete [].

// The rule with exactly this key, or NULL.
TransRecord *getTrans(int inActor, int inTarget, char inLastUseActor = false,
                      char inLastUseTarget = false);

// Hints that getTrans of this key follows soon (its place in the key index is read ahead);
// answers nothing and changes nothing.
void prefetchTrans(int inActor, int inTarget, char inLastUseActor, char inLastUseTarget);

// The rule with its chances, probability-set results and metadata resolved: the bank's own
// record when nothing needs resolving, else a copy in a ring of 100 that stays valid until 100
// further copies were made. NULL when there is no rule.
TransRecord *getPTrans(int inActor, int inTarget, char inLastUseActor = false,
                       char inLastUseTarget = false);

// The first rule whose results are exactly this pair, or NULL.
TransRecord *getTransProducing(int inNewActor, int inNewTarget);

// A page of the rules using (producing) an object: inNumToGet rules after skipping inNumToSkip,
// with the counts found and still remaining. NULL with both counts 0 when the page is empty.
TransRecord **searchUses(int inUsesID, int inNumToSkip, int inNumToGet, int *outNumResults,
                         int *outNumRemaining);
TransRecord **searchProduces(int inProducesID, int inNumToSkip, int inNumToGet,
                             int *outNumResults, int *outNumRemaining);

// The bank's own list of rules using (producing) the id, or NULL outside the map. Not freed
// by the caller.
SimpleVector<TransRecord *> *getAllUses(int inUsesID);
SimpleVector<TransRecord *> *getAllProduces(int inProducesID);

// Some rule uses or produces the object.
char isObjectUsed(int inObjectID);

// The possible ancestor takes part in a rule leading to the target within inStepLimit steps.
char isAncestor(int inTargetID, int inPossibleAncestorID, int inStepLimit);

// The object is a death marker, or comes from one (by decay or a single chain of making).
char isGrave(int inObjectID);

// The object's description or a fixed text; not to be freed.
const char *getObjName(int inObjectID);

// Prints one rule on one line.
void printTrans(TransRecord *inTrans);

// Crafting steps from the natural world; 999999999 for unreachable or unknown ids.
int getObjectDepth(int inObjectID);

// The object is made by people.
char isHumanMade(int inObjectID);

// Sets the decay time of every rule counted in epochs to that many epochs of inEpocSeconds.
void setTransitionEpoch(int inEpocSeconds);

// Rebuild the depth and human-made maps from the rules and the objects.
void regenerateDepthMap();
void regenerateHumanMadeMap();

// Reseeds the bank's random source (for reproducible runs and tests).
void setTransBankRandomSeed(unsigned int inSeed);

#endif
