/*
 * Advances every person by one frame and fades the texts left on the map. stepPeople reads the
 * clock, the player's position and the home label once, then gives each record its turn in
 * stepPerson: speech and emotion, animation counts and sounds, cross-fades, the walk, and last the
 * action progress. Sounds come before the fades because a finished fade may switch the animation
 * whose frames were just counted. Whatever reaches beyond the record, such as sounds, animation
 * changes and replayed messages, goes through PeopleStepHooks.
 */
#include "gameSource/liveWorld/people/peopleStep.h"

#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "brassLoom/game/gameView.h"
#include "brassLoom/game/osServices.h"
#include "gameSource/content/emotion.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/drawing/animationFrames.h"

namespace {

const double kFadePerFrame = 0.05;
const double kCurseTagRepeatSeconds = 15;
const double kFramesPerAnimFrame = 3.75;
const double kOutOfRangeCells = 32;
const double kPathStepDistFactor = 0.2;
const double kActionProgressPerFrame = 0.025;

// The whole frame a frame count has reached, as the animation sounds take it. The counts run
// at the speed the server gives; one beyond the range of int stays at its end.
int wholeFrame(double inFrameCount) {
    // NaN would fail both range tests below, and casting it to int is undefined, so it is answered
    // first.
    if (isnan(inFrameCount)) {
        return 0;
    }
    if (inFrameCount >= (double)INT_MAX) {
        return INT_MAX;
    }
    if (inFrameCount <= (double)INT_MIN) {
        return INT_MIN;
    }
    return (int)inFrameCount;
}

char *copyText(const std::string &inText) {
    char *c = new char[inText.size() + 1];
    memcpy(c, inText.c_str(), inText.size() + 1);
    return c;
}

void showCurseTag(LiveObject *ioObj, double inNow) {
    std::string tag = std::string("X ") + ioObj->curseName.get() + " X";
    ioObj->currentSpeech.reset(copyText(tag));
    // The division is between integers and adds a second for every five whole characters: "X EVE
    // X" has 7, so its fade starts 3 + 1 = 4 seconds from now.
    ioObj->speechFadeETATime = inNow + 3 + (double)(tag.size() / 5);
    ioObj->speechIsCurseTag = true;
    ioObj->speechIsOverheadLabel = false;
    ioObj->lastCurseTagDisplayTime = inNow;
}

void stepSpeech(LiveObject *ioObj, double inNow, double inFrameRateFactor) {
    if (ioObj->currentSpeech != NULL) {
        if (inNow > ioObj->speechFadeETATime) {
            // At a frame rate factor of 1 a text takes about 20 frames to fade from 1 to nothing.
            ioObj->speechFade -= kFadePerFrame * inFrameRateFactor;
            if (ioObj->speechFade <= 0) {
                ioObj->currentSpeech.reset();
                ioObj->speechFade = 1;
                ioObj->speechIsSuccessfulCurse = false;
                // Ordinary words that run out give way to the curse tag at once. A tag that runs
                // out does not renew itself here; it returns once more than 15 seconds have passed
                // since it was last put up, so a tag shown at 100 comes back after 115.
                if (!ioObj->speechIsCurseTag && ioObj->curseName != NULL) {
                    showCurseTag(ioObj, inNow);
                }
            }
        }
    }
    else if (ioObj->curseName != NULL &&
             inNow - ioObj->lastCurseTagDisplayTime > kCurseTagRepeatSeconds) {
        showCurseTag(ioObj, inNow);
    }
}

// The temporary home marker's label, when one names a person: asked once a frame, and copied,
// since messages replayed during the frame may change the markers.
struct HomeLabel {
    bool named = false;
    std::string key;
    int personID = -1;
    double expire = 0;
};

void stepHomeLabel(LiveObject *ioObj, const HomeLabel &inLabel) {
    // This runs after stepSpeech, so spoken words and the curse tag have the first claim on the
    // place overhead.
    if (ioObj->currentSpeech != NULL || !inLabel.named || inLabel.personID != ioObj->id) {
        return;
    }
    std::string labelKey = inLabel.key + "Label";
    ioObj->currentSpeech.reset(copyText(translate(labelKey.c_str())));
    ioObj->speechFadeETATime = inLabel.expire;
    // With this flag off, stepSpeech lets a cursed person's tag follow as soon as the label has
    // faded.
    ioObj->speechIsCurseTag = false;
    ioObj->speechIsOverheadLabel = true;
}

void stepEmotionExpiry(LiveObject *ioObj, PeopleStepHooks *inHooks, double inNow) {
    if (ioObj->currentEmot == NULL || inNow <= ioObj->emotClearETATime) {
        return;
    }
    // An emotion out of range ends silently but is still cleared. The flag is the one from before
    // this frame's distance check, which stepPerson makes later.
    if (!ioObj->outOfRange) {
        for (int i = 0; i < getEmotionNumObjectSlots(); i++) {
            int id = getEmotionObjectByIndex(ioObj->currentEmot, i);
            ObjectRecord *o = id > 0 ? getObject(id) : NULL;
            if (o != NULL && o->decaySound.numSubSounds > 0) {
                inHooks->playSoundAtCell(o->decaySound, (int)ioObj->currentPos.x,
                                         (int)ioObj->currentPos.y);
            }
        }
    }
    ioObj->currentEmot = NULL;
}

bool holdsRideable(const LiveObject *inObj) {
    // A negative holdingID stands for a held person, as in stepHeldFade, so only positive ones are
    // looked up as objects.
    if (inObj->holdingID <= 0) {
        return false;
    }
    ObjectRecord *o = getObject(inObj->holdingID);
    return o != NULL && o->rideable;
}

void bodySounds(LiveObject *ioObj, GameObjects *inPeople, PeopleStepHooks *inHooks,
                double inOldFrame, double inNow) {
    if (ioObj->curAnim == moving && holdsRideable(ioObj)) {
        return;
    }
    AnimType kind = ioObj->curAnim;
    doublePair pos = ioObj->currentPos;
    // A carried person sounds with the held animation and from the carrier's place; when the
    // carrier is not in the list, its own position serves.
    if (ioObj->heldByAdultID != -1) {
        kind = held;
        LiveObject *carrier = inPeople->getGameObject(ioObj->heldByAdultID);
        if (carrier != NULL) {
            pos = carrier->currentPos;
        }
    }
    // The hook gets the whole frames before and after the step: counts of 7.8 and 8.07 give 7 and
    // 8, while 8.07 and 8.33 give 8 twice.
    int oldFrame = wholeFrame(inOldFrame);
    int newFrame = wholeFrame(ioObj->animationFrameCount);
    inHooks->handleAnimSound(ioObj->id, ioObj->displayID, computeCurrentAge(ioObj, inNow), kind,
                             oldFrame, newFrame, pos);
    if (ioObj->currentEmot != NULL) {
        for (int i = 0; i < getEmotionNumObjectSlots(); i++) {
            int id = getEmotionObjectByIndex(ioObj->currentEmot, i);
            if (id != 0) {
                inHooks->handleAnimSound(ioObj->id, id, 0, kind, oldFrame, newFrame, pos);
            }
        }
    }
}

// One cross-fade: a fade still at its start ends at once when no fade is needed; one that runs
// out applies the first queued animation. True when inApplyFirst should take it.
bool stepFade(double *ioFade, bool inFadeNeededAtStart, double inFrameRateFactor) {
    if (*ioFade <= 0) {
        return false;
    }
    // Setting 0 here makes the subtraction go below 0, so the queue moves on in this same frame.
    // The test is for exactly 1: a fade already at 0.6 runs on whatever the argument says.
    if (*ioFade == 1 && !inFadeNeededAtStart) {
        *ioFade = 0;
    }
    *ioFade -= kFadePerFrame * inFrameRateFactor;
    if (*ioFade < 0) {
        *ioFade = 0;
        return true;
    }
    return false;
}

// The queue must not be empty; both callers check its size first.
AnimType takeFirst(SimpleVector<AnimType> *ioStack) {
    AnimType t = ioStack->getElementDirect(0);
    ioStack->deleteElement(0);
    return t;
}

void stepBodyFade(LiveObject *ioObj, PeopleStepHooks *inHooks, double inFrameRateFactor) {
    // isAnimFadeNeeded is asked only while the fade stands at 1, the one value at which stepFade
    // uses the answer.
    bool bodyNeeded = ioObj->lastAnimFade == 1 &&
                      isAnimFadeNeeded(ioObj->displayID, ioObj->lastAnim, ioObj->curAnim);
    if (stepFade(&ioObj->lastAnimFade, bodyNeeded, inFrameRateFactor) &&
        ioObj->futureAnimStack.size() > 0) {
        // The request leaves the queue before it is applied. Applying it starts a new fade from 1,
        // so a queue empties one fade at a time.
        inHooks->addNewAnimDirect(ioObj, takeFirst(&ioObj->futureAnimStack));
    }
}

void stepHeldFade(LiveObject *ioObj, GameObjects *inPeople, PeopleStepHooks *inHooks,
                  double inFrameRateFactor) {
    int judged = ioObj->holdingID;
    // A holdingID of -57 means person 57 is held, and the fade is judged by that person's
    // displayID. If that person is not in the list, 0 makes the fade count as not needed and it
    // ends at once.
    if (judged < 0) {
        LiveObject *baby = inPeople->getGameObject(-judged);
        judged = baby != NULL ? baby->displayID : 0;
    }
    bool needed = ioObj->lastHeldAnimFade == 1 && judged > 0 &&
                  isAnimFadeNeeded(judged, ioObj->lastHeldAnim, ioObj->curHeldAnim);
    if (stepFade(&ioObj->lastHeldAnimFade, needed, inFrameRateFactor) &&
        ioObj->futureHeldAnimStack.size() > 0) {
        inHooks->addNewHeldAnimDirect(ioObj, takeFirst(&ioObj->futureHeldAnimStack));
    }
}

doublePair cellPoint(GridPos inPos) {
    return doublePair{(double)inPos.x, (double)inPos.y};
}

void walk(LiveObject *ioObj, bool inIsPlayer, PeopleStepHooks *inHooks,
          const PeopleStepFrame &inFrame, double inNow) {
    // The walk reads the cell after the current step: a path that has none stops the person.
    if (ioObj->pathLength < 2 || ioObj->currentPathStep < 0 ||
        ioObj->currentPathStep > ioObj->pathLength - 2) {
        printf("Person %d has step %d on a path of %d cells, stopping it\n", ioObj->id,
               ioObj->currentPathStep, ioObj->pathLength);
        // stepPerson calls walk for anyone with a path and a speed other than 0, so without this
        // the same message would be printed every frame.
        ioObj->currentSpeed = 0;
        ioObj->currentGridSpeed = 0;
        return;
    }
    double frf = inFrame.frameRateFactor;
    doublePair startPos = cellPoint(ioObj->pathToDest[ioObj->currentPathStep]);
    doublePair endPos = cellPoint(ioObj->pathToDest[ioObj->currentPathStep + 1]);
    // Cells within one frame's reach are passed over, but never the last: on a path of 5 cells the
    // step stops at 3, whose next cell is number 4, and the arrival code below deals with that
    // one.
    while (distance(ioObj->currentPos, endPos) <= ioObj->currentSpeed &&
           ioObj->currentPathStep < ioObj->pathLength - 2) {
        ioObj->currentPathStep++;
        ioObj->numFramesOnCurrentStep = 0;
        endPos = cellPoint(ioObj->pathToDest[ioObj->currentPathStep + 1]);
    }

    doublePair dir = normalize(sub(endPos, ioObj->currentPos));
    bool lastStep = ioObj->currentPathStep >= ioObj->pathLength - 2;
    double turnFactor = lastStep ? 0.5 : 0.35;
    // Someone fast covers more ground per frame and must turn more sharply to stay near the path.
    // At a currentGridSpeed of 8 the factors double, 0.35 to 0.7 and 0.5 to 1.
    if (ioObj->currentGridSpeed > 4) {
        turnFactor *= ioObj->currentGridSpeed / 4;
    }
    // Turns of up to 90 degrees are blended: heading (1,0) with dir (0,1), factor 0.35 and frame
    // rate factor 1 gives about (0.94,0.33). For sharper turns the two vectors would partly
    // cancel, so the heading is replaced outright.
    if (dot(dir, ioObj->currentMoveDirection) >= 0) {
        ioObj->currentMoveDirection =
            normalize(add(ioObj->currentMoveDirection, mult(dir, frf * turnFactor)));
    }
    else {
        ioObj->currentMoveDirection = dir;
    }
    // A blended heading can circle a cell without reaching it. Someone too long on one step, or
    // very fast, therefore heads straight for it: at speed 0.1 and factor 1 this begins when the
    // frame count reaches 21.
    if (ioObj->numFramesOnCurrentStep * ioObj->currentSpeed * frf > 2 ||
        ioObj->currentGridSpeed * frf > 12) {
        ioObj->currentMoveDirection = dir;
    }
    // Only a clearly sideways heading changes the facing: (0.6,0.8) clears the flip and (-0.6,0.8)
    // sets it, while (0.3,0.95) keeps the old side, so a nearly vertical walk does not flicker.
    if (fabs(ioObj->currentMoveDirection.x) > 0.5) {
        ioObj->holdingFlip = !(ioObj->currentMoveDirection.x > 0);
    }

    if (lastStep) {
        if (inIsPlayer) {
            // The hook gets endPos by address, so the arrival test below uses whatever point it
            // leaves there.
            inHooks->continueWalk(ioObj, &endPos);
        }
        if (distance(endPos, ioObj->currentPos) < ioObj->currentSpeed) {
            ioObj->currentPos = endPos;
            // Both speeds are cleared before the held-back messages are replayed; clearing them
            // afterwards would wipe out a speed set by one of those messages.
            ioObj->currentSpeed = 0;
            ioObj->currentGridSpeed = 0;
            inHooks->playPendingReceivedMessages(ioObj);
            // The ground animation is left out when the person is about to go on: for others when
            // more movement is pending, for the player when a deferred action waits.
            if ((!inIsPlayer && !ioObj->somePendingMessageIsMoreMovement) ||
                (inIsPlayer && !inFrame.deferredActionWaiting)) {
                inHooks->addNewAnim(ioObj, ioObj->holdingID != 0 ? ground2 : ground);
            }
            // A late arrival prints a negative number.
            printf("Reached dest (%.0f,%.0f) %f seconds early\n", endPos.x, endPos.y,
                   ioObj->moveEtaTime - inNow);
        }
        else {
            inHooks->addNewAnim(ioObj, moving);
            ioObj->currentPos =
                add(ioObj->currentPos, mult(ioObj->currentMoveDirection, ioObj->currentSpeed));
            // On a straight step of length 1 this becomes true once more than 0.4 of it is walked,
            // since then 0.6 is less than 1.5 x 0.4 plus the bit gained.
            if (distance(ioObj->currentPos, endPos) <
                1.5 * distance(ioObj->currentPos, startPos)) {
                ioObj->onFinalPathStep = true;
            }
        }
    }
    else {
        ioObj->currentPos =
            add(ioObj->currentPos, mult(ioObj->currentMoveDirection, ioObj->currentSpeed));
        inHooks->addNewAnim(ioObj, moving);
        // The step changes before the cell is reached: on a straight step of length 1, after about
        // 0.83 of it. The heading then begins to bend toward the following cell, which rounds the
        // corner.
        if (distance(ioObj->currentPos, endPos) <
            kPathStepDistFactor * distance(ioObj->currentPos, startPos)) {
            ioObj->currentPathStep++;
            ioObj->numFramesOnCurrentStep = 0;
        }
    }
    ioObj->numFramesOnCurrentStep++;
}

void stepActionProgress(LiveObject *ioObj, bool inIsPlayer, double inFrameRateFactor) {
    double inc = kActionProgressPerFrame * inFrameRateFactor;
    if (inIsPlayer) {
        // 0 means no action is running. At a factor of 1 one cycle takes about 40 frames. The
        // player's cycle repeats while pendingAction is set, and once it is cleared the cycle
        // under way still plays to its end.
        if (ioObj->pendingAction || ioObj->pendingActionAnimationProgress != 0) {
            ioObj->pendingActionAnimationProgress += inc;
            if (ioObj->pendingActionAnimationProgress > 1) {
                if (ioObj->pendingAction) {
                    // Subtracting keeps the overshoot, 1.01 becoming 0.01, so repeated cycles join
                    // evenly.
                    ioObj->pendingActionAnimationProgress -= 1;
                }
                else {
                    ioObj->pendingActionAnimationProgress = 0;
                    ioObj->actionTargetTweakX = 0;
                    ioObj->actionTargetTweakY = 0;
                }
            }
        }
    }
    else if (ioObj->pendingActionAnimationProgress != 0) {
        ioObj->pendingActionAnimationProgress += inc;
        if (ioObj->pendingActionAnimationProgress > 1) {
            ioObj->pendingActionAnimationProgress = 0;
            ioObj->actionTargetTweakX = 0;
            ioObj->actionTargetTweakY = 0;
        }
    }
}

// The record pointer is used across all hook calls, so a hook must not remove this person while
// its turn runs.
void stepPerson(LiveObject *o, GameObjects *ioPeople, PeopleStepHooks *inHooks,
                const PeopleStepFrame &inFrame, doublePair inOurPos, double now,
                const HomeLabel &inLabel) {
    double frf = inFrame.frameRateFactor;
    bool isPlayer = o->id == ioPeople->ourID;

    stepSpeech(o, now, frf);
    stepHomeLabel(o, inLabel);
    stepEmotionExpiry(o, inHooks, now);

    double animSpeed = o->lastSpeed;
    if (o->holdingID > 0) {
        ObjectRecord *heldObject = getObject(o->holdingID);
        // A speed gained from the held object moves the person faster without speeding up the
        // animation: lastSpeed 7.5 with a speedMult of 2 advances the counts by 3.75 / 3.75 = 1
        // per frame.
        if (heldObject != NULL && heldObject->speedMult > 1) {
            animSpeed /= heldObject->speedMult;
        }
    }
    // Animation time runs per frame, not per second: it is not scaled by the frame rate.
    double oldFrame = o->animationFrameCount;
    o->animationFrameCount += animSpeed / kFramesPerAnimFrame;
    o->lastAnimationFrameCount += animSpeed / kFramesPerAnimFrame;
    // Counts only while walking, so it rests at the frame where the walk was left.
    if (o->curAnim == moving) {
        o->frozenRotFrameCount += animSpeed / kFramesPerAnimFrame;
    }

    // The flag is only set here, not cleared. A carried person is measured from the carrier's
    // position, as getPlayerPos gives it.
    if (!inFrame.vogModeConfirmed && !o->outOfRange &&
        distance(ioPeople->getPlayerPos(o), inOurPos) > kOutOfRangeCells) {
        o->outOfRange = true;
    }
    if (!o->outOfRange) {
        bodySounds(o, ioPeople, inHooks, oldFrame, now);
    }
    stepBodyFade(o, inHooks, frf);

    double oldHeldFrame = o->heldAnimationFrameCount;
    o->heldAnimationFrameCount += animSpeed / kFramesPerAnimFrame;
    o->lastHeldAnimationFrameCount += animSpeed / kFramesPerAnimFrame;
    if (o->curHeldAnim == moving) {
        o->heldFrozenRotFrameCount += animSpeed / kFramesPerAnimFrame;
    }
    // A held baby has a negative holdingID and is left out here; it sounds in its own turn through
    // bodySounds.
    if (o->holdingID > 0 && !o->outOfRange) {
        inHooks->handleAnimSound(o->id, o->holdingID, 0, o->curHeldAnim,
                                 wholeFrame(oldHeldFrame),
                                 wholeFrame(o->heldAnimationFrameCount), o->currentPos);
    }
    stepHeldFade(o, ioPeople, inHooks, frf);

    if (o->currentSpeed != 0 && o->pathToDest != NULL) {
        walk(o, isPlayer, inHooks, inFrame, now);
    }
    stepActionProgress(o, isPlayer, frf);
}

}  // namespace

