#ifndef TANDREL_GAMESOURCE_ANIMATIONENTRYPOINTS_H
#define TANDREL_GAMESOURCE_ANIMATIONENTRYPOINTS_H

#include "brassLoom/math/doublePair.h"
#include "brassLoom/util/SimpleVector.h"
#include "gameSource/drawing/animatedDrawing.h"
#include "gameSource/content/animationRecord.h"
#include "gameSource/drawing/objectDrawing.h"
#include "gameSource/content/objectQueries.h"

// Animated drawing by animation kind: the records are chosen from the animation bank, and an
// object without an animation of the asked kind is drawn still (drawObject), which also
// consumes the animation layer cutoff. ground2 is asked as ground; the fade target falls back
// to the object's ground animation, the frozen rotation to its moving (else ground) one;
// endAnimType names no frozen-arm animation. Main thread, inside the frame's draw.

// One layer selection without contents; returns where a held object goes.
HoldingPos drawObjectAnim(int inObjectID, int inDrawBehindSlots, AnimType inType,
                          double inFrameTime, double inAnimFade, AnimType inFadeTargetType,
                          double inFadeTargetFrameTime, double inFrozenRotFrameTime,
                          char *outFrozenRotFrameTimeUsed, AnimType inFrozenArmType,
                          AnimType inFrozenArmFadeTargetType, doublePair inPos, double inRot,
                          char inWorn, char inFlipH, double inAge, int inHideClosestArm,
                          char inHideAllLimbs, char inHeldNotInPlaceYet, ClothingSet inClothing,
                          SimpleVector<int> *inClothingContained, double *outSlotRots,
                          doublePair *outSlotOffsets);

// The whole object with the inNumContained ids of inContainedIDs in its slots (following the
// animated slots; the items themselves are drawn still) and inSubContained (NULL or one list
// per slot) inside those items.
void drawObjectAnim(int inObjectID, AnimType inType, double inFrameTime, double inAnimFade,
                    AnimType inFadeTargetType, double inFadeTargetFrameTime,
                    double inFrozenRotFrameTime, char *outFrozenRotFrameTimeUsed,
                    AnimType inFrozenArmType, AnimType inFrozenArmFadeTargetType,
                    doublePair inPos, double inRot, char inWorn, char inFlipH, double inAge,
                    int inHideClosestArm, char inHideAllLimbs, char inHeldNotInPlaceYet,
                    ClothingSet inClothing, SimpleVector<int> *inClothingContained,
                    int inNumContained, int *inContainedIDs, SimpleVector<int> *inSubContained);

// The same with the records given.
void drawObjectAnim(int inObjectID, AnimationRecord *inAnim, double inFrameTime,
                    double inAnimFade, AnimationRecord *inFadeTargetAnim,
                    double inFadeTargetFrameTime, double inFrozenRotFrameTime,
                    char *outFrozenRotFrameTimeUsed, AnimationRecord *inFrozenRotAnim,
                    AnimationRecord *inFrozenArmAnim, AnimationRecord *inFrozenArmFadeTargetAnim,
                    doublePair inPos, double inRot, char inWorn, char inFlipH, double inAge,
                    int inHideClosestArm, char inHideAllLimbs, char inHeldNotInPlaceYet,
                    ClothingSet inClothing, SimpleVector<int> *inClothingContained,
                    int inNumContained, int *inContainedIDs, SimpleVector<int> *inSubContained);

// The by-kind draw with contents, then, for a strength above 0, a glow over the object built
// in five stencil passes within a 256-unit square around inPos: full strength over its solid
// interior, half over its edge band, a quarter over its faint fringe. A highlighted draw
// nested in another one's passes draws plainly (its passes would clear the outer stencil).
void drawObjectAnimHighlighted(float inHighlightFade, int inObjectID, AnimType inType,
                               double inFrameTime, double inAnimFade,
                               AnimType inFadeTargetType, double inFadeTargetFrameTime,
                               double inFrozenRotFrameTime, char *outFrozenRotFrameTimeUsed,
                               AnimType inFrozenArmType, AnimType inFrozenArmFadeTargetType,
                               doublePair inPos, double inRot, char inWorn, char inFlipH,
                               double inAge, int inHideClosestArm, char inHideAllLimbs,
                               char inHeldNotInPlaceYet, ClothingSet inClothing,
                               SimpleVector<int> *inClothingContained, int inNumContained,
                               int *inContainedIDs, SimpleVector<int> *inSubContained);

#endif
