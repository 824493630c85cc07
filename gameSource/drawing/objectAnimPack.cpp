/*
 * Stores the arguments of an animated object draw so that the draw can run later as if it were
 * made on the spot. Packing copies the plain arguments, the id lists and the emotion list in
 * force; replaying hands them to one of two drawObjectAnim overloads, chosen by whether the pack
 * has contained ids. Emotions travel outside the argument list, so a replay swaps the packed ones
 * into the live list and swaps the earlier ones back. replayEmotions is shared by all replays and
 * holds the live list's contents during the draw, so one replay must end before another begins.
 */
#include "gameSource/drawing/objectAnimPack.h"

#include <stddef.h>

#include "gameSource/drawing/animatedDrawing.h"
#include "gameSource/drawing/objectDrawing.h"

namespace {

// NULL stays NULL, so a pack can tell a missing array from an empty one. The caller owns the
// result and must free it with delete[]; inCount must not exceed the number of lists behind
// inLists.
SimpleVector<int> *copyOfLists(SimpleVector<int> *inLists, int inCount) {
    if (inLists == NULL) {
        return NULL;
    }
    SimpleVector<int> *copy = new SimpleVector<int>[inCount];
    for (int i = 0; i < inCount; i++) {
        copy[i] = inLists[i];
    }
    return copy;
}

int *copyOfIDs(int *inIDs, int inCount) {
    if (inIDs == NULL) {
        return NULL;
    }
    // Kept even when empty: a pack made with contents replays as a draw with contents.
    int *copy = new int[inCount];
    for (int i = 0; i < inCount; i++) {
        copy[i] = inIDs[i];
    }
    return copy;
}

// Keeps a negative count away from new[]: -1 becomes 0, while 3 stays 3.
int countOrZero(int inCount) {
    return inCount > 0 ? inCount : 0;
}

// The list in force while a pack is replayed: refilled from each pack and swapped in, so that
// once it has grown to the longest list shown the replays allocate nothing.
SimpleVector<Emotion *> replayEmotions;

}  // namespace

// mInPlace is left unset, and the size of 0 keeps readers away from it.
PackedEmotions::PackedEmotions() : mOnHeap(NULL), mHeapCapacity(0), mSize(0) {
}

// The storage fields must be set before copyFrom runs, since it compares against mHeapCapacity and
// may delete mOnHeap.
PackedEmotions::PackedEmotions(const PackedEmotions &inOther)
    : mOnHeap(NULL), mHeapCapacity(0), mSize(0) {
    copyFrom(inOther.elements(), inOther.mSize);
}

PackedEmotions &PackedEmotions::operator=(const PackedEmotions &inOther) {
    if (this != &inOther) {
        copyFrom(inOther.elements(), inOther.mSize);
    }
    return *this;
}

PackedEmotions::~PackedEmotions() {
    // Frees the array of pointers; the emotions they point to are left alone.
    delete[] mOnHeap;
}

Emotion *PackedEmotions::getElementDirect(int inIndex) const {
    if (inIndex < 0 || inIndex >= mSize) {
        return NULL;
    }
    return elements()[inIndex];
}

// A heap array is kept here; the next copyFrom decides whether the new list still needs it.
void PackedEmotions::deleteAll() {
    mSize = 0;
}

// Up to 4 emotions go in place and longer lists to the heap. Six emotions allocate 6 places, a
// following list of 5 reuses them, and a following list of 2 moves back in place and frees the
// array.
void PackedEmotions::copyFrom(const Emotion *const *inEmotions, int inCount) {
    if (inCount < 0) {
        inCount = 0;
    }
    Emotion **target = mInPlace;
    if (inCount > numInPlace) {
        if (inCount > mHeapCapacity) {
            // The old pointers need not be carried over, because the loop below writes the whole
            // list anew.
            delete[] mOnHeap;
            mOnHeap = new Emotion *[inCount];
            mHeapCapacity = inCount;
        }
        target = mOnHeap;
    }
    for (int i = 0; i < inCount; i++) {
        // The pointer is copied, not the record, so an emotion must outlive the packs that refer
        // to it.
        target[i] = const_cast<Emotion *>(inEmotions[i]);
    }
    // elements() takes the heap array whenever there is one, so it has to go once the list is back
    // in place, or readers would see old pointers.
    if (target == mInPlace) {
        delete[] mOnHeap;
        mOnHeap = NULL;
        mHeapCapacity = 0;
    }
    mSize = inCount;
}

