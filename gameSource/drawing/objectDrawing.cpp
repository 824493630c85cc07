/*
 * Draws an object sprite by sprite, with a person's clothing worked in between the layers and a
 * container's items between its back and front sprites. The core drawObject skips, ages, mirrors,
 * turns and places each sprite; the overload with contents runs it for the sprites behind the
 * slots, then for the items, then for the rest. Clothing and items go through the same core, so it
 * nests and keeps limb flags per level. Layer cutoff, contained flag and colour override are
 * file-wide state read by later draws. The returned holding position feeds computeHeldDrawPos,
 * which places a held object.
 */
#include "gameSource/drawing/objectDrawing.h"

#include <math.h>
#include <string.h>

#include "gameSource/drawing/ageControl.h"
#include "gameSource/content/bodyGeometry.h"
#include "gameSource/drawing/drawStateSeam.h"
#include "gameSource/content/spriteBank.h"
#include "gameSource/drawing/watchedObjectDraw.h"

namespace {

// Negative means no limit. The next core drawObject call reads it and puts it back to -1.
int objectLayerCutoff = -1;
// While true, skipsSprite drops the sprites marked as invisible when contained.
char drawingContained = false;
// While on, the override replaces the sprites' own colours and, unlike them, brings its own alpha.
char spriteColorOverrideOn = false;
FloatColor spriteColorOverride = {1, 1, 1, 1};
const ClothingSet emptyClothing = {NULL, NULL, NULL, NULL, NULL, NULL};
// The skip flags saved by prepareToSkipSprites for restoreSkipDrawing; freed with the unit.
SimpleVector<char> skipDrawingWorkingArea;


// Clothing pieces are drawn from inside a person's sprite pass, so every nesting level of
// the drawing keeps its limb flags apart from the level that called it.
struct PoseLevel {
    // Grown when an object needs more places and then kept, so later draws at the same depth can
    // reuse it.
    unsigned char *limbMarks;
    int capacity;
};

const int numPoseLevels = 16;
PoseLevel poseLevels[numPoseLevels];
// The number of open scopes, which is also the index of the level the next scope takes.
int poseDepth = 0;

// Lends one drawObject call the flag buffer of its depth and gives the depth back when the call
// ends. Depths 0 to 15 use the kept buffers; a deeper call gets a heap buffer of its own. Scopes
// must close in reverse order of opening, as local variables do.
class PoseScope {
    public:
        explicit PoseScope(int inNumSprites) : mOwned(NULL) {
            // At least one place, so that marks points to an array even for an object without
            // sprites.
            int needed = inNumSprites > 0 ? inNumSprites : 1;
            if (poseDepth < numPoseLevels) {
                PoseLevel *level = &poseLevels[poseDepth];
                if (level->capacity < needed) {
                    // No open scope uses this level, so its old flags can go. The static levels
                    // start zeroed, and the first use deletes NULL.
                    delete[] level->limbMarks;
                    level->limbMarks = new unsigned char[needed];
                    level->capacity = needed;
                }
                marks = level->limbMarks;
            }
            else {
                mOwned = new unsigned char[needed];
                marks = mOwned;
            }
            poseDepth++;
        }
        ~PoseScope() {
            poseDepth--;
            delete[] mOwned;
        }
        // A copy would lower poseDepth twice and free mOwned twice.
        PoseScope(const PoseScope &) = delete;
        PoseScope &operator=(const PoseScope &) = delete;

        unsigned char *marks;

