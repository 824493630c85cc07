/*
 * Derives extra transition rules from the loaded ones and adds them to the transition bank. Four
 * kinds of step do this: category members and patterns, generic uses, use objects, and variable
 * objects. Each step reads records that earlier steps appended, so their order in
 * generateDerivedTransitions shapes the result. Steps that must not meet their own output either
 * fix their count beforehand or collect rules in a local list and add them once the walk is over.
 * The category and pattern steps give way to a rule that already holds the key, while the later
 * steps add theirs without that check.
 */
#include "gameSource/content/transitionGeneration.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <unordered_map>
#include <vector>

#include "gameSource/content/categoryBank.h"
#include "gameSource/content/objectBank.h"

namespace {

// An id above 0 that names no object has no object: it must not borrow the default object's
// uses or variable objects.
ObjectRecord *objectOf(int inID) {
    if (inID <= 0) {
        return NULL;
    }
    return getObject(inID, true);
}

// The number of uses. An object whose use objects were never generated is not multi-use,
// since there is nothing to spread its rules over.
int usesOf(ObjectRecord *inObject) {
    if (inObject == NULL) {
        return 0;
    }
    // A result above 1 therefore guarantees that useDummyIDs is set. The callers test for more
    // than one use before calling useObject, which checks neither the array nor the index.
    if (inObject->numUses > 1 && inObject->useDummyIDs == NULL) {
        return 1;
    }
    return inObject->numUses;
}

// Use object k: entry 0 has one use left, entry U - 2 one use below the full object.
int useObject(ObjectRecord *inObject, int inIndex) {
    // Valid indexes run from 0 to U - 2. With 4 uses, entries 0, 1 and 2 have 1, 2 and 3 uses
    // left, and the object's own id stands for all 4.
    return inObject->useDummyIDs[inIndex];
}

// A result above 0 guarantees that variableDummyIDs can be read at indexes below it. No object, no
// array and a negative count all give 0.
int variablesOf(ObjectRecord *inObject) {
    if (inObject == NULL || inObject->variableDummyIDs == NULL) {
        return 0;
    }
    return inObject->numVariableDummyIDs > 0 ? inObject->numVariableDummyIDs : 0;
}

// The share test of the minimum-use fractions, in single precision and with equality.
bool shareReaches(int inIndex, int inUses, float inFraction) {
    // Index 0 of 4 uses gives 0.25 and index 1 gives 0.5, so a fraction of 0.5 admits index 1
    // exactly at the limit. A fraction of 0 admits every index.
    float share = (float)(inIndex + 1) / (float)inUses;
    return share >= inFraction;
}

// The last-use flags are part of the key, so a normal rule and a last-use rule for the same pair
// do not block each other.
bool ruleExists(int inActor, int inTarget, char inLastUseActor, char inLastUseTarget) {
    return getTrans(inActor, inTarget, inLastUseActor, inLastUseTarget) != NULL;
}

void addRecord(const TransRecord &inT) {
    addTrans(inT.actor, inT.target, inT.newActor, inT.newTarget, inT.lastUseActor,
             inT.lastUseTarget, inT.reverseUseActor, inT.reverseUseTarget, inT.noUseActor,
             inT.noUseTarget, inT.autoDecaySeconds, inT.actorMinUseFraction,
             inT.targetMinUseFraction, inT.move, inT.desiredMoveDist, inT.actorChangeChance,
             inT.targetChangeChance, inT.newActorNoChange, inT.newTargetNoChange, true);
}

// Adds the rule unless its key already has one; true when it was added.
bool addIfNew(const TransRecord &inT) {
    if (ruleExists(inT.actor, inT.target, inT.lastUseActor, inT.lastUseTarget)) {
        return false;
    }
    addRecord(inT);
    return true;
}

// Adds without looking for an existing key. Callers run it after their walk, because addTrans
// appends to the lists they were walking.
void addAll(SimpleVector<TransRecord> *inList) {
    for (int i = 0; i < inList->size(); i++) {
        addRecord(inList->getElementDirect(i));
    }
}


// Categories.

// The member copies of one rule naming the parent; returns the number added.
int spreadOverMember(const TransRecord &inTr, int inParent, int inMember) {
    char la = inTr.lastUseActor;
    char lt = inTr.lastUseTarget;
    // One existing rule of the member blocks the whole spread of this rule. With parent 50, member
    // 7 and a rule for (50, 50), an existing (7, 50) or (50, 7) also prevents the copy for (7, 7).
    // Both checks come before the first add, so the copies made below cannot trip them.
    if (inTr.actor == inParent && ruleExists(inMember, inTr.target, la, lt)) {
        return 0;
    }
    if (inTr.target == inParent && ruleExists(inTr.actor, inMember, la, lt)) {
        return 0;
    }
    int added = 0;
    if (inTr.actor == inParent) {
        TransRecord t = inTr;
        t.actor = inMember;
        // At most one result follows the member here, the actor's own side first. Rule 50 + 3
        // giving 50 + 50 becomes, for member 7, 7 + 3 giving 7 + 50. The target copy below prefers
        // its own side in the same way.
        if (t.newActor == inParent) {
            t.newActor = inMember;
        }
        else if (t.newTarget == inParent) {
            t.newTarget = inMember;
        }
        // The key was checked above.
        addRecord(t);
        added++;
    }
    if (inTr.target == inParent) {
        TransRecord t = inTr;
        t.target = inMember;
        if (t.newTarget == inParent) {
            t.newTarget = inMember;
        }
        else if (t.newActor == inParent) {
            t.newActor = inMember;
        }
        addRecord(t);
        added++;
    }
    // A rule for (50, 50) gives (7, 50), (50, 7) and (7, 7) for member 7. The first two still name
    // the parent, so a later member 8 finds them among the parent's uses and adds (7, 8) and (8,
    // 7), which is how pairs of different members arise.
    if (inTr.actor == inParent && inTr.target == inParent) {
        TransRecord t = inTr;
        t.actor = inMember;
        t.target = inMember;
        if (t.newActor == inParent) {
            t.newActor = inMember;
        }
        if (t.newTarget == inParent) {
            t.newTarget = inMember;
        }
        // A member's own rule for (o, o) stays as written.
        added += addIfNew(t);
    }
    return added;
}

// Copies of the rules naming each parent, by parent. While the category step runs, a parent's
// uses list only grows at its end and its rules stay as they are (the step adds only keys that
// have no rule), so each member's spread copies just the rules added since the parent's last
// member instead of reading every rule of the parent again.
typedef std::unordered_map<int, std::vector<TransRecord>> ParentRuleCopies;

// The records are copied by value, so the caller can add rules while it reads them even though the
// bank's own list grows. The returned reference stays valid when other parents enter the map, but
// the next call for the same parent may append to the vector.
const std::vector<TransRecord> &rulesOfParent(int inParent, SimpleVector<TransRecord *> *inUses,
                                              ParentRuleCopies *ioCopies) {
    std::vector<TransRecord> &copies = (*ioCopies)[inParent];
    // Holding more copies than the list has rules means they no longer match its front, so they
    // are taken again from the start.
    if ((int)copies.size() > inUses->size()) {
        copies.clear();
    }
    for (int i = (int)copies.size(); i < inUses->size(); i++) {
        copies.push_back(*inUses->getElementDirectFast(i));
    }
    return copies;
}

int spreadCategoryOverMember(int inParent, int inMember, ParentRuleCopies *ioCopies) {
    CategoryRecord *cat = getCategory(inParent);
    // Only plain categories spread over single members here. Patterns are lined up by position in
    // spreadPattern, and probability sets get no member copies.
    if (cat == NULL || cat->isPattern || cat->isProbabilitySet) {
        return 0;
    }
    SimpleVector<TransRecord *> *uses = getAllUses(inParent);
    if (uses == NULL) {
        return 0;
    }
    // The list grows while member rules that still name the parent are added: the spread
    // covers the rules named before it began.
    const std::vector<TransRecord> &rules = rulesOfParent(inParent, uses, ioCopies);
    int numRules = (int)rules.size();
    // The key each rule's member copy is checked under is known ahead, so its place in the
    // key index is read some rules early: the index of a large bank lies beyond the caches,
    // and one read of it takes about as long as adding a dozen rules.
    const int lookAhead = 16;
    int added = 0;
    for (int i = 0; i < numRules; i++) {
        if (i + lookAhead < numRules) {
            const TransRecord &next = rules[i + lookAhead];
            // This picks the same key that spreadOverMember looks up first: the actor's place if
            // the parent stands there, otherwise the target's. The two must stay in step for the
            // early read to be of use.
            if (next.actor == inParent) {
                prefetchTrans(inMember, next.target, next.lastUseActor, next.lastUseTarget);
            } else {
                prefetchTrans(next.actor, inMember, next.lastUseActor, next.lastUseTarget);
            }
        }
        added += spreadOverMember(rules[i], inParent, inMember);
    }
    return added;
}


// Patterns.

CategoryRecord *patternOf(int inID) {
    if (inID <= 0) {
        return NULL;
    }
    CategoryRecord *cat = getCategory(inID);
    if (cat == NULL || !cat->isPattern) {
        return NULL;
    }
    return cat;
}

// Places 0 and 1 are the inputs and 2 and 3 the results. collectVariableCopies relies on that
// split, and both it and spreadPattern favour low places when they look for the leading input.
int *placeOf(TransRecord *inT, int inPlace) {
    switch (inPlace) {
        case 0:
            return &inT->actor;
        case 1:
            return &inT->target;
        case 2:
            return &inT->newActor;
        default:
            return &inT->newTarget;
    }
}

int spreadPattern(const TransRecord &inTr) {
    // The argument refers to a record in the bank, so the loop works from its own copy while
    // addIfNew adds to that bank.
    TransRecord tr = inTr;
    CategoryRecord *noted[4] = {NULL, NULL, NULL, NULL};
    int size = -1;
    for (int p = 0; p < 4; p++) {
        CategoryRecord *cat = patternOf(*placeOf(&tr, p));
        if (cat == NULL) {
            continue;
        }
        int n = cat->objectIDSet.size();
        // The first pattern in place order sets the size, and a pattern of another size keeps its
        // parent id in the copies. With actor pattern {10, 11, 12} and new target pattern {20, 21,
        // 22}, the copies pair 10 with 20, 11 with 21 and 12 with 22.
        if (size == -1) {
            size = n;
        }
        if (n == size) {
            noted[p] = cat;
        }
    }
    // A pattern found only among the results would leave actor and target unchanged, so every copy
    // would have the same key as the rule itself.
    if (noted[0] == NULL && noted[1] == NULL) {
        return 0;
    }
    int added = 0;
    for (int pos = 0; pos < size; pos++) {
        TransRecord t = tr;
        for (int p = 0; p < 4; p++) {
            if (noted[p] != NULL) {
                *placeOf(&t, p) = noted[p]->objectIDSet.getElementDirect(pos);
            }
        }
        added += addIfNew(t);
    }
    return added;
}


// Used objects.

struct UseStep {
    // A step takes one side from one id to another. The third id fills the rule's no-change result
    // for that side, beside its change chance.
    int from;
    int to;
    int noChange;
};

// One side of a rule, so that actor and target share the same step code. The id is kept beside the
// record because ids of 0 or below have no object but must still be written into the rules.
struct UseSide {
    int id;
    ObjectRecord *object;
    ObjectRecord *newObject;
    char reverseUse;
    char noUse;
    float minUseFraction;
    // The result of a plain step (the target's may come from the use tag).
    int plainResult;
    bool isTarget;
};

// Steps of a side whose uses count down (or up) with the rule; false when it does not.
bool decrementSteps(const UseSide &inS, SimpleVector<UseStep> *outSteps) {
    int n = usesOf(inS.object);
    // Input and result may be different objects, but they need the same number of uses, since
    // index u of one is matched with a neighbouring index of the other. Nothing has been put in
    // the list when this returns false, so sideSteps can fill it another way.
    if (inS.object == NULL || inS.newObject == NULL || n <= 1 || n != usesOf(inS.newObject)) {
        return false;
    }
    int direction = -1;
    if (inS.reverseUse) {
        direction = 1;
    }
    // No-use wins over reverse use. The full object's step is written here, and the loop then
    // skips the full object because the direction is no longer -1, so it is not listed twice.
    if (inS.noUse) {
        direction = 0;
        outSteps->push_back(UseStep{inS.object->id, inS.newObject->id, 0});
    }
    // With 4 uses counting down, the steps are full to entry 2, entry 2 to entry 1 and entry 1 to
    // entry 0. Counting up they are entry 0 to 1, entry 1 to 2 and entry 2 to full.
    for (int u = 0; u < n; u++) {
        int from = -1;
        bool hasFrom = true;
        if (u < n - 1) {
            from = useObject(inS.object, u);
        }
        else if (direction == -1) {
            from = inS.object->id;
        }
        else {
            hasFrom = false;
        }
        int uTo = u + direction;
        // Counting down from one use left has no step here, because that case belongs to the rules
        // with last-use flags, handled in spreadRemaining. Counting up, the full object has
        // nowhere to go.
        if (uTo < 0 || !hasFrom) {
            continue;
        }
        UseStep step;
        step.from = from;
        if (uTo < n - 1) {
            step.to = useObject(inS.newObject, uTo);
            step.noChange = u < n - 1 ? useObject(inS.newObject, u) : inS.newObject->id;
        }
        else {
            step.to = inS.newObject->id;
            step.noChange = inS.newObject->id;
            if (inS.isTarget && direction == 1) {
                step.noChange = from;
            }
        }
        outSteps->push_back(step);
    }
    return true;
}

// Fills the steps of one side; true when the side decrements.
bool sideSteps(const UseSide &inS, SimpleVector<UseStep> *outSteps) {
    if (decrementSteps(inS, outSteps)) {
        return true;
    }
    // The input does not share its result's use count, so a reverse use starts the result at entry
    // 0, with one use. Returning false tells the caller that this side alone does not call for the
    // crossed rules.
    if (inS.object != NULL && inS.reverseUse && usesOf(inS.newObject) > 1) {
        outSteps->push_back(UseStep{inS.object->id, useObject(inS.newObject, 0), 0});
        return false;
    }
    // The plain step uses the id and not the record, which may be NULL. With 4 uses and a minimum
    // fraction of 0.5, the list holds the full object and entries 1 and 2, all leading to the same
    // result.
    outSteps->push_back(UseStep{inS.id, inS.plainResult, inS.plainResult});
    int n = usesOf(inS.object);
    if (n > 1) {
        for (int u = 0; u <= n - 2; u++) {
            if (shareReaches(u, n, inS.minUseFraction)) {
                outSteps->push_back(
                    UseStep{useObject(inS.object, u), inS.plainResult, inS.plainResult});
            }
        }
    }
    return false;
}

// The state for one rule: tr keeps the rule as it was, for decisions, while t is the template that
// the steps overwrite. Each emit stores a snapshot of t, so a field set for one emitted rule stays
// set for the next until it is overwritten. The output list is shared by all rules, hence the
// separate count for this one.
struct UsedObjectWalk {
    TransRecord tr;
    TransRecord t;
    ObjectRecord *actor, *target, *newActor, *newTarget;
    float actorUseChance, targetUseChance;
    SimpleVector<TransRecord> *emitted;
    int numEmitted;