void stepPeople(GameObjects *ioPeople, PeopleStepHooks *inHooks, const PeopleStepFrame &inFrame) {
    LiveObject *player = ioPeople->getOurLiveObject();
    // Without a record for the player, distances are measured from cell (0,0).
    doublePair ourPos = player != NULL ? ioPeople->getPlayerPos(player) : doublePair{0, 0};
    // One reading of the clock for everyone: a recorded frame keeps every reading, and the
    // microseconds between people's turns change nothing anyone sees.
    double now = game_getCurrentTime();
    HomeLabel label;
    const char *key = inHooks->getTemporaryHomeLabelKey(&label.personID, &label.expire);
    // A NULL key leaves named false, and stepHomeLabel then ignores the other fields.
    if (key != NULL) {
        label.named = true;
        label.key = key;
    }
    // The size is read again on each pass because replayed messages may change the list during the
    // loop.
    for (int i = 0; i < ioPeople->size(); i++) {
        stepPerson(ioPeople->getByIndex(i), ioPeople, inHooks, inFrame, ourPos, now, label);
    }
}

void stepLocationSpeech(std::vector<LocationSpeech> *ioSpeech, double inFrameRateFactor) {
    double now = game_getCurrentTime();
    for (size_t i = 0; i < ioSpeech->size();) {
        LocationSpeech &s = (*ioSpeech)[i];
        if (now > s.fadeETATime) {
            s.fade -= kFadePerFrame * inFrameRateFactor;
            if (s.fade <= 0) {
                ioSpeech->erase(ioSpeech->begin() + (long)i);
                // The next text has moved into this index, so i must stay; s no longer refers to
                // the erased text.
                continue;
            }
        }
        i++;
    }
}
