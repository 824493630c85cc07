/*
 * Draws one person with whatever the person holds or rides, and moves the person's small slides on
 * by one frame while doing so. The position goes from cells to pixels and gains the put-down slide
 * and the action bob. On foot the body is drawn first, because it yields the place of the hand; a
 * rider is drawn at an offset over the ridden object's rear sprites. The held thing comes back as
 * a pack that the caller can draw later. Since slides, wiggle and flip are stored in the person, a
 * second call in the same frame would advance them twice.
 */
#include "gameSource/liveWorld/draw/personDrawing.h"

#include <limits.h>
#include <math.h>

#include "gameSource/appState/gameState.h"
#include "gameSource/content/bodyGeometry.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/drawing/ageControl.h"
#include "gameSource/drawing/animatedDrawing.h"
#include "gameSource/drawing/animationEntryPoints.h"
#include "gameSource/drawing/drawStateSeam.h"
#include "gameSource/drawing/objectDrawing.h"

namespace {

// A blend of two animations: fade is the share of type, 1 meaning type alone, and the rest goes to
// fadeTargetType. The times are in seconds.
struct AnimParams {
    AnimType type;
    AnimType fadeTargetType;
    double fade;
    double time;
    double targetTime;
    double frozenRotTime;
};

// One animation, not fading, at its frame counts (in frames at 60 a second).
AnimParams steadyParams(AnimType inType, double inFrameCount, double inFrozenRotFrameCount,
                        double inFrf) {
    AnimParams p;
    p.type = inType;
    p.fadeTargetType = inType;
    p.fade = 1;
    // Frames at 60 a second become seconds: 120 frames at a rate factor of 1, or 60 at a factor of
    // 2, both give 2.
    p.time = inFrameCount * inFrf / 60;
    p.targetTime = p.time;
    p.frozenRotTime = inFrozenRotFrameCount * inFrf / 60;
    return p;
}

AnimParams bodyParams(LiveObject *inObj, double inFrf) {
    AnimParams p =
        steadyParams(inObj->curAnim, inObj->animationFrameCount, inObj->frozenRotFrameCount, inFrf);
    // During a fade the last animation becomes the source with its own clock, while the target
    // fields keep the current one from steadyParams.
    if (inObj->lastAnimFade > 0) {
        p.type = inObj->lastAnim;
        p.fade = inObj->lastAnimFade;
        p.time = inObj->lastAnimationFrameCount * inFrf / 60;
    }
    return p;
}

// Steady at first; drawLiveObject lays the fade from the last held animation over it further on.
AnimParams heldParams(LiveObject *inObj, double inFrf) {
    return steadyParams(inObj->curHeldAnim, inObj->heldAnimationFrameCount,
                        inObj->heldFrozenRotFrameCount, inFrf);
}

// An exact comparison is enough, because finished slides are set to zero and not just brought near
// it.
bool isZero(doublePair inP) {
    return inP.x == 0 && inP.y == 0;
}

// Moves ioValue toward inTarget by at most inStep; true when it arrived.
bool stepToward(doublePair *ioValue, doublePair inTarget, double inStep) {
    doublePair delta = sub(inTarget, *ioValue);
    // This also catches a delta of zero before it reaches normalize, as long as the step is
    // positive. From 0 to 10 with step 8, the first call gives 8 and false, the second lands on 10
    // and gives true.
    if (length(delta) < inStep) {
        *ioValue = inTarget;
        return true;
    }
    *ioValue = add(*ioValue, mult(normalize(delta), inStep));
    return false;
}

double wrapTurn(double inDelta) {
    if (inDelta > 0.5) {
        return inDelta - 1;
    }
    if (inDelta < -0.5) {
        return inDelta + 1;
    }
    return inDelta;
}

// The emotion stays set for whatever is drawn next, so callers clear it with
// setAnimationEmotion(NULL) after the person.
void setPersonEmotions(LiveObject *inObj) {
    setAnimationEmotion(inObj->currentEmot);
    addExtraAnimationEmotions(&inObj->permanentEmots);
}

// The person's display object drawn at a position: all layers, with what the body carries.
HoldingPos drawBody(LiveObject *inObj, const AnimParams &inP, AnimType inFrozenArm,
                    AnimType inFrozenArmTarget, doublePair inPos, double inRot, double inAge,
                    int inHideClosestArm, char inHideAllLimbs) {
    // The drawing call takes a char pointer, so the field goes through a local and is written back
    // afterwards.
    char used = inObj->frozenRotFrameCountUsed;
    // True while the held thing is still sliding toward the hand.
    char notInPlace = inObj->heldPosOverride && !inObj->heldPosOverrideAlmostOver;
    HoldingPos h = drawObjectAnim(inObj->displayID, 2, inP.type, inP.time, inP.fade,
                                  inP.fadeTargetType, inP.targetTime, inP.frozenRotTime, &used,
                                  inFrozenArm, inFrozenArmTarget, inPos, inRot, false,
                                  inObj->holdingFlip, inAge, inHideClosestArm, inHideAllLimbs,
                                  notInPlace, inObj->clothing, inObj->clothingContained, NULL,
                                  NULL);
    inObj->frozenRotFrameCountUsed = used;
    return h;
}

void putDownSlide(const PersonDrawContext &inContext, LiveObject *inObj, double inFrf) {
    if (isZero(inObj->heldByDropOffset)) {
        return;
    }
    // In cells: a sixteenth of a cell per frame at a rate factor of 1, so a person put down from
    // one cell away needs about 16 frames.
    double step = 0.0625 * inFrf;
    if (length(inObj->heldByDropOffset) < step) {
        // Zeroing the offset makes the next call return at the top, so the sound plays once for
        // each landing.
        inObj->heldByDropOffset = {0, 0};
        ObjectRecord *body = getObject(inObj->displayID, true);
        if (body != NULL && body->usingSound.numSubSounds > 0 && inContext.sound != NULL &&
            fabs(inObj->currentPos.x) < 2e9 && fabs(inObj->currentPos.y) < 2e9) {
            inContext.sound->playSoundAtCell(
                body->usingSound, {(double)(int)inObj->currentPos.x, (double)(int)inObj->currentPos.y});
        }
    } else {
        stepToward(&inObj->heldByDropOffset, {0, 0}, step);
    }
}

doublePair actionBob(LiveObject *inObj, int inTargetX, int inTargetY) {
    // No bob while eating or fading out of it, nor when no action is in progress.
    if (inObj->curAnim == eating || inObj->lastAnim == eating ||
        inObj->pendingActionAnimationProgress == 0) {
        return {0, 0};
    }
    doublePair target = {(double)inTargetX + inObj->actionTargetTweakX,
                         (double)inTargetY + inObj->actionTargetTweakY};
    doublePair dir = sub(target, inObj->currentPos);
    // Just a standing person turns to the target; one exactly above or below leaves the facing as
    // it is.
    if (inObj->currentSpeed == 0) {
        if (target.x > inObj->currentPos.x) {
            inObj->holdingFlip = false;
        } else if (target.x < inObj->currentPos.x) {
            inObj->holdingFlip = true;
        }
    }
    // Half the reach in pixels. The bob peaks at 57.6 toward a neighbour, 28.8 straight down and
    // 14.4 for a target at the person's own position, where a downward direction stands in for the
    // missing one.
    double half = 28.8;
    if (isZero(dir)) {
        dir = {0, -1};
        half = 7.2;
    } else {
        dir = normalize(dir);
        if (dir.x == 0 && dir.y == -1) {
            half = 14.4;
        }
    }
    // Progress 0 and 1 both give 0 and 0.5 gives twice half, so the person leans out and returns
    // to the starting place.
    double offset = half - half * cos(2 * M_PI * inObj->pendingActionAnimationProgress);
    return mult(dir, offset);
}

}  // namespace

