#ifndef TANDREL_GAMESOURCE_OBJECTLINKING_H
#define TANDREL_GAMESOURCE_OBJECTLINKING_H

#include "brassLoom/util/SimpleVector.h"
#include "gameSource/content/objectBank.h"

// The linking after every object file is read: generated use and variable objects, global
// triggers and receivers, tapout triggers, the default object, biome heat, auto-orienting
// walls, tool sets and biome restrictions. Main thread only.

// The object named by a global trigger (the one whose description begins with the trigger's
// name), -1 when none.
typedef struct GlobalTrigger {
    int onTriggerID;
} GlobalTrigger;

typedef struct TapoutRecord {
    int triggerID;
    int gridSpacingX, gridSpacingY;
    int limitX, limitY;
    int buildCount;
    // -1 for no limit.
    int buildCountLimit;
    int postBuildLimitX, postBuildLimitY;
} TapoutRecord;

// A set of tools learned together. Copies share the tag pointer; the tag is freed only by
// freeObjectLinkTables, the membership list by each copy.
class ToolSetRecord {
    public:
        ToolSetRecord();
        ToolSetRecord(const ToolSetRecord &inOther);
        ToolSetRecord &operator=(const ToolSetRecord &inOther);
        ~ToolSetRecord();

        // NULL for an untagged set.
        char *setTag;
        SimpleVector<int> setMembership;
};

class StringTree;

// What the object bank hands to the linking.
typedef struct ObjectLinkContext {
    // The two generation flags given to initObjectBankStart.
    char autoGenerateUsedObjects;
    char autoGenerateVariableObjects;
    // The bank's description index when descriptions are indexed, else NULL.
    StringTree *searchTree;
    // The bank's 512 biome heats, filled here.
    float *biomeHeatMap;
} ObjectLinkContext;

// Runs every linking step after the bank has filed the records read at their ids (the
// bank's initObjectBankFinish calls it last). Objects generated here exist only in memory,
// and only while ids below objectIDLimit remain.
void linkObjectsAfterLoad(ObjectLinkContext inContext);

// Empties the trigger, tapout and tool set tables (freeing the tags), forgets the default
// object, the serial counters and the biome list (the bank's freeObjectBank calls it).
void freeObjectLinkTables();

// The object that stands in for ids without record; -1 until linking finds one.
int getDefaultObjectID();

// addObject with every field of the record, inNewDescription (the record's own when NULL),
// its biomes and its cached height. Returns the id filed, or -1.
int reAddObject(ObjectRecord *inObject, const char *inNewDescription, char inNoWriteToFile,
                int inReplaceID);

// Rewrites the file of every loaded object from its record, with its variable text back in
// place; generated objects are not written.
void resaveAll();

// Prints the objects that have a sprite no object of lower id uses; returns their number.
int countVisuallyUniqueObjects();

// "- A" for 1, "- Z" for 26, "- AA" for 27 (bijective base 26). The caller frees it.
char *getVarObjectLabel(int inNumber);

// inNumber as "- %d", zero-padded to the digit count of inMax for inMax 10 to 99999. The
// caller frees it.
char *getVarObjectNumeral(int inNumber, int inMax);

// Fills inSkip (one entry per sprite) with the sprites hidden when inUsesRemaining of the
// object's uses are left.
void setupSpriteUseVis(ObjectRecord *inObject, int inUsesRemaining, char *inSkip);

// Shows inNumber with the object's digit sprites (tags holding "Numeral#" and a digit),
// zero-padded up to the digit count of inMax, hiding every other digit sprite in inSkip;
// fills spriteNoFlipXPos so that mirrored drawing keeps the digits in reading order.
void setupNumericSprites(ObjectRecord *inObject, int inNumber, int inMax, char *inSkip);

// The tables built by linking; the bank's own, not to be freed.
SimpleVector<GlobalTrigger> *getGlobalTriggerList();
SimpleVector<TapoutRecord> *getTapoutRecordList();
SimpleVector<ToolSetRecord> *getToolSetRecordList();

#endif
