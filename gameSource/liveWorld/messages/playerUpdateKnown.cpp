/*
 * Brings one known person into agreement with a full person line. applyKnownPersonUpdate saves the
 * old held id, then compares old with new for clothing, action, meal, hand and used-up target, and
 * copies the line's plain values over only after those comparisons. One SoundFlags record passes
 * through these steps, so a sound played early silences later candidates. settle then deals with
 * dropped babies, forced positions and the end of walking. Garment contents come last, because
 * their sound uses the settled cell and the new display id.
 */
#include "gameSource/liveWorld/messages/playerUpdateKnown.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "brassLoom/game/gameView.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/appFlow/gameState.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/content/objectQueries.h"
#include "gameSource/content/transitionBank.h"
#include "gameSource/drawing/objectHitTest.h"
#include "gameSource/liveWorld/draw/statusDrawing.h"
#include "gameSource/liveWorld/interface/hintSheets.h"
#include "gameSource/liveWorld/messages/heldMessages.h"
#include "gameSource/liveWorld/messages/mapMessages.h"
#include "gameSource/liveWorld/people/animationSwitching.h"

namespace {

// Multiplied by the frame rate factor to give the first progress value. It must be above 0,
// because a progress of 0 means that no action animation is running.
const double kActionAnimationStart = 0.025;
// In cells. A baby last drawn farther than this from its drop cell gets no offset and appears
// straight on the cell; exactly 3 still counts as near.
const double kLongestDropOffset = 3;

// Which sounds one line has played so far; only one of several competing ones plays.
struct SoundFlags {
    bool clothingSoundPlayed = false;
    // Set even if the garment has no sound to play. It keeps a garment's change from also setting
    // off the creation sound of the new held object.
    bool clothingChanged = false;
    bool otherSoundPlayed = false;
    bool creationSoundPlayed = false;
    // Set when the transition's new target is expected to make its own creation sound. Nothing is
    // played here for it; it only holds back the held object's sound.
    bool groundSoundPlayed = false;

