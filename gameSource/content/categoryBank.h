#ifndef TANDREL_GAMESOURCE_CATEGORYBANK_H
#define TANDREL_GAMESOURCE_CATEGORYBANK_H

#include "brassLoom/util/SimpleVector.h"

class RandomSource;

// The category bank: categories of objects under a parent object id, one file per category
// in the "categories" folder ("%d.txt" of the parent id: "parentID=%d", an optional
// "pattern" or "probSet" line, "numObjects=%d", then one member per line, "%d" or, in a
// probability set, "%d %f" with its weight). It keeps a forward map from parent id to
// category and a reverse map from object id to the categories holding it, and edits
// categories in memory and on disk. Parent and member ids run from 1 to objectIDLimit - 1;
// others are skipped. The bank owns every record. Main thread only.

// One category.
typedef struct CategoryRecord {
    int parentID;
    char isPattern;
    char isProbabilitySet;
    // Members in stored order; a pattern may hold an id more than once.
    SimpleVector<int> objectIDSet;
    // One per member; 0 outside probability sets, meant to sum to 1 inside them.
    SimpleVector<float> objectWeights;
} CategoryRecord;

// The categories of one object, in the order getCategoryForObject counts them.
typedef struct ReverseCategoryRecord {
    int childID;
    SimpleVector<int> categoryIDSet;
} ReverseCategoryRecord;


// Loading: Start once, Step until it returns 1, then Finish.

// Opens the folder cache of "categories"; returns the number of files.
int initCategoryBankStart(char *outRebuildingCache);
// Reads one file; returns progress from 0 to 1.
float initCategoryBankStep();
// Frees the cache and builds both maps. A later file with the parent id of an earlier one
// replaces it (the earlier one is freed).
void initCategoryBankFinish();
void freeCategoryBank();

// A category from the text of one file, or NULL for a text of fewer than two lines or a
// parent id outside 1 to objectIDLimit - 1. Member lines end at the file's end whatever the
// count says; member ids outside that range are dropped. The caller deletes it.
CategoryRecord *readCategoryFile(const char *inText);


// Queries; ids outside a map give NULL, 0, -1 or false.

CategoryRecord *getCategory(int inParentID);
ReverseCategoryRecord *getReverseCategory(int inChildID);
int getNumCategoriesForObject(int inObjectID);
// The parent id at that index of the object's categories, or -1.
int getCategoryForObject(int inObjectID, int inCategoryIndex);
// The id is the parent of a category with members, or a member of some category.
char isObjectUsedInCategories(int inObjectID);
char isProbabilitySet(int inParentID);
// A member chosen by weight; the parent id itself when the weights run out before the drawn
// number, or when the id is no category.
int pickFromProbSet(int inParentID);
// The source pickFromProbSet draws from (NULL restores the bank's own clock-seeded one).
// The caller keeps ownership.
void setCategoryRandomSource(RandomSource *inSource);


// Editing. Each call ignores ids of 0 or below (and at or above objectIDLimit) and list
// indices that are not members', and ends by writing the category's file unless said
// otherwise; every write deletes the folder's "cache.fcz".

// Writes the file ("%d.txt"), or deletes it when the category has no members.
void saveCategoryToDisk(int inParentID);
// Deletes the file and the cache, then frees the category.
void deleteCategoryFromBank(int inParentID);
// Makes the category when missing, then adds the object (once, except in a pattern).
void addCategoryToObject(int inObjectID, int inParentID);
// Removes the object's first occurrence.
void removeCategoryFromObject(int inObjectID, int inParentID);
// Removes the member at inListIndex when it is inObjectID.
void removeObjectFromCategory(int inParentID, int inObjectID, int inListIndex);
// Removes the object from every category holding it; weights are not re-balanced.
void removeObjectFromAllCategories(int inObjectID);
void setCategoryIsPattern(int inParentID, char inIsPattern);
void setCategoryIsProbabilitySet(int inParentID, char inIsProbabilitySet);
void moveCategoryMemberUp(int inParentID, int inObjectID, int inListIndex);
void moveCategoryMemberDown(int inParentID, int inObjectID, int inListIndex);
// Reorders the object's categories; memory only.
void moveCategoryUp(int inObjectID, int inParentID);
void moveCategoryDown(int inObjectID, int inParentID);
// Probability sets only: sets the weight of the object's first occurrence and re-balances
// the others to a sum of 1.
void setMemberWeight(int inParentID, int inObjectID, float inWeight);
// Probability sets only: every weight becomes 1 / count.
void makeWeightUniform(int inParentID);

#endif
