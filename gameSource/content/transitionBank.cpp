/*
 * Keeps the transition rules in memory and answers look-ups by key, by ingredient and by result.
 * Loading parses one file per step into pooled records. The finish step then sizes the uses and
 * produces maps by the largest id read, fills them and generates derived rules on top. Adding or
 * deleting a rule updates the record list, both maps and the key index together, because look-ups
 * trust them to agree. The depth and human-made maps are snapshots computed from the rules and the
 * objects; they change only when their regenerate functions run again.
 */
#include "gameSource/content/transitionBank.h"

#include <limits.h>
#include <stdio.h>
#include <string.h>

#include <unordered_set>

#include "brassLoom/io/file/File.h"
#include "brassLoom/util/random/CustomRandomSource.h"
#include "gameSource/content/categoryBank.h"
#include "gameSource/content/folderCache.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/content/objectMetadata.h"
#include "gameSource/content/transitionFile.h"
#include "gameSource/content/transitionGeneration.h"
#include "gameSource/content/transitionIndex.h"
#include "gameSource/content/transitionRecordPool.h"

namespace {

typedef SimpleVector<TransRecord *> TransList;

// Depth of an object that no chain of rules has reached yet. ruleDepth may add 1 to it, giving
// 1000000000, which still fits an int and which regenerateDepthMap rejects.
const int unreachableDepth = 999999999;
// getPTrans hands out its resolved copies from this many slots in turn, so a copy stays intact
// through the next 99 copies and is overwritten by the 100th.
const int numChanceRecords = 100;
// Maps grow this far beyond the largest new id, so that growth stays rare.
const int mapGrowthMargin = 100;

// Kept in load order, later additions at the end. The maps are filled in this order, which decides
// the rule found first when two share a key.
SimpleVector<TransRecord *> records;
// Holds every record of the list above.
TransRecordPool recordPool;

// Entry i lists the rules whose actor or target is i (usesMap) or that produce i
// (producesMap); only ids from 0 to mapSize - 1 have a list.
TransList *usesMap = NULL;
TransList *producesMap = NULL;
// Length of both maps, which are made and grown together; listOf checks ids against it.
int mapSize = 0;
// Finds each key's rule as a scan of the uses list the key is looked up in would: kept in step
// with those lists.
TransitionIndex keyIndex;

// Largest actor, target, new actor or new target read while loading. It serves only to size the
// maps in initTransBankFinish; addTrans grows them without it.
int maxID = 0;
// Index of the next cache file for initTransBankStep; a skipped file advances it too.
int currentFile = 0;
FolderCache cache;
// True from start to finish. It makes a step outside loading return 1 at once and keeps finish
// from freeing the cache twice.
char cacheOpen = false;

// Besides steering the generation, this one decides in searchMap whether a search has to add the
// rules of an object's categories itself.
char autoGenerateCategoryTransitions = false;
char autoGenerateUsedObjectTransitions = false;
char autoGenerateGenericUseTransitions = false;
char autoGenerateVariableTransitions = false;

// Depth by object id, NULL with size 0 until regenerateDepthMap runs; until then depthOf answers
// unreachableDepth for any id.
int *depthMap = NULL;
int depthMapSize = 0;
char *humanMadeMap = NULL;
int humanMadeMapSize = 0;

TransRecord chanceRecords[numChanceRecords];
int nextChanceRecord = 0;

// Source of the change chance rolls in resolveResult.
CustomRandomSource randSource;


char acceptTransFile(char *inFileName) {
    return strstr(inFileName, ".txt") != NULL;
}

// The bounds check that the other functions rely on. Codes such as -1 give NULL and are thereby
// ignored when listing. The result points into the map's array, so growing or remaking the maps
// invalidates it.
TransList *listOf(TransList *inMap, int inID) {
    if (inMap == NULL || inID < 0 || inID >= mapSize) {
        return NULL;
    }
    return &inMap[inID];
}

void listUnder(TransList *inMap, int inID, TransRecord *inT) {
    TransList *list = listOf(inMap, inID);
    if (list != NULL) {
        list->push_back(inT);
    }
}

void unlistFrom(TransList *inMap, int inID, TransRecord *inT) {
    TransList *list = listOf(inMap, inID);
    if (list != NULL) {
        // Repeats until no entry is left, because a rule can stand in one list twice: if the new
        // actor is a set with member 12 and the new target is 12, it is listed under 12 once for
        // each. A second unlisting of the same id then finds nothing and does no harm.
        while (list->deleteElementEqualTo(inT)) {
        }
    }
}

// Lists (or unlists) the rule under one produced id and, when that id is a probability set,
// under each member that can come out of it.
void produceUnder(int inID, TransRecord *inT, char inUnlist) {
    if (inUnlist) {
        unlistFrom(producesMap, inID, inT);
    } else {
        listUnder(producesMap, inID, inT);
    }
    // 0 and the negative codes are not categories, so they are not looked up as sets.
    if (inID <= 0 || !isProbabilitySet(inID)) {
        return;
    }
    CategoryRecord *set = getCategory(inID);
    for (int i = 0; i < set->objectIDSet.size(); i++) {
        if (set->objectWeights.getElementDirect(i) > 0) {
            int member = set->objectIDSet.getElementDirect(i);
            if (inUnlist) {
                unlistFrom(producesMap, member, inT);
            } else {
                listUnder(producesMap, member, inT);
            }
        }
    }
}

// Every produced id under which the maps list the rule, in the order they are built.
void forEachProducedID(TransRecord *inT, char inUnlist) {
    if (inT->newActor != 0) {
        produceUnder(inT->newActor, inT, inUnlist);
    }
    // The no-change result can come out only when the chance is below 1, so a rule with chance 1
    // is not listed under it.
    if (inT->actorChangeChance < 1 && inT->newActorNoChange != 0 &&
        inT->newActorNoChange != inT->newActor) {
        produceUnder(inT->newActorNoChange, inT, inUnlist);
    }
    // A rule whose two results are the same id, such as 5 and 5, is listed there for the actor
    // alone.
    if (inT->newTarget != 0 && inT->newTarget != inT->newActor) {
        produceUnder(inT->newTarget, inT, inUnlist);
    }
    if (inT->targetChangeChance < 1 && inT->newTargetNoChange != 0 &&
        inT->newTargetNoChange != inT->newTarget && inT->newTargetNoChange != inT->newActor &&
        inT->newTargetNoChange != inT->newActorNoChange) {
        produceUnder(inT->newTargetNoChange, inT, inUnlist);
    }
}

// The id whose uses list a look-up of the key scans.
int lookupIDOf(int inActor, int inTarget) {
    // Target 0 counts as a target here: key (34, 0) is looked up under 0, while (34, -1) is looked
    // up under 34 and (-1, 50) under 50.
    return inTarget >= 0 ? inTarget : inActor;
}

// Whether listUses puts the rule into the list its key is looked up in; only such rules can
// be found by their key.
bool foundThroughList(const TransRecord *inT) {
    int id = lookupIDOf(inT->actor, inT->target);
    if (listOf(usesMap, id) == NULL) {
        return false;
    }
    // These are the conditions of listUses, narrowed to the one list that matters, and the two
    // must change together. Rule (-1, 50) passes through its target. Rule (0, -1) has look-up id
    // 0, but an actor is listed only above 0, so it fails and stays out of the key index.
    return (inT->actor == id && inT->actor > 0) ||
           (inT->target == id && inT->target >= 0 && inT->target != inT->actor);
}

// The four fields that identify a rule; the two last-use flags belong to the key, so one actor and
// target pair can have several rules.
bool sameKey(const TransRecord *inA, const TransRecord *inB) {
    return inA->actor == inB->actor && inA->target == inB->target &&
           inA->lastUseActor == inB->lastUseActor && inA->lastUseTarget == inB->lastUseTarget;
}

void listUses(TransRecord *inT) {
    if (inT->actor > 0) {
        listUnder(usesMap, inT->actor, inT);
    }
    // A rule that uses the same object on both sides is listed once. Target 0 gets an entry,
    // unlike actor 0.
    if (inT->target >= 0 && inT->target != inT->actor) {
        listUnder(usesMap, inT->target, inT);
    }
    // Appended last, so it stands after every rule of its key already listed.
    if (foundThroughList(inT)) {
        keyIndex.add(inT);
    }
}

void unlistUses(TransRecord *inT) {
    if (inT->actor > 0) {
        unlistFrom(usesMap, inT->actor, inT);
    }
    if (inT->target >= 0) {
        unlistFrom(usesMap, inT->target, inT);
    }
    // The lists have already lost the rule at this point, so the scan below cannot pick it as its
    // own successor.
    if (foundThroughList(inT) && keyIndex.remove(inT)) {
        // A second rule of the key (two files can name one) takes over: the first of the
        // list, as a scan would find it.
        TransList *list = listOf(usesMap, lookupIDOf(inT->actor, inT->target));
        // The list is not NULL here, since foundThroughList has just checked that it exists.
        for (int i = 0; i < list->size(); i++) {
            TransRecord *t = list->getElementDirectFast(i);
            if (sameKey(t, inT)) {
                keyIndex.setFirst(t);
                break;
            }
        }
    }
}

// Without maps there are no lists and nothing goes into the index either, so rules read during
// loading are listed later by regenUsesAndProducesMaps.
void listRecord(TransRecord *inT) {
    listUses(inT);
    forEachProducedID(inT, false);
}

// Removes the rule from every list that listRecord would have put it in, so that no list
// keeps a record about to be freed.
void unlistRecord(TransRecord *inT) {
    unlistUses(inT);
    forEachProducedID(inT, true);
}

// The lists hold pointers, so the records themselves survive. The index goes with the maps,
// because it must not find a rule that no list holds.
void freeMaps() {
    delete[] usesMap;
    delete[] producesMap;
    usesMap = NULL;
    producesMap = NULL;
    mapSize = 0;
    keyIndex.clear();
}

// Drops any earlier maps and starts with empty lists; the rules have to be listed again
// afterwards.
void makeMaps(int inSize) {
    freeMaps();
    mapSize = inSize;
    usesMap = new TransList[inSize];
    producesMap = new TransList[inSize];
}

// Carries the lists over in their order, so the key index stays valid as it is. List pointers
// handed out earlier by getAllUses or getAllProduces point into the old arrays and must not be
// used after this.
void growMaps(int inNewSize) {
    TransList *oldUses = usesMap;
    TransList *oldProduces = producesMap;
    int oldSize = mapSize;
    usesMap = new TransList[inNewSize];
    producesMap = new TransList[inNewSize];
    for (int i = 0; i < oldSize; i++) {
        usesMap[i] = oldUses[i];
        producesMap[i] = oldProduces[i];
    }
    mapSize = inNewSize;
    delete[] oldUses;
    delete[] oldProduces;
}

int largestOf(int inA, int inB, int inC, int inD) {
    int largest = inA;
    if (inB > largest) largest = inB;
    if (inC > largest) largest = inC;
    if (inD > largest) largest = inD;
    return largest;
}

// A negative decay time counts epochs: -3 gives 3, and an epoch of 60 seconds later turns that
// into 180 seconds in setTransitionEpoch. Zero and positive times are plain seconds and give 0.
int epochsOf(int inAutoDecaySeconds) {
    // INT_MIN has no positive counterpart in an int, so negating it would overflow; it is treated
    // as no epochs.
    if (inAutoDecaySeconds < 0 && inAutoDecaySeconds != INT_MIN) {
        return -inAutoDecaySeconds;
    }
    return 0;
}

// Sets everything except the four key fields, which the caller fills in, and derives the epoch
// count from the decay time.
void fillRecord(TransRecord *outT, int inNewActor, int inNewTarget, char inReverseUseActor,
                char inReverseUseTarget, char inNoUseActor, char inNoUseTarget,
                int inAutoDecaySeconds, float inActorMinUseFraction,
                float inTargetMinUseFraction, int inMove, int inDesiredMoveDist,
                float inActorChangeChance, float inTargetChangeChance, int inNewActorNoChange,
                int inNewTargetNoChange) {
    outT->newActor = inNewActor;
    outT->newTarget = inNewTarget;
    outT->autoDecaySeconds = inAutoDecaySeconds;
    outT->epochAutoDecay = epochsOf(inAutoDecaySeconds);
    outT->reverseUseActor = inReverseUseActor;
    outT->reverseUseTarget = inReverseUseTarget;
    outT->noUseActor = inNoUseActor;
    outT->noUseTarget = inNoUseTarget;
    outT->actorMinUseFraction = inActorMinUseFraction;
    outT->targetMinUseFraction = inTargetMinUseFraction;
    outT->move = inMove;
    outT->desiredMoveDist = inDesiredMoveDist;
    outT->actorChangeChance = inActorChangeChance;
    outT->targetChangeChance = inTargetChangeChance;
    outT->newActorNoChange = inNewActorNoChange;
    outT->newTargetNoChange = inNewTargetNoChange;
}

// True when some value other than the key differs between the two records.
char valuesDiffer(const TransRecord *inA, const TransRecord *inB) {
    // When nothing differs, addTrans stops before it touches the maps or the folder.
    return inA->newActor != inB->newActor || inA->newTarget != inB->newTarget ||
           inA->autoDecaySeconds != inB->autoDecaySeconds ||
           inA->actorMinUseFraction != inB->actorMinUseFraction ||
           inA->targetMinUseFraction != inB->targetMinUseFraction ||
           inA->reverseUseActor != inB->reverseUseActor ||
           inA->reverseUseTarget != inB->reverseUseTarget ||
           inA->noUseActor != inB->noUseActor || inA->noUseTarget != inB->noUseTarget ||
           inA->move != inB->move || inA->desiredMoveDist != inB->desiredMoveDist ||
           inA->actorChangeChance != inB->actorChangeChance ||
           inA->targetChangeChance != inB->targetChangeChance ||
           inA->newActorNoChange != inB->newActorNoChange ||
           inA->newTargetNoChange != inB->newTargetNoChange;
}

// A missing child is simply skipped. Removing the file on disk and freeing the File object that
// stands for it are separate steps.
void removeChild(File *inFolder, const char *inName) {
    File *child = inFolder->getChildFile(inName);
    if (child != NULL) {
        child->remove();
        delete child;
    }
}

void writeTransFile(TransRecord *inT) {
    File folder(NULL, "transitions");
    if (!folder.exists()) {
        folder.makeDirectory();
    }
    if (!folder.isDirectory()) {
        printf("Failed to make transitions directory\n");
        return;
    }
    // The same key may still have a file under the old naming scheme, which would be a second
    // source for the rule at the next load. It is removed before the new file is written, so the
    // result is right even if both names should be equal.
    char *oldName = getOldTransFileName(inT->actor, inT->target, inT->lastUseActor,
                                        inT->lastUseTarget);
    removeChild(&folder, oldName);
    delete[] oldName;
    // The cache holds the folder's former contents and no longer matches once a rule file changes.
    removeChild(&folder, "cache.fcz");

    char *name = getTransFileName(inT->actor, inT->target, inT->lastUseActor,
                                  inT->lastUseTarget);
    char *body = makeTransFileBody(inT);
    File *file = folder.getChildFile(name);
    if (file != NULL) {
        file->writeToFile(body);
        delete file;
    }
    delete[] name;
    delete[] body;
}

// Removes the file under both naming schemes, so the rule cannot come back from a leftover at the
// next load. Without a folder there is nothing to do.
void deleteTransFiles(int inActor, int inTarget, char inLastUseActor, char inLastUseTarget) {
    File folder(NULL, "transitions");
    if (!folder.exists() || !folder.isDirectory()) {
        return;
    }
    removeChild(&folder, "cache.fcz");
    char *name = getTransFileName(inActor, inTarget, inLastUseActor, inLastUseTarget);
    char *oldName = getOldTransFileName(inActor, inTarget, inLastUseActor, inLastUseTarget);
    removeChild(&folder, name);
    removeChild(&folder, oldName);
    delete[] name;
    delete[] oldName;
}


// Paging over one list of one map.
TransRecord **search(TransList *inMap, int inID, int inNumToSkip, int inNumToGet,
                     int *outNumResults, int *outNumRemaining) {
    *outNumResults = 0;
    *outNumRemaining = 0;
    TransList *list = listOf(inMap, inID);
    if (list == NULL) {
        return NULL;
    }
    if (inNumToSkip < 0) {
        inNumToSkip = 0;
    }
    // Negative when more is skipped than the list holds; the page size then drops to 0 or below
    // and the answer is NULL. With 10 rules, skipping 8 and asking for 5 gives left 2, a page of 2
    // and none remaining.
    int left = list->size() - inNumToSkip;
    int get = inNumToGet;
    if (get > left) {
        get = left;
    }
    if (get <= 0) {
        return NULL;
    }
    // The caller frees this array with delete[]; the records in it stay with the bank.
    TransRecord **page = new TransRecord *[get];
    for (int i = 0; i < get; i++) {
        page[i] = list->getElementDirectFast(inNumToSkip + i);
    }
    *outNumResults = get;
    *outNumRemaining = left - get;
    return page;
}

char isPatternOfSize(int inID, int inSize) {
    if (inID <= 0) {
        return false;
    }
    CategoryRecord *c = getCategory(inID);
    return c != NULL && c->isPattern && c->objectIDSet.size() == inSize;
}

// In a category that is not a pattern every rule counts. In a pattern of 4 members a rule counts
// only when its actor or target is itself a pattern of 4: a rule that makes this pattern from a
// pattern of 3 and a plain object is left out.
char isTransPartOfPattern(int inCatID, TransRecord *inTrans) {
    CategoryRecord *c = getCategory(inCatID);
    if (c == NULL || !c->isPattern) {
        return true;
    }
    int n = c->objectIDSet.size();
    return isPatternOfSize(inTrans->actor, n) || isPatternOfSize(inTrans->target, n);
}

// Counts list entries, not distinct rules: a rule found under two of the object's categories
// counts twice, as it would also appear twice in the pages.
int countPatternRules(TransList *inMap, ReverseCategoryRecord *inReverse) {
    int extra = 0;
    for (int c = 0; c < inReverse->categoryIDSet.size(); c++) {
        int catID = inReverse->categoryIDSet.getElementDirect(c);
        TransList *list = listOf(inMap, catID);
        if (list == NULL) {
            continue;
        }
        for (int i = 0; i < list->size(); i++) {
            if (isTransPartOfPattern(catID, list->getElementDirect(i))) {
                extra++;
            }
        }
    }
    return extra;
}

// A page of the object's own rules, continued with the rules of its categories that are part
// of their pattern, for when the category rules do not exist as concrete rules.
TransRecord **searchWithCategories(TransList *inMap, int inID, int inNumToSkip,
                                   int inNumToGet, int *outNumResults, int *outNumRemaining) {
    if (inNumToSkip < 0) {
        inNumToSkip = 0;
    }
    TransList *ownList = listOf(inMap, inID);
    int own = ownList == NULL ? 0 : ownList->size();
    ReverseCategoryRecord *reverse = getReverseCategory(inID);
    int extra = reverse == NULL ? 0 : countPatternRules(inMap, reverse);

    TransRecord **page =
        search(inMap, inID, inNumToSkip, inNumToGet, outNumResults, outNumRemaining);
    // The object's own rules filled the page, or there are no category rules to follow. With 10
    // own rules, 4 category rules and a page of 5, search leaves 5 and the total remaining becomes
    // 9.
    if (*outNumResults >= inNumToGet || extra <= 0) {
        *outNumRemaining += extra;
        return page;
    }

    SimpleVector<TransRecord *> gathered;
    // When search gave NULL the count is 0, so nothing is copied and the delete[] does nothing.
    gathered.appendArray(page, *outNumResults);
    delete[] page;
    // The part of the skip that the object's own rules did not use up. With 3 own rules and 5 to
    // skip, 2 are left to skip among the category rules.
    int skip = inNumToSkip - own;
    if (skip < 0) {
        skip = 0;
    }
    int remaining = extra - skip;
    for (int c = 0; c < reverse->categoryIDSet.size() && gathered.size() < inNumToGet; c++) {
        int catID = reverse->categoryIDSet.getElementDirect(c);
        int numFound = 0;
        int numLeft = 0;
        // Asks only for what the page still lacks, so the gathered rules cannot exceed inNumToGet.
        TransRecord **found = search(inMap, catID, skip, inNumToGet - gathered.size(),
                                     &numFound, &numLeft);
        int numTaken = 0;
        for (int i = 0; i < numFound; i++) {
            if (isTransPartOfPattern(catID, found[i])) {
                gathered.push_back(found[i]);
                numTaken++;
            }
        }
        delete[] found;
        remaining -= numTaken;
        TransList *catList = listOf(inMap, catID);
        // Each list uses up as much of the skip as it has entries: a skip of 5 against a list of 3
        // leaves 2 for the next category.
        skip -= catList == NULL ? 0 : catList->size();
        if (skip < 0) {
            skip = 0;
        }
    }
    *outNumResults = gathered.size();
    *outNumRemaining = remaining < 0 ? 0 : remaining;
    if (gathered.size() == 0) {
        return NULL;
    }
    return gathered.getElementArray();
}

TransRecord **searchMap(TransList *inMap, int inID, int inNumToSkip, int inNumToGet,
                        int *outNumResults, int *outNumRemaining) {
    // Once category rules have been generated as concrete rules, the object's own lists already
    // contain them, and adding them here would show them twice.
    if (autoGenerateCategoryTransitions) {
        return search(inMap, inID, inNumToSkip, inNumToGet, outNumResults, outNumRemaining);
    }
    return searchWithCategories(inMap, inID, inNumToSkip, inNumToGet, outNumResults,
                                outNumRemaining);
}


// Resolves one result of a resolved copy: its change chance, then a probability set.
int resolveResult(int inResult, float inChance, int inNoChange, char inWasProbSet) {
    int result = inResult;
    // A certain change uses no random number. Otherwise a roll above the chance keeps the
    // no-change result: with chance 0.25, a roll of 0.6 returns inNoChange.
    if (inChance != 1) {
        double d = randSource.getRandomBoundedDouble(0, 1);
        if (d > inChance) {
            result = inNoChange;
        }
    }
    // The result is tested again because the roll may have replaced the set by a no-change id that
    // is an ordinary object or 0.
    if (inWasProbSet && result > 0 && isProbabilitySet(result)) {
        result = pickFromProbSet(result);
    }
    return result;
}

// Packs the metadata only into a result whose object may carry it. Empty results and negative
// codes pass through unchanged, as do all results when the metadata is 0.
int passMetadata(int inResult, int inMeta) {
    if (inMeta == 0 || inResult <= 0) {
        return inResult;
    }
    ObjectRecord *o = getObject(inResult, true);
    if (o != NULL && o->mayHaveMetadata) {
        return packMetadataID(inResult, inMeta);
    }
    return inResult;
}


int depthOf(int inID) {
    if (inID < 0 || inID >= depthMapSize) {
        return unreachableDepth;
    }
    return depthMap[inID];
}

// The first depth an object gets is final, and it enters the queue at that moment only. That is
// what ends the search when rules form a cycle.
void reachDepth(int inID, int inDepth, SimpleVector<int> *ioQueue) {
    if (inID < 0 || inID >= depthMapSize || depthMap[inID] != unreachableDepth) {
        return;
    }
    depthMap[inID] = inDepth;
    ioQueue->push_back(inID);
}

// A probability set is replaced by those of its members that can come out of it, and each of them
// gets the depth of the rule.
void reachResult(int inResult, int inDepth, SimpleVector<int> *ioQueue) {
    if (inResult <= 0) {
        return;
    }
    if (!isProbabilitySet(inResult)) {
        reachDepth(inResult, inDepth, ioQueue);
        return;
    }
    CategoryRecord *set = getCategory(inResult);
    for (int i = 0; i < set->objectIDSet.size(); i++) {
        if (set->objectWeights.getElementDirect(i) > 0) {
            reachDepth(set->objectIDSet.getElementDirect(i), inDepth, ioQueue);
        }
    }
}

// Depth of the results of a rule that uses inX. With a single ingredient it is one more than that
// ingredient's depth; with two, the deeper one counts, so depths 2 and 5 give 6. If the other
// ingredient has not been reached, the sum lies above unreachableDepth and the caller skips the
// rule for now.
int ruleDepth(TransRecord *inT, int inX) {
    if ((inT->actor == inX && inT->target <= 0) || (inT->target == inX && inT->actor <= 0) ||
        (inT->actor == inX && inT->target == inX)) {
        return depthOf(inX) + 1;
    }
    if (inT->actor > 0 && inT->target > 0) {
        int a = depthOf(inT->actor);
        int b = depthOf(inT->target);
        return (a > b ? a : b) + 1;
    }
    return unreachableDepth;
}


// The state of one object while the human-made map is built.
enum MadeState { madeUnknown = 0, madeOpen, madeHuman, madeNatural, madeUnreachable };

MadeState firstMadeState(int inID) {
    ObjectRecord *o = getObject(inID, true);
    if (o == NULL) {
        return madeUnknown;
    }
    // The order of the tests decides: an object that is not permanent counts as human-made even
    // when it has a map chance, because this test comes first.
    if (!o->permanent) {
        return madeHuman;
    }
    if (o->mapChance > 0) {
        return madeNatural;
    }
    if (o->person || o->deathMarker) {
        return madeHuman;
    }
    TransList *producers = listOf(producesMap, inID);
    if (producers == NULL || producers->size() == 0) {
        return madeUnreachable;
    }
    // One producing rule with a real or empty-handed actor, or with actor -2, settles the object
    // as human-made. If all of them have another negative actor, the object stays open and its
    // state depends on what it decays from.
    for (int i = 0; i < producers->size(); i++) {
        int actor = producers->getElementDirect(i)->actor;
        if (actor >= 0 || actor == -2) {
            return madeHuman;
        }
    }
    return madeOpen;
}

// The state an open object takes from the first decay producing it whose source is decided.
MadeState stateFromDecays(int inID, const MadeState *inStates, int inSize) {
    TransList *producers = listOf(producesMap, inID);
    for (int i = 0; producers != NULL && i < producers->size(); i++) {
        TransRecord *t = producers->getElementDirect(i);
        // Looks only at rules with actor -1 and a real target, and keeps the index inside
        // inStates.
        if (t->actor != -1 || t->target <= 0 || t->target >= inSize) {
            continue;
        }
        // Sources that are open, unknown or unreachable decide nothing, so the scan goes on to the
        // next rule.
        if (inStates[t->target] == madeHuman || inStates[t->target] == madeNatural) {
            return inStates[t->target];
        }
    }
    return madeOpen;
}

const char *moveName(int inMove) {
    static const char *names[] = {"none", "chase", "flee", "rand", "nor", "sou", "est", "wst"};
    // Numbers outside the table read as no movement, which keeps the index within the eight names.
    if (inMove < 0 || inMove > 7) {
        return "none";
    }
    return names[inMove];
}

}  // namespace


