/*
 * Draws an animated object by animation kind, along with the things in its slots and, on request,
 * a highlight glow. Kinds are first turned into records from the animation bank; when the main
 * record is missing the object goes to the still drawing, otherwise to the overloads that take
 * records. A draw with contents runs in a fixed order: sprites behind the slots, then contained
 * items, then the other sprites, and the items use the slot pose that the first of these passes
 * filled in. The highlight repeats the whole draw into the stencil and lays a faint white square
 * through it.
 */
#include "gameSource/drawing/animationEntryPoints.h"

#include <math.h>

#include "gameSource/content/animationBank.h"
#include "gameSource/drawing/animationFrames.h"
#include "gameSource/content/bodyGeometry.h"
#include "gameSource/drawing/drawStateSeam.h"

namespace {

const ClothingSet emptyClothing = {NULL, NULL, NULL, NULL, NULL, NULL};

// Set while the stencil passes of a highlight draw run.
int highlightPassDepth = 0;

doublePair mirrored(doublePair inP, char inFlip) {
    if (inFlip) {
        inP.x = -inP.x;
    }
    return inP;
}

// The angle is in turns, positive clockwise, while rotate takes radians the other way round, hence
// the minus sign. A quarter turn of 0.25 takes (1, 0) to (0, -1).
doublePair turned(doublePair inP, double inRot) {
    if (inRot != 0) {
        return rotate(inP, -2 * M_PI * inRot);
    }
    return inP;
}

// Used for the main record and the fade target, so both read ground2 from the ground record. The
// frozen-arm kinds go to the bank as they are.
AnimationRecord *recordOfType(int inObjectID, AnimType inType) {
    if (inType == ground2) {
        inType = ground;
    }
    return getAnimation(inObjectID, inType);
}

// Filled by chooseRecords. After it returns true, anim is not NULL, but any other member may still
// be NULL when the bank has no fitting record.
struct ChosenRecords {
    AnimationRecord *anim;
    AnimationRecord *fadeTarget;
    AnimationRecord *frozenRot;
    AnimationRecord *frozenArm;
    AnimationRecord *frozenArmFadeTarget;
};

// False when the object has no animation of the type (it is then drawn still).
bool chooseRecords(int inObjectID, AnimType inType, AnimType inFadeTargetType,
                   AnimType inFrozenArmType, AnimType inFrozenArmFadeTargetType,
                   ChosenRecords *outRecords) {
    outRecords->anim = recordOfType(inObjectID, inType);
    // On this return the other four members have not been written, so a caller must not read them
    // after a false result.
    if (outRecords->anim == NULL) {
        return false;
    }
    outRecords->fadeTarget = recordOfType(inObjectID, inFadeTargetType);
    if (outRecords->fadeTarget == NULL) {
        outRecords->fadeTarget = getAnimation(inObjectID, ground);
    }
    // The frozen rotation does not depend on the kind asked for: it comes from the moving record,
    // because that is where a sprite's spin is kept while the object stands still.
    outRecords->frozenRot = getAnimation(inObjectID, moving);
    if (outRecords->frozenRot == NULL) {
        outRecords->frozenRot = getAnimation(inObjectID, ground);
    }
    // There is no fallback here. A NULL frozen-arm record is a valid answer and leaves the arms to
    // the same records as the rest of the body.
    outRecords->frozenArm = getAnimation(inObjectID, inFrozenArmType);
    outRecords->frozenArmFadeTarget = getAnimation(inObjectID, inFrozenArmFadeTargetType);
    return true;
}

// Reading the cutoff also resets it to -1, so a cutoff meant for one draw cannot leak into the
// next one.
int takeLayerCutoff() {
    int cutoff = getAnimLayerCutoff();
    setAnimLayerCutoff(-1);
    return cutoff;
}

// Decides how contained items are anchored: when no sprite stands in front of the slots, items are
// placed by their bottom centre instead of their centre. An object without sprites also gives
// true.
bool allSpritesBehindSlots(ObjectRecord *inObject) {
    for (int i = 0; i < inObject->numSprites; i++) {
        if (!inObject->spriteBehindSlots[i]) {
            return false;
        }
    }
    return true;
}

// The wiggle of slot entry inSlot of a record at its slot clock, weighted; nothing for a
// missing record or entry.
doublePair slotWiggle(AnimationRecord *inAnim, int inSlot, double inTime, double inWeight) {
    doublePair w = {0, 0};
    if (inAnim == NULL || inAnim->slotAnim == NULL || inSlot >= inAnim->numSlots) {
        return w;
    }
    // The entry's constant offset is weighted along with the oscillation, so two calls whose
    // weights add up to 1 blend smoothly. Offsets of 8 and 4 with no amplitude, at weights 0.75
    // and 0.25, give 6 + 1 = 7.
    SpriteAnimationRecord *e = &inAnim->slotAnim[inSlot];
    w.x = getOscOffset(inTime, e->offset.x, e->xOscPerSec, e->xAmp, e->xPhase) * inWeight;
    w.y = getOscOffset(inTime, e->offset.y, e->yOscPerSec, e->yAmp, e->yPhase) * inWeight;
    return w;
}

// What the items of one container share during a draw: its records (either may be NULL), the
// weight of the current record, and the container's own rotation, flip, age and position. It is
// filled by position in drawObjectAnim, so the order of the members matters.
struct ContainerDraw {
    AnimationRecord *anim;
    AnimationRecord *fadeTarget;
    double animFade;
    double rot;
    char flip;
    double age;
    doublePair pos;
};

// Items get the container's flip and age but no clothing. The layer argument is the one of
// drawObject: 0 for sprites behind the slots, 1 for the others, 2 for the whole item at once.
void drawStillItem(ObjectRecord *inItem, int inLayer, doublePair inPos, double inRot,
                   const ContainerDraw &inC) {
    drawObject(inItem, inLayer, inPos, inRot, false, inC.flip, inC.age, 0, false, false,
               emptyClothing, 1.0);
}

// Draws an item that holds things itself, in the same back, contents, front order as the
// container. The item's sprites stay still, but its slots wiggle by the item's own record of the
// kind the container is playing, run on the clock of the container slot it lies in.
void drawSubContained(ObjectRecord *inItem, doublePair inItemPos, double inItemRot,
                      double inSlotTime, double inTargetTime, SimpleVector<int> *inList,
                      const ContainerDraw &inC) {
    AnimationRecord *itemAnim = NULL;
    AnimationRecord *itemTarget = NULL;
    if (inC.anim != NULL) {
        itemAnim = getAnimation(inItem->id, inC.anim->type);
    }
    if (inC.fadeTarget != NULL) {
        itemTarget = getAnimation(inItem->id, inC.fadeTarget->type);
    }
    drawStillItem(inItem, 0, inItemPos, inItemRot, inC);
    // Ids beyond the item's slots are not drawn, and an item with fewer ids than slots leaves the
    // rest empty.
    int numSubs = inItem->numSlots < inList->size() ? inItem->numSlots : inList->size();
    for (int u = 0; u < numSubs; u++) {
        ObjectRecord *subItem = getObject(inList->getElementDirect(u));
        // An unknown id leaves its slot empty; later ids keep their own slots because u still
        // advances.
        if (subItem == NULL) {
            continue;
        }
        doublePair centre = getObjectCenterOffset(subItem);
        double subRot = inItemRot;
        // A vertical slot stands its content up by a quarter turn plus the content's own
        // correction. The centre is turned by the same amount so that it still lands on the slot.
        // Under a flip the angle is subtracted, since mirroring reverses the sense of a rotation.
        if (inItem->slotVert[u]) {
            double q = subItem->vertContainRotationOffset + 0.25;
            centre = turned(centre, q);
            subRot = inC.flip ? inItemRot - q : inItemRot + q;
        }
        doublePair offset = sub(inItem->slotPos[u], centre);
        if (itemAnim != NULL) {
            offset = add(offset, slotWiggle(itemAnim, u, inSlotTime, inC.animFade));
            if (inC.animFade < 1) {
                offset = add(offset, slotWiggle(itemTarget, u, inTargetTime, 1 - inC.animFade));
            }
        }
        // Mirroring has to come before the turn: the offset is laid out in the item's unflipped
        // frame, and inItemRot already carries the sign for the flip. Swapping the two would swing
        // the content to the wrong side of a tilted, flipped item.
        offset = turned(mirrored(offset, inC.flip), inItemRot);
        drawStillItem(subItem, 2, add(offset, inItemPos), subRot, inC);
    }
    drawStillItem(inItem, 1, inItemPos, inItemRot, inC);
}

void drawContainedItem(ObjectRecord *inContainer, int inSlot, int inItemID,
                       double inFrameTime, double inFadeTargetFrameTime, double *inSlotRots,
                       doublePair *inSlotOffsets, bool inAllBehind,
                       SimpleVector<int> *inSubContained, const ContainerDraw &inC) {
    // Each slot has its own pauses, so the frame time is converted per slot. With a NULL record or
    // no entry for the slot the time comes back unchanged.
    double st = processFrameTimeWithPauses(inC.anim, inSlot, false, inFrameTime);
    double tt = inFadeTargetFrameTime;
    if (inC.animFade < 1) {
        tt = processFrameTimeWithPauses(inC.fadeTarget, inSlot, false, inFadeTargetFrameTime);
    }
    ObjectRecord *item = getObject(inItemID);
    // An unknown id leaves the slot empty.
    if (item == NULL) {
        return;
    }
    doublePair centre = inAllBehind ? getObjectBottomCenterOffset(item)
                                    : getObjectCenterOffset(item);
    double rot = inC.rot;
    double slotRot = 0;
    if (inSlotRots != NULL) {
        // The slot's animated rotation is added to the item and also applied to its centre, so the
        // item pivots on the slot instead of around its own origin. As with vertical slots, a flip
        // turns the sign of the rotation but not that of the centre, which is mirrored later with
        // the whole offset.
        slotRot = inSlotRots[inSlot];
        rot = inC.flip ? inC.rot - slotRot : inC.rot + slotRot;
        centre = turned(centre, slotRot);
    }
    if (inContainer->slotVert[inSlot]) {
        double q = item->vertContainRotationOffset + 0.25;
        centre = turned(centre, q);
        rot = inC.flip ? rot - q : rot + q;
    }
    // Subtracting the centre makes the item's centre, not its origin, fall on the slot. With the
    // slot at (10, 0) and a centre of (2, 5), the item is drawn at (8, -5) and its centre ends up
    // at (10, 0).
    doublePair offset = sub(inContainer->slotPos[inSlot], centre);
    if (inSlotOffsets != NULL) {
        offset = add(offset, inSlotOffsets[inSlot]);
    }
    doublePair wiggle = slotWiggle(inC.anim, inSlot, st, inC.animFade);
    // The target's wiggle is added only when the current record covers this slot too.
    if (inC.animFade < 1 && inC.anim != NULL && inSlot < inC.anim->numSlots) {
        wiggle = add(wiggle, slotWiggle(inC.fadeTarget, inSlot, tt, 1 - inC.animFade));
    }
    // The wiggle is given in the slot's own frame, so it has to follow the slot's rotation. The
    // slot offset above needs no such turn, being a finished displacement already.
    if (inSlotRots != NULL) {
        wiggle = turned(wiggle, slotRot);
    }
    // Up to here everything is in the container's unflipped, unrotated frame. The flip, the
    // container's rotation and its position follow in that order.
    offset = turned(mirrored(add(offset, wiggle), inC.flip), inC.rot);
    doublePair itemPos = add(offset, inC.pos);

    SimpleVector<int> *subList = (inSubContained != NULL) ? &inSubContained[inSlot] : NULL;
    if (subList != NULL && subList->size() > 0) {
        drawSubContained(item, itemPos, rot, st, tt, subList, inC);
    } else {
        drawStillItem(item, 2, itemPos, rot, inC);
    }
}

// A stencil pass of the highlight: the value written where the object is more opaque than
// the threshold, and the glow laid afterwards (0 for none).
struct HighlightPass {
    bool add;
    float minAlpha;
    float glow;
};

// The passes depend on their order. The first marks the solid interior and lights it. The second
// marks everything above 0.07 and, having no glow, leaves the stencil in place so that the third
// can cut out what is above 0.99 and light the band between. The last two do the same for
// opacities between 0.01 and 0.07.
const HighlightPass highlightPasses[5] = {
    {true, 0.99f, 1.0f}, {true, 0.07f, 0}, {false, 0.99f, 0.5f}, {true, 0.01f, 0},
    {false, 0.07f, 0.25f}};

}  // namespace

