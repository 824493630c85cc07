/*
 * Switches a person and the thing held between animations, with a fade from the old to the new. A
 * request either takes effect at once through the Direct functions or waits in a queue while a
 * fade is running. addNewAnim handles the body first, then derives the held animation from the
 * same request.
 */
#include "gameSource/liveWorld/people/animationSwitching.h"

namespace {

bool isGroundKind(AnimType inType) { return inType == ground || inType == ground2; }

void queue(SimpleVector<AnimType> *ioQueue, AnimType inType) {
    // A person wiggling in someone's arms asks again and again: the queue must not grow with it.
    if (ioQueue->size() >= kMaxQueuedAnims) {
        return;
    }
    ioQueue->push_back(inType);
}

}  // namespace

// Does not look at the queue. Leaving moving saves the frame count, say 120, and clears the used
// flag; a later switch to moving resumes at 120 only if the flag has been set again by then.
void addNewAnimDirect(LiveObject *ioObject, AnimType inNewAnim) {
    ioObject->lastAnim = ioObject->curAnim;
    ioObject->curAnim = inNewAnim;
    ioObject->lastAnimFade = 1;
    ioObject->lastAnimationFrameCount = ioObject->animationFrameCount;
    if (ioObject->lastAnim == moving) {
        ioObject->frozenRotFrameCount = ioObject->lastAnimationFrameCount;
        ioObject->frozenRotFrameCountUsed = false;
    }
    else if (inNewAnim == moving && ioObject->frozenRotFrameCountUsed) {
        ioObject->animationFrameCount = ioObject->frozenRotFrameCount;
    }
}

void addNewHeldAnimDirect(LiveObject *ioObject, AnimType inNewAnim) {
    ioObject->lastHeldAnim = ioObject->curHeldAnim;
    ioObject->curHeldAnim = inNewAnim;
    ioObject->lastHeldAnimFade = 1;
    ioObject->lastHeldAnimationFrameCount = ioObject->heldAnimationFrameCount;
    if (ioObject->lastHeldAnim == moving) {
        ioObject->heldFrozenRotFrameCount = ioObject->lastHeldAnimationFrameCount;
        ioObject->heldFrozenRotFrameCountUsed = false;
    }
    else if (inNewAnim == moving && ioObject->heldFrozenRotFrameCountUsed) {
        ioObject->heldAnimationFrameCount = ioObject->heldFrozenRotFrameCount;
    }
}

void addNewAnimPlayerOnly(LiveObject *ioObject, AnimType inNewAnim) {
    SimpleVector<AnimType> *q = &ioObject->futureAnimStack;
    if (inNewAnim == ioObject->curAnim && q->size() == 0) {
        return;
    }
    // A ground animation is cut short even in mid-fade, so a new action shows without delay.
    if (ioObject->lastAnimFade == 0 || isGroundKind(ioObject->curAnim)) {
        addNewAnimDirect(ioObject, inNewAnim);
        return;
    }
    if (q->size() > 0 && q->getElementDirect(q->size() - 1) == inNewAnim) {
        return;
    }
    // Queued ground animations at the end give way to the new request: doing, ground plus eating
    // becomes doing, eating.
    while (q->size() > 0 && isGroundKind(q->getElementDirect(q->size() - 1))) {
        q->deleteElement(q->size() - 1);
    }
    queue(q, inNewAnim);
}

void addNewAnim(LiveObject *ioObject, AnimType inNewAnim) {
    addNewAnimPlayerOnly(ioObject, inNewAnim);
    AnimType heldKind = inNewAnim;
    // A carried baby stays in the held animation whatever the carrier does.
    if (ioObject->holdingID < 0) {
        heldKind = held;
    }
    else if (ioObject->holdingID > 0 &&
             (isGroundKind(inNewAnim) || inNewAnim == doing || inNewAnim == eating)) {
        heldKind = held;
    }
    // Unlike the body's check, this one ignores whether anything is queued.
    if (heldKind == ioObject->curHeldAnim) {
        return;
    }
    if (ioObject->lastHeldAnimFade == 0) {
        addNewHeldAnimDirect(ioObject, heldKind);
        return;
    }
    SimpleVector<AnimType> *q = &ioObject->futureHeldAnimStack;
    if (q->size() > 0 && q->getElementDirect(q->size() - 1) == heldKind) {
        return;
    }
    queue(q, heldKind);
}