void PackedEmotions::copyTo(SimpleVector<Emotion *> *ioList) const {
    ioList->deleteStartElements(ioList->size());
    Emotion *const *e = elements();
    for (int i = 0; i < mSize; i++) {
        ioList->push_back(e[i]);
    }
}

// The three owned pointers must start as NULL, because copyLists and the destructor delete
// whatever they hold.
ObjectAnimPack::ObjectAnimPack()
    : inObjectID(0), inType(ground), inFrameTime(0), inAnimFade(1), inFadeTargetType(ground),
      inFadeTargetFrameTime(0), inFrozenRotFrameTime(0), outFrozenRotFrameTimeUsed(NULL),
      inFrozenArmType(endAnimType), inFrozenArmFadeTargetType(endAnimType), inPos{0, 0},
      inRot(0), inWorn(false), inFlipH(false), inAge(-1), inHideClosestArm(0),
      inHideAllLimbs(false), inHeldNotInPlaceYet(false), inClothing(getEmptyClothingSet()),
      inClothingContained(NULL), inNumContained(0), inContainedIDs(NULL),
      inSubContained(NULL), setEmots(), additionalHeldID(0) {
}

// The owned pointers start as NULL instead of taking the other pack's values; sharing them would
// free the same arrays twice. copyLists then fills them with copies.
ObjectAnimPack::ObjectAnimPack(const ObjectAnimPack &inOther)
    : inObjectID(inOther.inObjectID), inType(inOther.inType),
      inFrameTime(inOther.inFrameTime), inAnimFade(inOther.inAnimFade),
      inFadeTargetType(inOther.inFadeTargetType),
      inFadeTargetFrameTime(inOther.inFadeTargetFrameTime),
      inFrozenRotFrameTime(inOther.inFrozenRotFrameTime),
      outFrozenRotFrameTimeUsed(inOther.outFrozenRotFrameTimeUsed),
      inFrozenArmType(inOther.inFrozenArmType),
      inFrozenArmFadeTargetType(inOther.inFrozenArmFadeTargetType), inPos(inOther.inPos),
      inRot(inOther.inRot), inWorn(inOther.inWorn), inFlipH(inOther.inFlipH),
      inAge(inOther.inAge), inHideClosestArm(inOther.inHideClosestArm),
      inHideAllLimbs(inOther.inHideAllLimbs), inHeldNotInPlaceYet(inOther.inHeldNotInPlaceYet),
      inClothing(inOther.inClothing), inClothingContained(NULL),
      inNumContained(inOther.inNumContained), inContainedIDs(NULL), inSubContained(NULL),
      setEmots(inOther.setEmots), additionalHeldID(inOther.additionalHeldID) {
    copyLists(inOther.inClothingContained, inOther.inNumContained, inOther.inContainedIDs,
              inOther.inSubContained);
}

