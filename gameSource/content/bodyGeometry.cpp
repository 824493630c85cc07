/*
 * Finds the body parts of an object from its per-sprite flags, ages and parent links, and works
 * out where its sprites and its visual centre lie. Single parts come from partIndex, hands from
 * their positions in findHands, and arms and legs from following parent links upwards in
 * forEachInChain. The list functions and markLimbs share these walks, so they agree on which
 * sprites belong to a limb. Centre offsets rest on the visible sizes and offsets in the sprite
 * bank's records. The code keeps no state between calls.
 */
#include "gameSource/content/bodyGeometry.h"

#include <math.h>

#include "gameSource/content/spriteBank.h"


namespace {

bool flagAt(const char *inFlags, int inIndex) {
    return inFlags != NULL && inFlags[inIndex];
}

// The parent of a sprite, -1 when it has none or names a sprite outside the object.
int parentOf(ObjectRecord *inObject, int inIndex) {
    int p = inObject->spriteParent[inIndex];
    if (p < 0 || p >= inObject->numSprites) {
        return -1;
    }
    return p;
}

bool isIndex(ObjectRecord *inObject, int inIndex) {
    return inIndex >= 0 && inIndex < inObject->numSprites;
}

// Searches from the highest index down, so with flags on sprites 3 and 7, both visible, the answer
// is 7. The answer 0 is ambiguous: it may be a real match or stand for no person, no flags or no
// visible match.
int partIndex(ObjectRecord *inObject, double inAge, const char *inFlags) {
    if (!inObject->person || inFlags == NULL) {
        return 0;
    }
    for (int i = inObject->numSprites - 1; i >= 0; i--) {
        if (inFlags[i] && isSpriteVisibleAtAge(inObject, i, inAge)) {
            return i;
        }
    }
    return 0;
}

// Hands are the visible sprites flagged spriteInvisibleWhenHolding. The two with the smallest y
// are kept, and of these the one further left is the back hand. Heights 5, -20 and -18 leave the
// second sprite as handOne and the third as handTwo. With fewer than two hands both answers are
// -1.
void findHands(ObjectRecord *inObject, double inAge, int *outBack, int *outFront) {
    int handOne = -1;
    int handTwo = -1;
    double yOne = 9999999;
    double yTwo = 9999999;
    for (int i = 0; i < inObject->numSprites; i++) {
        if (!flagAt(inObject->spriteInvisibleWhenHolding, i) ||
            !isSpriteVisibleAtAge(inObject, i, inAge)) {
            continue;
        }
        double y = inObject->spritePos[i].y;
        if (y < yOne) {
            handTwo = handOne;
            yTwo = yOne;
            handOne = i;
            yOne = y;
        }
        else if (y < yTwo) {
            handTwo = i;
            yTwo = y;
        }
    }
    if (handOne == -1 || handTwo == -1) {
        *outBack = -1;
        *outFront = -1;
        return;
    }
    double xOne = inObject->spritePos[handOne].x;
    double xTwo = inObject->spritePos[handTwo].x;
    *outBack = (xOne < xTwo) ? handOne : handTwo;
    *outFront = (xOne > xTwo) ? handOne : handTwo;
}

// Calls inVisit for every sprite of the limb chain from a hand or foot up to (not including)
// the body. 0 is also the "none" answer of the foot queries, so it starts a chain only when
// sprite 0 really is a hand or a foot.
template <typename Visit>
void forEachInChain(ObjectRecord *inObject, int inStart, Visit inVisit) {
    if (!isIndex(inObject, inStart)) {
        return;
    }
    if (inStart == 0 && !flagAt(inObject->spriteInvisibleWhenHolding, 0) &&
        !flagAt(inObject->spriteIsFrontFoot, 0) && !flagAt(inObject->spriteIsBackFoot, 0)) {
        return;
    }
    int i = inStart;
    // The step limit ends the walk when parent links form a loop. A loop of two sprites in an
    // object of five is visited five times in all, so a visitor must cope with repeats.
    for (int steps = 0; i != -1 && steps < inObject->numSprites; steps++) {
        // Tested before the visit, which keeps the body out of the limb. A chain that never meets
        // a body ends with its parentless sprite, and that one is visited.
        if (flagAt(inObject->spriteIsBody, i)) {
            return;
        }
        inVisit(i);
        i = parentOf(inObject, i);
    }
}

// The loose lower-body sprites that join the legs: parentless, below the body, not listed.
template <typename IsListed, typename Visit>
void forEachLooseLegSprite(ObjectRecord *inObject, double inAge, IsListed inIsListed,
                           Visit inVisit) {
    // Without a body sprite getBodyIndex answers 0, and the height of sprite 0 becomes the limit.
    // The age only serves to find the body; the loose sprites are not tested for visibility.
    double bodyY = getSpritePosOrZero(inObject, getBodyIndex(inObject, inAge)).y;
    for (int i = 0; i < inObject->numSprites; i++) {
        if (parentOf(inObject, i) == -1 && inObject->spritePos[i].y < bodyY && !inIsListed(i)) {
            inVisit(i);
        }
    }
}

double widthForCentre(ObjectRecord *inObject, int inIndex, SpriteRecord *inRecord) {
    double rot = inObject->spriteRot[inIndex];
    if (rot != 0) {
        // Rotation is counted in whole turns. A value of -1.25 becomes 1.25 with fraction 0.25, a
        // quarter turn, so the sprite's height is its width on screen. The comparison is exact:
        // 0.5 or 0.26 still uses visibleW.
        double a = fabs(rot);
        double frac = a - floor(a);
        if (frac == 0.25 || frac == 0.75) {
            return inRecord->visibleH;
        }
    }
    return inRecord->visibleW;
}

// Sprites that count for the visual centre; NULL for the others.
SpriteRecord *centreCandidate(ObjectRecord *inObject, int inIndex) {
    int id = inObject->sprites[inIndex];
    SpriteRecord *r = getSpriteRecord(id);
    if (r == NULL || r->multiplicativeBlend || inObject->spriteInvisibleWhenWorn[inIndex] == 2) {
        return NULL;
    }
    return r;
}

doublePair visualCentre(ObjectRecord *inObject, int inIndex, SpriteRecord *inRecord) {
    doublePair c = {(double)inRecord->centerXOffset, (double)inRecord->centerYOffset};
    // The centre offset belongs to the unrotated sprite, so it is turned, with turns converted to
    // radians, before the sprite's position is added.
    c = rotate(c, 2 * M_PI * inObject->spriteRot[inIndex]);
    return add(inObject->spritePos[inIndex], c);
}

}  // namespace