    void emit() {
        emitted->push_back(t);
        numEmitted++;
    }
};

bool applyUseTag(UsedObjectWalk *inW) {
    ObjectRecord *target = inW->target;
    ObjectRecord *newTarget = inW->newTarget;
    if (target == NULL || newTarget == NULL || usesOf(target) >= 2 ||
        usesOf(newTarget) <= 1 || target->description == NULL) {
        return false;
    }
    const char *tag = strstr(target->description, "+becomeUse");
    int k = 0;
    if (tag == NULL || sscanf(tag, "+becomeUse%d", &k) != 1) {
        return false;
    }
    // A tag of +becomeUse2 on a result with 4 uses selects entry 1, which has two uses left. A
    // number equal to the use count or above is refused, because the list of use objects ends one
    // below the full object.
    if (k <= 0 || k >= usesOf(newTarget)) {
        return false;
    }
    inW->t.newTarget = useObject(newTarget, k - 1);
    return true;
}

// The step lists and, failing them, the rules where one side's uses carry over to a result;
// true when the rule is done.
bool spreadWithoutLastUse(UsedObjectWalk *inW, SimpleVector<TransKey> *outDeleteKeys) {
    TransRecord &tr = inW->tr;
    UseSide actorSide = {tr.actor, inW->actor, inW->newActor, tr.reverseUseActor,
                         tr.noUseActor, tr.actorMinUseFraction, tr.newActor, false};
    // The target's plain result is the template's, after the use tag.
    UseSide targetSide = {tr.target, inW->target, inW->newTarget, tr.reverseUseTarget,
                          tr.noUseTarget, tr.targetMinUseFraction, inW->t.newTarget, true};
    SimpleVector<UseStep> actorSteps, targetSteps;
    bool actorDecrements = sideSteps(actorSide, &actorSteps);
    bool targetDecrements = sideSteps(targetSide, &targetSteps);

    // Each actor step is crossed with each target step, even if just one side decrements. An actor
    // with 4 uses counting down has 3 steps, so against a target with a single plain step it gives
    // 3 rules.
    if (actorDecrements || targetDecrements) {
        TransRecord &t = inW->t;
        for (int a = 0; a < actorSteps.size(); a++) {
            UseStep as = actorSteps.getElementDirect(a);
            for (int b = 0; b < targetSteps.size(); b++) {
                UseStep ts = targetSteps.getElementDirect(b);
                t.actor = as.from;
                t.newActor = as.to;
                t.target = ts.from;
                t.newTarget = ts.to;
                // A plain step has the same id as result and as no-change result, so the chance
                // makes no difference to that side.
                t.actorChangeChance = inW->actorUseChance;
                t.targetChangeChance = inW->targetUseChance;
                t.newActorNoChange = as.noChange;
                t.newTargetNoChange = ts.noChange;
                inW->emit();
            }
        }
        if ((actorDecrements && tr.reverseUseActor) ||
            (targetDecrements && tr.reverseUseTarget)) {
            // The spread replaces the rule for the full object.
            // Such rules never carry last-use flags.
            outDeleteKeys->push_back(TransKey{tr.actor, tr.target, false, false});
        }
        return true;
    }

    int uT = usesOf(inW->target);
    int uA = usesOf(inW->actor);
    // The uses move from the target to the new actor, entry by entry, so a half-used target gives
    // an equally used actor. The full object is left out because the rule itself already covers
    // it. The next block does the same from actor to new target.
    if (inW->target != NULL && inW->newActor != NULL && uT > 1 &&
        uT == usesOf(inW->newActor)) {
        for (int u = 0; u <= uT - 2; u++) {
            inW->t.target = useObject(inW->target, u);
            inW->t.newActor = useObject(inW->newActor, u);
            inW->emit();
        }
        return true;
    }
    if (inW->actor != NULL && inW->newTarget != NULL && uA > 1 &&
        uA == usesOf(inW->newTarget)) {
        for (int u = 0; u <= uA - 2; u++) {
            inW->t.actor = useObject(inW->actor, u);
            inW->t.newTarget = useObject(inW->newTarget, u);
            inW->emit();
        }
        return true;
    }
    int uNT = usesOf(inW->newTarget);
    // Equal counts were handled above as a decrementing target, so the two counts differ here and
    // the entry is scaled. From 4 uses to 8, entries 0, 1 and 2 become 0, 2 and 4. From 8 uses to
    // 3, entry 6 gives 2.25, rounds to 2 and is held at 1, the last entry that exists.
    if (uT > 1 && uNT > 1) {
        for (int u = 0; u <= uT - 2; u++) {
            inW->t.target = useObject(inW->target, u);
            float share = (float)uNT * (float)u / (float)uT;
            int k = (int)lrintf(share);
            if (k >= uNT - 1) {
                k = uNT - 2;
            }
            inW->t.newTarget = useObject(inW->newTarget, k);
            inW->emit();
        }
        return true;
    }
    // The template has not been touched on this path, apart from what the use tag set earlier, so
    // spreadRemaining can go on from it.
    return false;
}

// After the fixed one-use rule, the other side's use objects (down to its minimum share),
// each carrying its uses over to its result when that has as many.
void spreadOtherSide(UsedObjectWalk *inW, bool inOverTarget) {
    ObjectRecord *side = inOverTarget ? inW->target : inW->actor;
    ObjectRecord *result = inOverTarget ? inW->newTarget : inW->newActor;
    float fraction = inOverTarget ? inW->tr.targetMinUseFraction : inW->tr.actorMinUseFraction;
    int n = usesOf(side);
    if (n <= 1) {
        return;
    }
    for (int u = 0; u <= n - 2; u++) {
        if (!shareReaches(u, n, fraction)) {
            continue;
        }
        int id = useObject(side, u);
        int resultID = -1;
        // A result with another use count stays what the template says for every entry. With equal
        // counts, entry u of the side leads to entry u of the result.
        bool carries = result != NULL && usesOf(result) == n;
        if (carries) {
            resultID = useObject(result, u);
        }
        if (inOverTarget) {
            inW->t.target = id;
            if (carries) {
                inW->t.newTarget = resultID;
            }
        }
        else {
            inW->t.actor = id;
            if (carries) {
                inW->t.newActor = resultID;
            }
        }
        inW->emit();
    }
}

void crossUseLists(UsedObjectWalk *inW) {
    SimpleVector<int> actors, targets;
    int uA = usesOf(inW->actor);
    int uT = usesOf(inW->target);
    for (int u = 0; uA > 1 && u <= uA - 2; u++) {
        if (shareReaches(u, uA, inW->tr.actorMinUseFraction)) {
            actors.push_back(useObject(inW->actor, u));
        }
    }
    // The full object goes last, after the use objects that reach the minimum share. The crossed
    // lists therefore include the rule's own pair as their final entry.
    actors.push_back(inW->tr.actor);
    for (int u = 0; uT > 1 && u <= uT - 2; u++) {
        if (shareReaches(u, uT, inW->tr.targetMinUseFraction)) {
            targets.push_back(useObject(inW->target, u));
        }
    }
    targets.push_back(inW->tr.target);
    // Both lists then hold just the full objects, and the single pair would only repeat the rule
    // itself.
    if (actors.size() < 2 && targets.size() < 2) {
        return;
    }
    for (int a = 0; a < actors.size(); a++) {
        for (int b = 0; b < targets.size(); b++) {
            inW->t.actor = actors.getElementDirect(a);
            inW->t.target = targets.getElementDirect(b);
            inW->emit();
        }
    }
}

// Handles rules with a last-use flag, and those without one that spreadWithoutLastUse turned down.
// The emitted rules carry no flags: which use is the last is now expressed by the id in the key.
void spreadRemaining(UsedObjectWalk *inW) {
    TransRecord &tr = inW->tr;
    int uA = usesOf(inW->actor);
    int uT = usesOf(inW->target);
    if (!tr.lastUseActor && !tr.lastUseTarget) {
        // The result starts with one use. The rule is emitted first for the other side's full
        // object, then spreadOtherSide repeats it for that side's use objects.
        if (tr.reverseUseActor && usesOf(inW->newActor) > 1) {
            inW->t.newActor = useObject(inW->newActor, 0);
            inW->emit();
            spreadOtherSide(inW, true);
        }
        else if (tr.reverseUseTarget && usesOf(inW->newTarget) > 1) {
            inW->t.newTarget = useObject(inW->newTarget, 0);
            inW->emit();
            spreadOtherSide(inW, false);
        }
        else {
            crossUseLists(inW);
        }
    }
    else if (tr.lastUseActor && tr.lastUseTarget && uA > 1 && uT > 1) {
        if (!tr.reverseUseActor) {
            inW->t.actor = useObject(inW->actor, 0);
        }
        if (!tr.reverseUseTarget) {
            inW->t.target = useObject(inW->target, 0);
        }
        inW->emit();
    }
    else if (tr.lastUseActor && uA > 1) {
        if (!tr.reverseUseActor) {
            inW->t.actor = useObject(inW->actor, 0);
        }
        inW->emit();
        spreadOtherSide(inW, true);
    }
    else if (tr.lastUseTarget && uT > 1) {
        if (!tr.reverseUseTarget) {
            inW->t.target = useObject(inW->target, 0);
        }
        inW->emit();
        spreadOtherSide(inW, false);
    }
}

// A side without an object, or marked as no-use, gets chance 1.
float useChanceOf(ObjectRecord *inObject, char inNoUse) {
    if (inObject != NULL && !inNoUse) {
        return inObject->useChance;
    }
    return 1.0f;
}

void spreadOverUses(TransRecord *inTr, SimpleVector<TransRecord> *outEmitted,
                    SimpleVector<TransKey> *outDeleteKeys) {
    UsedObjectWalk w;
    w.tr = *inTr;
    w.actor = objectOf(w.tr.actor);
    w.target = objectOf(w.tr.target);
    w.newActor = objectOf(w.tr.newActor);
    w.newTarget = objectOf(w.tr.newTarget);
    w.actorUseChance = useChanceOf(w.actor, w.tr.noUseActor);
    w.targetUseChance = useChanceOf(w.target, w.tr.noUseTarget);
    w.emitted = outEmitted;
    w.numEmitted = 0;

    // The template drops the flags and minimum fractions, because each emitted rule names exact
    // use objects. Decisions must therefore read tr, never t, for these fields.
    w.t = w.tr;
    w.t.lastUseActor = false;
    w.t.lastUseTarget = false;
    w.t.reverseUseActor = false;
    w.t.reverseUseTarget = false;
    w.t.noUseActor = false;
    w.t.noUseTarget = false;
    w.t.actorMinUseFraction = 0;
    w.t.targetMinUseFraction = 0;

    bool tagApplied = applyUseTag(&w);
    bool done = false;
    if (!w.tr.lastUseActor && !w.tr.lastUseTarget) {
        done = spreadWithoutLastUse(&w, outDeleteKeys);
    }
    if (!done) {
        spreadRemaining(&w);
    }
    // The tag changes only the template. If no spread emitted a rule, that change would be lost,
    // so the tagged rule is emitted once for its own pair.
    if (w.numEmitted == 0 && tagApplied) {
        w.emit();
    }
}


// Variable objects.

void collectVariableCopies(const TransRecord &inT, SimpleVector<TransRecord> *outCopies) {
    TransRecord t = inT;
    ObjectRecord *objects[4];
    for (int p = 0; p < 4; p++) {
        objects[p] = objectOf(*placeOf(&t, p));
    }
    // The actor leads before the target, while among the results the new target comes before the
    // new actor. The two are then compared as records to see whether the rule turns an object into
    // itself.
    ObjectRecord *lead = NULL;
    if (variablesOf(objects[0]) > 0) {
        lead = objects[0];
    }
    else if (variablesOf(objects[1]) > 0) {
        lead = objects[1];
    }
    ObjectRecord *follow = NULL;
    if (variablesOf(objects[3]) > 0) {
        follow = objects[3];
    }
    else if (variablesOf(objects[2]) > 0) {
        follow = objects[2];
    }

    // Copy k puts variable object k in each place whose object has as many variable objects as the
    // lead. Places with a different count keep their id, since index k might not exist there. A
    // lead with 3 variable objects gives 3 copies.
    if (lead != NULL && (lead != follow || lead->useVarSerialNumbers || lead->varIsNumeral)) {
        int num = variablesOf(lead);
        for (int k = 0; k < num; k++) {
            TransRecord c = t;
            for (int p = 0; p < 4; p++) {
                if (variablesOf(objects[p]) == num) {
                    *placeOf(&c, p) = objects[p]->variableDummyIDs[k];
                }
            }
            outCopies->push_back(c);
        }
    }
    else if (lead == NULL && follow != NULL) {
        TransRecord c = t;
        for (int p = 0; p < 4; p++) {
            if (variablesOf(objects[p]) > 0) {
                *placeOf(&c, p) = objects[p]->variableDummyIDs[0];
            }
        }
        outCopies->push_back(c);
    }
    else if (lead != NULL) {
        // The lead becomes itself: each variable object steps on to the next.
        int num = variablesOf(lead);
        // With 3 variable objects this gives two copies, 0 to 1 and 1 to 2. The last one has no
        // successor, so the loop stops one short.
        for (int k = 0; k < num - 1; k++) {
            TransRecord c = t;
            for (int p = 0; p < 4; p++) {
                if (variablesOf(objects[p]) == num) {
                    *placeOf(&c, p) = objects[p]->variableDummyIDs[p < 2 ? k : k + 1];
                }
            }
            outCopies->push_back(c);
        }
    }
}

}  // namespace