HoldingPos drawObjectAnim(int inObjectID, int inDrawBehindSlots, AnimType inType,
                          double inFrameTime, double inAnimFade, AnimType inFadeTargetType,
                          double inFadeTargetFrameTime, double inFrozenRotFrameTime,
                          char *outFrozenRotFrameTimeUsed, AnimType inFrozenArmType,
                          AnimType inFrozenArmFadeTargetType, doublePair inPos, double inRot,
                          char inWorn, char inFlipH, double inAge, int inHideClosestArm,
                          char inHideAllLimbs, char inHeldNotInPlaceYet, ClothingSet inClothing,
                          SimpleVector<int> *inClothingContained, double *outSlotRots,
                          doublePair *outSlotOffsets) {
    ChosenRecords r;
    if (!chooseRecords(inObjectID, inType, inFadeTargetType, inFrozenArmType,
                       inFrozenArmFadeTargetType, &r)) {
        HoldingPos invalid = {false, {0, 0}, 0};
        ObjectRecord *object = getObject(inObjectID);
        // The cutoff is taken before the object is checked, so it is used up even when the id is
        // unknown and nothing is drawn.
        setObjectDrawLayerCutoff(takeLayerCutoff());
        if (object == NULL) {
            return invalid;
        }
        return drawObject(object, inDrawBehindSlots, inPos, inRot, inWorn, inFlipH, inAge,
                          inHideClosestArm, inHideAllLimbs, inHeldNotInPlaceYet, inClothing,
                          1.0);
    }
    return drawObjectAnim(inObjectID, inDrawBehindSlots, r.anim, inFrameTime, inAnimFade,
                          r.fadeTarget, inFadeTargetFrameTime, inFrozenRotFrameTime,
                          outFrozenRotFrameTimeUsed, r.frozenRot, r.frozenArm,
                          r.frozenArmFadeTarget, inPos, inRot, inWorn, inFlipH, inAge,
                          inHideClosestArm, inHideAllLimbs, inHeldNotInPlaceYet, inClothing,
                          inClothingContained, outSlotRots, outSlotOffsets);
}