// Begins loading and returns the number of steps. The four flags are kept for the finish step and
// for later searches. Records of an earlier load are not removed here, so loading again needs
// freeTransBank first.
int initTransBankStart(char *outRebuildingCache, char inAutoGenerateCategoryTransitions,
                       char inAutoGenerateUsedObjectTransitions,
                       char inAutoGenerateGenericUseTransitions,
                       char inAutoGenerateVariableTransitions) {
    autoGenerateCategoryTransitions = inAutoGenerateCategoryTransitions;
    autoGenerateUsedObjectTransitions = inAutoGenerateUsedObjectTransitions;
    autoGenerateGenericUseTransitions = inAutoGenerateGenericUseTransitions;
    autoGenerateVariableTransitions = inAutoGenerateVariableTransitions;
    maxID = 0;
    currentFile = 0;
    cache = initFolderCache("transitions", outRebuildingCache, acceptTransFile, false);
    cacheOpen = true;
    return cache.numFiles;
}

float initTransBankStep() {
    // Also covers an empty folder, for which the division at the end would be by zero.
    if (!cacheOpen || currentFile >= cache.numFiles) {
        return 1.0f;
    }
    char *name = getFileName(cache, currentFile);
    TransRecord t;
    memset(&t, 0, sizeof(t));
    char *text = NULL;
    // The key comes from the file name and the values from the text. The contents are fetched only
    // when the name parses, and a file whose name or text cannot be read is passed over but still
    // counts as a step.
    if (readTransFileName(name, &t.actor, &t.target, &t.lastUseActor, &t.lastUseTarget)) {
        text = getFileContents(cache, currentFile);
    }
    if (text != NULL && readTransFileBody(text, &t)) {
        // The record is made after both parts have parsed, so a rejected file leaves nothing
        // behind in the pool or the list.
        TransRecord *record = recordPool.make(t);
        records.push_back(record);
        int largest = largestOf(t.actor, t.target, t.newActor, t.newTarget);
        if (largest > maxID) {
            maxID = largest;
        }
    }
    delete[] name;
    delete[] text;
    currentFile++;
    return (float)currentFile / (float)cache.numFiles;
}