    private:
        unsigned char *mOwned;
};


doublePair mirrored(doublePair inP, char inFlip) {
    if (inFlip) {
        inP.x = -inP.x;
    }
    return inP;
}

// Position and rotation (in whole turns) for a clothing piece. Those for the torso are worked out
// at the body layer and kept until the arm layer draws them.
struct Anchor {
    doublePair pos;
    double rot;
};

// The 2 draws the piece's back and front sprites in one pass, and the empty clothing set ends the
// nesting, as a piece wears nothing itself.
void drawPiece(ObjectRecord *inPiece, Anchor inAnchor, char inFlipH) {
    drawObject(inPiece, 2, inAnchor.pos, inAnchor.rot, true, inFlipH, -1, 0, false, false,
               emptyClothing);
}

// inSpriteOffset must already be mirrored, turned and scaled, as the sprite loop leaves it; the
// piece's own offset is mirrored here.
Anchor pieceAnchor(ObjectRecord *inPiece, doublePair inPos, doublePair inSpriteOffset,
                   double inRot, char inFlipH) {
    Anchor a;
    a.pos = add(add(inPos, inSpriteOffset), mirrored(inPiece->clothingOffset, inFlipH));
    a.rot = inRot;
    return a;
}

// inDrawBehindSlots picks the pass: 0 keeps the sprites behind the slots, 1 the others, 2 both. A
// sprite behind the slots is thus drawn in passes 0 and 2 and dropped in pass 1.
bool skipsSprite(ObjectRecord *inObject, int inIndex, int inDrawBehindSlots, char inWorn,
                 double inAge) {
    if (inObject->spriteSkipDrawing != NULL && inObject->spriteSkipDrawing[inIndex]) {
        return true;
    }
    if (inObject->person && !isSpriteVisibleAtAge(inObject, inIndex, inAge)) {
        return true;
    }
    if (drawingContained && inObject->spriteInvisibleWhenContained[inIndex]) {
        return true;
    }
    // The worn rules apply to objects whose clothing is not 'n': 1 hides the sprite while worn, 2
    // hides it while not worn.
    if (inObject->clothing != 'n') {
        int invis = inObject->spriteInvisibleWhenWorn[inIndex];
        if ((invis == 1 && inWorn) || (invis == 2 && !inWorn)) {
            return true;
        }
    }
    char behind = inObject->spriteBehindSlots[inIndex];
    if ((inDrawBehindSlots == 0 && !behind) || (inDrawBehindSlots == 1 && behind)) {
        return true;
    }
    return false;
}

// An inHideClosestArm of 1 hides the front arm and -1 the back arm, while 0 and -2 hide neither.
// inHideAllLimbs drops a sprite with any limb mark.
bool hidesLimb(unsigned char inMarks, int inHideClosestArm, char inHideAllLimbs) {
    if (inHideClosestArm == 1 && (inMarks & limbFrontArm)) {
        return true;
    }
    if (inHideClosestArm == -1 && (inMarks & limbBackArm)) {
        return true;
    }
    return inHideAllLimbs && inMarks != 0;
}

// Sets the colour and blend modes of one sprite, draws it, and switches the modes off.
void drawOneSprite(ObjectRecord *inObject, int inIndex, doublePair inDrawPos, double inScale,
                   double inRot, bool inFlip) {
    const DrawStateCalls &gl = drawCalls();
    // The colour is set afresh for each sprite, as a multiplicative sprite before it may have left
    // the colour at zero.
    if (spriteColorOverrideOn) {
        gl.setDrawColor(spriteColorOverride.r, spriteColorOverride.g, spriteColorOverride.b,
                        spriteColorOverride.a);
    }
    else {
        FloatRGB c = inObject->spriteColor[inIndex];
        gl.setDrawColor(c.r, c.g, c.b, 1);
    }
    int spriteID = inObject->sprites[inIndex];
    bool multiplicative = getUsesMultiplicativeBlending(spriteID);
    // Remembers that the mode was switched on here, so that the end switches off just what was
    // switched on.
    bool additiveTexture = false;
    if (multiplicative) {
        gl.toggleMultiplicativeBlend(true);
        if (gl.getTotalGlobalFade() < 1) {
            additiveTexture = true;
            gl.toggleAdditiveTextureColoring(true);
            gl.setDrawColor(0, 0, 0, 0);
        }
        else {
            gl.setDrawFade(0);
        }
    }
    bool additive =
        inObject->spriteAdditiveBlend != NULL && inObject->spriteAdditiveBlend[inIndex];
    if (additive) {
        gl.toggleAdditiveBlend(true);
    }
    SpriteHandle handle = getSprite(spriteID);
    // A missing sprite leaves out the draw but not the steps below, or its blend modes would leak
    // into the next sprite.
    if (handle != NULL) {
        gl.drawSprite(handle, inDrawPos, inScale, inRot, inFlip);
    }
    if (additive) {
        gl.toggleAdditiveBlend(false);
    }
    if (multiplicative) {
        gl.toggleMultiplicativeBlend(false);
        if (additiveTexture) {
            gl.toggleAdditiveTextureColoring(false);
        }
    }
}

// Brings a rotation above 1 (below -1) into 0..1 (-1..0) by whole turns, keeping 1 and -1,
// as repeated single-turn steps would, but in one exact step even for huge values.
double normalizeHeldRotation(double inRot) {
    // fmod of infinity gives NaN, and NaN would pass both tests below unchanged, so either one
    // counts as no rotation.
    if (!isfinite(inRot)) {
        return 0;
    }
    if (inRot > 1) {
        double f = fmod(inRot, 1.0);
        // 2.25 gives 0.25. Three whole turns give 1 and not 0, because single steps go 3, 2, 1 and
        // stop there.
        return f == 0 ? 1 : f;
    }
    if (inRot < -1) {
        double f = fmod(inRot, 1.0);
        return f == 0 ? -1 : f;
    }
    return inRot;
}

// When this holds, the draw with contents places items by their bottom centre offset. An object
// without sprites also gives true.
bool allSpritesBehindSlots(ObjectRecord *inObject) {
    for (int i = 0; i < inObject->numSprites; i++) {
        if (!inObject->spriteBehindSlots[i]) {
            return false;
        }
    }
    return true;
}

// The centring offset of an item in a vertical slot turns with the item.
double verticalSlotTurn(ObjectRecord *inItem) {
    // Rotations count whole turns, so an item with an offset of 0 is turned by a quarter.
    return inItem->vertContainRotationOffset + 0.25;
}

// Draws an item that holds things itself: its back sprites, the sub-items, then its front sprites.
// Nesting ends here, as sub-items are drawn without contents.
void drawSubContained(ObjectRecord *inItem, doublePair inItemPos, double inItemRot,
                      char inFlipH, double inAge, SimpleVector<int> *inList) {
    drawObject(inItem, 0, inItemPos, inItemRot, false, inFlipH, inAge, 0, false, false,
               emptyClothing);
    // The shorter count wins, so neither the slots nor the list is read past its end: 3 slots and
    // 5 ids draw 3 sub-items.
    int numSubs = inItem->numSlots < inList->size() ? inItem->numSlots : inList->size();
    for (int s = 0; s < numSubs; s++) {
        ObjectRecord *subItem = getObject(inList->getElementDirect(s));
        // An id without a record leaves its own slot empty and does not shift the others.
        if (subItem == NULL) {
            continue;
        }
        doublePair centre = getObjectCenterOffset(subItem);
        double subRot = inItemRot;
        if (inItem->slotVert[s]) {
            double r = verticalSlotTurn(subItem);
            // The centre is turned in the unflipped frame, because mirrored() flips the whole
            // offset afterwards. The rotation is not mirrored there, so its sign is chosen by
            // hand.
            centre = rotate(centre, -2 * M_PI * r);
            subRot = inFlipH ? inItemRot - r : inItemRot + r;
        }
        doublePair offset = mirrored(sub(inItem->slotPos[s], centre), inFlipH);
        // Mirrored first and turned second. The draw with contents does it the other way round
        // with the opposite sign under a flip; an offset of (10, 0) with a quarter turn lands on
        // the same point either way.
        if (inItemRot != 0) {
            offset = rotate(offset, -2 * M_PI * inItemRot);
        }
        drawObject(subItem, 2, add(offset, inItemPos), subRot, false, inFlipH, inAge, 0, false,
                   false, emptyClothing);
    }
    drawObject(inItem, 1, inItemPos, inItemRot, false, inFlipH, inAge, 0, false, false,
               emptyClothing);
}

}  // namespace


