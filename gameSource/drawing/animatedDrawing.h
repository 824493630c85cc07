#ifndef TANDREL_GAMESOURCE_ANIMATEDDRAWING_H
#define TANDREL_GAMESOURCE_ANIMATEDDRAWING_H

#include "brassLoom/game/gameGraphics.h"
#include "brassLoom/math/doublePair.h"
#include "brassLoom/util/SimpleVector.h"
#include "gameSource/content/animationRecord.h"
#include "gameSource/content/emotion.h"
#include "gameSource/drawing/objectDrawing.h"
#include "gameSource/content/objectQueries.h"

// Animated drawing of one layer selection of an object for one frame, from its pose
// (animationFrames.h), with what a person carries along: worn clothing that follows the
// animated body, a badge on the body, emotion overlays on face and body, and the hat on the
// animated head. Rotations are in turns (positive clockwise on screen); a flipped object is
// mirrored about its own position. The settings below stay in force for every later draw
// until set again. Main thread, inside the frame's draw; draw-state calls go through
// drawStateSeam.h.

// Draws the layer selection (inDrawBehindSlots 0 behind-slot sprites only, 1 the others, 2
// all) of the object with the pose that inAnim (and, cross-fading, inFadeTargetAnim) gives;
// the animation arguments are those of computeAnimationPose. The limb, worn and clothing
// arguments mean what they mean for drawObject, except that inHideAllLimbs hides only the
// legs here. inClothingContained is NULL or six lists (by clothing index) of the ids inside
// the worn pieces. outSlotRots and outSlotOffsets are both NULL or both arrays of numSlots
// entries, filled with the animated slot rotations and displacements. An object of more
// than maxAnimatedSprites sprites is drawn still. Returns where a held object goes.
HoldingPos drawObjectAnim(int inObjectID, int inDrawBehindSlots, AnimationRecord *inAnim,
                          double inFrameTime, double inAnimFade,
                          AnimationRecord *inFadeTargetAnim, double inFadeTargetFrameTime,
                          double inFrozenRotFrameTime, char *outFrozenRotFrameTimeUsed,
                          AnimationRecord *inFrozenRotAnim, AnimationRecord *inFrozenArmAnim,
                          AnimationRecord *inFrozenArmFadeTargetAnim, doublePair inPos,
                          double inRot, char inWorn, char inFlipH, double inAge,
                          int inHideClosestArm, char inHideAllLimbs, char inHeldNotInPlaceYet,
                          ClothingSet inClothing, SimpleVector<int> *inClothingContained,
                          double *outSlotRots, doublePair *outSlotOffsets);

// The emotions shown on the persons drawn next: set replaces the list by the one emotion
// (none for NULL), add appends every element of the list. The records are not owned.
void setAnimationEmotion(Emotion *inEmotion);
void addExtraAnimationEmotions(SimpleVector<Emotion *> *inList);
// The list in force (the drawing module's own).
SimpleVector<Emotion *> *getAnimationEmotions();

// The badge object drawn on the body (-1 for none): with a tunic, or always with
// inBareBadge; drawn in the badge colour.
void setAnimationBadge(int inBadgeID, char inBareBadge = false);
void setAnimationBadgeColor(FloatColor inBadgeColor);

// Highlight strength of each worn piece, by clothing index (hat, tunic, front shoe, back
// shoe, bottom, backpack); six floats are copied, NULL clears all.
void setClothingHighlightFades(float *inFades);

// Leaves out person sprites whose tag contains "Shadow".
void hidePersonShadows(char inHide);

// One-shot per-sprite fades of the next animated draw, with their count: entries are read
// only below inNumFades, and the array (given to the animation bank, which frees it) is
// released by that draw. Fades set through the bank alone carry no count and are released
// unread.
void setAnimationLayerFades(float *inFades, int inNumFades);

#endif