void initTransBankFinish() {
    if (cacheOpen) {
        freeFolderCache(cache);
        cacheOpen = false;
    }
    // One more than the largest id, since the maps are indexed from 0. Without rules this makes a
    // single list for id 0.
    makeMaps(maxID + 1);
    regenUsesAndProducesMaps();
    printf("Loaded %d transitions from transitions folder\n", records.size());
    // Has to come after the maps are filled, because getTrans finds nothing before that. The line
    // printed above therefore counts the rules read from files, not the derived ones.
    generateDerivedTransitions(&records, autoGenerateCategoryTransitions,
                               autoGenerateUsedObjectTransitions,
                               autoGenerateGenericUseTransitions,
                               autoGenerateVariableTransitions);
}

// The pool frees the records; the list and the maps then drop pointers that are already dead, so
// no look-up may come in between. A bank freed this way can be loaded again from
// initTransBankStart.
void freeTransBank() {
    recordPool.releaseAll();
    records.deleteAll();
    freeMaps();
    delete[] depthMap;
    depthMap = NULL;
    depthMapSize = 0;
    delete[] humanMadeMap;
    humanMadeMap = NULL;
    humanMadeMapSize = 0;
}

// The produces lists reflect the members and weights of the probability sets at the moment of
// listing. Run this again after a set changes; otherwise removing a rule would search other lists
// than the ones that hold it.
void regenUsesAndProducesMaps() {
    // Emptied without giving their arrays back: the lists fill again to about their old
    // sizes, so they need not grow again from the smallest.
    for (int i = 0; i < mapSize; i++) {
        usesMap[i].deleteStartElements(usesMap[i].size());
        producesMap[i].deleteStartElements(producesMap[i].size());
    }
    keyIndex.clear();
    keyIndex.reserve(records.size());
    for (int i = 0; i < records.size(); i++) {
        listRecord(records.getElementDirect(i));
    }
}