// Sprite order is drawing order, and the torso clothing relies on it: the body layer must come
// before the top back arm layer, which draws the pieces at the anchors the body layer has set. A
// skipped sprite sets no anchor.
HoldingPos drawObject(ObjectRecord *inObject, int inDrawBehindSlots, doublePair inPos,
                      double inRot, char inWorn, char inFlipH, double inAge,
                      int inHideClosestArm, char inHideAllLimbs, char inHeldNotInPlaceYet,
                      ClothingSet inClothing, double inScale) {
    checkDrawPos(inObject->id, inPos);
    // Must come before the first use of inFlipH, so that clothing, offsets and the returned
    // rotation are unflipped too.
    if (inObject->noFlip) {
        inFlipH = false;
    }
    HoldingPos result = {false, {0, 0}, 0};

    // Has to live until the return, because the clothing drawn inside the loop opens further
    // scopes while marks is still being read.
    PoseScope pose(inObject->numSprites);
    markLimbs(inObject, inAge, pose.marks);
    int headIndex = getHeadIndex(inObject, inAge);
    int bodyIndex = getBodyIndex(inObject, inAge);
    int backFootIndex = getBackFootIndex(inObject, inAge);
    int frontFootIndex = getFrontFootIndex(inObject, inAge);
    int topBackArmIndex = getBackArmTopIndex(inObject, inAge);
    int backHandIndex = getBackHandIndex(inObject, inAge);

    doublePair headPos = getSpritePosOrZero(inObject, headIndex);
    doublePair frontFootPos = getSpritePosOrZero(inObject, frontFootIndex);
    doublePair bodyPos = getSpritePosOrZero(inObject, bodyIndex);
    // Keeps the plain head position for the hat when the head layer is not reached in this pass.
    doublePair drawnHeadPos = headPos;
    doublePair headOffset = getAgeHeadOffset(inAge, headPos, bodyPos, frontFootPos);
    doublePair bodyOffset = getAgeBodyOffset(inAge, bodyPos);

    Anchor none = {{0, 0}, 0};
    Anchor tunic = none, bottom = none, backpack = none, backShoe = none, frontShoe = none;

    int limit = inObject->numSprites;
    if (objectLayerCutoff >= 0 && objectLayerCutoff < limit) {
        limit = objectLayerCutoff;
    }
    // Reset before the loop, as clothing drawn inside it calls drawObject again and would be cut
    // off too. With a cutoff of 3, layers 0, 1 and 2 of this object are drawn.
    objectLayerCutoff = -1;

    for (int i = 0; i < limit; i++) {
        if (skipsSprite(inObject, i, inDrawBehindSlots, inWorn, inAge)) {
            continue;
        }
        doublePair offset = inObject->spritePos[i];
        if (inObject->person) {
            offset = getAgedSpritePos(inObject, i, headIndex, bodyIndex, headOffset, bodyOffset);
            if (i == headIndex) {
                drawnHeadPos = offset;
            }
        }
        bool keepOrientation = false;
        if (inFlipH) {
            keepOrientation = getNoFlip(inObject->sprites[i]);
            // The special x replaces the one worked out above and is then mirrored like the
            // others.
            if (keepOrientation && inObject->spriteNoFlipXPos != NULL) {
                offset.x = inObject->spriteNoFlipXPos[i];
            }
            offset.x = -offset.x;
        }
        if (inRot != 0) {
            offset = rotate(offset, -2 * M_PI * inRot);
        }
        offset = mult(offset, inScale);
        doublePair drawPos = add(offset, inPos);

        // Limbs stay visible while the held object is still on its way to the hand.
        bool hidden = !inHeldNotInPlaceYet &&
                      hidesLimb(pose.marks[i], inHideClosestArm, inHideAllLimbs);

        if (i == backFootIndex && inClothing.backShoe != NULL) {
            backShoe = pieceAnchor(inClothing.backShoe, inPos, offset, inRot, inFlipH);
        }
        if (i == bodyIndex) {
            if (inClothing.tunic != NULL) {
                tunic = pieceAnchor(inClothing.tunic, inPos, offset, inRot, inFlipH);
            }
            if (inClothing.bottom != NULL) {
                bottom = pieceAnchor(inClothing.bottom, inPos, offset, inRot, inFlipH);
            }
            if (inClothing.backpack != NULL) {
                backpack = pieceAnchor(inClothing.backpack, inPos, offset, inRot, inFlipH);
            }
        }
        else if (i == topBackArmIndex) {
            // The torso pieces go under the arm: bottom, then tunic, then backpack on top. This
            // stands ahead of the test for hidden limbs, so the clothes appear even when the arm
            // does not.
            if (inClothing.bottom != NULL) {
                drawPiece(inClothing.bottom, bottom, inFlipH);
            }
            if (inClothing.tunic != NULL) {
                drawPiece(inClothing.tunic, tunic, inFlipH);
            }
            if (inClothing.backpack != NULL) {
                drawPiece(inClothing.backpack, backpack, inFlipH);
            }
        }
        if (i == frontFootIndex && inClothing.frontShoe != NULL) {
            frontShoe = pieceAnchor(inClothing.frontShoe, inPos, offset, inRot, inFlipH);
        }

        // From here on a hidden layer does nothing, so a shoe vanishes together with its hidden
        // foot.
        if (hidden) {
            continue;
        }
        double rot = inObject->spriteRot[i];
        if (inFlipH) {
            rot = -rot;
        }
        rot += inRot;
        // Two flips cancel out: a sprite with its own flip in a flipped object is drawn unflipped.
        // keepOrientation takes the object's flip out of the comparison.
        bool flip = (inFlipH && !keepOrientation) != (inObject->spriteHFlip[i] != 0);
        drawOneSprite(inObject, i, drawPos, inScale, rot, flip);

        // The back hand gives the holding position when no limb is hidden, and the body does for a
        // nonzero inHideClosestArm. With inHideAllLimbs and 0 neither case applies, and the result
        // stays invalid.
        if ((i == backHandIndex && inHideClosestArm == 0 && !inHideAllLimbs) ||
            (i == bodyIndex && inHideClosestArm != 0)) {
            result.valid = true;
            result.pos = drawPos;
            result.rot = rot;
        }
        // Drawn right after its foot, a shoe covers the foot but lies under the later layers.
        if (i == backFootIndex && inClothing.backShoe != NULL) {
            drawPiece(inClothing.backShoe, backShoe, inFlipH);
        }
        else if (i == frontFootIndex && inClothing.frontShoe != NULL) {
            drawPiece(inClothing.frontShoe, frontShoe, inFlipH);
        }
    }

    if (inClothing.hat != NULL) {
        Anchor hat;
        // drawnHeadPos was saved before mirroring, so head position and hat offset are added first
        // and mirrored once together.
        hat.pos = add(mirrored(add(drawnHeadPos, inClothing.hat->clothingOffset), inFlipH), inPos);
        hat.rot = inRot;
        drawPiece(inClothing.hat, hat, inFlipH);
    }
    return result;
}