ObjectAnimPack drawLiveObject(const PersonDrawContext &inContext, LiveObject *inObj,
                              SimpleVector<LiveObject *> *inSpeakers,
                              SimpleVector<doublePair> *inSpeakersPos) {
    ObjectAnimPack result;
    // Tells the caller that there is nothing held to draw; it stays so on the early returns and
    // with empty hands.
    result.inObjectID = -1;
    if (inObj->hide || inObj->outOfRange) {
        return result;
    }
    // Set before the sprite check, so a person whose sprites are still loading counts as on screen
    // too.
    inObj->onScreen = true;
    if (!inObj->allSpritesLoaded) {
        return result;
    }
    double frf = getGameState()->frameRateFactor;
    GameObjects *people = inContext.people;
    bool isOurs = people != NULL && inObj->id == people->ourID;

    doublePair pos = mult(inObj->currentPos, 128);
    // Stepped before the offset is added, so on the landing frame the person is drawn exactly in
    // place.
    putDownSlide(inContext, inObj, frf);
    pos = add(pos, mult(inObj->heldByDropOffset, 128));

    int targetX = inObj->actionTargetX, targetY = inObj->actionTargetY;
    if (isOurs) {
        targetX = inContext.playerActionTargetX;
        targetY = inContext.playerActionTargetY;
        // Applies to clothing drawn from here on, the held baby's included, until it is cleared
        // near the end.
        setClothingHighlightFades(inObj->clothingHighlightFades);
    }
    // Must come before the drawing below, because it can change holdingFlip.
    pos = add(pos, actionBob(inObj, targetX, targetY));

    AnimParams body = bodyParams(inObj, frf);
    drawCalls().setDrawColor(1, 1, 1, 1);
    double age = computeCurrentAge(inObj);

    ObjectRecord *heldObject = NULL;
    LiveObject *heldBaby = NULL;
    // A positive holdingID is an object, a negative one is minus the ID of a held person, and 0 is
    // nothing. INT_MIN is left out because it can't be negated.
    if (inObj->holdingID > 0) {
        heldObject = getObject(inObj->holdingID, true);
    } else if (inObj->holdingID < 0 && inObj->holdingID != INT_MIN && people != NULL) {
        heldBaby = people->getGameObject(-inObj->holdingID);
        if (heldBaby != NULL) {
            heldObject = getObject(heldBaby->displayID, true);
        }
    }
    int hideClosestArm = 0;
    char hideAllLimbs = false;
    getArmHoldingParameters(heldObject, &hideClosestArm, &hideAllLimbs);

    // The last held object counts as well, so the arms stay frozen while lastHoldingID still names
    // something rideable.
    ObjectRecord *lastHeld = inObj->lastHoldingID > 0 ? getObject(inObj->lastHoldingID, true)
                                                       : NULL;
    bool riding = inObj->holdingID > 0 && heldObject != NULL && heldObject->rideable;
    // endAnimType is what the calls here pass where no arm is to be frozen.
    AnimType frozenArm = endAnimType, frozenArmTarget = endAnimType;
    if (hideClosestArm == -2 || riding || (lastHeld != NULL && lastHeld->rideable)) {
        if (body.type == moving || body.type == ground2) {
            frozenArm = moving;
        }
        // Source and target of the fade are tested apart, so an arm can be frozen on one side of
        // the blend alone.
        if (body.fadeTargetType == moving || body.fadeTargetType == ground2) {
            frozenArmTarget = moving;
        }
    }

    int badgeID = -1;
    bool exileMark = false;
    // A badge needs a tunic to sit on and goes before the exile mark. An exiled person with a
    // badge but no tunic still gets the mark.
    if (inObj->hasBadge && inObj->clothing.tunic != NULL && inContext.state != NULL) {
        badgeID = inContext.state->getBadgeObjectID(inObj);
    } else if (inObj->isExiled && inContext.state != NULL) {
        badgeID = inContext.state->mFullXObjectID;
        exileMark = true;
    }

    HoldingPos holdingPos;
    // Stays invalid for a rider, whose body is drawn after the held position is worked out.
    holdingPos.valid = false;
    holdingPos.pos = pos;
    holdingPos.rot = 0;
    if (!riding) {
        double d = 0;
        // After getting off, the person glides back from the riding offset at 8 pixels a frame; 40
        // pixels take five frames.
        if (stepToward(&inObj->ridingOffset, {0, 0}, 8 * frf)) {
            inObj->ridingOffset = {0, 0};
        }
        doublePair personPos = add(pos, inObj->ridingOffset);
        setPersonEmotions(inObj);
        double rot = 0;
        // The very young lie on the ground: turned a quarter, moved 32 pixels left and without
        // shadows.
        if (computeCurrentAgeNoOverride(inObj) < noMoveAge) {
            hidePersonShadows(true);
            double scale = 1;
            d = length(inObj->heldByDropOffset);
            if (d > 0) {
                // Lays the child down over the last half cell of the put-down slide. At 0.25 cells
                // left the scale is 0.5, giving an eighth of a turn and 16 pixels; beyond 0.5 the
                // child is upright.
                scale = d > 0.5 ? 0 : (0.5 - d) / 0.5;
            }
            rot = 0.25 * scale;
            personPos.x -= 32 * scale;
        }
        setAnimationBadge(badgeID, exileMark);
        setAnimationBadgeColor(exileMark ? FloatColor{1, 1, 1, 1} : inObj->badgeColor);
        holdingPos = drawBody(inObj, body, frozenArm, frozenArmTarget, personPos, rot, age,
                              hideClosestArm, hideAllLimbs);
        // Shadows, badge and emotion are settings shared by all drawing, so they are put back
        // before anything else is drawn.
        hidePersonShadows(false);
        setAnimationBadge(-1);
        setAnimationEmotion(NULL);
    }

    if (inObj->holdingID != 0) {
        doublePair heldPos;
        double heldRot;
        // Needs the holdingPos that drawBody returned, which is why the body goes first on foot.
        computeHeldDrawPos(holdingPos, pos, heldObject, inObj->holdingFlip, &heldPos, &heldRot);
        // The ridden object stands at the person's own spot, not in the hand.
        if (riding) {
            heldPos = pos;
        }
        doublePair heldCells = mult(heldPos, 1.0 / 128);
        // A person standing still lets the held thing slide from its earlier place to the hand.
        // Moving, or having arrived, ends the slide in the other branch.
        if (inObj->currentSpeed == 0 && inObj->heldPosOverride &&
            !inObj->heldPosOverrideAlmostOver && !equal(heldCells, inObj->heldObjectPos)) {
            double rotDelta = wrapTurn(heldRot - inObj->heldObjectRot);
            double slideTime = inObj->heldPosSlideStepCount * frf;
            // After 30 frames the slide speeds up with the square of the time, so it can't drag
            // on: at 60 frames the step is four times as long.
            double modifier = slideTime > 30 ? (slideTime / 30) * (slideTime / 30) : 1;
            double step = 0.0625 * frf * modifier;
            double rotStep = 0.03125 * frf;
            if (stepToward(&inObj->heldObjectPos, heldCells, step)) {
                // Ends the override at the next draw, which then puts the thing exactly at the
                // hand.
                inObj->heldPosOverrideAlmostOver = true;
            }
            heldCells = inObj->heldObjectPos;
            // Rotation has its own step of 1/32 turn a frame; the last bit is set directly, so it
            // doesn't overshoot.
            if (fabs(rotDelta) < rotStep) {
                inObj->heldObjectRot = heldRot;
            } else {
                inObj->heldObjectRot += rotDelta < 0 ? -rotStep : rotStep;
            }
            heldRot = inObj->heldObjectRot;
            inObj->heldPosSlideStepCount++;
        } else {
            inObj->heldPosOverride = false;
            inObj->heldPosOverrideAlmostOver = false;
            // Remembered in cells even without a slide, so that a later one starts from where the
            // thing was last seen.
            inObj->heldObjectPos = heldCells;
            inObj->heldObjectRot = heldRot;
        }
        doublePair worldHoldPos = heldCells;
        heldPos = mult(heldCells, 128);
        doublePair holdPos = pos;
        if (!riding) {
            holdPos = heldPos;
        }

        AnimParams held = heldParams(inObj, frf);
        char heldFlip = inObj->holdingFlip;
        // Changes just the held thing's flip; the person keeps facing the same way.
        if (heldObject != NULL && heldObject->noFlip) {
            heldFlip = false;
        }
        if (riding) {
            ObjectRecord *bodyObj = getObject(inObj->displayID, true);
            // Stays zero when the record or its body sprite can't be found, and the rider then
            // sits at the plain position.
            doublePair bodyOffset = {0, 0};
            if (bodyObj != NULL) {
                int bodyIndex = getBodyIndex(bodyObj, age);
                if (bodyIndex >= 0 && bodyIndex < bodyObj->numSprites) {
                    bodyOffset = getAgeBodyOffset(age, bodyObj->spritePos[bodyIndex]);
                }
            }
            // While riding, holdPos equals pos, so this is minus the body offset and brings the
            // body sprite to the ridden object's position. An offset of (0, 30) gives (0, -30),
            // reached in four frames at 8 pixels each.
            doublePair target = sub(sub(holdPos, pos), bodyOffset);
            stepToward(&inObj->ridingOffset, target, 8 * frf);
            doublePair personPos = add(pos, inObj->ridingOffset);
            setPersonEmotions(inObj);
            if (heldObject->anySpritesBehindPlayer) {
                char used = inObj->heldFrozenRotFrameCountUsed;
                // Limits the next draw to the sprites that belong behind the rider.
                // restoreSkipDrawing must follow after either branch, or the record would keep
                // skipping sprites.
                prepareToSkipSprites(heldObject, true);
                if (inObj->numContained > 0) {
                    drawObjectAnim(inObj->holdingID, held.type, held.time, held.fade,
                                   held.fadeTargetType, held.targetTime, held.frozenRotTime,
                                   &used, endAnimType, endAnimType, heldPos, heldRot, false,
                                   heldFlip, -1, 0, false, false, getEmptyClothingSet(), NULL,
                                   inObj->numContained, inObj->containedIDs.get(),
                                   inObj->subContainedIDs.get());
                } else {
                    drawObjectAnim(inObj->holdingID, 2, held.type, held.time, held.fade,
                                   held.fadeTargetType, held.targetTime, held.frozenRotTime,
                                   &used, endAnimType, endAnimType, heldPos, heldRot, false,
                                   heldFlip, -1, 0, false, false, getEmptyClothingSet(), NULL,
                                   NULL, NULL);
                }
                restoreSkipDrawing(heldObject);
                inObj->heldFrozenRotFrameCountUsed = used;
            }
            setAnimationBadge(badgeID, false);
            setAnimationBadgeColor(inObj->badgeColor);
            // The returned holding position is dropped, as the ridden object's place is already
            // settled.
            drawBody(inObj, body, frozenArm, frozenArmTarget, personPos, 0, age, hideClosestArm,
                     hideAllLimbs);
            setAnimationEmotion(NULL);
            setAnimationBadge(-1);
        }
        // As with the body, the last held animation becomes the source and the current one stays
        // the target.
        if (inObj->lastHeldAnimFade > 0) {
            held.type = inObj->lastHeldAnim;
            held.fade = inObj->lastHeldAnimFade;
            held.time = inObj->lastHeldAnimationFrameCount * frf / 60;
        }
        if (heldBaby != NULL) {
            // The baby takes over its holder's facing, and its raw position is noted in cells, not
            // pixels.
            heldBaby->holdingFlip = inObj->holdingFlip;
            heldBaby->lastHeldByRawPosSet = true;
            heldBaby->lastHeldByRawPos = worldHoldPos;
            ObjectRecord *babyHeld =
                heldBaby->holdingID > 0 ? getObject(heldBaby->holdingID, true) : NULL;
            int babyHideArm = 0;
            char babyHideLimbs = false;
            getArmHoldingParameters(babyHeld, &babyHideArm, &babyHideLimbs);
            setPersonEmotions(heldBaby);
            doublePair babyPos = holdPos;
            if (heldBaby->babyWiggle) {
                // One wiggle lasts 25 frames at a rate factor of 1.
                heldBaby->babyWiggleProgress += 0.04 * frf;
                if (heldBaby->babyWiggleProgress > 1) {
                    heldBaby->babyWiggle = false;
                } else {
                    // A smooth push of 0 pixels at progress 0, 8 at 0.5 and 0 again at 1, toward
                    // the side the holder faces.
                    double w = (0.5 * cos(2 * M_PI * heldBaby->babyWiggleProgress + M_PI) + 0.5) *
                               8;
                    babyPos.x += heldFlip ? -w : w;
                }
            }
            // The baby moves with the holder's held animation but keeps its own age, clothes and
            // emotion.
            result = drawObjectAnimPacked(
                heldBaby->displayID, held.type, held.time, held.fade, held.fadeTargetType,
                held.targetTime, held.frozenRotTime, reinterpret_cast<char *>(&inObj->heldFrozenRotFrameCountUsed),
                endAnimType, endAnimType, babyPos, 0, false, heldFlip,
                computeCurrentAge(heldBaby), babyHideArm, babyHideLimbs, false,
                heldBaby->clothing, heldBaby->clothingContained, 0, NULL, NULL);
            setAnimationEmotion(NULL);
            if (heldBaby->currentSpeech != NULL && inSpeakers != NULL && inSpeakersPos != NULL) {
                inSpeakers->push_back(heldBaby);
                // Uses the position without the wiggle, so the words don't shake. The two speaker
                // lists must grow together, one position for each speaker.
                inSpeakersPos->push_back(holdPos);
            }
        } else if (inObj->holdingID > 0) {
            // A held person who can't be found matches neither branch, and the result keeps its
            // -1. The contained lists are passed just when something is contained.
            result = drawObjectAnimPacked(
                inObj->holdingID, held.type, held.time, held.fade, held.fadeTargetType,
                held.targetTime, held.frozenRotTime, reinterpret_cast<char *>(&inObj->heldFrozenRotFrameCountUsed),
                endAnimType, endAnimType, heldPos, heldRot, false, heldFlip, -1, 0, false, false,
                getEmptyClothingSet(), NULL, inObj->numContained,
                inObj->numContained > 0 ? inObj->containedIDs.get() : NULL,
                inObj->numContained > 0 ? inObj->subContainedIDs.get() : NULL);
        }
    }
    // Cleared so that the next person's clothes don't light up with the player's highlights.
    if (isOurs) {
        setClothingHighlightFades(NULL);
    }
    // A held baby that speaks is already in the list, ahead of its holder.
    if (inObj->currentSpeech != NULL && inSpeakers != NULL && inSpeakersPos != NULL) {
        inSpeakers->push_back(inObj);
        inSpeakersPos->push_back(pos);
    }
    return result;
}
