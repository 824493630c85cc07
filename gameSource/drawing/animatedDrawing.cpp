/*
 * Draws one animated object: it computes the pose of all sprites, then walks them in order,
 * drawing each and adding shoes, clothing, badge and emotions at the right depth, and returns
 * where a held thing belongs. An AnimDraw carries the inputs through the walk together with the
 * head and body positions and the anchors that earlier sprites leave for pieces drawn later.
 * Emotions, badge, highlights and shadow hiding stay in force until set again, while layer fades
 * and the layer cutoff serve a single draw. Pieces and emotions are objects too, drawn while the
 * outer draw is still under way.
 */
#include "gameSource/drawing/animatedDrawing.h"

#include <math.h>
#include <string.h>

#include "gameSource/content/animationBank.h"
#include "gameSource/drawing/animationEntryPoints.h"
#include "gameSource/drawing/animationFrames.h"
#include "gameSource/content/bodyGeometry.h"
#include "gameSource/drawing/drawStateSeam.h"
#include "gameSource/content/spriteBank.h"
#include "gameSource/drawing/watchedObjectDraw.h"

namespace {

const int numClothingPlaces = 6;
// These values index both the highlight fades and the array of contained lists, so callers' arrays
// must follow this order.
enum ClothingPlace { hatPlace, tunicPlace, frontShoePlace, backShoePlace, bottomPlace,
                     backpackPlace };

SimpleVector<Emotion *> drawWithEmots;
int drawWithBadge = -1;
char bareBadge = false;
FloatColor drawWithBadgeColor = {1, 1, 1, 1};
float clothingHighlightFades[numClothingPlaces] = {0, 0, 0, 0, 0, 0};
char shouldHidePersonShadows = false;
// Given to the draws of pieces and emotions, which wear nothing themselves.
const ClothingSet emptyClothing = {NULL, NULL, NULL, NULL, NULL, NULL};

// The fades array last handed to the bank through setAnimationLayerFades, and its count.
float *countedLayerFades = NULL;
int numCountedLayerFades = 0;

doublePair mirrored(doublePair inP, char inFlip) {
    if (inFlip) {
        inP.x = -inP.x;
    }
    return inP;
}

// Rotations count full turns: 0.25 reaches rotate as minus half of pi.
doublePair turned(doublePair inP, double inRot) {
    if (inRot != 0) {
        return rotate(inP, -2 * M_PI * inRot);
    }
    return inP;
}

// The one-shot fades of the next draw. The draw that finds them claims them for its whole
// pass: the pieces and emotions drawn inside it neither read nor release them, so the array
// lives until the claiming draw releases it. Without a known count they are not read.
float *claimedLayerFades = NULL;

// Only the draw that claimed the array has owned set; for the others releaseLayerFades does
// nothing.
struct LayerFades {
    float *fades;
    int count;
    bool owned;
};

LayerFades claimLayerFades() {
    LayerFades result = {NULL, 0, false};
    float *fades = getAnimLayerFades();
    if (fades == NULL || fades == claimedLayerFades) {
        return result;
    }
    result.fades = fades;
    result.owned = true;
    // An array that did not come through setAnimationLayerFades has an unknown length. A count of
    // 0 then makes the index test in drawAnimSprite fail for every sprite, so nothing is read past
    // its end.
    result.count = (fades == countedLayerFades) ? numCountedLayerFades : 0;
    claimedLayerFades = fades;
    return result;
}

void releaseLayerFades(LayerFades *inFades) {
    if (!inFades->owned) {
        return;
    }
    claimedLayerFades = NULL;
    countedLayerFades = NULL;
    numCountedLayerFades = 0;
    setAnimLayerFades(NULL);
    inFades->fades = NULL;
    inFades->owned = false;
}

// Resetting to -1, which means no limit, confines the cutoff to one draw. Every path out of
// drawObjectAnim takes it, so it cannot spill over to the next object.
int takeLayerCutoff() {
    int cutoff = getAnimLayerCutoff();
    setAnimLayerCutoff(-1);
    return cutoff;
}

struct Anchor {
    doublePair pos;
    double rot;
};

// Matches any tag that contains the word, not just an equal one.
bool isShadowSprite(ObjectRecord *inObject, int inIndex) {
    SpriteRecord *sprite = getSpriteRecord(inObject->sprites[inIndex]);
    return sprite != NULL && sprite->tag != NULL && strstr(sprite->tag, "Shadow") != NULL;
}

// Everything one animated draw shares across its sprite pass.
struct AnimDraw {
    ObjectRecord *object;
    int drawBehindSlots;
    AnimType clothingType;
    AnimType clothingFadeType;
    double frameTime;
    double animFade;
    double fadeTargetFrameTime;
    double frozenRotFrameTime;
    doublePair pos;
    double rot;
    char worn;
    char flip;
    double age;
    int hideClosestArm;
    char hideAllLimbs;
    char heldNotInPlaceYet;
    ClothingSet clothing;
    SimpleVector<int> *clothingContained;
    AnimationPose *pose;
    LayerFades layerFades;