void drawObjectAnim(int inObjectID, AnimType inType, double inFrameTime, double inAnimFade,
                    AnimType inFadeTargetType, double inFadeTargetFrameTime,
                    double inFrozenRotFrameTime, char *outFrozenRotFrameTimeUsed,
                    AnimType inFrozenArmType, AnimType inFrozenArmFadeTargetType,
                    doublePair inPos, double inRot, char inWorn, char inFlipH, double inAge,
                    int inHideClosestArm, char inHideAllLimbs, char inHeldNotInPlaceYet,
                    ClothingSet inClothing, SimpleVector<int> *inClothingContained,
                    int inNumContained, int *inContainedIDs, SimpleVector<int> *inSubContained) {
    ChosenRecords r;
    if (!chooseRecords(inObjectID, inType, inFadeTargetType, inFrozenArmType,
                       inFrozenArmFadeTargetType, &r)) {
        ObjectRecord *object = getObject(inObjectID);
        setObjectDrawLayerCutoff(takeLayerCutoff());
        if (object != NULL) {
            drawObject(object, inPos, inRot, inWorn, inFlipH, inAge, inHideClosestArm,
                       inHideAllLimbs, inHeldNotInPlaceYet, inClothing, inNumContained,
                       inContainedIDs, inSubContained);
        }
        return;
    }
    drawObjectAnim(inObjectID, r.anim, inFrameTime, inAnimFade, r.fadeTarget,
                   inFadeTargetFrameTime, inFrozenRotFrameTime, outFrozenRotFrameTimeUsed,
                   r.frozenRot, r.frozenArm, r.frozenArmFadeTarget, inPos, inRot, inWorn,
                   inFlipH, inAge, inHideClosestArm, inHideAllLimbs, inHeldNotInPlaceYet,
                   inClothing, inClothingContained, inNumContained, inContainedIDs,
                   inSubContained);
}