void addTrans(int inActor, int inTarget, int inNewActor, int inNewTarget, char inLastUseActor,
              char inLastUseTarget, char inReverseUseActor, char inReverseUseTarget,
              char inNoUseActor, char inNoUseTarget, int inAutoDecaySeconds,
              float inActorMinUseFraction, float inTargetMinUseFraction, int inMove,
              int inDesiredMoveDist, float inActorChangeChance, float inTargetChangeChance,
              int inNewActorNoChange, int inNewTargetNoChange, char inNoWriteToFile) {
    int largest = largestOf(inActor, inTarget, inNewActor, inNewTarget);
    // Grows before the rule is listed, because ids beyond the maps are dropped silently. With 501
    // lists, a new id of 600 gives 700 lists, for ids 0 to 699.
    if (largest >= mapSize) {
        growMaps(largest + mapGrowthMargin);
    }

    TransRecord wanted;
    memset(&wanted, 0, sizeof(wanted));
    wanted.actor = inActor;
    wanted.target = inTarget;
    wanted.lastUseActor = inLastUseActor;
    wanted.lastUseTarget = inLastUseTarget;
    fillRecord(&wanted, inNewActor, inNewTarget, inReverseUseActor, inReverseUseTarget,
               inNoUseActor, inNoUseTarget, inAutoDecaySeconds, inActorMinUseFraction,
               inTargetMinUseFraction, inMove, inDesiredMoveDist, inActorChangeChance,
               inTargetChangeChance, inNewActorNoChange, inNewTargetNoChange);

    // An existing rule of the same key is changed in place instead of being added again, so
    // pointers to it stay valid and show the new values.
    TransRecord *t = getTrans(inActor, inTarget, inLastUseActor, inLastUseTarget);
    if (t == NULL) {
        t = recordPool.make(wanted);
        records.push_back(t);
        listRecord(t);
    } else if (valuesDiffer(t, &wanted)) {
        // The key and so the uses lists stay; only the produced ids can change.
        forEachProducedID(t, true);
        *t = wanted;
        // The old entries had to go before the assignment, because forEachProducedID reads the ids
        // from the record itself.
        forEachProducedID(t, false);
    } else {
        // An identical rule leaves its file and the folder's cache alone, even when writing was
        // asked for.
        return;
    }
    if (!inNoWriteToFile) {
        writeTransFile(t);
    }
}