HoldingPos drawObject(ObjectRecord *inObject, doublePair inPos, double inRot, char inWorn,
                      char inFlipH, double inAge, int inHideClosestArm, char inHideAllLimbs,
                      char inHeldNotInPlaceYet, ClothingSet inClothing, int inNumContained,
                      int *inContainedIDs, SimpleVector<int> *inSubContained) {
    // The holding position from this first pass is dropped; the last pass returns the one that
    // counts.
    drawObject(inObject, 0, inPos, inRot, inWorn, inFlipH, inAge, inHideClosestArm,
               inHideAllLimbs, inHeldNotInPlaceYet, inClothing);
    bool allBehind = allSpritesBehindSlots(inObject);

    // Holds for the items and their sub-items. It is cleared before the last pass, so that the
    // container's own front sprites are not tested as contained ones.
    drawingContained = true;
    int numItems = inNumContained;
    if (numItems > inObject->numSlots) {
        numItems = inObject->numSlots;
    }
    // Without ids or with invisible slots no item is drawn, but both passes of the container still
    // run.
    if (inContainedIDs == NULL || inObject->slotsInvis) {
        numItems = 0;
    }
    for (int i = 0; i < numItems; i++) {
        ObjectRecord *item = getObject(inContainedIDs[i]);
        if (item == NULL) {
            continue;
        }
        doublePair centre =
            allBehind ? getObjectBottomCenterOffset(item) : getObjectCenterOffset(item);
        double itemRot = inRot;
        if (inObject->slotVert[i]) {
            double r = verticalSlotTurn(item);
            centre = rotate(centre, -2 * M_PI * r);
            itemRot = inFlipH ? inRot - r : inRot + r;
        }
        doublePair offset = sub(inObject->slotPos[i], centre);
        if (inRot != 0) {
            // The offset is not mirrored yet, so a flip needs the opposite sign here to match the
            // way the container's sprites turn.
            offset = rotate(offset, (inFlipH ? 2 : -2) * M_PI * inRot);
        }
        doublePair itemPos = add(mirrored(offset, inFlipH), inPos);

        if (inSubContained != NULL && inSubContained[i].size() > 0) {
            drawSubContained(item, itemPos, itemRot, inFlipH, inAge, &inSubContained[i]);
        }
        else {
            drawObject(item, 2, itemPos, itemRot, false, inFlipH, inAge, 0, false, false,
                       emptyClothing);
        }
    }
    drawingContained = false;

    return drawObject(inObject, 1, inPos, inRot, inWorn, inFlipH, inAge, inHideClosestArm,
                      inHideAllLimbs, inHeldNotInPlaceYet, inClothing);
}