void drawObjectAnim(int inObjectID, AnimationRecord *inAnim, double inFrameTime,
                    double inAnimFade, AnimationRecord *inFadeTargetAnim,
                    double inFadeTargetFrameTime, double inFrozenRotFrameTime,
                    char *outFrozenRotFrameTimeUsed, AnimationRecord *inFrozenRotAnim,
                    AnimationRecord *inFrozenArmAnim, AnimationRecord *inFrozenArmFadeTargetAnim,
                    doublePair inPos, double inRot, char inWorn, char inFlipH, double inAge,
                    int inHideClosestArm, char inHideAllLimbs, char inHeldNotInPlaceYet,
                    ClothingSet inClothing, SimpleVector<int> *inClothingContained,
                    int inNumContained, int *inContainedIDs, SimpleVector<int> *inSubContained) {
    ObjectRecord *object = getObject(inObjectID);
    if (object == NULL) {
        return;
    }
    // The slot pose is kept at this nesting level until the items are placed.
    ScopedAnimationPose slotLevel;
    double *slotRots = NULL;
    doublePair *slotOffsets = NULL;
    // With too many slots or no free pose level the pointers stay NULL. Items are then placed at
    // the still slot positions, with the slot wiggle but without the motion of the sprites the
    // slots hang on.
    if (object->numSlots <= maxAnimatedSprites - 1 && slotLevel.pose() != NULL) {
        slotRots = slotLevel.pose()->workingSlotRots;
        slotOffsets = slotLevel.pose()->workingSlotOffsets;
    }
    drawObjectAnim(inObjectID, 0, inAnim, inFrameTime, inAnimFade, inFadeTargetAnim,
                   inFadeTargetFrameTime, inFrozenRotFrameTime, outFrozenRotFrameTimeUsed,
                   inFrozenRotAnim, inFrozenArmAnim, inFrozenArmFadeTargetAnim, inPos, inRot,
                   inWorn, inFlipH, inAge, inHideClosestArm, inHideAllLimbs,
                   inHeldNotInPlaceYet, inClothing, inClothingContained, slotRots,
                   slotOffsets);
    bool allBehind = allSpritesBehindSlots(object);
    // Switched on just around the items, and off again before the front sprites, which belong to
    // the container itself.
    setDrawnObjectContained(true);
    if (!object->slotsInvis && inContainedIDs != NULL) {
        ContainerDraw c = {inAnim, inFadeTargetAnim, inAnimFade, inRot, inFlipH, inAge, inPos};
        for (int s = 0; s < object->numSlots && s < inNumContained; s++) {
            drawContainedItem(object, s, inContainedIDs[s], inFrameTime, inFadeTargetFrameTime,
                              slotRots, slotOffsets, allBehind, inSubContained, c);
        }
    }
    setDrawnObjectContained(false);
    // The front pass reports into its own flag, which is merged afterwards. Passing the caller's
    // pointer twice would let a false from this pass wipe out a true from the pass behind the
    // slots.
    char frontFrozenUsed = false;
    drawObjectAnim(inObjectID, 1, inAnim, inFrameTime, inAnimFade, inFadeTargetAnim,
                   inFadeTargetFrameTime, inFrozenRotFrameTime, &frontFrozenUsed,
                   inFrozenRotAnim, inFrozenArmAnim, inFrozenArmFadeTargetAnim, inPos, inRot,
                   inWorn, inFlipH, inAge, inHideClosestArm, inHideAllLimbs,
                   inHeldNotInPlaceYet, inClothing, inClothingContained, NULL, NULL);
    if (outFrozenRotFrameTimeUsed != NULL && frontFrozenUsed) {
        *outFrozenRotFrameTimeUsed = true;
    }
}