int generateCategoryTransitions() {
    int added = 0;
    // These copies hold only during this step, because generateGenericUseTransitions later changes
    // rules in place and the copies would not show it.
    ParentRuleCopies copies;
    int maxID = getMaxObjectID();
    for (int id = 0; id <= maxID; id++) {
        if (getObject(id, true) == NULL) {
            continue;
        }
        int numCats = getNumCategoriesForObject(id);
        for (int c = 0; c < numCats; c++) {
            int parent = getCategoryForObject(id, c);
            if (parent > 0) {
                added += spreadCategoryOverMember(parent, id, &copies);
            }
        }
    }
    printf("Auto-generated %d transitions based on categories\n", added);
    return added;
}

int generatePatternTransitions(SimpleVector<TransRecord *> *inRecords) {
    int added = 0;
    // Added rules are appended to inRecords, so the count is fixed first and the step does not
    // spread its own output.
    int numAtStart = inRecords->size();
    for (int i = 0; i < numAtStart; i++) {
        added += spreadPattern(*inRecords->getElementDirect(i));
    }
    printf("Auto-generated %d transitions based on pattern categories\n", added);
    return added;
}

int generateGenericUseTransitions(int inRun, int *outNumChanged) {
    int changed = 0;
    int numGenerics = 0;
    SimpleVector<TransRecord> collected;
    int maxID = getMaxObjectID();
    for (int id = 0; id <= maxID; id++) {
        ObjectRecord *o = getObject(id, true);
        // Objects with a food value take no part in generic uses.
        if (o == NULL || o->foodValue != 0) {
            continue;
        }
        // The rule for (id, -1) tells what becomes of the object when it is used, and the second
        // look-up is its last-use form. Either counts as generic only if its new target is 0.
        TransRecord *generics[2] = {getTrans(id, -1, false, false),
                                    getTrans(id, -1, true, false)};
        for (int g = 0; g < 2; g++) {
            TransRecord *generic = generics[g];
            if (generic == NULL || generic->newTarget != 0) {
                continue;
            }
            numGenerics++;
            SimpleVector<TransRecord *> *uses = getAllUses(id);
            for (int i = 0; uses != NULL && i < uses->size(); i++) {
                TransRecord *tr = uses->getElementDirect(i);
                // With object 30 and a generic result of 31, the rule 30 + 40 giving 30 + 41
                // becomes one giving 31 + 41. Only results change in place, so the record keeps
                // its key and its place in the uses lists. The last-use form leaves the record
                // alone and collects a flagged copy.
                if (tr->actor == id && tr->newActor == id) {
                    if (g == 0) {
                        tr->newActor = generic->newActor;
                        changed++;
                    }
                    else {
                        TransRecord copy = *tr;
                        copy.lastUseActor = true;
                        copy.newActor = generic->newActor;
                        collected.push_back(copy);
                    }
                }
                else if (tr->target == id && tr->newTarget == id) {
                    if (g == 0) {
                        tr->newTarget = generic->newActor;
                        changed++;
                    }
                    else {
                        TransRecord copy = *tr;
                        copy.lastUseTarget = true;
                        copy.newTarget = generic->newActor;
                        collected.push_back(copy);
                    }
                }
            }
        }
    }
    // The copies wait until here because adding them earlier would lengthen the uses lists being
    // walked.
    addAll(&collected);
    printf("Run %d:  Auto-modified %d transitions based generic use transitions and "
           "auto-added %d last use generic transitions (%d objects had generic use "
           "transitions defined).\n",
           inRun, changed, collected.size(), numGenerics);
    if (outNumChanged != NULL) {
        *outNumChanged = changed;
    }
    return collected.size();
}

