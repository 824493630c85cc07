/*
 * Picks the hints for one object from the transition bank, orders them by how deep their
 * ingredients lie, and writes one of them as text split by '#'. getNumHints is the entry: when the
 * object or the filter differs from the last build it runs buildList, which gathers transitions,
 * settles the filter text and fills the sorted list. With a usable filter the object's own uses
 * give way to a walk backward from the wanted objects through their producers. getHint and
 * getHintMessage index that one cached list, so an index holds only until the next rebuild.
 */
#include "gameSource/liveWorld/interface/hintList.h"

#include <stdio.h>
#include <string.h>

#include <string>
#include <unordered_set>

#include "brassLoom/game/osServices.h"
#include "brassLoom/util/MinPriorityQueue.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/content/categoryBank.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/content/objectQueries.h"
#include "gameSource/content/objectSearch.h"
#include "gameSource/liveWorld/pageState.h"
#include "gameSource/toolkit/messageDrawing.h"

namespace {

// A filter that matches more objects than this is handled as if it matched none: buildList keeps
// the object's own uses and sets the hit count to 0.
const int maxFilterMatches = 9;
const int searchLimit = 200;

// Bare ground, time and empty hands count as the natural world.
int sideDepth(int inID) { return inID > 0 ? getObjectDepth(inID) : 0; }

// The description with its comment cut off ("" for no object).
std::string plainDescription(int inID) {
    ObjectRecord *o = inID > 0 ? getObject(inID, true) : NULL;
    if (o == NULL || o->description == NULL) {
        return "";
    }
    std::string d = o->description;
    // "Stone#big" gives "Stone"; without a '#' the whole text is kept. The cut also matters to
    // getHintMessage, where a stray '#' would add a line to the sheet.
    size_t cut = d.find('#');
    return cut == std::string::npos ? d : d.substr(0, cut);
}

std::string upperDescription(int inID) {
    std::string d = plainDescription(inID);
    for (char &c : d) {
        // toupper is undefined for negative values other than EOF, which a plain char can hold for
        // bytes above 127, hence the cast.
        c = (char)toupper((unsigned char)c);
    }
    return d;
}

// Allocates with new[] because the results end up in a unique_ptr<char[]> or with a caller who
// uses delete []. The extra byte carries the terminating zero along.
char *newCopy(const std::string &inText) {
    char *c = new char[inText.size() + 1];
    memcpy(c, inText.c_str(), inText.size() + 1);
    return c;
}

bool isDummy(int inID) {
    ObjectRecord *o = inID >= 1 ? getObject(inID, true) : NULL;
    return o != NULL && (o->isUseDummy || o->isVariableDummy);
}

// Compares addresses, not contents: a transition counts as listed only if this very record was
// added.
bool contains(SimpleVector<TransRecord *> &inList, TransRecord *inT) {
    for (int i = 0; i < inList.size(); i++) {
        if (inList.getElementDirect(i) == inT) {
            return true;
        }
    }
    return false;
}

// Among the transitions producing inObjectID, the simplest new one made only of shallower
// parts, or NULL.
TransRecord *simplestProducer(int inObjectID, SimpleVector<TransRecord *> &inRelevant) {
    int depth = getObjectDepth(inObjectID);
    int numFound = 0, numRemaining = 0;
    TransRecord **found = searchProduces(inObjectID, 0, searchLimit, &numFound, &numRemaining);
    TransRecord *best = NULL;
    int bestDepth = 999999999;
    for (int i = 0; found != NULL && i < numFound; i++) {
        TransRecord *t = found[i];
        // Actor 0 (bare hand) and -1 (time) pass, as does a target of -1 (bare ground). A chain
        // may thus hold time steps, which getTransHintable rejects in an object's own uses.
        if (t->actor < -1 || t->target == 0 || t->lastUseActor || t->lastUseTarget) {
            continue;
        }
        int actorDepth = sideDepth(t->actor);
        int targetDepth = sideDepth(t->target);
        // Both sides must be strictly shallower than the product, so the walk in buildList leads
        // toward simpler things. For a product of depth 0 even bare ground fails, since 0 >= 0,
        // and the chain ends there.
        if ((t->actor > 0 && actorDepth >= depth) || targetDepth >= depth) {
            continue;
        }
        // A record already in the chain is passed over, so one that makes two wanted objects is
        // listed once and the second object gets its next simplest producer, if it has one.
        if (isDummy(t->actor) || isDummy(t->target) || contains(inRelevant, t)) {
            continue;
        }
        // A transition is as hard as its deeper side: depths 3 and 1 score 3 and lose to 2 and 2.
        // With equal scores the one found first stays.
        int deeper = actorDepth > targetDepth ? actorDepth : targetDepth;
        if (deeper < bestDepth) {
            bestDepth = deeper;
            best = t;
        }
    }
    delete[] found;
    return best;
}

bool sameText(const char *inA, const char *inB) {
    // strcmp must not be given NULL. No filter equals no filter, but differs from a typed one.
    if (inA == NULL || inB == NULL) {
        return inA == inB;
    }
    return strcmp(inA, inB) == 0;
}

}  // namespace