bool isSpriteVisibleAtAge(ObjectRecord *inObject, int inSpriteIndex, double inAge) {
    double start = inObject->spriteAgeStart[inSpriteIndex];
    double end = inObject->spriteAgeEnd[inSpriteIndex];
    // Only when both ages are -1 is there no limit. Otherwise the start is included and the end is
    // not: a range of 3 to 20 shows the sprite at 3 but no longer at 20.
    if (start == -1 && end == -1) {
        return true;
    }
    return start <= inAge && inAge < end;
}

int getHeadIndex(ObjectRecord *inObject, double inAge) {
    return partIndex(inObject, inAge, inObject->spriteIsHead);
}

int getBodyIndex(ObjectRecord *inObject, double inAge) {
    return partIndex(inObject, inAge, inObject->spriteIsBody);
}

int getBackFootIndex(ObjectRecord *inObject, double inAge) {
    return partIndex(inObject, inAge, inObject->spriteIsBackFoot);
}

int getFrontFootIndex(ObjectRecord *inObject, double inAge) {
    return partIndex(inObject, inAge, inObject->spriteIsFrontFoot);
}

int getEyesIndex(ObjectRecord *inObject, double inAge) {
    return partIndex(inObject, inAge, inObject->spriteIsEyes);
}

int getMouthIndex(ObjectRecord *inObject, double inAge) {
    return partIndex(inObject, inAge, inObject->spriteIsMouth);
}

bool checkSpriteAncestor(ObjectRecord *inObject, int inChildIndex, int inPossibleAncestorIndex) {
    if (!isIndex(inObject, inChildIndex)) {
        return false;
    }
    // The walk starts at the child itself, so a sprite counts as its own ancestor. An ancestor
    // index of -1 never matches, because the loop ends first, and the step limit stops looping
    // parent links.
    int i = inChildIndex;
    for (int steps = 0; i != -1 && steps <= inObject->numSprites; steps++) {
        if (i == inPossibleAncestorIndex) {
            return true;
        }
        i = parentOf(inObject, i);
    }
    return false;
}

// Unlike the flag-based queries, the hand queries answer -1 for none, which forEachInChain takes
// as an empty chain.
int getBackHandIndex(ObjectRecord *inObject, double inAge) {
    int back, front;
    findHands(inObject, inAge, &back, &front);
    return back;
}

int getFrontHandIndex(ObjectRecord *inObject, double inAge) {
    int back, front;
    findHands(inObject, inAge, &back, &front);
    return front;
}

// Appends from the hand upwards and keeps what the list already holds.
void getFrontArmIndices(ObjectRecord *inObject, double inAge, SimpleVector<int> *outList) {
    forEachInChain(inObject, getFrontHandIndex(inObject, inAge),
                   [&](int i) { outList->push_back(i); });
}

void getBackArmIndices(ObjectRecord *inObject, double inAge, SimpleVector<int> *outList) {
    forEachInChain(inObject, getBackHandIndex(inObject, inAge),
                   [&](int i) { outList->push_back(i); });
}

void getAllLegIndices(ObjectRecord *inObject, double inAge, SimpleVector<int> *outList) {
    // The list may come with entries of its own; only those added from here on count as legs.
    int first = outList->size();
    auto append = [&](int i) { outList->push_back(i); };
    forEachInChain(inObject, getBackFootIndex(inObject, inAge), append);
    forEachInChain(inObject, getFrontFootIndex(inObject, inAge), append);
    int numFound = outList->size() - first;
    // Loose sprites join only when the two foot chains gave at least two entries together. One
    // foot without a parent gives a single entry, and the list ends there.
    if (numFound < 2) {
        return;
    }
    auto isListed = [&](int inIndex) {
        for (int k = first; k < first + numFound; k++) {
            if (outList->getElementDirect(k) == inIndex) {
                return true;
            }
        }
        return false;
    };
    SimpleVector<int> loose;
    forEachLooseLegSprite(inObject, inAge, isListed, [&](int i) { loose.push_back(i); });
    outList->push_back_other(&loose);
}