void drawObjectAnimHighlighted(float inHighlightFade, int inObjectID, AnimType inType,
                               double inFrameTime, double inAnimFade,
                               AnimType inFadeTargetType, double inFadeTargetFrameTime,
                               double inFrozenRotFrameTime, char *outFrozenRotFrameTimeUsed,
                               AnimType inFrozenArmType, AnimType inFrozenArmFadeTargetType,
                               doublePair inPos, double inRot, char inWorn, char inFlipH,
                               double inAge, int inHideClosestArm, char inHideAllLimbs,
                               char inHeldNotInPlaceYet, ClothingSet inClothing,
                               SimpleVector<int> *inClothingContained, int inNumContained,
                               int *inContainedIDs, SimpleVector<int> *inSubContained) {
    auto drawOnce = [&]() {
        drawObjectAnim(inObjectID, inType, inFrameTime, inAnimFade, inFadeTargetType,
                       inFadeTargetFrameTime, inFrozenRotFrameTime, outFrozenRotFrameTimeUsed,
                       inFrozenArmType, inFrozenArmFadeTargetType, inPos, inRot, inWorn,
                       inFlipH, inAge, inHideClosestArm, inHideAllLimbs, inHeldNotInPlaceYet,
                       inClothing, inClothingContained, inNumContained, inContainedIDs,
                       inSubContained);
    };
    drawOnce();
    // The plain draw above has already happened, so a strength of 0 or a nested call costs nothing
    // more and leaves the stencil alone.
    if (inHighlightFade <= 0 || highlightPassDepth > 0) {
        return;
    }
    const DrawStateCalls &gl = drawCalls();
    highlightPassDepth++;
    for (const HighlightPass &pass : highlightPasses) {
        gl.startAddingToStencil(false, pass.add, pass.minAlpha);
        drawOnce();
        gl.toggleAdditiveBlend(true);
        if (pass.glow > 0) {
            gl.startDrawingThroughStencil(false);
            // The strength scales all three glows alike. At full strength the interior gets an
            // alpha of 0.35, the edge band 0.175 and the faint fringe 0.0875.
            gl.setDrawColor(1, 1, 1, inHighlightFade * 0.35f * pass.glow);
            gl.drawSquare(inPos, 128);
            // Ending the stencil here, and not after a pass without glow, is what lets a marking
            // pass carry over into the cutting pass that follows it.
            gl.stopStencil();
        }
        gl.toggleAdditiveBlend(false);
    }
    highlightPassDepth--;
}