void deleteTransFromBank(int inActor, int inTarget, char inLastUseActor, char inLastUseTarget,
                         char inNoWriteToFile) {
    TransRecord *t = getTrans(inActor, inTarget, inLastUseActor, inLastUseTarget);
    if (t == NULL) {
        return;
    }
    if (!inNoWriteToFile) {
        deleteTransFiles(inActor, inTarget, inLastUseActor, inLastUseTarget);
    }
    // The record must still be intact here, since its fields tell which lists hold it; it is
    // released last. If a second rule has the same key, getTrans finds that one from now on.
    unlistRecord(t);
    records.deleteElementEqualTo(t);
    recordPool.release(t);
}

// Removes many rules from memory with a single pass over the record list instead of one search per
// rule. The files in the folder are not touched. Returns how many rules were removed; keys without
// a rule are ignored.
int deleteTransKeysFromBank(SimpleVector<TransKey> *inKeys) {
    std::unordered_set<TransRecord *> removed;
    for (int i = 0; i < inKeys->size(); i++) {
        TransKey k = inKeys->getElementDirect(i);
        TransRecord *t = getTrans(k.actor, k.target, k.lastUseActor, k.lastUseTarget);
        if (t != NULL) {
            // Unlisting at once means that a key given twice does not find the same rule again.
            unlistRecord(t);
            removed.insert(t);
        }
    }
    if (removed.empty()) {
        return 0;
    }
    // One pass closes up the list, keeping the order of the rules that stay.
    int kept = 0;
    for (int i = 0; i < records.size(); i++) {
        TransRecord *t = records.getElementDirectFast(i);
        if (removed.count(t) == 0) {
            *records.getElementFast(kept++) = t;
        }
    }
    // Drops the leftover tail. From A B C D with B and C removed, D has moved to the second slot,
    // and the last two entries go.
    while (records.size() > kept) {
        records.deleteLastElement();
    }
    // Released after the pass above, which still compares these pointers.
    for (TransRecord *t : removed) {
        recordPool.release(t);
    }
    return (int)removed.size();
}