    int headIndex, bodyIndex, backFootIndex, frontFootIndex, topBackArmIndex, backHandIndex;
    // -1 when the part was not found or no emotion is set.
    int eyesIndex, mouthIndex;
    // Relative to pos. They start at the still sprite positions and are replaced by the animated
    // ones when the walk reaches the head or body.
    doublePair headPos, bodyPos;
    double headRot, bodyRot;
    Anchor tunic, badge, bottom, backpack, backShoe, frontShoe;
    HoldingPos result;
};

// A NULL piece is passed over, so callers hand in clothing slots unchecked. The piece plays with
// the wearer's frame times, fade and flip, and is drawn as worn. When contained lists are given,
// there must be one for each clothing place.
void drawPiece(AnimDraw *inDraw, int inPlace, ObjectRecord *inPiece, Anchor inAnchor) {
    if (inPiece == NULL) {
        return;
    }
    int numContained = 0;
    int *contained = NULL;
    if (inDraw->clothingContained != NULL && inPlace >= 0) {
        SimpleVector<int> *list = &inDraw->clothingContained[inPlace];
        numContained = list->size();
        // The draw takes its own copy, released right after.
        contained = list->getElementArray();
    }
    char frozenUsed = false;
    float highlight = clothingHighlightFades[inPlace >= 0 ? inPlace : tunicPlace];
    drawObjectAnimHighlighted(highlight, inPiece->id, inDraw->clothingType, inDraw->frameTime,
                              inDraw->animFade, inDraw->clothingFadeType,
                              inDraw->fadeTargetFrameTime, inDraw->frozenRotFrameTime,
                              &frozenUsed, endAnimType, endAnimType, inAnchor.pos,
                              inAnchor.rot, true, inDraw->flip, -1, 0, false, false,
                              emptyClothing, NULL, numContained, contained, NULL);
    delete [] contained;
}

void drawBadge(AnimDraw *inDraw) {
    ObjectRecord *badge = getObject(drawWithBadge);
    if (badge == NULL) {
        return;
    }
    // The previous override is put back afterwards, since the wearer's remaining sprites are
    // coloured by it and would otherwise take the badge's colour.
    char overrideWasOn = getSpriteColorOverrideOn();
    FloatColor overrideWas = getSpriteColorOverride();
    setSpriteColorOverride(true, drawWithBadgeColor);
    // The badge takes the tunic's highlight; -1 marks it as carrying no contents.
    drawPiece(inDraw, -1, badge, inDraw->badge);
    setSpriteColorOverride(overrideWasOn, overrideWas);
}

// A badge normally needs a tunic to sit on; bareBadge lifts that condition.
bool badgeShows(AnimDraw *inDraw) {
    return drawWithBadge != -1 && (inDraw->clothing.tunic != NULL || bareBadge);
}

// An ID of 0 means that the emotion has nothing for this place.
void drawEmotion(AnimDraw *inDraw, int inEmotID, doublePair inPos, double inRot) {
    if (inEmotID == 0) {
        return;
    }
    char frozenUsed = false;
    drawObjectAnim(inEmotID, inDraw->clothingType, inDraw->frameTime, inDraw->animFade,
                   inDraw->clothingFadeType, inDraw->fadeTargetFrameTime,
                   inDraw->frozenRotFrameTime, &frozenUsed, endAnimType, endAnimType, inPos,
                   inRot, true, inDraw->flip, -1, 0, false, false, emptyClothing, NULL, 0,
                   NULL, NULL);
}

Anchor anchorOn(AnimDraw *inDraw, ObjectRecord *inPiece, doublePair inP, double inR,
                int inIndex) {
    double stillRot = inDraw->object->spriteRot[inIndex];
    // inR includes the sprite's resting turn, which the piece must not inherit. With a resting
    // turn of 0.1 and an animated one of 0.15, the piece turns by 0.05; flipped, inR is -0.15 and
    // the piece gets -0.05.
    double pr = inDraw->flip ? inR + stillRot : inR - stillRot;
    Anchor a;
    a.pos = add(add(inDraw->pos, inP), turned(mirrored(inPiece->clothingOffset, inDraw->flip), pr));
    a.rot = pr;
    return a;
}

// A sprite passed over drops out of the walk entirely: it moves no head or body position, sets no
// anchor and triggers no clothing or emotion. A sprite that isHidden rejects still does those
// things, apart from the shoes.
bool passesOver(AnimDraw *inDraw, int inIndex) {
    ObjectRecord *o = inDraw->object;
    if (o->spriteSkipDrawing != NULL && o->spriteSkipDrawing[inIndex]) {
        return true;
    }
    if (o->person && !isSpriteVisibleAtAge(o, inIndex, inDraw->age)) {
        return true;
    }
    return o->person && shouldHidePersonShadows && isShadowSprite(o, inIndex);
}

bool isHidden(AnimDraw *inDraw, int inIndex) {
    ObjectRecord *o = inDraw->object;
    unsigned char marks = inDraw->pose->limbMarks[inIndex];
    // While the held thing is not in place yet, the arms and legs stay visible whatever the hide
    // arguments say.
    if (!inDraw->heldNotInPlaceYet) {
        if ((inDraw->hideClosestArm == 1 && (marks & limbFrontArm)) ||
            (inDraw->hideClosestArm == -1 && (marks & limbBackArm)) ||
            (inDraw->hideAllLimbs && (marks & limbLeg))) {
            return true;
        }
    }
    // An emotion with a mouth of its own replaces the sprite; drawFaceEmotions draws that mouth
    // when the walk is at the head.
    if (inIndex == inDraw->mouthIndex) {
        for (int e = 0; e < drawWithEmots.size(); e++) {
            if (drawWithEmots.getElementDirect(e)->mouthEmot != 0) {
                return true;
            }
        }
    }
    if (o->clothing != 'n') {
        // 1 hides the sprite while worn, 2 hides it while not worn, and other values show it both
        // ways.
        int invis = o->spriteInvisibleWhenWorn[inIndex];
        if ((invis == 1 && inDraw->worn) || (invis == 2 && !inDraw->worn)) {
            return true;
        }
    }
    char behind = o->spriteBehindSlots[inIndex];
    // 0 leaves just the sprites behind the slots and 1 just those in front, so a caller can draw
    // the contents between two calls. Any other value draws both groups.
    return (inDraw->drawBehindSlots == 0 && !behind) || (inDraw->drawBehindSlots == 1 && behind);
}

// Runs before the sprite itself is drawn, which is what puts the body's pieces underneath the back
// arm. The body has to come earlier in the sprite order than that arm, because its anchors are
// filled in here. A layer cutoff at or below the arm's index leaves these pieces out.
void setAnchors(AnimDraw *inDraw, int inIndex, bool inHidden, doublePair inP, double inR) {
    ClothingSet &c = inDraw->clothing;
    if (!inHidden && inIndex == inDraw->backFootIndex && c.backShoe != NULL) {
        inDraw->backShoe = anchorOn(inDraw, c.backShoe, inP, inR, inIndex);
    }
    // Set even for a hidden body, since its pieces are still drawn later. A shoe needs a visible
    // foot, so its anchor is set only then.
    if (inIndex == inDraw->bodyIndex) {
        if (c.tunic != NULL) {
            inDraw->tunic = anchorOn(inDraw, c.tunic, inP, inR, inIndex);
        }
        ObjectRecord *badge = badgeShows(inDraw) ? getObject(drawWithBadge) : NULL;
        if (badge != NULL) {
            inDraw->badge = anchorOn(inDraw, badge, inP, inR, inIndex);
        }
        if (c.bottom != NULL) {
            inDraw->bottom = anchorOn(inDraw, c.bottom, inP, inR, inIndex);
        }
        if (c.backpack != NULL) {
            inDraw->backpack = anchorOn(inDraw, c.backpack, inP, inR, inIndex);
        }
    } else if (inIndex == inDraw->topBackArmIndex) {
        // Body overlays and the pieces worn over the body go behind the back arm.
        if (inDraw->object->person) {
            doublePair at = add(inDraw->bodyPos, inDraw->pos);
            for (int e = 0; e < drawWithEmots.size(); e++) {
                drawEmotion(inDraw, drawWithEmots.getElementDirect(e)->bodyEmot, at,
                            inDraw->bodyRot);
            }
        }
        // Later pieces cover earlier ones: bottom, tunic, backpack, then the badge on top. All of
        // them cover the body emotions.
        drawPiece(inDraw, bottomPlace, c.bottom, inDraw->bottom);
        drawPiece(inDraw, tunicPlace, c.tunic, inDraw->tunic);
        drawPiece(inDraw, backpackPlace, c.backpack, inDraw->backpack);
        if (badgeShows(inDraw)) {
            drawBadge(inDraw);
        }
    }
    if (!inHidden && inIndex == inDraw->frontFootIndex && c.frontShoe != NULL) {
        inDraw->frontShoe = anchorOn(inDraw, c.frontShoe, inP, inR, inIndex);
    }
}

void drawAnimSprite(AnimDraw *inDraw, int inIndex, doublePair inDrawPos, double inR,
                    bool inFlip) {
    ObjectRecord *o = inDraw->object;
    const DrawStateCalls &gl = drawCalls();
    if (getSpriteColorOverrideOn()) {
        FloatColor c = getSpriteColorOverride();
        gl.setDrawColor(c.r, c.g, c.b, c.a);
    } else {
        FloatRGB c = o->spriteColor[inIndex];
        gl.setDrawColor(c.r, c.g, c.b, 1);
    }
    if (inDraw->layerFades.fades != NULL && inIndex < inDraw->layerFades.count) {
        gl.setDrawFade(inDraw->layerFades.fades[inIndex]);
    }
    int spriteID = o->sprites[inIndex];
    double fade = inDraw->pose->workingSpriteFade[inIndex];
    bool multiplicative = getUsesMultiplicativeBlending(spriteID);
    bool additiveTexture = false;
    if (multiplicative) {
        gl.toggleMultiplicativeBlend(true);
        // The colour is added to the texture here: a fade of 0.25 adds 0.75, lifting a texture
        // value of 0.2 to 0.95, which hardly darkens what lies below. With only the global fade
        // under 1 the added colour is 0.
        if (fade < 1 || gl.getTotalGlobalFade() < 1) {
            // A multiplied sprite fades toward white, which multiplies to no change.
            additiveTexture = true;
            gl.toggleAdditiveTextureColoring(true);
            float f = (float)fade;
            gl.setDrawColor(1 - f, 1 - f, 1 - f, 0);
        } else {
            gl.setDrawFade(0);
        }
    } else if (fade < 1) {
        gl.setDrawFade((float)fade);
    }
    bool additive = o->spriteAdditiveBlend != NULL && o->spriteAdditiveBlend[inIndex];
    if (additive) {
        gl.toggleAdditiveBlend(true);
    }
    SpriteHandle handle = getSprite(spriteID);
    if (handle != NULL) {
        gl.drawSprite(handle, inDrawPos, 1, inR, inFlip);
    }
    if (multiplicative) {
        // The blend modes outlast the sprite, so each one switched on is switched off again, even
        // when there was no sprite handle to draw.
        gl.toggleMultiplicativeBlend(false);
        if (additiveTexture) {
            gl.toggleAdditiveTextureColoring(false);
        }
    }
    if (additive) {
        gl.toggleAdditiveBlend(false);
    }
}

void drawFaceEmotions(AnimDraw *inDraw, int inIndex) {
    ObjectRecord *o = inDraw->object;
    doublePair headAt = add(inDraw->headPos, inDraw->pos);
    double headRot = inDraw->headRot;
    bool isEyes = inIndex == inDraw->eyesIndex;
    bool isHead = inIndex == inDraw->headIndex;
    // The face emotion goes over the eyes, or over the head when the object has no eyes sprite, so
    // it is drawn at one index only.
    bool face = o->person && (isEyes || (inDraw->eyesIndex == -1 && isHead));
    for (int e = 0; e < drawWithEmots.size(); e++) {
        Emotion *emot = drawWithEmots.getElementDirect(e);
        if (isEyes) {
            // The eyes' place is worked out from the head, not from the eyes sprite's own pose.
            // The offset is mirrored before it is turned, as the head's turn already allows for
            // the flip.
            doublePair eyesAt = add(
                add(inDraw->headPos, turned(mirrored(o->mainEyesOffset, inDraw->flip), headRot)),
                inDraw->pos);
            drawEmotion(inDraw, emot->eyeEmot, eyesAt, headRot);
        }
        if (face) {
            drawEmotion(inDraw, emot->faceEmot, headAt, headRot);
        }
        if (isHead && inDraw->mouthIndex != -1) {
            drawEmotion(inDraw, emot->mouthEmot, headAt, headRot);
        }
        if (o->person && isHead) {
            drawEmotion(inDraw, emot->otherEmot, headAt, headRot);
        }
    }
}

// Where an index tracks the head or the body: the drawn position and turn, in world
// orientation relative to the object's position.
void track(AnimDraw *inDraw, int inIndex, doublePair inP, double inR) {
    doublePair p = turned(mirrored(inP, inDraw->flip), inDraw->rot);
    double stillRot = inDraw->object->spriteRot[inIndex];
    // With a resting turn of 0.1, a posed turn of 0.15, a flip and an object turn of 0.25, this
    // goes from 0.05 to -0.05 and ends at 0.2.
    double r = inR - stillRot;
    if (inDraw->flip) {
        r = -r;
    }
    r += inDraw->rot;
    if (inIndex == inDraw->headIndex) {
        inDraw->headPos = p;
        inDraw->headRot = r;
    }
    if (inIndex == inDraw->bodyIndex) {
        inDraw->bodyPos = p;
        inDraw->bodyRot = r;
    }
}

void drawSpritePass(AnimDraw *inDraw, int inIndex) {
    ObjectRecord *o = inDraw->object;
    if (passesOver(inDraw, inIndex)) {
        return;
    }
    doublePair p;
    double r;
    composeSpritePose(o, inDraw->pose, inIndex, &p, &r);
    // track mirrors and turns by itself, so it needs the pose before the steps below change it.
    if (inIndex == inDraw->headIndex || inIndex == inDraw->bodyIndex) {
        track(inDraw, inIndex, p, r);
    }
    bool keepOrientation = false;
    if (inDraw->flip) {
        keepOrientation = getNoFlip(o->sprites[inIndex]);
        // A sprite that keeps its orientation is not mirrored as a picture, but its position is.
        // Its own x position, where given, replaces the animated one first: 12 becomes -12.
        if (keepOrientation && o->spriteNoFlipXPos != NULL) {
            p.x = o->spriteNoFlipXPos[inIndex];
        }
        p.x = -p.x;
        r = -r;
    }
    if (inDraw->rot != 0) {
        r += inDraw->rot;
        p = turned(p, inDraw->rot);
    }
    doublePair drawPos = add(p, inDraw->pos);
    bool hidden = isHidden(inDraw, inIndex);
    setAnchors(inDraw, inIndex, hidden, p, r);

    if (!hidden) {
        // Two mirrorings cancel out: a sprite stored as flipped is drawn unflipped when the object
        // is flipped too.
        bool flip = (inDraw->flip && !keepOrientation) != (o->spriteHFlip[inIndex] != 0);
        drawAnimSprite(inDraw, inIndex, drawPos, r, flip);
        double stillRot = o->spriteRot[inIndex];
        // The held thing goes to the back hand while no limb is hidden, and to the body when one
        // arm is hidden. With all limbs hidden but hideClosestArm 0, neither applies and the
        // result stays invalid, as it does when the sprite concerned is hidden.
        bool holdsAtHand = inIndex == inDraw->backHandIndex && inDraw->hideClosestArm == 0 &&
                           !inDraw->hideAllLimbs;
        bool holdsAtBody = inIndex == inDraw->bodyIndex && inDraw->hideClosestArm != 0;
        if (holdsAtHand || holdsAtBody) {
            inDraw->result.valid = true;
            inDraw->result.pos = drawPos;
            // Undoes the flip and the resting turn. For an unturned object with a resting turn of
            // 0.1 and an animated one of 0.15, both r = 0.15 and the flipped r = -0.15 give 0.05.
            inDraw->result.rot = inDraw->flip ? -r - stillRot : r - stillRot;
        }
    }
    // Comes after the sprite so that the emotions lie over it. They are drawn for a hidden sprite
    // as well.
    drawFaceEmotions(inDraw, inIndex);
    if (!hidden) {
        if (inIndex == inDraw->backFootIndex) {
            drawPiece(inDraw, backShoePlace, inDraw->clothing.backShoe, inDraw->backShoe);
        } else if (inIndex == inDraw->frontFootIndex) {
            drawPiece(inDraw, frontShoePlace, inDraw->clothing.frontShoe, inDraw->frontShoe);
        }
    }
}

// Runs once the walk has ended, so the hat covers every sprite and the head emotions cover the
// hat. headRot already lacks the resting turn, which is why anchorOn is not needed here.
void drawAfterPass(AnimDraw *inDraw) {
    ObjectRecord *hat = inDraw->clothing.hat;
    if (hat != NULL) {
        Anchor a;
        a.pos = add(add(inDraw->headPos,
                        turned(mirrored(hat->clothingOffset, inDraw->flip), inDraw->headRot)),
                    inDraw->pos);
        a.rot = inDraw->headRot;
        drawPiece(inDraw, hatPlace, hat, a);
    }
    if (inDraw->object->person) {
        doublePair at = add(inDraw->headPos, inDraw->pos);
        for (int e = 0; e < drawWithEmots.size(); e++) {
            drawEmotion(inDraw, drawWithEmots.getElementDirect(e)->headEmot, at,
                        inDraw->headRot);
        }
    }
}

// Index 0 counts as not found; otherwise the first sprite would be treated as eyes or mouth.
int noneForZero(int inIndex) {
    return inIndex == 0 ? -1 : inIndex;
}

void findBodyParts(AnimDraw *inDraw) {
    ObjectRecord *o = inDraw->object;
    double age = inDraw->age;
    inDraw->headIndex = getHeadIndex(o, age);
    inDraw->bodyIndex = getBodyIndex(o, age);
    inDraw->backFootIndex = getBackFootIndex(o, age);
    inDraw->frontFootIndex = getFrontFootIndex(o, age);
    inDraw->topBackArmIndex = getBackArmTopIndex(o, age);
    inDraw->backHandIndex = getBackHandIndex(o, age);
    inDraw->eyesIndex = -1;
    inDraw->mouthIndex = -1;
    if (drawWithEmots.size() > 0) {
        inDraw->eyesIndex = noneForZero(getEyesIndex(o, age));
        inDraw->mouthIndex = noneForZero(getMouthIndex(o, age));
    }
    inDraw->headPos = getSpritePosOrZero(o, inDraw->headIndex);
    inDraw->bodyPos = getSpritePosOrZero(o, inDraw->bodyIndex);
    inDraw->headRot = 0;
    inDraw->bodyRot = 0;
}

// Clothing moves only while its wearer does; every other animation, or none, plays it as held.
AnimType clothingTypeFor(AnimationRecord *inAnim) {
    return (inAnim != NULL && inAnim->type == moving) ? moving : held;
}

}  // namespace