bool isCategory(int inID) {
    if (inID <= 0) {
        return false;
    }
    CategoryRecord *c = getCategory(inID);
    return c != NULL && !c->isPattern && c->objectIDSet.size() > 0;
}

bool isFood(int inID) {
    ObjectRecord *o = inID > 0 ? getObject(inID, true) : NULL;
    return o != NULL && o->foodValue > 0;
}

bool getTransHintable(TransRecord *inTrans) {
    TransRecord *t = inTrans;
    if (t->lastUseActor || t->lastUseTarget) {
        return false;
    }
    // Time as actor (-1) is out here, and so is a target of 0 or below -1.
    if (t->actor < 0 || !(t->target > 0 || t->target == -1)) {
        return false;
    }
    // This comes before the food exception below, so eating something that leaves nothing on
    // either side is not taught.
    if (t->newActor <= 0 && t->newTarget <= 0) {
        return false;
    }
    if (isCategory(t->actor) || isCategory(t->target)) {
        return false;
    }
    return t->target != -1 || t->newTarget != 0 || isFood(t->actor);
}

int findMainObjectID(int inID) {
    ObjectRecord *o = inID > 0 ? getObject(inID, true) : NULL;
    if (o != NULL && o->isUseDummy) {
        return o->useDummyParent;
    }
    return inID;
}

int getTransMostImportantResult(TransRecord *inTrans) {
    // Reducing all four ids to their parents makes a tool that merely passes from one use state to
    // another count as unchanged.
    int actor = findMainObjectID(inTrans->actor);
    int target = findMainObjectID(inTrans->target);
    int newActor = findMainObjectID(inTrans->newActor);
    int newTarget = findMainObjectID(inTrans->newTarget);

    bool actorChanges = actor != newActor && newActor > 0;
    bool targetChanges = target != newTarget && newTarget > 0;
    // Both sides became something else. A bare hand that gains an object names that object;
    // otherwise the first side to gain depth wins, actor before target. From 2 to 3 on the actor
    // side settles it even if the target goes from 1 to 5.
    if (actorChanges && targetChanges) {
        if (actor == 0) {
            return newActor;
        }
        if (actor > 0 && getObjectDepth(actor) < getObjectDepth(newActor)) {
            return newActor;
        }
        if (target > 0 && getObjectDepth(target) < getObjectDepth(newTarget)) {
            return newTarget;
        }
        // Neither side gained depth, so the deeper product is named, and the target's on a tie.
        if (getObjectDepth(newTarget) < getObjectDepth(newActor)) {
            return newActor;
        }
        return newTarget;
    }
    if (target == newTarget || newTarget <= 0) {
        if (actorChanges) {
            return newActor;
        }
        // Nothing turned into a new object: a target that stays is named itself, and one that is
        // gone gives 0, which getHintMessage words as nothing.
        return newTarget <= 0 ? 0 : newTarget;
    }
    return newTarget;
}

// Clamping the size to 0 leaves at least slot 0 in the array, which the bookmark methods never
// touch. mMaxObjectID must stay declared before mHintBookmarks, since members are initialised in
// that order and the array size reads it.
HintList::HintList(int inMaxObjectID)
    : mMaxObjectID(inMaxObjectID > 0 ? inMaxObjectID : 0),
      mHintBookmarks(new int[mMaxObjectID + 1]()) {}

