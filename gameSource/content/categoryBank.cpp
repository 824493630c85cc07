/*
 * Keeps categories of objects in two arrays indexed directly by id, one from a parent to its
 * members and one from a member back to its parents, and mirrors the first to text files. Loading
 * parks the parsed records in a list, and the finish step moves them into the maps once the
 * largest ids are known. Adding or removing a member changes the category, then the reverse map,
 * then rewrites the whole category file. The reverse map has no file of its own and is rebuilt
 * from the member lists at load, so both sides must change together.
 */
#include "gameSource/content/categoryBank.h"

#include <stdio.h>
#include <string.h>

#include "brassLoom/io/file/File.h"
#include "brassLoom/util/random/JenkinsRandomSource.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/content/folderCache.h"
#include "gameSource/content/objectBank.h"

namespace {

// Slot number is the parent id, NULL where there is no category. This array owns the records once
// loading has finished.
CategoryRecord **idMap = NULL;
int mapSize = 0;
// Slot number is the member id. A record stays in place when its last entry is removed, so a
// non-NULL slot does not prove that the object is in a category; the size of its list does.
ReverseCategoryRecord **reverseMap = NULL;
int reverseMapSize = 0;
// Records waiting between the load steps and the finish, which passes the surviving pointers to
// idMap and then empties the list without deleting them.
SimpleVector<CategoryRecord *> records;
// The largest parent id and member id met while loading; the finish step sizes the two maps from
// them.
int maxID = 0;
int maxObjectID = 0;
int currentFile = 0;
int numFiles = 0;
FolderCache cache = {NULL, 0, NULL, NULL, NULL};

JenkinsRandomSource ownRandSource;
// May point at a source owned by the caller, so the bank must not delete it.
RandomSource *randSource = &ownRandSource;

const char *kFolderName = "categories";


char isCategoryFile(char *inFileName) {
    return strstr(inFileName, ".txt") != NULL;
}

// The maps have a slot for every id up to the largest in use, so this limit also bounds their
// memory. Excluding 0 lets the parser use it for an id it could not read.
bool isAllowedID(int inID) {
    return inID > 0 && inID < objectIDLimit;
}

void freeLines(char **inLines, int inNumLines) {
    for (int i = 0; i < inNumLines; i++) {
        delete[] inLines[i];
    }
    delete[] inLines;
}

// Grows to exactly the requested size and never shrinks. Only pointers move to the new array, so a
// record obtained before the call stays valid after it, while a pointer into the map itself does
// not. New slots are NULL, which the lookups read as "none".
template <typename T> void growTo(T ***inOutMap, int *inOutSize, int inNewSize) {
    if (inNewSize <= *inOutSize) {
        return;
    }
    T **newMap = new T *[inNewSize];
    for (int i = 0; i < inNewSize; i++) {
        newMap[i] = i < *inOutSize ? (*inOutMap)[i] : NULL;
    }
    delete[] * inOutMap;
    *inOutMap = newMap;
    *inOutSize = inNewSize;
}

// Adds one entry per occurrence, without a duplicate check: a pattern holding an object twice puts
// its parent id into the object's list twice.
void addToReverse(int inChildID, int inParentID) {
    growTo(&reverseMap, &reverseMapSize, inChildID + 1);
    ReverseCategoryRecord *r = reverseMap[inChildID];
    if (r == NULL) {
        r = new ReverseCategoryRecord();
        r->childID = inChildID;
        reverseMap[inChildID] = r;
    }
    r->categoryIDSet.push_back(inParentID);
}

void removeFromReverse(int inChildID, int inParentID) {
    ReverseCategoryRecord *r = getReverseCategory(inChildID);
    if (r != NULL) {
        r->categoryIDSet.deleteElementEqualTo(inParentID);
    }
}

int indexOfMember(CategoryRecord *inC, int inObjectID) {
    return inC->objectIDSet.getElementIndex(inObjectID);
}

// Ids and weights are parallel lists matched by index, so both must lose the same element or every
// later weight would belong to the wrong member.
void deleteMemberAt(CategoryRecord *inC, int inIndex) {
    inC->objectIDSet.deleteElement(inIndex);
    inC->objectWeights.deleteElement(inIndex);
}

void swapMembers(CategoryRecord *inC, int inA, int inB) {
    int id = inC->objectIDSet.getElementDirect(inA);
    *inC->objectIDSet.getElement(inA) = inC->objectIDSet.getElementDirect(inB);
    *inC->objectIDSet.getElement(inB) = id;
    float w = inC->objectWeights.getElementDirect(inA);
    *inC->objectWeights.getElement(inA) = inC->objectWeights.getElementDirect(inB);
    *inC->objectWeights.getElement(inB) = w;
}

void setAllWeights(CategoryRecord *inC, float inWeight) {
    for (int i = 0; i < inC->objectWeights.size(); i++) {
        *inC->objectWeights.getElement(i) = inWeight;
    }
}

// Takes an excess from the members in order from the first and gives a shortfall to the
// first member that can take it, never touching the held index.
void autoAdjustWeights(int inParentID, int inHoldIndex) {
    CategoryRecord *c = getCategory(inParentID);
    if (c == NULL || !c->isProbabilitySet) {
        return;
    }
    SimpleVector<float> *w = &c->objectWeights;
    int n = w->size();
    // Setting the second of 0.5, 0.25, 0.25 to 0.875 gives a sum of 1.625. The first member is
    // smaller than the excess of 0.625 and drops to 0, the held second is skipped, and the third
    // gives the remaining 0.125, leaving 0, 0.875, 0.125.
    float sum = 0;
    for (int i = 0; i < n; i++) {
        sum += w->getElementDirect(i);
    }
    int i = 0;
    while (sum > 1) {
        float extra = sum - 1;
        if (i == inHoldIndex) {
            i++;
        }
        // This check must follow the skip above, because the held member may be the last one. It
        // also ends the loop when the other members cannot absorb the whole difference.
        if (i >= n) {
            break;
        }
        float weight = w->getElementDirect(i);
        if (weight > extra) {
            *w->getElement(i) = weight - extra;
            sum -= extra;
        }
        else {
            sum -= weight;
            *w->getElement(i) = 0;
        }
        i++;
    }
    // The second pass starts again at the first member. A set whose only member is held keeps its
    // shortfall: setting that weight to 0.5 leaves the sum at 0.5.
    i = 0;
    while (sum < 1) {
        float extra = 1 - sum;
        if (i == inHoldIndex) {
            i++;
        }
        if (i >= n) {
            break;
        }
        float weight = w->getElementDirect(i);
        if (weight + extra <= 1) {
            *w->getElement(i) = weight + extra;
            sum += extra;
        }
        i++;
    }
}

// The folder, made when missing; NULL (with a printed line) when it is no directory.
File *categoriesFolder() {
    File *folder = new File(NULL, kFolderName);
    if (!folder->exists()) {
        folder->makeDirectory();
    }
    if (!folder->isDirectory()) {
        printf("Failed to make categories directory\n");
        delete folder;
        return NULL;
    }
    return folder;
}

void deleteChild(File *inFolder, const char *inName) {
    File *f = inFolder->getChildFile(inName);
    if (f->exists()) {
        f->remove();
    }
    delete f;
}

char *categoryFileName(int inParentID) {
    return autoSprintf("%d.txt", inParentID);
}

// Writes the layout that readCategoryFile parses, so the two must change together. The caller
// frees the returned text. Weights are printed with six decimals, so one third is read back as
// 0.333333.
char *categoryFileText(CategoryRecord *inC) {
    SimpleVector<char *> lines;
    lines.push_back(autoSprintf("parentID=%d", inC->parentID));
    if (inC->isPattern) {
        lines.push_back(stringDuplicate("pattern"));
    }
    else if (inC->isProbabilitySet) {
        lines.push_back(stringDuplicate("probSet"));
    }
    lines.push_back(autoSprintf("numObjects=%d", inC->objectIDSet.size()));
    for (int i = 0; i < inC->objectIDSet.size(); i++) {
        int id = inC->objectIDSet.getElementDirect(i);
        if (inC->isProbabilitySet) {
            lines.push_back(autoSprintf("%d %f", id, inC->objectWeights.getElementDirect(i)));
        }
        else {
            lines.push_back(autoSprintf("%d", id));
        }
    }
    // The array is a separate allocation from the strings it points to, so the array and each line
    // are freed on their own after the join.
    char **array = lines.getElementArray();
    char *text = join(array, lines.size(), "\n");
    delete[] array;
    for (int i = 0; i < lines.size(); i++) {
        delete[] lines.getElementDirect(i);
    }
    return text;
}

// Makes an empty category at the parent id; false when the folder cannot be made.
bool addCategory(int inParentID) {
    if (getCategory(inParentID) != NULL) {
        return true;
    }
    // The folder is opened only to learn whether it can be used. Doing this before the record is
    // made means a failure leaves the maps untouched.
    File *folder = categoriesFolder();
    if (folder == NULL) {
        return false;
    }
    delete folder;
    growTo(&idMap, &mapSize, inParentID + 1);
    CategoryRecord *c = new CategoryRecord();
    c->parentID = inParentID;
    c->isPattern = false;
    c->isProbabilitySet = false;
    idMap[inParentID] = c;
    return true;
}

// The reverse entries go first because the member list is needed to find them. Each occurrence of
// a member is handled, matching the one entry per occurrence that addToReverse made.
void freeCategoryRecord(int inParentID) {
    CategoryRecord *c = getCategory(inParentID);
    if (c == NULL) {
        return;
    }
    for (int i = 0; i < c->objectIDSet.size(); i++) {
        removeFromReverse(c->objectIDSet.getElementDirect(i), inParentID);
    }
    delete c;
    idMap[inParentID] = NULL;
}

// The category of an editing call, or NULL for an id the call ignores.
CategoryRecord *editable(int inParentID) {
    if (!isAllowedID(inParentID)) {
        return NULL;
    }
    return getCategory(inParentID);
}

// Checks the index and the id together, so an index that has gone stale after a reorder does not
// act on a different member.
bool isMemberAt(CategoryRecord *inC, int inObjectID, int inListIndex) {
    return inListIndex >= 0 && inListIndex < inC->objectIDSet.size() &&
           inC->objectIDSet.getElementDirect(inListIndex) == inObjectID;
}

}  // namespace