    // clothingChanged and groundSoundPlayed are left out, as neither means that this line has
    // already used up its sound.
    bool any() const { return clothingSoundPlayed || otherSoundPlayed || creationSoundPlayed; }
};

// An id of 0 or below, or one without a record, gives the blank usage, so no null record is read.
SoundUsage usingSoundOf(int inID) {
    ObjectRecord *o = inID > 0 ? getObject(inID) : NULL;
    return o != NULL ? o->usingSound : blankSoundUsage;
}

bool hasSound(SoundUsage inUsage) { return inUsage.numSubSounds > 0; }

// A factor of 0 or less counts as 1. Otherwise a started action animation would get progress 0 and
// look as if it were not running.
double frameRateFactor() {
    double f = getGameState()->frameRateFactor;
    return f > 0 ? f : 1;
}

doublePair cellOf(int inX, int inY) { return {(double)inX, (double)inY}; }

// Truncates toward zero, so 3.7 gives 3 and -3.7 gives -3.
doublePair personCell(const LiveObject *inPerson) {
    return {trunc(inPerson->currentPos.x), trunc(inPerson->currentPos.y)};
}

// Animations of other people are started only when this holds, so that someone in the middle of a
// walk is not switched to an action or standing animation.
bool nearEnd(const LiveObject *inPerson) {
    return nearEndOfMovement(inPerson->currentSpeed, inPerson->currentPathStep,
                             inPerson->pathLength);
}

// Position and destination become the same cell and both speeds 0, so no part of an earlier walk
// is left to finish. The path is rebuilt last, from the new values.
void stopAt(LiveObject *ioPerson, int inX, int inY) {
    ioPerson->currentPos = cellOf(inX, inY);
    ioPerson->currentSpeed = 0;
    ioPerson->currentGridSpeed = 0;
    ioPerson->xd = inX;
    ioPerson->yd = inY;
    ioPerson->destTruncated = false;
    setPathToDest(ioPerson, NULL, 0);
}

void playEating(const LiveWorldContext &inContext, LiveObject *ioPerson, int inFoodID,
                SoundFlags *ioFlags) {
    ObjectRecord *food = inFoodID > 0 ? getObject(inFoodID) : NULL;
    if (food != NULL && hasSound(food->eatingSound)) {
        inContext.sound->playSoundAtCell(food->eatingSound, personCell(ioPerson));
        ioFlags->otherSoundPlayed = true;
    }
}

// Step 4: an object newly in the player's hand becomes what the hint sheet shows, at the hint
// last shown for it unless a typed filter picks the hints.
void pointHintsAtNewHeld(const LiveWorldContext &inContext, bool inOurs, int inOldHeld,
                         int inNewHeld) {
    // Empty hands (0) and a held baby (negative id) leave the hint selection as it is.
    if (!inOurs || inNewHeld <= 0 || inNewHeld == inOldHeld || inContext.page == NULL) {
        return;
    }
    HintSheets *hints = inContext.page->getHintSelection();
    if (hints == NULL) {
        return;
    }
    hints->mNextHintObjectID = inNewHeld;
    if (hints->isHintFilterStringInvalid()) {
        hints->mNextHintIndex = hints->getBookmark(inNewHeld);
    }
}

// Step 5: the garment put on, else the one taken off, is heard.
void changeClothing(const LiveWorldContext &inContext, LiveObject *ioPerson,
                    const PersonUpdateLine &inLine, SoundFlags *ioFlags) {
    // The old set must still be on the person here, as both comparisons below need it.
    ClothingSet newSet = clothingOfLine(inLine);
    ObjectRecord *changed = getClothingAdded(&ioPerson->clothing, &newSet);
    if (changed == NULL) {
        // With the two sets swapped, the comparison finds a garment that only the old set has,
        // which is the one taken off.
        changed = getClothingAdded(&newSet, &ioPerson->clothing);
    }
    if (changed != NULL) {
        ioFlags->clothingChanged = true;
        // A garment without a sound falls back on the wearer's own. displayID still holds the
        // value from before this line, since it is replaced later.
        SoundUsage s = hasSound(changed->usingSound) ? changed->usingSound
                                                      : usingSoundOf(ioPerson->displayID);
        if (hasSound(s)) {
            inContext.sound->playSoundAtCell(s, cellOf(inLine.xd, inLine.yd));
            ioFlags->clothingSoundPlayed = true;
        }
    }
    ioPerson->clothing = newSet;
}

// For other people, a reported action near the end of their walk starts the animation. For the
// player's own person only a kill is handled here: kill mode is on, the weapon was the old held
// object, and the line shows that it changed.
void startActionAnimation(const LiveWorldContext &inContext, LiveObject *ioPerson,
                          const PersonUpdateLine &inLine, int inOldHeld, bool inOurs) {
    if (!inOurs) {
        if (inLine.actionAttempt && !inLine.justAte && nearEnd(ioPerson)) {
            ioPerson->actionTargetX = inLine.actionTargetX;
            ioPerson->actionTargetY = inLine.actionTargetY;
            ioPerson->pendingActionAnimationProgress = kActionAnimationStart * frameRateFactor();
        }
        // Compares with the person's present xd, which settle has not yet updated. With xd 10, an
        // origin at x 12 clears the flip and one at 8 sets it. At x 10 the override decides. The
        // clearing test comes first, so origin 12 with override -1 still clears it.
        if (inLine.heldOriginValid || inLine.facingOverride) {
            if ((inLine.heldOriginValid && inLine.heldOriginX > ioPerson->xd) ||
                inLine.facingOverride == 1) {
                ioPerson->holdingFlip = false;
            }
            else if ((inLine.heldOriginValid && inLine.heldOriginX < ioPerson->xd) ||
                     inLine.facingOverride == -1) {
                ioPerson->holdingFlip = true;
            }
        }
        return;
    }
    if (inLine.actionAttempt && !inLine.justAte && ioPerson->killMode &&
        ioPerson->killWithID == inOldHeld && inLine.holdingID != inOldHeld) {
        // The attack goes toward the victim, not toward the last click.
        if (inContext.deferred != NULL) {
            inContext.deferred->playerActionTargetX = inLine.actionTargetX;
            inContext.deferred->playerActionTargetY = inLine.actionTargetY;
        }
        addNewAnimPlayerOnly(ioPerson, doing);
        // An animation already in progress keeps its place instead of jumping back to the start.
        if (ioPerson->pendingActionAnimationProgress == 0) {
            ioPerson->pendingActionAnimationProgress = kActionAnimationStart * frameRateFactor();
        }
        if (inLine.facingOverride == 1) {
            ioPerson->holdingFlip = false;
        }
        else if (inLine.facingOverride == -1) {
            ioPerson->holdingFlip = true;
        }
    }
}

// Step 10b: the held object is shown coming from the cell it was taken from.
void takeFromCell(const LiveWorldContext &inContext, LiveObject *ioPerson,
                  const PersonUpdateLine &inLine, SoundFlags *ioFlags) {
    MapWindow *map = inContext.map;
    SoundUsage s = usingSoundOf(ioPerson->displayID);
    if (hasSound(s)) {
        inContext.sound->playSoundAtCell(s, cellOf(inLine.heldOriginX, inLine.heldOriginY));
        ioFlags->otherSoundPlayed = true;
    }
    // There is nobody to watch the slide, so the object goes straight to the holder with its held
    // animation and no fade.
    if (!ioPerson->onScreen) {
        ioPerson->heldPosOverride = false;
        ioPerson->heldObjectPos = ioPerson->currentPos;
        ioPerson->heldObjectRot = 0;
        ioPerson->lastHeldAnimFade = 0;
        ioPerson->curHeldAnim = held;
        return;
    }
    ioPerson->heldPosSlideStepCount = 0;
    ioPerson->heldPosOverride = true;
    ioPerson->heldPosOverrideAlmostOver = false;
    ioPerson->heldObjectPos = cellOf(inLine.heldOriginX, inLine.heldOriginY);
    ioPerson->heldObjectRot = 0;
    // A negative index means that the cell is outside the map window. The object then starts at
    // the plain cell, with no map offset or animation state to take over.
    int mapI = map->getMapIndex(inLine.heldOriginX, inLine.heldOriginY);
    if (mapI < 0) {
        return;
    }
    doublePair offset = map->mMapMoveOffsets[mapI];
    // An object taken while moving on the map starts where it was drawn, not at the cell's centre.
    // With origin (5, 2) and offset (0.4, 0) the slide starts at (5.4, 2).
    if (map->mMapMoveSpeeds[mapI] > 0 && (offset.x != 0 || offset.y != 0)) {
        // A tweak that is already set is kept. The offset is rounded to whole cells, so 0.4 adds
        // nothing and 1.6 becomes 2.
        if (ioPerson->actionTargetTweakX == 0 && ioPerson->actionTargetTweakY == 0) {
            ioPerson->actionTargetTweakX = (int)lrint(offset.x);
            ioPerson->actionTargetTweakY = (int)lrint(offset.y);
        }
        ioPerson->heldObjectPos = add(ioPerson->heldObjectPos, offset);
    }
    // The map's frame counts and animation types are carried over so that the object does not jump
    // to another pose when it passes from ground to hand.
    ioPerson->heldFrozenRotFrameCount = map->mMapAnimationFrozenRotFrameCount[mapI];
    ioPerson->heldFrozenRotFrameCountUsed = false;
    // The map object was still fading between two animations. That fade goes on in the hand and
    // the held animation is queued behind it, unless the queue is full. Without a running fade,
    // the branch below starts a full one from the map's animation to held.
    if (map->mMapLastAnimFade[mapI] != 0) {
        ioPerson->lastHeldAnim = map->mMapLastAnimType[mapI];
        ioPerson->lastHeldAnimationFrameCount = map->mMapAnimationLastFrameCount[mapI];
        ioPerson->curHeldAnim = map->mMapCurAnimType[mapI];
        ioPerson->heldAnimationFrameCount = map->mMapAnimationFrameCount[mapI];
        ioPerson->lastHeldAnimFade = map->mMapLastAnimFade[mapI];
        if (ioPerson->futureHeldAnimStack.size() < kMaxQueuedAnims) {
            ioPerson->futureHeldAnimStack.push_back(held);
        }
    }
    else {
        ioPerson->lastHeldAnim = map->mMapCurAnimType[mapI];
        ioPerson->lastHeldAnimFade = 1;
        ioPerson->curHeldAnim = held;
        ioPerson->heldAnimationFrameCount = map->mMapAnimationFrameCount[mapI];
        ioPerson->lastHeldAnimationFrameCount = map->mMapAnimationFrameCount[mapI];
    }
}

// Tells whether two ids are the same thing at different use counts. If 100 has several uses and
// 101 and 102 are its use dummies, then 101 with 102 and 101 with 100 both match. An id without a
// record matches nothing.
bool oneUseFamily(int inA, int inB) {
    ObjectRecord *a = getObject(inA, true);
    ObjectRecord *b = getObject(inB, true);
    if (a == NULL || b == NULL) {
        return false;
    }
    bool bothDummies = a->isUseDummy && b->isUseDummy && a->useDummyParent == b->useDummyParent;
    bool aOfB = b->numUses > 1 && a->isUseDummy && a->useDummyParent == inB;
    bool bOfA = a->numUses > 1 && b->isUseDummy && b->useDummyParent == inA;
    return bothDummies || aOfB || bOfA;
}

// Step 10c: a new object in the hand without a cell it came from.
void newHeldObject(const LiveWorldContext &inContext, LiveObject *ioPerson,
                   const PersonUpdateLine &inLine, int inOldHeld, bool inHeldContChanged,
                   bool inOurs, SoundFlags *ioFlags) {
    ioPerson->heldObjectPos = ioPerson->currentPos;
    ioPerson->heldObjectRot = 0;
    int heldID = inLine.holdingID;
    ObjectRecord *heldObj = heldID > 0 ? getObject(heldID) : NULL;
    // A held baby has a negative id and so no object record. It gets only the position reset; the
    // handler finishes the pick-up through ioPickUps.
    if (heldObj == NULL) {
        return;
    }
    int source = inLine.heldTransitionSourceID;
    bool changed = heldID != inOldHeld;
    // A changed object with source -1 was not made from anything else, so the old object's decay
    // sound is the fitting one.
    if (inOldHeld > 0 && changed && source == -1) {
        ObjectRecord *old = getObject(inOldHeld);
        if (old != NULL && hasSound(old->decaySound)) {
            inContext.sound->playSoundAtCell(old->decaySound, personCell(ioPerson));
            ioFlags->otherSoundPlayed = true;
        }
    }
    else if (inOldHeld > 0 && source > 0) {
        TransRecord *t = getTrans(inOldHeld, source);
        // When the source is the held object itself and no such pair exists, the transition is
        // looked up again with -1 as its target.
        if (t == NULL && source == inOldHeld) {
            t = getTrans(inOldHeld, -1);
        }
        // The thing left on the map becomes something new with a creation sound of its own.
        // Marking a sound as played, without playing one, keeps the hand from doubling it. A
        // target of -1 has no object to compare with, so the old held object stands in as its
        // ancestor.
        if (t != NULL && t->target != t->newTarget && t->newTarget > 0 &&
            hasSound(getObject(t->newTarget) != NULL ? getObject(t->newTarget)->creationSound
                                                      : blankSoundUsage) &&
            shouldCreationSoundPlay(t->target == -1 ? inOldHeld : t->target, t->newTarget)) {
            // The map change plays that one.
            ioFlags->otherSoundPlayed = true;
        }
    }
    // Source -1 is excluded, so a decay in the hand makes no creation sound. creationSoundForce
    // gets past an earlier sound, but not past a clothing change.
    if (changed && (!ioFlags->otherSoundPlayed || heldObj->creationSoundForce) &&
        !ioFlags->clothingChanged && source >= 0 && hasSound(heldObj->creationSound)) {
        // The object that the new one is judged against. With empty hands it is the source: old 0,
        // source 50, new 60 gives ancestor 50. Old 0 with source 0 leaves no ancestor and so no
        // sound.
        int ancestor = inOldHeld;
        if (inOldHeld < 1 && source >= 1) {
            ancestor = source;
        }
        if (source >= 1) {
            TransRecord *t = getTrans(inOldHeld, source);
            // The transition must really produce what is now held before its new target can take
            // over the sound.
            if (t != NULL && t->newTarget > 0 && t->newActor == heldID &&
                shouldCreationSoundPlay(t->target, t->newTarget)) {
                ioFlags->groundSoundPlayed = true;
            }
        }
        if ((!ioFlags->groundSoundPlayed || heldObj->creationSoundForce) && ancestor >= 1) {
            // A mere change in use count is not a creation. An object marked
            // creationSoundInitialOnly also stays silent when isSpriteSubset links it to its
            // ancestor.
            bool family = oneUseFamily(heldID, ancestor);
            bool subset = heldObj->creationSoundInitialOnly && isSpriteSubset(ancestor, heldID);
            if (!family && !subset) {
                inContext.sound->playSoundAtCell(heldObj->creationSound, personCell(ioPerson));
                ioFlags->creationSoundPlayed = true;
                // Off-screen sounds take world units of 128 to a cell, so cell (3, -2) becomes
                // (384, -256). The player's own creations are left out.
                if (!inOurs && heldObj->description != NULL &&
                    strstr(heldObj->description, "offScreenSound") != NULL) {
                    inContext.sound->addOffScreenSound(mult(personCell(ioPerson), 128),
                                                       heldObj->description, 4);
                }
            }
        }
    }
    bool autoDecay = false;
    if (inOldHeld > 0 && heldID > 0) {
        // The old object turning into the new one by itself is a transition with actor -1 that
        // leaves no actor. Such a change keeps the animation frames running, so the object does
        // not twitch in the hand.
        TransRecord *decay = getTrans(-1, inOldHeld);
        autoDecay = decay != NULL && decay->newActor == 0 && decay->newTarget == heldID;
    }
    // An object from nowhere, changed contents, or a change that neither decay nor a sound
    // accounts for restarts the held animation at frame 0.
    if (inOldHeld == 0 || inHeldContChanged ||
        (source == -1 && !autoDecay && !ioFlags->creationSoundPlayed &&
         !ioFlags->clothingSoundPlayed)) {
        ioPerson->lastHeldAnim = held;
        ioPerson->curHeldAnim = held;
        ioPerson->heldAnimationFrameCount = 0;
        ioPerson->lastHeldAnimationFrameCount = 0;
        ioPerson->lastHeldAnimFade = 0;
        // The person's own sound is the last resort, for when nothing else was heard. The dying
        // and the sick stay silent.
        if (!ioFlags->any() && !ioPerson->dying && !isSick(ioPerson)) {
            SoundUsage s = usingSoundOf(ioPerson->displayID);
            if (hasSound(s)) {
                inContext.sound->playSoundAtCell(s, personCell(ioPerson));
                ioFlags->otherSoundPlayed = true;
            }
        }
    }
}

// Step 11: the target used up by what the person now holds.
void useUpTarget(const LiveWorldContext &inContext, LiveObject *ioPerson,
                 const PersonUpdateLine &inLine, int inOldHeld, const SoundFlags &inFlags) {
    int heldID = inLine.holdingID;
    int source = inLine.heldTransitionSourceID;
    // An old held id of 0 is allowed, so bare hands can use up a target too. Objects taken from a
    // cell are excluded, since takeFromCell has handled them.
    if (heldID == inOldHeld || inOldHeld < 0 || heldID < 0 || inLine.heldOriginValid ||
        source <= 0 || inFlags.any()) {
        return;
    }
    TransRecord *t = getTrans(inOldHeld, source);
    // The held object may be another use count of the transition's new actor and still match.
    if (t == NULL || !(t->newActor == heldID || bothSameUseParent(t->newActor, heldID)) ||
        t->target != source) {
        return;
    }
    ObjectRecord *target = getObject(t->target, true);
    ObjectRecord *newTarget = t->newTarget > 0 ? getObject(t->newTarget, true) : NULL;
    // Three cases count: the target is unchanged, the old target has uses, or the new one has. Any
    // other change of target makes no sound here.
    bool usedUp = t->target == t->newTarget ||
                  (target != NULL && (target->isUseDummy || target->numUses > 1)) ||
                  (newTarget != NULL && (newTarget->isUseDummy || newTarget->numUses > 1));
    if (!usedUp) {
        return;
    }
    // A new target with a creation sound due is heard for itself, so the using sound would be one
    // too many.
    if (t->target > 0 && t->newTarget > 0 && shouldCreationSoundPlay(t->target, t->newTarget)) {
        return;
    }
    ObjectRecord *s = getObject(source);
    if (s != NULL) {
        inContext.sound->playSoundAtCell(s->usingSound, personCell(ioPerson));
    }
}

// Steps 15 to 17: a dropped baby or a forced arrival, the player's action state, motion.
void settle(const LiveWorldContext &inContext, LiveObject *ioPerson,
            const PersonUpdateLine &inLine, bool inOurs) {
    GameObjects *people = inContext.people;
    // The person was still marked as held, so a line with doneMoving above 0 means that the baby
    // has been put down.
    if (inLine.doneMoving > 0 && ioPerson->heldByAdultID != -1) {
        printf("Baby dropped\n");
        ioPerson->currentPos = cellOf(inLine.xd, inLine.yd);
        ioPerson->currentSpeed = 0;
        ioPerson->currentGridSpeed = 0;
        // The replay comes between two settings of the position. Whatever the waiting messages do
        // to place, speed or destination, stopAt afterwards makes this line's cell final.
        inContext.playPendingReceivedMessages(ioPerson);
        stopAt(ioPerson, inLine.xd, inLine.yd);
        ioPerson->heldByDropOffset = {0, 0};
        // Lets the baby be drawn from where it was last seen in the arms. Last seen at (10.5, 4)
        // and dropped on (10, 4) gives offset (0.5, 0); a gap of 6 cells gives none.
        if (ioPerson->lastHeldByRawPosSet) {
            doublePair d = sub(ioPerson->lastHeldByRawPos, ioPerson->currentPos);
            if (length(d) <= kLongestDropOffset) {
                ioPerson->heldByDropOffset = d;
            }
        }
        ioPerson->lastHeldByRawPosSet = false;
        LiveObject *holder = people->getGameObject(ioPerson->heldByAdultID);
        // The baby takes over the holder's held animation and frame count, then fades from there
        // to ground. The holder may be gone, in which case only the baby's side is updated.
        if (holder != NULL) {
            ioPerson->lastAnim = holder->curHeldAnim;
            ioPerson->animationFrameCount = holder->heldAnimationFrameCount;
            ioPerson->lastAnimFade = 1;
            ioPerson->curAnim = ground;
            holder->holdingID = 0;
        }
        // Cleared only now, because the lookup of the holder above needs it.
        ioPerson->heldByAdultID = -1;
    }
    else if (inLine.doneMoving > 0 && inLine.forced) {
        // Unlike the drop above, the stop comes before the waiting messages, so a queued walk
        // starts from the forced cell. With such a walk waiting, no standing animation is put in
        // between.
        stopAt(ioPerson, inLine.xd, inLine.yd);
        if (!ioPerson->somePendingMessageIsMoreMovement) {
            addNewAnim(ioPerson, ground);
        }
        inContext.playPendingReceivedMessages(ioPerson);
    }
    if (inOurs) {
        PendingActionState *action = inContext.action;
        auto clearFlags = [&]() {
            action->playerActionPending = false;
            action->playerActionTargetNotAdjacent = false;
            inContext.connection->getPingState()->waitingForPong = false;
            ioPerson->pendingAction = false;
        };
        // Reads inMotion before the sequence check below can clear it. The line that ends a walk
        // therefore leaves an action waiting on that walk pending, unless the position is forced.
        if (!ioPerson->inMotion) {
            clearFlags();
        }
        if (inLine.forced) {
            ioPerson->pendingActionAnimationProgress = 0;
            clearFlags();
            // The queued action was meant for the old position, so it is freed and forgotten.
            // Setting NULL keeps it from being sent or freed again.
            delete [] action->nextActionMessageToSend;
            action->nextActionMessageToSend = NULL;
            // Confirms the forced cell to the server. xd and yd are client cells, already set by
            // the stop above, so they are converted back for sending.
            char *message = autoSprintf("FORCE %d %d#", inContext.sendX(ioPerson->xd),
                                        inContext.sendY(ioPerson->yd));
            inContext.sendToServerSocket(message);
            delete [] message;
        }
        // Only the end of the latest walk stops the player. If walk 5 was the last one begun, a
        // line reporting 4 leaves inMotion set and one reporting 5 clears it.
        if (ioPerson->lastMoveSequenceNumber == inLine.doneMoving) {
            ioPerson->inMotion = false;
        }
    }
    else {
        ioPerson->inMotion = false;
    }
    ioPerson->moveTotalTime = 0;
}

}  // namespace

