/*
 * Works out a person's age at a given moment, prepares the record of a new person, and replaces or
 * compares the arrays a record owns. Ages are not stored per frame but extrapolated from the last
 * known value and rate. The array setters copy their input and keep each count in step with its
 * array, which the comparison relies on when it indexes by count.
 */
#include "gameSource/liveWorld/people/LiveObject.h"

#include "brassLoom/game/gameView.h"

namespace {

// How long a temporary age override lasts, in seconds of game time.
const double tempAgeOverrideSeconds = 5.0;

bool sameInts(SimpleVector<int> *inA, SimpleVector<int> *inB) {
    if (inA->size() != inB->size()) {
        return false;
    }
    for (int i = 0; i < inA->size(); i++) {
        if (inA->getElementDirectFast(i) != inB->getElementDirectFast(i)) {
            return false;
        }
    }
    return true;
}

}  // namespace

double computeCurrentAgeNoOverride(LiveObject *inObj, double inNow) {
    if (inObj->finalAgeSet) {
        return inObj->age;
    }
    // With age 20 set at time 100 and a rate of 0.1, time 130 gives 23.
    return inObj->age + inObj->ageRate * (inNow - inObj->lastAgeSetTime);
}

double computeCurrentAgeNoOverride(LiveObject *inObj) {
    if (inObj->finalAgeSet) {
        return inObj->age;
    }
    return computeCurrentAgeNoOverride(inObj, game_getCurrentTime());
}

// Can change the record: the first call that finds the override expired clears it, and later calls
// go straight to the plain age.
double computeCurrentAge(LiveObject *inObj, double inNow) {
    if (inObj->finalAgeSet) {
        return inObj->age;
    }
    if (inObj->tempAgeOverrideSet) {
        double elapsed = inNow - inObj->tempAgeOverrideSetTime;
        if (elapsed < tempAgeOverrideSeconds) {
            // An override of 30 set at time 100 with a rate of 0.1 gives 30.3 at time 103; at 105
            // it no longer applies.
            return inObj->tempAgeOverride + inObj->ageRate * elapsed;
        }
        inObj->tempAgeOverrideSet = false;
    }
    return computeCurrentAgeNoOverride(inObj, inNow);
}

double computeCurrentAge(LiveObject *inObj) {
    if (inObj->finalAgeSet) {
        return inObj->age;
    }
    return computeCurrentAge(inObj, game_getCurrentTime());
}

// holdingID, xd and yd must already be filled in, since the last held id and the positions are
// taken from them.
void setNewPersonStartState(LiveObject *ioObj, double inNow) {
    ioObj->lastHoldingID = ioObj->holdingID;
    ioObj->curAnim = ground;
    ioObj->lastAnim = ground;
    ioObj->curHeldAnim = held;
    ioObj->lastHeldAnim = held;
    ioObj->lastAnimFade = 0;
    ioObj->lastHeldAnimFade = 0;
    ioObj->hide = false;
    ioObj->inMotion = false;
    ioObj->holdingFlip = false;
    ioObj->lastFlipSent = false;
    ioObj->lastHeldByRawPosSet = false;
    ioObj->pendingAction = false;
    ioObj->heldPosOverride = false;
    ioObj->heldPosOverrideAlmostOver = false;
    ioObj->destTruncated = false;
    ioObj->lastMoveSequenceNumber = 1;
    ioObj->lastFlipSendTime = inNow;
    ioObj->pendingActionAnimationProgress = 0;
    ioObj->currentPos.x = ioObj->xd;
    ioObj->currentPos.y = ioObj->yd;
    // Must follow the two lines above, which set the position it copies.
    ioObj->heldObjectPos = ioObj->currentPos;
    ioObj->heldObjectRot = 0;
    ioObj->currentSpeed = 0;
    ioObj->currentGridSpeed = 0;
    ioObj->numFramesOnCurrentStep = 0;
    ioObj->moveTotalTime = 0;
    ioObj->futureAnimStack.deleteAll();
    ioObj->futureHeldAnimStack.deleteAll();
    ioObj->foodDrainTime = -1;
    ioObj->indoorBonusTime = 0;
}

void setContained(LiveObject *ioObj, int inNumContained, const int *inContainedIDs,
                  const SimpleVector<int> *inSubContained) {
    // The old arrays are freed before the input is read, so the input must not point into this
    // record's own contents.
    ioObj->containedIDs.reset();
    ioObj->subContainedIDs.reset();
    ioObj->numContained = 0;
    if (inNumContained <= 0) {
        return;
    }
    ioObj->containedIDs.reset(new int[inNumContained]);
    ioObj->subContainedIDs.reset(new SimpleVector<int>[inNumContained]);
    for (int i = 0; i < inNumContained; i++) {
        ioObj->containedIDs[i] = inContainedIDs[i];
        // Without inSubContained the new lists simply stay empty.
        if (inSubContained != NULL) {
            ioObj->subContainedIDs[i] = inSubContained[i];
        }
    }
    ioObj->numContained = inNumContained;
}

// inCells must not be the record's own pathToDest, which is released first. Progress fields such
// as currentPathStep are left to the caller.
void setPathToDest(LiveObject *ioObj, const GridPos *inCells, int inNumCells) {
    ioObj->pathToDest.reset();
    ioObj->pathLength = 0;
    if (inNumCells <= 0) {
        return;
    }
    ioObj->pathToDest.reset(new GridPos[inNumCells]);
    for (int i = 0; i < inNumCells; i++) {
        ioObj->pathToDest[i] = inCells[i];
    }
    ioObj->pathLength = inNumCells;
}

bool checkIfHeldContChanged(LiveObject *inOld, LiveObject *inNew) {
    // Equal counts are established first, so the loop can index both records; two empty ones
    // compare as unchanged.
    if (inOld->numContained != inNew->numContained) {
        return true;
    }
    // Order matters: ids 1, 2 against 2, 1 count as a change.
    for (int i = 0; i < inOld->numContained; i++) {
        if (inOld->containedIDs[i] != inNew->containedIDs[i]) {
            return true;
        }
        if (!sameInts(&inOld->subContainedIDs[i], &inNew->subContainedIDs[i])) {
            return true;
        }
    }
    return false;
}