int generateUsedObjectTransitions(SimpleVector<TransRecord *> *inRecords, int *outNumRemoved) {
    SimpleVector<TransRecord> emitted;
    SimpleVector<TransKey> deleteKeys;
    for (int i = 0; i < inRecords->size(); i++) {
        spreadOverUses(inRecords->getElementDirect(i), &emitted, &deleteKeys);
    }
    // Deletion comes first, so an emitted rule with the same key as a deleted one stays in the
    // bank. This can happen for a side marked both reverse-use and no-use. Deleting inside the
    // loop would also change inRecords while it is read by index.
    int removed = deleteTransKeysFromBank(&deleteKeys);
    addAll(&emitted);
    printf("Auto-generated %d transitions based on used objects, %d removed in the "
           "process.\n",
           emitted.size(), removed);
    if (outNumRemoved != NULL) {
        *outNumRemoved = removed;
    }
    return emitted.size();
}

int generateVariableObjectTransitions(SimpleVector<TransRecord *> *inRecords) {
    SimpleVector<TransRecord> copies;
    // The size stays fixed during this loop because the copies are added afterwards. Rules from
    // the earlier steps are in inRecords by now and get variable copies too.
    for (int i = 0; i < inRecords->size(); i++) {
        collectVariableCopies(*inRecords->getElementDirect(i), &copies);
    }
    addAll(&copies);
    printf("Auto-generated %d transitions based on variable objects.\n", copies.size());
    return copies.size();
}