// Goes field by field, like the copy constructor and drawObjectAnimPacked. A new field has to be
// added in all three, or it is lost on the way to the replay.
ObjectAnimPack &ObjectAnimPack::operator=(const ObjectAnimPack &inOther) {
    if (this == &inOther) {
        return *this;
    }
    inObjectID = inOther.inObjectID;
    inType = inOther.inType;
    inFrameTime = inOther.inFrameTime;
    inAnimFade = inOther.inAnimFade;
    inFadeTargetType = inOther.inFadeTargetType;
    inFadeTargetFrameTime = inOther.inFadeTargetFrameTime;
    inFrozenRotFrameTime = inOther.inFrozenRotFrameTime;
    outFrozenRotFrameTimeUsed = inOther.outFrozenRotFrameTimeUsed;
    inFrozenArmType = inOther.inFrozenArmType;
    inFrozenArmFadeTargetType = inOther.inFrozenArmFadeTargetType;
    inPos = inOther.inPos;
    inRot = inOther.inRot;
    inWorn = inOther.inWorn;
    inFlipH = inOther.inFlipH;
    inAge = inOther.inAge;
    inHideClosestArm = inOther.inHideClosestArm;
    inHideAllLimbs = inOther.inHideAllLimbs;
    inHeldNotInPlaceYet = inOther.inHeldNotInPlaceYet;
    inClothing = inOther.inClothing;
    copyLists(inOther.inClothingContained, inOther.inNumContained, inOther.inContainedIDs,
              inOther.inSubContained);
    setEmots = inOther.setEmots;
    additionalHeldID = inOther.additionalHeldID;
    return *this;
}

ObjectAnimPack::~ObjectAnimPack() {
    freeLists();
}

void ObjectAnimPack::copyLists(SimpleVector<int> *inClothingLists, int inCount, int *inIDs,
                               SimpleVector<int> *inSubLists) {
    // Copied before the old lists go, so that a pack may be given its own lists.
    SimpleVector<int> *clothing = copyOfLists(inClothingLists, numPackedClothingLists);
    // A negative count gives arrays of length 0, while inNumContained below keeps the count as it
    // was given.
    int *ids = copyOfIDs(inIDs, countOrZero(inCount));
    SimpleVector<int> *sub = copyOfLists(inSubLists, countOrZero(inCount));
    freeLists();
    inClothingContained = clothing;
    inNumContained = inCount;
    inContainedIDs = ids;
    inSubContained = sub;
}

// Clearing the pointers lets this run again on the same pack without freeing an array twice.
// inNumContained is not touched; copyLists sets it afterwards.
void ObjectAnimPack::freeLists() {
    delete [] inClothingContained;
    delete [] inContainedIDs;
    delete [] inSubContained;
    inClothingContained = NULL;
    inContainedIDs = NULL;
    inSubContained = NULL;
}

ObjectAnimPack drawObjectAnimPacked(int inObjectID, AnimType inType, double inFrameTime,
                                    double inAnimFade, AnimType inFadeTargetType,
                                    double inFadeTargetFrameTime, double inFrozenRotFrameTime,
                                    char *outFrozenRotFrameTimeUsed, AnimType inFrozenArmType,
                                    AnimType inFrozenArmFadeTargetType, doublePair inPos,
                                    double inRot, char inWorn, char inFlipH, double inAge,
                                    int inHideClosestArm, char inHideAllLimbs,
                                    char inHeldNotInPlaceYet, ClothingSet inClothing,
                                    SimpleVector<int> *inClothingContained, int inNumContained,
                                    int *inContainedIDs, SimpleVector<int> *inSubContained) {
    ObjectAnimPack p;
    p.inObjectID = inObjectID;
    p.inType = inType;
    p.inFrameTime = inFrameTime;
    p.inAnimFade = inAnimFade;
    p.inFadeTargetType = inFadeTargetType;
    p.inFadeTargetFrameTime = inFadeTargetFrameTime;
    p.inFrozenRotFrameTime = inFrozenRotFrameTime;
    p.outFrozenRotFrameTimeUsed = outFrozenRotFrameTimeUsed;
    p.inFrozenArmType = inFrozenArmType;
    p.inFrozenArmFadeTargetType = inFrozenArmFadeTargetType;
    p.inPos = inPos;
    p.inRot = inRot;
    p.inWorn = inWorn;
    p.inFlipH = inFlipH;
    p.inAge = inAge;
    p.inHideClosestArm = inHideClosestArm;
    p.inHideAllLimbs = inHideAllLimbs;
    p.inHeldNotInPlaceYet = inHeldNotInPlaceYet;
    p.inClothing = inClothing;
    // Plain assignment of the pointers would tie the pack to the caller's arrays and make its
    // destructor free them.
    p.copyLists(inClothingContained, inNumContained, inContainedIDs, inSubContained);
    // Read now and not at replay time, since the live list may hold another person's emotions by
    // then.
    SimpleVector<Emotion *> *emotions = getAnimationEmotions();
    p.setEmots.copyFrom(emotions->getElementFast(0), emotions->size());
    p.additionalHeldID = 0;
    return p;
}