HoldingPos drawObjectAnim(int inObjectID, int inDrawBehindSlots, AnimationRecord *inAnim,
                          double inFrameTime, double inAnimFade,
                          AnimationRecord *inFadeTargetAnim, double inFadeTargetFrameTime,
                          double inFrozenRotFrameTime, char *outFrozenRotFrameTimeUsed,
                          AnimationRecord *inFrozenRotAnim, AnimationRecord *inFrozenArmAnim,
                          AnimationRecord *inFrozenArmFadeTargetAnim, doublePair inPos,
                          double inRot, char inWorn, char inFlipH, double inAge,
                          int inHideClosestArm, char inHideAllLimbs, char inHeldNotInPlaceYet,
                          ClothingSet inClothing, SimpleVector<int> *inClothingContained,
                          double *outSlotRots, doublePair *outSlotOffsets) {
    HoldingPos invalid = {false, {0, 0}, 0};
    if (outFrozenRotFrameTimeUsed != NULL) {
        *outFrozenRotFrameTimeUsed = false;
    }
    ObjectRecord *object = getObject(inObjectID);
    // Claimed ahead of the first return, so that even an unknown object uses up the fades meant
    // for this draw.
    LayerFades fades = claimLayerFades();
    if (object == NULL) {
        takeLayerCutoff();
        releaseLayerFades(&fades);
        return invalid;
    }
    // Done before the flip is copied into the draw, so clothing and emotions stay unflipped as
    // well.
    if (object->noFlip) {
        inFlipH = false;
    }

    ScopedAnimationPose level;
    // Falls back to the still drawing, which is handed the cutoff. The slot outputs are not
    // written on this path, and the frozen-time flag stays false.
    if (object->numSprites > maxAnimatedSprites || level.pose() == NULL) {
        setObjectDrawLayerCutoff(takeLayerCutoff());
        releaseLayerFades(&fades);
        return drawObject(object, inDrawBehindSlots, inPos, inRot, inWorn, inFlipH, inAge,
                          inHideClosestArm, inHideAllLimbs, inHeldNotInPlaceYet, inClothing,
                          1.0);
    }
    checkDrawPos(inObjectID, inPos);

    AnimDraw d;
    d.object = object;
    d.drawBehindSlots = inDrawBehindSlots;
    d.clothingType = clothingTypeFor(inAnim);
    d.clothingFadeType = clothingTypeFor(inFadeTargetAnim);
    d.frameTime = inFrameTime;
    d.animFade = inAnimFade;
    d.fadeTargetFrameTime = inFadeTargetFrameTime;
    d.frozenRotFrameTime = inFrozenRotFrameTime;
    d.pos = inPos;
    d.rot = inRot;
    d.worn = inWorn;
    d.flip = inFlipH;
    d.age = inAge;
    d.hideClosestArm = inHideClosestArm;
    d.hideAllLimbs = inHideAllLimbs;
    d.heldNotInPlaceYet = inHeldNotInPlaceYet;
    d.clothing = inClothing;
    d.clothingContained = inClothingContained;
    d.pose = level.pose();
    findBodyParts(&d);
    computeAnimationPose(object, inAnim, inFrameTime, inAnimFade, inFadeTargetAnim,
                         inFadeTargetFrameTime, inFrozenRotFrameTime, inFrozenRotAnim,
                         outFrozenRotFrameTimeUsed, inFrozenArmAnim, inFrozenArmFadeTargetAnim,
                         inAge, d.pose);
    Anchor none = {{0, 0}, 0};
    // Gives each anchor a defined value even if the walk never reaches its body part.
    d.tunic = d.badge = d.bottom = d.backpack = d.backShoe = d.frontShoe = none;
    d.result = invalid;

    int limit = object->numSprites;
    // Taken before the walk, or the first piece drawn inside it would find the cutoff. Of ten
    // sprites, a cutoff of 4 draws indices 0 to 3, while -1 or 25 draws all ten. The hat and head
    // emotions follow in any case.
    int cutoff = takeLayerCutoff();
    if (cutoff >= 0 && cutoff < limit) {
        limit = cutoff;
    }
    d.layerFades = fades;
    for (int i = 0; i < limit; i++) {
        drawSpritePass(&d, i);
    }
    drawAfterPass(&d);
    releaseLayerFades(&fades);

    // Both arrays must be given; with just one, neither is filled.
    if (outSlotRots != NULL && outSlotOffsets != NULL) {
        computeSlotOutputs(object, d.pose, outSlotRots, outSlotOffsets);
    }
    return d.result;
}

