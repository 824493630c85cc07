#ifndef TANDREL_GAMESOURCE_OBJECTDRAWING_H
#define TANDREL_GAMESOURCE_OBJECTDRAWING_H

#include "brassLoom/game/gameGraphics.h"
#include "brassLoom/math/doublePair.h"
#include "brassLoom/util/SimpleVector.h"
#include "gameSource/content/bodyGeometry.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/content/objectQueries.h"

// Still drawing of one object from the sprites of its record: a thing, a container with the
// objects in its slots, or a person at an age with worn clothing and hidden limbs, and where
// a held object goes. Rotations are in turns (positive clockwise on screen); a flipped object
// is mirrored about its own position. The draw state calls go through drawStateSeam.h. Main
// thread, inside the frame's draw. Every still draw of one layer first reports itself to the
// watched-object tracker (watchedObjectDraw.h). The body geometry and the centre offsets the
// drawing uses are in bodyGeometry.h.

// Where a held object is attached, as recorded during a draw; valid is false when no
// holding sprite was drawn.
typedef struct HoldingPos {
    char valid;
    doublePair pos;
    double rot;
} HoldingPos;

// Draws one layer selection of the object's sprites with its clothing.
// inDrawBehindSlots: 0 only the sprites flagged spriteBehindSlots, 1 only the others, 2 all.
// inHideClosestArm: 0 hide no arm (held at the back hand), 1 hide the front arm, -1 the back
// arm, -2 no arm; with any value but 0 the holding position is the body. inHideAllLimbs
// hides both arms and the legs; neither hides anything while inHeldNotInPlaceYet.
// inScale multiplies sprite offsets and sizes (not the clothing). An object without sprites
// draws nothing (but a hat) and gives an invalid position.
HoldingPos drawObject(ObjectRecord *inObject, int inDrawBehindSlots, doublePair inPos,
                      double inRot, char inWorn, char inFlipH, double inAge,
                      int inHideClosestArm, char inHideAllLimbs, char inHeldNotInPlaceYet,
                      ClothingSet inClothing, double inScale = 1.0);

// Draws a container with the objects in its slots: inContainedIDs holds inNumContained
// object ids in slot order (extra ids beyond the slots are not drawn; ids without an object
// are skipped); inSubContained is NULL or one list per slot of the ids inside that item's
// own slots. Returns the holding position of the front layer.
HoldingPos drawObject(ObjectRecord *inObject, doublePair inPos, double inRot, char inWorn,
                      char inFlipH, double inAge, int inHideClosestArm, char inHideAllLimbs,
                      char inHeldNotInPlaceYet, ClothingSet inClothing, int inNumContained,
                      int *inContainedIDs, SimpleVector<int> *inSubContained);

// The next still draw of one layer (whatever object it draws) considers only sprites below
// index inCutoff; the limit then resets.
void setObjectDrawLayerCutoff(int inCutoff);

// Set while the objects inside a container are drawn (their spriteInvisibleWhenContained
// sprites are left out).
void setDrawnObjectContained(char inContained);
char isDrawnObjectContained();

// While on, every sprite is drawn in the override colour (with its alpha) instead of its
// own tint.
void setSpriteColorOverride(char inOn, FloatColor inColor);
char getSpriteColorOverrideOn();
FloatColor getSpriteColorOverride();

// Sets the draw colour from a tint, alpha 1.
void setDrawColor(FloatRGB inColor);

// The split drawing pass around the player: saves the object's spriteSkipDrawing flags, then
// skips every sprite (inSkipAll), or those flagged spriteBehindPlayer (inDrawBehind false),
// or those not so flagged (inDrawBehind true). restoreSkipDrawing puts the saved flags back.
// One saved copy: the two calls bracket the draw of one object and do not nest. Objects
// without a spriteSkipDrawing array are left alone.
void prepareToSkipSprites(ObjectRecord *inObject, char inDrawBehind, char inSkipAll = false);
void restoreSkipDrawing(ObjectRecord *inObject);

// How a person's arms hold the object: in hand no arm hidden; rideable all limbs hidden;
// anything else held at the body (*outHideClosestArm -2). 0 and false without an object.
void getArmHoldingParameters(ObjectRecord *inHeldObject, int *outHideClosestArm,
                             char *outHideAllLimbs);

// Where and at what rotation (turns, within -1 to 1) the held object is drawn, from the
// holder's holding position (inPos when that is invalid). A non-finite holding rotation
// counts as 0. Without a held object: the anchor and 0.
void computeHeldDrawPos(HoldingPos inHoldingPos, doublePair inPos, ObjectRecord *inHeldObject,
                        char inFlipH, doublePair *outHeldDrawPos, double *outHeldDrawRot);

#endif