TransRecord *getTrans(int inActor, int inTarget, char inLastUseActor, char inLastUseTarget) {
    int id = lookupIDOf(inActor, inTarget);
    // Ids outside the maps have no rules, and neither has a key in which both ids are negative.
    if (usesMap == NULL || id < 0 || id >= mapSize) {
        return NULL;
    }
    return keyIndex.find(inActor, inTarget, inLastUseActor, inLastUseTarget);
}

void prefetchTrans(int inActor, int inTarget, char inLastUseActor, char inLastUseTarget) {
    keyIndex.prefetch(inActor, inTarget, inLastUseActor, inLastUseTarget);
}

// Looks up the rule without the metadata in the ids and settles its chances and probability sets.
// A rule with nothing to settle is returned as the bank's own record, otherwise as a temporary
// copy. Callers must neither free nor change the result, and should copy what they want to keep.
TransRecord *getPTrans(int inActor, int inTarget, char inLastUseActor, char inLastUseTarget) {
    int actorMeta = extractMetadataID(inActor);
    int targetMeta = extractMetadataID(inTarget);
    TransRecord *r = getTrans(extractObjectID(inActor), extractObjectID(inTarget),
                              inLastUseActor, inLastUseTarget);
    if (r == NULL) {
        return NULL;
    }
    char actorSet = r->newActor > 0 && isProbabilitySet(r->newActor);
    char targetSet = r->newTarget > 0 && isProbabilitySet(r->newTarget);
    if (r->actorChangeChance == 1 && r->targetChangeChance == 1 && actorMeta == 0 &&
        targetMeta == 0 && !actorSet && !targetSet) {
        return r;
    }
    // The results are settled in a copy, because the stored rule must keep its chances and sets
    // for the next call.
    TransRecord *copy = &chanceRecords[nextChanceRecord];
    nextChanceRecord = (nextChanceRecord + 1) % numChanceRecords;
    *copy = *r;
    // The actor is settled before the target; with a fixed seed, swapping them would hand the
    // random rolls to the other result.
    copy->newActor =
        resolveResult(r->newActor, r->actorChangeChance, r->newActorNoChange, actorSet);
    copy->newTarget =
        resolveResult(r->newTarget, r->targetChangeChance, r->newTargetNoChange, targetSet);
    // The actor's metadata takes precedence: with 7 on the actor and 9 on the target, both results
    // are offered 7 and the 9 is dropped.
    int meta = actorMeta != 0 ? actorMeta : targetMeta;
    copy->newActor = passMetadata(copy->newActor, meta);
    copy->newTarget = passMetadata(copy->newTarget, meta);
    return copy;
}