CategoryRecord *readCategoryFile(const char *inText) {
    int numLines;
    char **lines = split(inText, "\n", &numLines);
    if (numLines < 2) {
        freeLines(lines, numLines);
        return NULL;
    }
    // Stays 0 when the first line does not match the format, and the range check below then
    // rejects the file.
    int parentID = 0;
    sscanf(lines[0], "parentID=%d", &parentID);
    if (!isAllowedID(parentID)) {
        printf("Category file with parent id %d skipped: ids run from 1 to %d\n", parentID,
               objectIDLimit - 1);
        freeLines(lines, numLines);
        return NULL;
    }
    CategoryRecord *c = new CategoryRecord();
    c->parentID = parentID;
    c->isPattern = false;
    c->isProbabilitySet = false;
    // Index of the line expected to hold the count: 1 for a plain category, 2 when a type line
    // comes first.
    int next = 1;
    if (strstr(lines[1], "pattern") != NULL) {
        c->isPattern = true;
        next++;
    }
    else if (strstr(lines[1], "probSet") != NULL) {
        c->isProbabilitySet = true;
        next++;
    }
    int count = 0;
    if (next < numLines) {
        sscanf(lines[next], "numObjects=%d", &count);
        next++;
    }
    // The count covers lines rather than accepted members: a dropped line still uses up one of
    // them. With a count of 3 and one bad id, two members are kept and no fourth line is read.
    for (int i = 0; i < count && next < numLines; i++, next++) {
        int id = 0;
        float weight = 0;
        if (c->isProbabilitySet) {
            sscanf(lines[next], "%d %f", &id, &weight);
        }
        else {
            sscanf(lines[next], "%d", &id);
        }
        // An unreadable line leaves the id at 0 and is dropped here without a message.
        if (id <= 0) {
            continue;
        }
        if (id >= objectIDLimit) {
            printf("Category %d: member id %d dropped, ids run from 1 to %d\n", parentID, id,
                   objectIDLimit - 1);
            continue;
        }
        c->objectIDSet.push_back(id);
        // Pushed for plain categories too, as 0, so that the two lists have equal length in every
        // category.
        c->objectWeights.push_back(weight);
    }
    freeLines(lines, numLines);
    return c;
}