int getBackArmTopIndex(ObjectRecord *inObject, double inAge) {
    int top = -1;
    // The chain runs upwards from the hand, so the last sprite visited is the top of the arm. An
    // empty chain leaves -1.
    forEachInChain(inObject, getBackHandIndex(inObject, inAge), [&](int i) { top = i; });
    return top;
}

// outMarks needs room for numSprites entries. Marks are combined as bits, so a sprite shared by
// two limbs carries both.
void markLimbs(ObjectRecord *inObject, double inAge, unsigned char *outMarks) {
    int n = inObject->numSprites;
    for (int i = 0; i < n; i++) {
        outMarks[i] = 0;
    }
    int back, front;
    findHands(inObject, inAge, &back, &front);
    forEachInChain(inObject, front, [&](int i) { outMarks[i] |= limbFrontArm; });
    forEachInChain(inObject, back, [&](int i) { outMarks[i] |= limbBackArm; });
    auto markLeg = [&](int i) { outMarks[i] |= limbLeg; };
    // Counted as the list version counts: every chain entry, repeats included.
    int numEntries = 0;
    auto markChain = [&](int i) {
        numEntries++;
        markLeg(i);
    };
    forEachInChain(inObject, getBackFootIndex(inObject, inAge), markChain);
    forEachInChain(inObject, getFrontFootIndex(inObject, inAge), markChain);
    if (numEntries < 2) {
        return;
    }
    // Marking during the walk is harmless, since each sprite is looked at once and only its own
    // mark is tested.
    forEachLooseLegSprite(
        inObject, inAge, [&](int i) { return (outMarks[i] & limbLeg) != 0; }, markLeg);
}

doublePair getSpritePosOrZero(ObjectRecord *inObject, int inSpriteIndex) {
    if (!isIndex(inObject, inSpriteIndex)) {
        doublePair zero = {0, 0};
        return zero;
    }
    return inObject->spritePos[inSpriteIndex];
}

doublePair getAgedSpritePos(ObjectRecord *inObject, int inSpriteIndex, int inHeadIndex,
                            int inBodyIndex, doublePair inHeadOffset, doublePair inBodyOffset) {
    doublePair pos = inObject->spritePos[inSpriteIndex];
    // The two offsets add up. A sprite at (1, 10) attached to a head that is attached to the body,
    // with offsets (0, 5) and (0, 2), ends at (1, 17). The head and body sprites themselves move
    // too, being their own ancestors.
    if (checkSpriteAncestor(inObject, inSpriteIndex, inHeadIndex)) {
        pos = add(pos, inHeadOffset);
    }
    if (checkSpriteAncestor(inObject, inSpriteIndex, inBodyIndex)) {
        pos = add(pos, inBodyOffset);
    }
    return pos;
}

doublePair getObjectCenterOffset(ObjectRecord *inObject) {
    int widest = -1;
    SpriteRecord *widestRecord = NULL;
    double widestW = 0;
    for (int i = 0; i < inObject->numSprites; i++) {
        SpriteRecord *r = centreCandidate(inObject, i);
        if (r == NULL) {
            continue;
        }
        double w = widthForCentre(inObject, i, r);
        // The widest candidate wins, and among equal widths the lower one. Widths 40, 60 and 60 at
        // heights 0, 10 and -5 select the third. The test for -1 must stay first, as it keeps
        // spritePos from being read at index -1.
        if (widest == -1 || w > widestW ||
            (w == widestW && inObject->spritePos[i].y < inObject->spritePos[widest].y)) {
            widest = i;
            widestRecord = r;
            widestW = w;
        }
    }
    if (widest == -1) {
        doublePair zero = {0, 0};
        return zero;
    }
    return visualCentre(inObject, widest, widestRecord);
}

doublePair getObjectBottomCenterOffset(ObjectRecord *inObject) {
    int lowest = -1;
    SpriteRecord *lowestRecord = NULL;
    for (int i = 0; i < inObject->numSprites; i++) {
        SpriteRecord *r = centreCandidate(inObject, i);
        if (r == NULL) {
            continue;
        }
        // Lowest is judged by the sprite's position, not by its visible edge, and the first of
        // several equally low sprites is kept.
        if (lowest == -1 || inObject->spritePos[i].y < inObject->spritePos[lowest].y) {
            lowest = i;
            lowestRecord = r;
        }
    }
    doublePair result = {0, 0};
    if (lowest == -1) {
        return result;
    }
    // The two coordinates may come from different sprites: x from the widest candidate and y from
    // the visual centre of the lowest.
    result.x = getObjectCenterOffset(inObject).x;
    result.y = visualCentre(inObject, lowest, lowestRecord).y;
    return result;
}