TransRecord *getTransProducing(int inNewActor, int inNewTarget) {
    // Nothing is listed under 0, so a pair without a new target is found through its actor.
    TransList *list = listOf(producesMap, inNewTarget > 0 ? inNewTarget : inNewActor);
    if (list == NULL) {
        return NULL;
    }
    for (int i = 0; i < list->size(); i++) {
        TransRecord *t = list->getElementDirectFast(i);
        // Compares with the results as written in the rule. A rule that is listed here only
        // because its probability set contains the id does not match.
        if (t->newActor == inNewActor && t->newTarget == inNewTarget) {
            return t;
        }
    }
    return NULL;
}

TransRecord **searchUses(int inUsesID, int inNumToSkip, int inNumToGet, int *outNumResults,
                         int *outNumRemaining) {
    return searchMap(usesMap, inUsesID, inNumToSkip, inNumToGet, outNumResults,
                     outNumRemaining);
}

TransRecord **searchProduces(int inProducesID, int inNumToSkip, int inNumToGet,
                             int *outNumResults, int *outNumRemaining) {
    return searchMap(producesMap, inProducesID, inNumToSkip, inNumToGet, outNumResults,
                     outNumRemaining);
}

// Gives out the bank's own list, not a copy: the caller must not free or change it, and adding or
// deleting rules can alter it or make the pointer invalid. NULL for ids outside the map.
SimpleVector<TransRecord *> *getAllUses(int inUsesID) {
    return listOf(usesMap, inUsesID);
}

SimpleVector<TransRecord *> *getAllProduces(int inProducesID) {
    return listOf(producesMap, inProducesID);
}

char isObjectUsed(int inObjectID) {
    int numResults = 0;
    int numRemaining = 0;
    // A page of one is enough to tell whether there is a rule at all. Produces are searched only
    // when no rule uses the object.
    TransRecord **page = searchUses(inObjectID, 0, 1, &numResults, &numRemaining);
    if (page == NULL) {
        page = searchProduces(inObjectID, 0, 1, &numResults, &numRemaining);
    }
    delete[] page;
    return numResults > 0;
}

// Walks backwards from the object through the rules that produce it. The step limit bounds the
// recursion and so also ends cycles; a limit of 1 looks at the direct ingredients only.
char isAncestor(int inTargetID, int inPossibleAncestorID, int inStepLimit) {
    if (inStepLimit <= 0 || inTargetID < 0 || inPossibleAncestorID < 0) {
        return false;
    }
    TransList *producers = listOf(producesMap, inTargetID);
    if (producers == NULL) {
        return false;
    }
    for (int i = 0; i < producers->size(); i++) {
        TransRecord *t = producers->getElementDirect(i);
        // Skips rules in which the object merely stays what it was, since they do not explain
        // where it comes from, and rules with a decay time.
        if ((t->target == inTargetID && t->newTarget == inTargetID) ||
            (t->actor == inTargetID && t->newActor == inTargetID) || t->autoDecaySeconds != 0) {
            continue;
        }
        if (t->actor == inPossibleAncestorID || t->target == inPossibleAncestorID) {
            return true;
        }
        if (t->actor > 0 && isAncestor(t->actor, inPossibleAncestorID, inStepLimit - 1)) {
            return true;
        }
        if (t->target > 0 && isAncestor(t->target, inPossibleAncestorID, inStepLimit - 1)) {
            return true;
        }
    }
    return false;
}

char isGrave(int inObjectID) {
    ObjectRecord *o = getObject(inObjectID, true);
    if (o == NULL) {
        return false;
    }
    if (o->deathMarker) {
        return true;
    }
    SimpleVector<int> *deathIDs = getAllPossibleDeathIDs();
    if (deathIDs != NULL && deathIDs->getElementIndex(inObjectID) != -1) {
        return true;
    }
    // The object also counts as a grave when the rule with actor -1 turns it directly into a death
    // marker.
    TransRecord *decay = getTrans(-1, inObjectID);
    if (decay != NULL && decay->newTarget > 0) {
        ObjectRecord *decayed = getObject(decay->newTarget, true);
        if (decayed != NULL && decayed->deathMarker) {
            return true;
        }
    }

    // Ids visited on the way back; without them, two objects that produce each other would keep
    // the loop running forever.
    SimpleVector<int> seen;
    seen.push_back(inObjectID);
    int currentID = inObjectID;
    while (o != NULL && !o->deathMarker) {
        int numResults = 0;
        int numRemaining = 0;
        TransRecord **page = searchProduces(currentID, 0, 1, &numResults, &numRemaining);
        int nextID = -1;
        // Goes back only while the origin is unambiguous: exactly one rule produces the object,
        // and its target is a real object not visited yet. The page may be read because one result
        // was reported; with none it is NULL.
        if (numResults == 1 && numRemaining == 0 && page[0]->target > 0 &&
            seen.getElementIndex(page[0]->target) == -1) {
            nextID = page[0]->target;
        }
        delete[] page;
        if (nextID == -1) {
            // NULL marks the end of the trail without a death marker; it stops the loop and makes
            // the answer false.
            o = NULL;
        } else {
            seen.push_back(nextID);
            currentID = nextID;
            o = getObject(nextID, true);
        }
    }
    return o != NULL && o->deathMarker;
}