int initCategoryBankStart(char *outRebuildingCache) {
    maxID = 0;
    maxObjectID = 0;
    currentFile = 0;
    cache = initFolderCache(kFolderName, outRebuildingCache, isCategoryFile, false);
    numFiles = cache.numFiles;
    return numFiles;
}

float initCategoryBankStep() {
    // Also covers an empty folder, where the division at the end would otherwise be by zero.
    if (currentFile >= numFiles) {
        return 1.0f;
    }
    char *name = getFileName(cache, currentFile);
    if (name != NULL && isCategoryFile(name)) {
        char *text = getFileContents(cache, currentFile);
        if (text != NULL) {
            CategoryRecord *c = readCategoryFile(text);
            delete[] text;
            if (c != NULL) {
                if (c->parentID > maxID) {
                    maxID = c->parentID;
                }
                // Taken from every parsed file, including one that the finish step later discards,
                // so the reverse map may be larger than needed but never too small.
                for (int i = 0; i < c->objectIDSet.size(); i++) {
                    int id = c->objectIDSet.getElementDirect(i);
                    if (id > maxObjectID) {
                        maxObjectID = id;
                    }
                }
                records.push_back(c);
            }
        }
    }
    delete[] name;
    currentFile++;
    return (float)currentFile / (float)numFiles;
}