ClothingSet clothingOfLine(const PersonUpdateLine &inLine) {
    ClothingSet set = getEmptyClothingSet();
    for (int i = 0; i < 6; i++) {
        ObjectRecord *garment = inLine.clothing[i].id > 0 ? getObject(inLine.clothing[i].id, true)
                                                          : NULL;
        setClothingByIndex(&set, i, garment);
    }
    return set;
}

void applyKnownPersonUpdate(const LiveWorldContext &inContext, LiveObject *ioPerson,
                            const PersonUpdateLine &inLine,
                            std::vector<std::pair<int, int>> *ioPickUps) {
    GameObjects *people = inContext.people;
    bool ours = ioPerson->id == people->ourID;
    SoundFlags flags;
    // Must be read before holdingID is overwritten below; nearly every later step is decided by
    // comparing the two.
    int oldHeld = ioPerson->holdingID;

    // The line's held contents as a record, to compare with the person's.
    LiveObject lineHeld;
    // Each held item needs its own entry in heldSubContained, even an empty one, as the loop
    // indexes both lists together.
    std::vector<SimpleVector<int>> subs(inLine.heldContained.size());
    for (size_t i = 0; i < inLine.heldContained.size(); i++) {
        for (int id : inLine.heldSubContained[i]) {
            subs[i].push_back(id);
        }
    }
    setContained(&lineHeld, (int)inLine.heldContained.size(), inLine.heldContained.data(),
                 subs.data());
    // Only a real object in the hand has contents to compare. The person's own contents must stay
    // untouched until setContained further down.
    bool heldContChanged = oldHeld > 0 && checkIfHeldContChanged(ioPerson, &lineHeld);

    // The stored position went stale while the person was out of range, so the person jumps to the
    // line's cell instead of walking there.
    if (ioPerson->outOfRange) {
        stopAt(ioPerson, inLine.xd, inLine.yd);
    }
    ioPerson->outOfRange = false;
    ioPerson->lastHoldingID = oldHeld;
    ioPerson->holdingID = inLine.holdingID;
    pointHintsAtNewHeld(inContext, ours, oldHeld, inLine.holdingID);

    changeClothing(inContext, ioPerson, inLine, &flags);
    // The player's action ended with the same thing in hand, so the branches for an emptied or
    // changed hand may not run. The animation is moved on to ground2 here instead.
    if (ours && inLine.holdingID == oldHeld && ioPerson->pendingActionAnimationProgress != 0 &&
        !ioPerson->inMotion) {
        addNewAnimPlayerOnly(ioPerson, ground2);
    }
    startActionAnimation(inContext, ioPerson, inLine, oldHeld, ours);

    // The player's own meal is heard even when it emptied the hand that held it.
    if (inLine.justAte && (ours || inLine.holdingID == oldHeld)) {
        // Another person whose hand changed is left to the branches below, which take the old held
        // object as the food.
        if (!ours && nearEnd(ioPerson)) {
            addNewAnim(ioPerson, eating);
        }
        playEating(inContext, ioPerson, inLine.justAteID, &flags);
        ObjectRecord *food = inLine.justAteID > 0 ? getObject(inLine.justAteID) : NULL;
        if (ours && food != NULL && food->description != NULL &&
            strstr(food->description, "remapStart") != NULL) {
            inContext.remap->startRemap();
        }
    }

    if (ioPerson->holdingID == 0 && oldHeld != 0) {
        if (!ours) {
            if (inLine.justAte) {
                if (nearEnd(ioPerson)) {
                    addNewAnim(ioPerson, eating);
                }
                if (oldHeld > 0) {
                    playEating(inContext, ioPerson, oldHeld, &flags);
                }
            }
            else if (nearEnd(ioPerson)) {
                addNewAnim(ioPerson, doing);
            }
            if (nearEnd(ioPerson)) {
                addNewAnim(ioPerson, ground);
            }
        }
        else if (ioPerson->curAnim == doing || ioPerson->curAnim == eating) {
            addNewAnim(ioPerson, ground);
        }
    }
    else if (ioPerson->holdingID != oldHeld || heldContChanged) {
        if (!ours) {
            if (inLine.justAte) {
                if (nearEnd(ioPerson)) {
                    addNewAnim(ioPerson, eating);
                }
                if (oldHeld > 0) {
                    playEating(inContext, ioPerson, oldHeld, &flags);
                }
            }
            else if (inLine.actionAttempt && nearEnd(ioPerson)) {
                addNewAnim(ioPerson, doing);
            }
            if (nearEnd(ioPerson)) {
                addNewAnim(ioPerson, ground2);
            }
        }
        else {
            addNewAnim(ioPerson, ground2);
        }
        // A known origin cell gives a slide from the ground; without one the object simply changes
        // in the hand.
        if (inLine.heldOriginValid) {
            takeFromCell(inContext, ioPerson, inLine, &flags);
        }
        else {
            newHeldObject(inContext, ioPerson, inLine, oldHeld, heldContChanged, ours, &flags);
        }
        // A negative held id is a baby: -1234 is passed on as baby 1234. This branch runs only on
        // a change, so a baby that is still held is not added again.
        if (inLine.holdingID < 0) {
            ioPickUps->push_back({ioPerson->id, -inLine.holdingID});
        }
    }
    // Comes after both hand branches, since it may sound only if none of them did.
    useUpTarget(inContext, ioPerson, inLine, oldHeld, flags);

    ioPerson->displayID = inLine.displayID;
    ioPerson->age = inLine.age;
    ioPerson->lastAgeSetTime = inLine.receivedTime;
    ioPerson->heat = inLine.heat;
    // lineHeld now serves a second time, as the source of the person's new contents.
    setContained(ioPerson, lineHeld.numContained, lineHeld.containedIDs.get(),
                 lineHeld.subContainedIDs.get());
    ioPerson->xServer = inLine.xd;
    ioPerson->yServer = inLine.yd;
    inContext.homeMarkers->followPerson(ioPerson);
    ioPerson->lastSpeed = inLine.lastSpeed;

    settle(inContext, ioPerson, inLine, ours);

    for (int i = 0; i < 6; i++) {
        // The old count is taken before the list is emptied. Growing from 2 to 3 items is heard as
        // something put in; shrinking is silent, and so is a line whose garment change was already
        // heard.
        int before = ioPerson->clothingContained[i].size();
        ioPerson->clothingContained[i].deleteAll();
        for (int id : inLine.clothing[i].contained) {
            ioPerson->clothingContained[i].push_back(id);
        }
        ObjectRecord *garment = clothingByIndex(ioPerson->clothing, i);
        if (!flags.clothingSoundPlayed && garment != NULL &&
            ioPerson->clothingContained[i].size() > before) {
            SoundUsage s = hasSound(garment->usingSound) ? garment->usingSound
                                                          : usingSoundOf(ioPerson->displayID);
            inContext.sound->playSoundAtCell(s, cellOf(ioPerson->xd, ioPerson->yd));
        }
    }
}