// Set it right before the draw it is meant for, since the next drawObject call uses it up whatever
// its object. A cutoff of 0 draws no layers at all.
void setObjectDrawLayerCutoff(int inCutoff) {
    objectLayerCutoff = inCutoff;
}

void setDrawnObjectContained(char inContained) {
    drawingContained = inContained;
}

char isDrawnObjectContained() {
    return drawingContained;
}

// Stays in force for later sprites until it is called again with inOn false.
void setSpriteColorOverride(char inOn, FloatColor inColor) {
    spriteColorOverrideOn = inOn;
    spriteColorOverride = inColor;
}

char getSpriteColorOverrideOn() {
    return spriteColorOverrideOn;
}

FloatColor getSpriteColorOverride() {
    return spriteColorOverride;
}

void setDrawColor(FloatRGB inColor) {
    drawCalls().setDrawColor(inColor.r, inColor.g, inColor.b, 1);
}

// Marks the sprites that the coming pass must leave out. There is one saved copy of the flags, so
// each call needs its restoreSkipDrawing, for the same object, before the next call; otherwise the
// altered flags would be saved as the original ones.
void prepareToSkipSprites(ObjectRecord *inObject, char inDrawBehind, char inSkipAll) {
    int n = inObject->numSprites;
    if (inObject->spriteSkipDrawing == NULL || n <= 0) {
        return;
    }
    // Emptied without shrinking: this runs for every object drawn in two passes each frame.
    skipDrawingWorkingArea.deleteStartElements(skipDrawingWorkingArea.size());
    skipDrawingWorkingArea.appendArray(inObject->spriteSkipDrawing, n);
    for (int i = 0; i < n; i++) {
        bool behindPlayer =
            inObject->spriteBehindPlayer != NULL && inObject->spriteBehindPlayer[i];
        // Flags are set here and not cleared, so a sprite that was already skipped stays skipped
        // in either pass.
        if (inSkipAll || (!inDrawBehind && behindPlayer) || (inDrawBehind && !behindPlayer)) {
            inObject->spriteSkipDrawing[i] = true;
        }
    }
}