void initCategoryBankFinish() {
    freeFolderCache(cache);
    cache = FolderCache{NULL, 0, NULL, NULL, NULL};
    // Both maps must be sized before the loops below, which index idMap directly.
    growTo(&idMap, &mapSize, maxID + 1);
    growTo(&reverseMap, &reverseMapSize, maxObjectID + 1);
    // From the last file back, so that the later of two files with one parent id wins;
    // the earlier one is freed and feeds nothing.
    for (int i = records.size() - 1; i >= 0; i--) {
        CategoryRecord *c = records.getElementDirect(i);
        if (idMap[c->parentID] == NULL) {
            idMap[c->parentID] = c;
        }
        else {
            delete c;
            *records.getElement(i) = NULL;
        }
    }
    int numLoaded = records.size();
    // A second pass, run only after the duplicates are gone, so that a replaced file leaves no
    // reverse entries. It runs forwards, which puts each object's categories in file order.
    for (int i = 0; i < records.size(); i++) {
        CategoryRecord *c = records.getElementDirect(i);
        if (c == NULL) {
            continue;
        }
        for (int m = 0; m < c->objectIDSet.size(); m++) {
            addToReverse(c->objectIDSet.getElementDirect(m), c->parentID);
        }
    }
    printf("Loaded %d categories from categories folder\n", numLoaded);
    records.deleteAll();
}

// Resets the pointers and sizes as well, so later lookups return NULL and a new load can start
// from empty maps.
void freeCategoryBank() {
    for (int i = 0; i < mapSize; i++) {
        delete idMap[i];
    }
    delete[] idMap;
    idMap = NULL;
    mapSize = 0;
    for (int i = 0; i < reverseMapSize; i++) {
        delete reverseMap[i];
    }
    delete[] reverseMap;
    reverseMap = NULL;
    reverseMapSize = 0;
    maxID = 0;
    maxObjectID = 0;
}


CategoryRecord *getCategory(int inParentID) {
    if (inParentID < 0 || inParentID >= mapSize) {
        return NULL;
    }
    return idMap[inParentID];
}

ReverseCategoryRecord *getReverseCategory(int inChildID) {
    if (inChildID < 0 || inChildID >= reverseMapSize) {
        return NULL;
    }
    return reverseMap[inChildID];
}

int getNumCategoriesForObject(int inObjectID) {
    ReverseCategoryRecord *r = getReverseCategory(inObjectID);
    return r == NULL ? 0 : r->categoryIDSet.size();
}

int getCategoryForObject(int inObjectID, int inCategoryIndex) {
    ReverseCategoryRecord *r = getReverseCategory(inObjectID);
    if (r == NULL || inCategoryIndex < 0 || inCategoryIndex >= r->categoryIDSet.size()) {
        return -1;
    }
    return r->categoryIDSet.getElementDirect(inCategoryIndex);
}

char isObjectUsedInCategories(int inObjectID) {
    CategoryRecord *c = getCategory(inObjectID);
    if (c != NULL && c->objectIDSet.size() > 0) {
        return true;
    }
    return getNumCategoriesForObject(inObjectID) > 0;
}

char isProbabilitySet(int inParentID) {
    CategoryRecord *c = getCategory(inParentID);
    return c != NULL && c->isProbabilitySet;
}

// Walks the running sum of the weights until it reaches the draw. With weights 0.5, 0.25, 0.25 and
// a draw of 0.6, the sums are 0.5 and then 0.75, so the second member is returned.
int pickFromProbSet(int inParentID) {
    CategoryRecord *c = getCategory(inParentID);
    if (c == NULL) {
        return inParentID;
    }
    float pick = randSource->getRandomFloat();
    float sum = 0;
    for (int i = 0; i < c->objectIDSet.size(); i++) {
        sum += c->objectWeights.getElementDirect(i);
        if (sum >= pick) {
            return c->objectIDSet.getElementDirect(i);
        }
    }
    return inParentID;
}