void generateDerivedTransitions(SimpleVector<TransRecord *> *inRecords,
                                char inAutoGenerateCategoryTransitions,
                                char inAutoGenerateUsedObjectTransitions,
                                char inAutoGenerateGenericUseTransitions,
                                char inAutoGenerateVariableTransitions) {
    if (inAutoGenerateCategoryTransitions) {
        generateCategoryTransitions();
        generatePatternTransitions(inRecords);
    }
    // Two runs are needed because a rule that names the object on both sides has only one side
    // changed per run.
    for (int run = 0; run < 2; run++) {
        if (inAutoGenerateGenericUseTransitions) {
            generateGenericUseTransitions(run, NULL);
        }
    }
    if (inAutoGenerateUsedObjectTransitions) {
        generateUsedObjectTransitions(inRecords, NULL);
    }
    if (inAutoGenerateVariableTransitions) {
        generateVariableObjectTransitions(inRecords);
    }
    // Generic uses change results in place, which leaves the produces lists out of date, so the
    // maps are rebuilt after the last step. The depth and human-made maps follow, once the derived
    // rules are in place.
    if (inAutoGenerateCategoryTransitions || inAutoGenerateUsedObjectTransitions ||
        inAutoGenerateGenericUseTransitions || inAutoGenerateVariableTransitions) {
        regenUsesAndProducesMaps();
    }
    regenerateDepthMap();
    regenerateHumanMadeMap();
}