void HintList::setFilter(const char *inFilter) {
    if (inFilter == NULL || inFilter[0] == '\0') {
        mHintFilterString.reset();
        return;
    }
    // The copy is made before the old text is freed, so inFilter may be the pointer that getFilter
    // returned.
    mHintFilterString.reset(stringDuplicate(inFilter));
}

void HintList::resetForFreshStart() {
    mHintFilterString.reset();
    // With both filter texts cleared together, the next getNumHints sees no change of filter and
    // so leaves the bookmarks alone, unless a filter is set first.
    mLastHintFilterString.reset();
    mPendingFilterString.reset();
    mHintFilterStringNoMatch = false;
    mHideFilterSheet = false;
    mCurrentHintTargetObject[0] = 0;
    mCurrentHintTargetObject[1] = 0;
    // A list built under the old filter would otherwise pass for the unfiltered one.
    mListBuilt = false;
    mLastHintSortedList.deleteAll();
}

bool HintList::isHintFilterStringInvalid() const {
    // The no-match flag is settled while a list is built, so after setFilter the answer is up to
    // date only once getNumHints has run.
    return mHintFilterString == NULL || mHintFilterStringNoMatch;
}

int HintList::getBookmark(int inObjectID) const {
    if (inObjectID < 1 || inObjectID > mMaxObjectID) {
        return 0;
    }
    return mHintBookmarks[inObjectID];
}

void HintList::setBookmark(int inObjectID, int inIndex) {
    if (inObjectID >= 1 && inObjectID <= mMaxObjectID) {
        mHintBookmarks[inObjectID] = inIndex;
    }
}

TransRecord *HintList::getHint(int inIndex) {
    if (inIndex < 0 || inIndex >= mLastHintSortedList.size()) {
        return NULL;
    }
    return mLastHintSortedList.getElementDirect(inIndex);
}

int HintList::getNumHints(int inObjectID) {
    // Taken before mLastHintFilterString is overwritten, because the bookmark reset below needs
    // the answer as well.
    bool sameFilter = sameText(mLastHintFilterString.get(), mHintFilterString.get());
    if (mListBuilt && inObjectID == mLastHintSortedSourceID && sameFilter) {
        return mLastHintSortedList.size();
    }
    mCurrentHintTargetObject[0] = 0;
    mCurrentHintTargetObject[1] = 0;
    mLastHintSortedSourceID = inObjectID;
    mListBuilt = true;
    mLastHintSortedList.deleteAll();
    mLastHintFilterString.reset(mHintFilterString == NULL
                                    ? NULL
                                    : stringDuplicate(mHintFilterString.get()));
    // Bookmarks are indexes into lists built under the old filter and would land on other hints
    // now. A change of object alone keeps them.
    if (!sameFilter) {
        for (int i = 0; i <= mMaxObjectID; i++) {
            mHintBookmarks[i] = 0;
        }
    }
    buildList(inObjectID);
    return mLastHintSortedList.size();
}