void setCategoryRandomSource(RandomSource *inSource) {
    randSource = inSource == NULL ? &ownRandSource : inSource;
}


void saveCategoryToDisk(int inParentID) {
    CategoryRecord *c = editable(inParentID);
    if (c == NULL) {
        return;
    }
    File *folder = categoriesFolder();
    if (folder == NULL) {
        return;
    }
    // The cache holds an older copy of the folder's files, so it is removed on each save for the
    // next load to see the new text.
    deleteChild(folder, "cache.fcz");
    char *name = categoryFileName(inParentID);
    if (c->objectIDSet.size() > 0) {
        File *f = folder->getChildFile(name);
        char *text = categoryFileText(c);
        f->writeToFile(text);
        delete[] text;
        delete f;
    }
    else {
        deleteChild(folder, name);
    }
    delete[] name;
    delete folder;
}

// Unlike a save, this does not create a missing folder. The files are removed even when the bank
// holds no record for the id, since freeCategoryRecord simply returns in that case.
void deleteCategoryFromBank(int inParentID) {
    if (!isAllowedID(inParentID)) {
        return;
    }
    File folder(NULL, kFolderName);
    if (folder.exists() && folder.isDirectory()) {
        deleteChild(&folder, "cache.fcz");
        char *name = categoryFileName(inParentID);
        deleteChild(&folder, name);
        delete[] name;
    }
    freeCategoryRecord(inParentID);
}

void addCategoryToObject(int inObjectID, int inParentID) {
    if (!isAllowedID(inObjectID) || !isAllowedID(inParentID)) {
        return;
    }
    if (!addCategory(inParentID)) {
        return;
    }
    CategoryRecord *c = getCategory(inParentID);
    growTo(&reverseMap, &reverseMapSize, inObjectID + 1);
    // An object already present returns here without a write. Patterns skip the test because
    // position matters in them and repeats are allowed.
    if (!c->isPattern && indexOfMember(c, inObjectID) != -1) {
        return;
    }
    c->objectIDSet.push_back(inObjectID);
    // The new member starts at 0 and the balancing then hands out any shortfall. In a full set it
    // stays at 0; as the first member of an empty probability set it receives the whole 1.
    c->objectWeights.push_back(0);
    autoAdjustWeights(inParentID, -1);
    addToReverse(inObjectID, inParentID);
    saveCategoryToDisk(inParentID);
}

void removeCategoryFromObject(int inObjectID, int inParentID) {
    CategoryRecord *c = editable(inParentID);
    if (c == NULL || !isAllowedID(inObjectID)) {
        return;
    }
    int index = indexOfMember(c, inObjectID);
    if (index != -1) {
        deleteMemberAt(c, index);
    }
    autoAdjustWeights(inParentID, -1);
    removeFromReverse(inObjectID, inParentID);
    saveCategoryToDisk(inParentID);
}

// Takes a position so that one particular occurrence in a pattern can be removed, where
// removeCategoryFromObject takes the first.
void removeObjectFromCategory(int inParentID, int inObjectID, int inListIndex) {
    CategoryRecord *c = editable(inParentID);
    if (c == NULL || !isMemberAt(c, inObjectID, inListIndex)) {
        return;
    }
    deleteMemberAt(c, inListIndex);
    autoAdjustWeights(inParentID, -1);
    removeFromReverse(inObjectID, inParentID);
    saveCategoryToDisk(inParentID);
}

void removeObjectFromAllCategories(int inObjectID) {
    if (!isAllowedID(inObjectID)) {
        return;
    }
    ReverseCategoryRecord *r = getReverseCategory(inObjectID);
    if (r == NULL) {
        return;
    }
    // The reverse list is left unchanged while it is being walked, and the whole record is deleted
    // afterwards. A parent listed twice is visited twice, and each visit removes one occurrence.
    for (int i = 0; i < r->categoryIDSet.size(); i++) {
        int parentID = r->categoryIDSet.getElementDirect(i);
        CategoryRecord *c = getCategory(parentID);
        if (c == NULL) {
            continue;
        }
        int index = indexOfMember(c, inObjectID);
        if (index != -1) {
            deleteMemberAt(c, index);
        }
        saveCategoryToDisk(parentID);
    }
    delete r;
    reverseMap[inObjectID] = NULL;
}