void setAnimationEmotion(Emotion *inEmotion) {
    // Emptied without giving its array back: each person drawn fills it again, and one with
    // lasting emotions would otherwise make it grow anew every frame.
    drawWithEmots.deleteStartElements(drawWithEmots.size());
    if (inEmotion != NULL) {
        drawWithEmots.push_back(inEmotion);
    }
}

// Appends to the current list, so it belongs after setAnimationEmotion, which empties it. Only the
// pointers are stored: the emotions must outlive their stay in the list.
void addExtraAnimationEmotions(SimpleVector<Emotion *> *inList) {
    drawWithEmots.push_back_other(inList);
}

// This is the live list, not a copy, so changing it changes the following draws.
SimpleVector<Emotion *> *getAnimationEmotions() {
    return &drawWithEmots;
}

// An ID of -1 turns the badge off.
void setAnimationBadge(int inBadgeID, char inBareBadge) {
    drawWithBadge = inBadgeID;
    bareBadge = inBareBadge;
}

void setAnimationBadgeColor(FloatColor inBadgeColor) {
    drawWithBadgeColor = inBadgeColor;
}

// Copies one value for each clothing place, in ClothingPlace order; NULL clears them all.
void setClothingHighlightFades(float *inFades) {
    for (int k = 0; k < numClothingPlaces; k++) {
        clothingHighlightFades[k] = (inFades != NULL) ? inFades[k] : 0;
    }
}

void hidePersonShadows(char inHide) {
    shouldHidePersonShadows = inHide;
}

// The array is not copied and must live until the next draw has finished with it. A count of 0 or
// less means that no fade is read.
void setAnimationLayerFades(float *inFades, int inNumFades) {
    setAnimLayerFades(inFades);
    countedLayerFades = inFades;
    numCountedLayerFades = (inFades != NULL && inNumFades > 0) ? inNumFades : 0;
}