// Returns a literal or the object's own description, so the caller must not free it.
const char *getObjName(int inObjectID) {
    if (inObjectID <= 0) {
        switch (inObjectID) {
            case 0:
                return "0";
            case -1:
                return "-1";
            case -2:
                return "-2";
            default:
                return "Unknown Code";
        }
    }
    ObjectRecord *o = getObject(inObjectID, true);
    if (o == NULL) {
        return "Unknown Obj ID";
    }
    return o->description;
}

void printTrans(TransRecord *inTrans) {
    printf("[%s](%.2f) + [%s](%.2f) => [%s] + [%s]", getObjName(inTrans->actor),
           inTrans->actorMinUseFraction, getObjName(inTrans->target),
           inTrans->targetMinUseFraction, getObjName(inTrans->newActor),
           getObjName(inTrans->newTarget));
    const char flags[6] = {inTrans->lastUseActor, inTrans->lastUseTarget,
                           inTrans->reverseUseActor, inTrans->reverseUseTarget,
                           inTrans->noUseActor, inTrans->noUseTarget};
    // Same order as the flags above; the two arrays are read with one index.
    const char *flagNames[6] = {"lastUseActor", "lastUseTarget", "reverseUseActor",
                                "reverseUseTarget", "noUseActor", "noUseTarget"};
    for (int i = 0; i < 6; i++) {
        if (flags[i]) {
            printf(" (%s)", flagNames[i]);
        }
    }
    if (inTrans->move > 0) {
        printf(" (move=%s,dist=%d)", moveName(inTrans->move), inTrans->desiredMoveDist);
    }
    if (inTrans->actorChangeChance < 1) {
        printf(" (pA=%0.2f,[%s])", inTrans->actorChangeChance,
               getObjName(inTrans->newActorNoChange));
    }
    if (inTrans->targetChangeChance < 1) {
        printf(" (pT=%0.2f,[%s])", inTrans->targetChangeChance,
               getObjName(inTrans->newTargetNoChange));
    }
    printf("\n");
}

int getObjectDepth(int inObjectID) {
    return depthOf(inObjectID);
}

char isHumanMade(int inObjectID) {
    if (inObjectID < 0 || inObjectID >= humanMadeMapSize) {
        return false;
    }
    return humanMadeMap[inObjectID];
}

// Works from the stored epoch count, not from the last result, so it can be called repeatedly: a
// rule of 2 epochs gets 120 seconds at 60 and then 200 at 100. Rules with plain seconds have a
// count of 0 and are left alone.
void setTransitionEpoch(int inEpocSeconds) {
    for (int i = 0; i < records.size(); i++) {
        TransRecord *t = records.getElementDirect(i);
        if (t->epochAutoDecay > 0) {
            t->autoDecaySeconds = inEpocSeconds * t->epochAutoDecay;
        }
    }
}

// Spreads outwards from the objects with a map chance, which get depth 0, along the rules that use
// each reached object. It needs the uses map and the objects in place, and has to be run again for
// later changes to show.
void regenerateDepthMap() {
    delete[] depthMap;
    depthMapSize = getMaxObjectID() + 1;
    if (depthMapSize < 0) {
        depthMapSize = 0;
    }
    depthMap = new int[depthMapSize];
    for (int i = 0; i < depthMapSize; i++) {
        depthMap[i] = unreachableDepth;
    }
    SimpleVector<int> queue;
    for (int id = 0; id < depthMapSize; id++) {
        ObjectRecord *o = getObject(id, true);
        if (o != NULL && o->mapChance > 0) {
            reachDepth(id, 0, &queue);
        }
    }
    // The queue grows while it is read, so its size is taken anew each time; the loop ends when no
    // new object turns up.
    for (int q = 0; q < queue.size(); q++) {
        int x = queue.getElementDirectFast(q);
        TransList *uses = listOf(usesMap, x);
        for (int i = 0; uses != NULL && i < uses->size(); i++) {
            TransRecord *t = uses->getElementDirectFast(i);
            int depth = ruleDepth(t, x);
            // The other ingredient has not been reached yet. Nothing is lost, because the rule is
            // also listed under that one and comes up again if it is reached.
            if (depth > unreachableDepth - 1) {
                continue;
            }
            reachResult(t->newActor, depth, &queue);
            reachResult(t->newTarget, depth, &queue);
        }
    }
}

// First settles what each object shows by itself, then passes the answer along decay rules to the
// objects left open. It needs the produces map to be filled.
void regenerateHumanMadeMap() {
    delete[] humanMadeMap;
    humanMadeMapSize = getMaxObjectID() + 1;
    if (humanMadeMapSize < 0) {
        humanMadeMapSize = 0;
    }
    humanMadeMap = new char[humanMadeMapSize];
    MadeState *states = new MadeState[humanMadeMapSize];
    int numOpen = 0;
    for (int id = 0; id < humanMadeMapSize; id++) {
        states[id] = firstMadeState(id);
        if (states[id] == madeOpen) {
            numOpen++;
        }
    }
    // Starts at 1 so that the first pass runs. The loop ends when nothing is open or when a pass
    // decides nothing, as with objects that only decay into each other.
    int numAssigned = 1;
    while (numOpen > 0 && numAssigned > 0) {
        numOpen = 0;
        numAssigned = 0;
        for (int id = 0; id < humanMadeMapSize; id++) {
            if (states[id] != madeOpen) {
                continue;
            }
            // States are updated in place, so a later id can use one decided in the same pass: if
            // 10 is settled and decays to 20, which decays to 30, one pass settles both. In
            // falling id order each link can take a pass of its own.
            states[id] = stateFromDecays(id, states, humanMadeMapSize);
            if (states[id] == madeOpen) {
                numOpen++;
            } else {
                numAssigned++;
            }
        }
    }
    for (int id = 0; id < humanMadeMapSize; id++) {
        // Natural, unreachable and unknown objects, and those still open, all read as not
        // human-made.
        humanMadeMap[id] = states[id] == madeHuman;
    }
    delete[] states;
}

// Restarts the sequence of change chance rolls, so the same seed and the same calls repeat the
// same rolls.
void setTransBankRandomSeed(unsigned int inSeed) {
    randSource = CustomRandomSource(inSeed);
}