void setCategoryIsPattern(int inParentID, char inIsPattern) {
    CategoryRecord *c = editable(inParentID);
    if (c == NULL) {
        return;
    }
    c->isPattern = inIsPattern;
    // A category is a pattern or a probability set, not both, so turning this on clears the other
    // flag and the weights that belonged to it.
    if (inIsPattern) {
        c->isProbabilitySet = false;
        setAllWeights(c, 0);
    }
    saveCategoryToDisk(inParentID);
}

void setCategoryIsProbabilitySet(int inParentID, char inIsProbabilitySet) {
    CategoryRecord *c = editable(inParentID);
    if (c == NULL) {
        return;
    }
    char was = c->isProbabilitySet;
    c->isProbabilitySet = inIsProbabilitySet;
    if (inIsProbabilitySet) {
        c->isPattern = false;
        // Weights outside a probability set are 0, so giving the first member 1 makes the sum
        // right at once. A category that was already a probability set keeps its weights.
        if (!was && c->objectWeights.size() > 0) {
            *c->objectWeights.getElement(0) = 1;
        }
    }
    else {
        setAllWeights(c, 0);
    }
    saveCategoryToDisk(inParentID);
}

void moveCategoryMemberUp(int inParentID, int inObjectID, int inListIndex) {
    CategoryRecord *c = editable(inParentID);
    if (c == NULL || !isMemberAt(c, inObjectID, inListIndex) || inListIndex == 0) {
        return;
    }
    // The reverse map needs no change, because it records which categories hold an object and not
    // the position within them.
    swapMembers(c, inListIndex, inListIndex - 1);
    saveCategoryToDisk(inParentID);
}

void moveCategoryMemberDown(int inParentID, int inObjectID, int inListIndex) {
    CategoryRecord *c = editable(inParentID);
    if (c == NULL || !isMemberAt(c, inObjectID, inListIndex) ||
        inListIndex == c->objectIDSet.size() - 1) {
        return;
    }
    swapMembers(c, inListIndex, inListIndex + 1);
    saveCategoryToDisk(inParentID);
}

void moveCategoryUp(int inObjectID, int inParentID) {
    if (!isAllowedID(inObjectID) || !isAllowedID(inParentID)) {
        return;
    }
    ReverseCategoryRecord *r = getReverseCategory(inObjectID);
    if (r == NULL) {
        return;
    }
    int index = r->categoryIDSet.getElementIndex(inParentID);
    // Covers both an absent parent (-1) and one already first (0). No temporary is needed for the
    // swap, since the value at this index is known to be inParentID.
    if (index > 0) {
        SimpleVector<int> *set = &r->categoryIDSet;
        *set->getElement(index) = set->getElementDirect(index - 1);
        *set->getElement(index - 1) = inParentID;
    }
}

void moveCategoryDown(int inObjectID, int inParentID) {
    if (!isAllowedID(inObjectID) || !isAllowedID(inParentID)) {
        return;
    }
    ReverseCategoryRecord *r = getReverseCategory(inObjectID);
    if (r == NULL) {
        return;
    }
    SimpleVector<int> *set = &r->categoryIDSet;
    int index = set->getElementIndex(inParentID);
    if (index != -1 && index < set->size() - 1) {
        *set->getElement(index) = set->getElementDirect(index + 1);
        *set->getElement(index + 1) = inParentID;
    }
}

void setMemberWeight(int inParentID, int inObjectID, float inWeight) {
    CategoryRecord *c = editable(inParentID);
    if (c == NULL || !c->isProbabilitySet) {
        return;
    }
    int index = indexOfMember(c, inObjectID);
    if (index != -1) {
        *c->objectWeights.getElement(index) = inWeight;
        // Passing the index holds the new weight fixed, so the other members make up the
        // difference.
        autoAdjustWeights(inParentID, index);
    }
    saveCategoryToDisk(inParentID);
}

void makeWeightUniform(int inParentID) {
    CategoryRecord *c = editable(inParentID);
    if (c == NULL || !c->isProbabilitySet) {
        return;
    }
    int n = c->objectWeights.size();
    // An empty set would divide by zero. Four members get 0.25 each.
    if (n > 0) {
        setAllWeights(c, 1.0f / (float)n);
    }
    saveCategoryToDisk(inParentID);
}