void HintList::buildList(int inObjectID) {
    SimpleVector<TransRecord *> relevant;
    SimpleVector<TransRecord *> *uses = getAllUses(inObjectID);
    for (int i = 0; uses != NULL && i < uses->size(); i++) {
        if (getTransHintable(uses->getElementDirect(i))) {
            relevant.push_back(uses->getElementDirect(i));
        }
    }
    int numAll = relevant.size();
    int numHits = 0;
    if (mHintFilterString != NULL) {
        SimpleVector<int> *matches =
            findObjectsMatchingWords(mHintFilterString.get(), 0, searchLimit, &numHits);
        // One to nine matches start the walk. Zero, or ten and more, go to the else branch and
        // leave the object's own uses in place.
        if (matches->size() >= 1 && matches->size() <= maxFilterMatches) {
            // From here the list depends on the filter alone; the object matters only to the text
            // shown when nothing can be made.
            relevant.deleteAll();
            SimpleVector<int> frontier;
            frontier.push_back_other(matches);
            std::unordered_set<int> visited;
            for (int i = 0; i < matches->size(); i++) {
                visited.insert(matches->getElementDirect(i));
            }
            // Breadth-first walk: each pass adds one producer per frontier object, and the
            // ingredients not seen before form the next frontier. If A is made from B and C, the
            // passes handle A, then B and C, then their parts. visited lets an id in once, so the
            // loop ends.
            while (frontier.size() > 0) {
                printf("Frontier = ");
                for (int i = 0; i < frontier.size(); i++) {
                    printf(" [ %s ]  ", plainDescription(frontier.getElementDirect(i)).c_str());
                }
                printf("\n");
                SimpleVector<int> next;
                for (int i = 0; i < frontier.size(); i++) {
                    TransRecord *t = simplestProducer(frontier.getElementDirect(i), relevant);
                    if (t == NULL) {
                        continue;
                    }
                    relevant.push_back(t);
                    // second is true only on the first insertion. Hands, time and bare ground are
                    // not above 0 and end their branch.
                    if (t->actor > 0 && visited.insert(t->actor).second) {
                        next.push_back(t->actor);
                    }
                    if (t->target >= 1 && visited.insert(t->target).second) {
                        next.push_back(t->target);
                    }
                }
                frontier.deleteAll();
                frontier.push_back_other(&next);
            }
            // If no match has a producer, this is 0 despite the hits, and setFilterSheetText takes
            // its not-relevant branch.
            numAll = relevant.size();
        } else {
            numHits = 0;
        }
        delete matches;
    }
    setFilterSheetText(inObjectID, numHits, numAll, relevant.size());
    // True for any typed filter, even one without a match, so the object's own uses are then
    // ordered by their deeper side and not thinned out by name.
    bool filtered = mHintFilterString != NULL;
    orderList(inObjectID, &relevant, filtered);
    // orderList puts the shallowest first; a chain is turned round so that hint 0 is the deepest
    // step. With 5 hints, 0 and 4 then 1 and 3 change places and the middle one stays.
    if (filtered && numHits > 0) {
        int n = mLastHintSortedList.size();
        for (int i = 0; i < n / 2; i++) {
            mLastHintSortedList.swap(i, n - 1 - i);
        }
    }
}

void HintList::setFilterSheetText(int inObjectID, int inNumHits, int inNumAll,
                                  int inNumRelevant) {
    mPendingFilterString.reset();
    mHintFilterStringNoMatch = false;
    mHideFilterSheet = false;
    if (mHintFilterString == NULL) {
        mHideFilterSheet = true;
        return;
    }
    std::string making = translate("making");
    std::string filter = mHintFilterString.get();
    if (inNumRelevant > 0 && inNumHits > 0) {
        mPendingFilterString.reset(newCopy(making + " " + filter));
        return;
    }
    std::string reason;
    if (inNumHits == 0 && inNumAll > 0) {
        reason = translate("noMatch");
        // Makes isHintFilterStringInvalid true, so the sheets go back to browsing by object and
        // bookmark although the filter text is still set.
        mHintFilterStringNoMatch = true;
    } else {
        std::unique_ptr<char[]> name(getDisplayObjectDescription(inObjectID));
        std::unique_ptr<char[]> r(formatTranslation("notRelevant", "s",
                                                    name == NULL ? "" : name.get()));
        reason = r.get();
    }
    mPendingFilterString.reset(newCopy(making + " " + filter + " " + reason));
}