void drawObjectAnim(const ObjectAnimPack &inPack) {
    // Returns before the emotion lists are touched, so there is nothing to swap back.
    if (inPack.inObjectID <= 0) {
        return;
    }
    // The list in force before comes back by the second swap.
    SimpleVector<Emotion *> *current = getAnimationEmotions();
    // Filled before the swap. After it the live list has the packed emotions and replayEmotions
    // has the earlier ones, so nothing may refill replayEmotions until the second swap.
    inPack.setEmots.copyTo(&replayEmotions);
    current->swapContents(replayEmotions);

    // Stays invalid in the branch with contents, which is what stops a held object from being
    // drawn there.
    HoldingPos holdPos = {false, {0, 0}, 0};
    // The pointer decides, not the count: an empty but non-NULL array still takes the draw with
    // contents.
    if (inPack.inContainedIDs != NULL) {
        drawObjectAnim(inPack.inObjectID, inPack.inType, inPack.inFrameTime, inPack.inAnimFade,
                       inPack.inFadeTargetType, inPack.inFadeTargetFrameTime,
                       inPack.inFrozenRotFrameTime, inPack.outFrozenRotFrameTimeUsed,
                       inPack.inFrozenArmType, inPack.inFrozenArmFadeTargetType, inPack.inPos,
                       inPack.inRot, inPack.inWorn, inPack.inFlipH, inPack.inAge,
                       inPack.inHideClosestArm, inPack.inHideAllLimbs,
                       inPack.inHeldNotInPlaceYet, inPack.inClothing,
                       inPack.inClothingContained, inPack.inNumContained,
                       inPack.inContainedIDs, inPack.inSubContained);
    } else {
        holdPos = drawObjectAnim(
            inPack.inObjectID, 2, inPack.inType, inPack.inFrameTime, inPack.inAnimFade,
            inPack.inFadeTargetType, inPack.inFadeTargetFrameTime, inPack.inFrozenRotFrameTime,
            inPack.outFrozenRotFrameTimeUsed, inPack.inFrozenArmType,
            inPack.inFrozenArmFadeTargetType, inPack.inPos, inPack.inRot, inPack.inWorn,
            inPack.inFlipH, inPack.inAge, inPack.inHideClosestArm, inPack.inHideAllLimbs,
            inPack.inHeldNotInPlaceYet, inPack.inClothing, inPack.inClothingContained, NULL,
            NULL);
    }
    // Has to come before the returns below, or the packed emotions would stay in force for later
    // draws.
    current->swapContents(replayEmotions);

    // Without a valid holding position there is no hand to draw into, so the extra object is left
    // out.
    if (inPack.additionalHeldID <= 0 || !holdPos.valid) {
        return;
    }
    ObjectRecord *held = getObject(inPack.additionalHeldID);
    if (held == NULL) {
        return;
    }
    doublePair heldPos;
    double heldRot;
    computeHeldDrawPos(holdPos, inPack.inPos, held, inPack.inFlipH, &heldPos, &heldRot);
    // The held object shares the pack's animation, times and flip, but not the person's own
    // settings: no frozen arm types, age -1, no hidden limbs and no clothing. Its position and
    // rotation come from the hand.
    drawObjectAnim(inPack.additionalHeldID, 2, inPack.inType, inPack.inFrameTime,
                   inPack.inAnimFade, inPack.inFadeTargetType, inPack.inFadeTargetFrameTime,
                   inPack.inFrozenRotFrameTime, inPack.outFrozenRotFrameTimeUsed, endAnimType,
                   endAnimType, heldPos, heldRot, false, inPack.inFlipH, -1, 0, false, false,
                   getEmptyClothingSet(), NULL, NULL, NULL);
}