void restoreSkipDrawing(ObjectRecord *inObject) {
    int n = inObject->numSprites;
    // The size test keeps the copy from reading past the saved flags when fewer were saved than
    // this object has sprites.
    if (inObject->spriteSkipDrawing == NULL || n <= 0 || n > skipDrawingWorkingArea.size()) {
        return;
    }
    memcpy(inObject->spriteSkipDrawing, skipDrawingWorkingArea.getElement(0), (size_t)n);
}

// An empty hand or an object held in the hand leaves 0 and false, which lets the back hand give
// the holding position. A rideable object hides the limbs. The rest get -2, which hides no arm
// but, not being 0, makes drawObject return the body's position.
void getArmHoldingParameters(ObjectRecord *inHeldObject, int *outHideClosestArm,
                             char *outHideAllLimbs) {
    *outHideClosestArm = 0;
    *outHideAllLimbs = false;
    if (inHeldObject == NULL || inHeldObject->heldInHand) {
        return;
    }
    if (inHeldObject->rideable) {
        *outHideAllLimbs = true;
        return;
    }
    *outHideClosestArm = -2;
}

// Starts from the holding position, or from inPos when that is invalid, and adds the object's held
// offset, mirrored and turned with the hand.
void computeHeldDrawPos(HoldingPos inHoldingPos, doublePair inPos, ObjectRecord *inHeldObject,
                        char inFlipH, doublePair *outHeldDrawPos, double *outHeldDrawRot) {
    doublePair anchor = inHoldingPos.valid ? inHoldingPos.pos : inPos;
    *outHeldDrawRot = 0;
    if (inHeldObject == NULL) {
        *outHeldDrawPos = anchor;
        return;
    }
    doublePair offset = inHeldObject->heldOffset;
    if (!inHeldObject->person) {
        // heldOffset refers to the object's centre, so the centre offset comes off; for a person
        // it is used as it stands.
        offset = sub(offset, getObjectCenterOffset(inHeldObject));
    }
    offset = mirrored(offset, inFlipH);
    double rot = isfinite(inHoldingPos.rot) ? inHoldingPos.rot : 0;
    // A rideable object stays upright and keeps rotation 0, whatever the rotation of the holding
    // sprite.
    if (inHoldingPos.valid && rot != 0 && !inHeldObject->rideable) {
        // The offset turns by the full angle, since whole turns do not move it. The rotation
        // handed out is brought into range: 1.25 becomes 0.25, or -0.25 under a flip.
        offset = rotate(offset, (inFlipH ? 2 : -2) * M_PI * rot);
        *outHeldDrawRot = normalizeHeldRotation(inFlipH ? -rot : rot);
    }
    *outHeldDrawPos = add(anchor, offset);
}