void HintList::orderList(int inObjectID, SimpleVector<TransRecord *> *inRelevant,
                         bool inFiltered) {
    MinPriorityQueue<TransRecord *> queue;
    std::unordered_set<std::string> seenActors, seenTargets;
    for (int i = 0; i < inRelevant->size(); i++) {
        TransRecord *t = inRelevant->getElementDirect(i);
        // The object the hints are for is on one side anyway, so the other ingredient decides the
        // order. For object 10, "10 on 20" is ranked by the depth of 20 and "30 on 10" by that of
        // 30.
        bool actorCounts = t->actor > 0 && t->actor != inObjectID;
        bool targetCounts = t->target > 0 && t->target != inObjectID;
        int depth = 0;
        if (inFiltered) {
            int a = t->actor > 0 ? getObjectDepth(t->actor) : 0;
            int b = t->target > 0 ? getObjectDepth(t->target) : 0;
            depth = a > b ? a : b;
        } else if (actorCounts) {
            depth = getObjectDepth(t->actor);
        } else if (targetCounts) {
            depth = getObjectDepth(t->target);
        }
        // In a plain list, ingredients whose names match up to the '#' give one hint: the first in
        // inRelevant, whatever its depth. A chain skips this, since dropping a step would break
        // it.
        if (!inFiltered) {
            bool leftOut = false;
            if (actorCounts && !seenActors.insert(plainDescription(t->actor)).second) {
                leftOut = true;
            }
            // A hint already dropped for its actor does not record its target's name, so a later
            // hint with that target can still appear.
            if (targetCounts && !leftOut &&
                !seenTargets.insert(plainDescription(t->target)).second) {
                leftOut = true;
            }
            if (leftOut) {
                continue;
            }
        }
        queue.insert(t, depth);
    }
    while (queue.size() > 0) {
        mLastHintSortedList.push_back(queue.removeMin());
    }
}

char *HintList::getHintMessage(int inObjectID, int inIndex, int inDoNotPointAtThis) {
    // Only a change of object is noticed here. A new filter is taken in by getNumHints, which
    // refill calls just before this.
    if (!mListBuilt || inObjectID != mLastHintSortedSourceID) {
        getNumHints(inObjectID);
    }
    TransRecord *t = getHint(inIndex);
    if (t == NULL) {
        return stringDuplicate(translate("noHint"));
    }
    int actor = findMainObjectID(t->actor);
    int target = findMainObjectID(t->target);
    int newActor = findMainObjectID(t->newActor);
    int result = getTransMostImportantResult(t);
    bool eventual = false;

    std::string actorLine;
    if (actor == 0 || actor == -2) {
        actorLine = translate("bareHandHint");
    } else if (actor == -1) {
        actorLine = translate("timeHint");
    } else if (actor > 0) {
        actorLine = upperDescription(actor);
    }

    // Stays empty for cases not covered below, such as time acting on bare ground; the '#' marks
    // are still written, so the text keeps its three parts.
    std::string targetLine;
    if (target > 0) {
        targetLine = upperDescription(target);
    } else if (target == -1 && actor > 0) {
        if (isFood(actor)) {
            targetLine = translate("eatHint");
            ObjectRecord *o = getObject(actor, true);
            // Eating from food with several uses leaves the same parent id, so the result is 0.
            // What remains in the end is then read from eating its first use dummy, and worded as
            // coming eventually.
            if (result == 0 && actor == newActor && o != NULL && o->numUses >= 2 &&
                o->useDummyIDs != NULL) {
                TransRecord *u = getTrans(o->useDummyIDs[0], -1);
                if (u != NULL && u->newActor > 0) {
                    result = findMainObjectID(u->newActor);
                    eventual = true;
                } else if (u != NULL && u->newTarget > 0) {
                    result = findMainObjectID(u->newTarget);
                    eventual = true;
                }
            }
        } else {
            targetLine = translate("bareGroundHint");
        }
    }

    mCurrentHintTargetObject[0] = 0;
    mCurrentHintTargetObject[1] = 0;
    if (target > 0 && target != inDoNotPointAtThis) {
        mCurrentHintTargetObject[1] = target;
    }
    if (actor > 0 && actor != inDoNotPointAtThis) {
        mCurrentHintTargetObject[0] = actor;
    }
    // The same object on both sides needs just one arrow, so the target's is dropped.
    if (actor > 0 && actor == target) {
        mCurrentHintTargetObject[1] = 0;
    }
    // A bare hand has nothing to point at, so the target moves into the first slot and the second
    // stays empty.
    if (actor == 0 && target > 0 && target != inDoNotPointAtThis) {
        mCurrentHintTargetObject[0] = target;
        mCurrentHintTargetObject[1] = 0;
    }

    std::string resultLine = result <= 0 ? translate("nothingHint") : upperDescription(result);
    if (eventual) {
        resultLine += std::string(" ") + translate("eventuallyHint");
    }
    return newCopy(actorLine + "#" + targetLine + "#" + resultLine);
}
