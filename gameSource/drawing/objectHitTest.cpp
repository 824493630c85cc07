/*
 * Finds what lies under a point by going through an object's parts from the front, and compares
 * objects by their sprites. getClosestObjectPart walks from the last sprite down, trying worn
 * pieces at the sprites they belong to, and looks at the slots only when no clothing and no sprite
 * in front of the slots was hit. Pieces and slot items are tested by calling it again with less
 * passed in each time, so the recursion ends at the items inside a worn piece. The size and subset
 * functions stand apart and read only the object and sprite records.
 */
#include "gameSource/drawing/objectHitTest.h"

#include <math.h>

#include "gameSource/drawing/ageControl.h"
#include "gameSource/content/animationBank.h"
#include "gameSource/content/bodyGeometry.h"
#include "gameSource/content/spriteBank.h"


namespace {

const double noHit = 9999999;
// A sprite drawn behind the slots gives way to a slot nearer than this.
const double behindSlotReach = 16;

// The values serve both as the result in *outClothing and as indexes into inClothingContained, so
// they have to keep the order in which callers build their six lists.
enum ClothingIndex { hatIndex = 0, tunicIndex, frontShoeIndex, backShoeIndex, bottomIndex,
                     backpackIndex };

doublePair mirrored(doublePair inP, char inFlip) {
    if (inFlip) {
        inP.x = -inP.x;
    }
    return inP;
}

// Turns a vector back by a sprite rotation of inRot turns (the other way when flipped).
doublePair undoRotation(doublePair inV, double inRot, char inFlip) {
    // A turn of 0.25 is undone with +pi/2, or with -pi/2 under a flip, because mirroring reverses
    // the direction in which the sprite was turned.
    return rotate(inV, (inFlip ? -2 : 2) * M_PI * inRot);
}

struct PieceTest {
    int clothingIndex;
    doublePair anchor;
};

// Tests one worn piece; true when it was hit (and the outputs are set).
bool hitPiece(ObjectRecord *inPiece, PieceTest inTest, doublePair inP,
              SimpleVector<int> *inClothingContained, char inFlip, char inConsiderTransparent,
              int *outClothing, int *outSlot) {
    if (inPiece == NULL) {
        return false;
    }
    doublePair piecePos = add(mirrored(inTest.anchor, inFlip),
                              mirrored(inPiece->clothingOffset, inFlip));
    SimpleVector<int> *contained =
        inClothingContained != NULL ? &inClothingContained[inTest.clothingIndex] : NULL;
    int sprite, clothing, slot;
    // The piece is tested as worn, without clothing of its own and with empty slots ignored, so a
    // slot comes back only for an item that was hit.
    double d = getClosestObjectPart(inPiece, NULL, contained, NULL, true, -1, -1, inFlip,
                                    (float)(inP.x - piecePos.x), (float)(inP.y - piecePos.y),
                                    &sprite, &clothing, &slot, inConsiderTransparent, false);
    if (sprite != -1) {
        *outClothing = inTest.clothingIndex;
        return true;
    }
    if (slot != -1 && d == 0) {
        *outClothing = inTest.clothingIndex;
        *outSlot = slot;
        return true;
    }
    return false;
}

// Whether the point hits sprite i as drawn; p is relative to the object's position.
bool hitSprite(ObjectRecord *inObject, int inIndex, doublePair inP, doublePair inSpritePos,
               AnimationRecord *inHeldAnim, char inWorn, char inFlip,
               char inConsiderTransparent) {
    SpriteRecord *r = getSpriteRecord(inObject->sprites[inIndex]);
    if (r == NULL || (r->multiplicativeBlend && !inConsiderTransparent)) {
        return false;
    }
    if (inObject->clothing != 'n') {
        int invis = inObject->spriteInvisibleWhenWorn[inIndex];
        if ((invis == 1 && inWorn) || (invis == 2 && !inWorn)) {
            return false;
        }
    }
    // From here the point is carried into the sprite's own image by undoing the drawing: the
    // position first, then the fixed rotation, then the held animation's phase about its centre,
    // then the flips. Each step assumes that the earlier ones are already undone.
    doublePair offset = sub(inP, mirrored(inSpritePos, inFlip));
    double rot = inObject->spriteRot[inIndex];
    if (rot != 0) {
        offset = undoRotation(offset, rot, inFlip);
    }
    if (inHeldAnim != NULL && inIndex < inHeldAnim->numSprites &&
        inHeldAnim->spriteAnim[inIndex].rotPhase != 0) {
        SpriteAnimationRecord *a = &inHeldAnim->spriteAnim[inIndex];
        doublePair centre = mirrored(a->rotationCenterOffset, inFlip);
        if (rot != 0) {
            centre = undoRotation(centre, rot, inFlip);
        }
        offset = add(centre, undoRotation(sub(offset, centre), a->rotPhase, inFlip));
    }
    // The sprite's own flip and the object's flip each negate x, so together they cancel: an x of
    // 5 becomes -5 and then 5 again.
    if (inObject->spriteHFlip[inIndex]) {
        offset.x = -offset.x;
    }
    if (inFlip) {
        offset.x = -offset.x;
    }
    offset.x += r->centerAnchorXOffset;
    offset.y -= r->centerAnchorYOffset;
    return getSpriteHit(inObject->sprites[inIndex], (int)nearbyint(offset.x),
                        (int)nearbyint(offset.y));
}

// Tests the items in the slots and, when asked, the empty slots; returns the distance left.
double testSlots(ObjectRecord *inObject, doublePair inP, SimpleVector<int> *inContained,
                 char inFlip, char inConsiderTransparent, char inConsiderEmptySlots,
                 double inD, int *outSprite, int *outSlot) {
    double d = inD;
    // Slots go from the last to the first, and an item hit ends the search at once with 0, even
    // after an empty slot was noted.
    for (int s = inObject->numSlots - 1; s >= 0; s--) {
        doublePair slotPos = mirrored(inObject->slotPos[s], inFlip);
        if (inContained != NULL && s < inContained->size()) {
            ObjectRecord *item = getObject(inContained->getElementDirect(s));
            if (item == NULL) {
                continue;
            }
            // The item is placed so that its centre, not its origin, lands on the slot. With slot
            // x 10 and centre x 4 the item stands at x 6, so a point at x 7 becomes local x 1.
            doublePair centre = getObjectCenterOffset(item);
            double r = item->vertContainRotationOffset + 0.25;
            // A vertical slot turns the item by a quarter turn plus its own offset, so the centre
            // is turned the same way before it is mirrored and subtracted.
            if (inObject->slotVert[s]) {
                centre = rotate(centre, -2 * M_PI * r);
            }
            doublePair local = sub(inP, sub(slotPos, mirrored(centre, inFlip)));
            if (inObject->slotVert[s]) {
                local = undoRotation(local, r, inFlip);
            }
            int sprite, clothing, slot;
            getClosestObjectPart(item, NULL, NULL, NULL, false, -1, -1, inFlip,
                                 (float)local.x, (float)local.y, &sprite, &clothing, &slot,
                                 inConsiderTransparent, false);
            if (sprite != -1) {
                *outSlot = s;
                return 0;
            }
        }
        else if (inConsiderEmptySlots) {
            double dist = distance(inP, slotPos);
            // The strict comparison keeps the first of two equally near slots, the one with the
            // higher index. A chosen empty slot takes the hit away from a sprite behind it.
            if (dist < d) {
                *outSprite = -1;
                *outSlot = s;
                d = dist;
            }
        }
    }
    return d;
}

// The reach of one sprite above its position; *ioComplete is cleared when its hit map is
// not loaded yet.
bool sameLook(ObjectRecord *inA, int inIndexA, ObjectRecord *inB, int inIndexB,
              char inIgnoreColors) {
    return inA->sprites[inIndexA] == inB->sprites[inIndexB] &&
           inA->spriteRot[inIndexA] == inB->spriteRot[inIndexB] &&
           (inA->spriteHFlip[inIndexA] != 0) == (inB->spriteHFlip[inIndexB] != 0) &&
           (inIgnoreColors || equal(inA->spriteColor[inIndexA], inB->spriteColor[inIndexB]));
}

}  // namespace


double getClosestObjectPart(ObjectRecord *inObject, ClothingSet *inClothing,
                            SimpleVector<int> *inContained,
                            SimpleVector<int> *inClothingContained, char inWorn, double inAge,
                            int inPickedLayer, char inFlip, float inXCenterOffset,
                            float inYCenterOffset, int *outSprite, int *outClothing,
                            int *outSlot, char inConsiderTransparent,
                            char inConsiderEmptySlots) {
    doublePair p = {inXCenterOffset, inYCenterOffset};
    *outSprite = -1;
    *outClothing = -1;
    *outSlot = -1;

    int headIndex = getHeadIndex(inObject, inAge);
    int frontFootIndex = getFrontFootIndex(inObject, inAge);
    int backFootIndex = getBackFootIndex(inObject, inAge);
    int bodyIndex = getBodyIndex(inObject, inAge);
    doublePair headPos = getSpritePosOrZero(inObject, headIndex);
    doublePair frontFootPos = getSpritePosOrZero(inObject, frontFootIndex);
    doublePair backFootPos = getSpritePosOrZero(inObject, backFootIndex);
    doublePair bodyPos = getSpritePosOrZero(inObject, bodyIndex);
    doublePair headOffset = getAgeHeadOffset(inAge, headPos, bodyPos, frontFootPos);
    doublePair bodyOffset = getAgeBodyOffset(inAge, bodyPos);
    AnimationRecord *heldAnim = inWorn ? getAnimation(inObject->id, held) : NULL;

    bool bodyPiecesTested = false;
    bool done = false;
    for (int i = inObject->numSprites - 1; i >= 0 && !done; i--) {
        if (inClothing != NULL) {
            PieceTest tests[3];
            ObjectRecord *pieces[3] = {NULL, NULL, NULL};
            int numTests = 0;
            // Worn pieces are tried just before the sprite at the same index. This puts the hat in
            // front of everything, the body pieces in front of the first sprite below the head,
            // and a shoe in front of its foot.
            if (i == inObject->numSprites - 1) {
                doublePair anchor = add(headPos, headOffset);
                if (checkSpriteAncestor(inObject, headIndex, bodyIndex)) {
                    anchor = add(anchor, bodyOffset);
                }
                pieces[0] = inClothing->hat;
                tests[numTests++] = {hatIndex, anchor};
            }
            else if (i < headIndex && !bodyPiecesTested) {
                // i stays below headIndex for the rest of the loop, so without this flag the body
                // pieces would be tested again at each lower sprite and the shoe branches there
                // would not be reached.
                bodyPiecesTested = true;
                doublePair anchor = add(bodyPos, bodyOffset);
                pieces[0] = inClothing->backpack;
                pieces[1] = inClothing->tunic;
                pieces[2] = inClothing->bottom;
                tests[numTests++] = {backpackIndex, anchor};
                tests[numTests++] = {tunicIndex, anchor};
                tests[numTests++] = {bottomIndex, anchor};
            }
            else if (i == frontFootIndex) {
                pieces[0] = inClothing->frontShoe;
                tests[numTests++] = {frontShoeIndex, frontFootPos};
            }
            else if (i == backFootIndex) {
                pieces[0] = inClothing->backShoe;
                tests[numTests++] = {backShoeIndex, backFootPos};
            }
            for (int t = 0; t < numTests && !done; t++) {
                done = hitPiece(pieces[t], tests[t], p, inClothingContained, inFlip,
                                inConsiderTransparent, outClothing, outSlot);
            }
            if (done) {
                break;
            }
        }

        if (inObject->person && !isSpriteVisibleAtAge(inObject, i, inAge) &&
            i != inPickedLayer) {
            continue;
        }
        doublePair spritePos = inObject->spritePos[i];
        if (inObject->person) {
            spritePos = getAgedSpritePos(inObject, i, headIndex, bodyIndex, headOffset, bodyOffset);
        }
        if (hitSprite(inObject, i, p, spritePos, heldAnim, inWorn, inFlip,
                      inConsiderTransparent)) {
            *outSprite = i;
            done = true;
        }
    }

    bool behind = *outSprite != -1 && inObject->spriteBehindSlots[*outSprite];
    if ((*outSprite != -1 && !behind) || *outClothing != -1) {
        return 0;
    }
    // A sprite behind the slots starts the search at 16. With empty slots considered, one 10 away
    // wins, giving 10 and no sprite; one 20 away leaves d at 16, which is then turned back into
    // the 0 of a plain hit.
    double d = behind ? behindSlotReach : noHit;
    d = testSlots(inObject, p, inContained, inFlip, inConsiderTransparent,
                  inConsiderEmptySlots, d, outSprite, outSlot);
    if (behind && d == behindSlotReach) {
        d = 0;
    }
    return d;
}

int getMaxDiameter(ObjectRecord *inObject) {
    int maxD = 0;
    for (int i = 0; i < inObject->numSprites; i++) {
        SpriteRecord *r = getSpriteRecord(inObject->sprites[i]);
        if (r == NULL) {
            continue;
        }
        int rad = r->maxD / 2;
        // The half size comes from an integer division, and the larger axis counts. A sprite at
        // (-10.4, 0) with maxD 32 gives 2 * 26 = 52 along x and 32 along y, so 52.
        int xR = 2 * (int)nearbyint(fabs(inObject->spritePos[i].x) + rad);
        int yR = 2 * (int)nearbyint(fabs(inObject->spritePos[i].y) + rad);
        if (xR > maxD) {
            maxD = xR;
        }
        if (yR > maxD) {
            maxD = yR;
        }
    }
    return maxD;
}

bool isSpriteSubset(int inSuperObjectID, int inSubObjectID, char inIgnoreColors,
                    SimpleVector<SubsetSpriteIndexMap> *outMapping) {
    ObjectRecord *superO = getObject(inSuperObjectID);
    ObjectRecord *subO = getObject(inSubObjectID);
    if (superO == NULL || subO == NULL) {
        return false;
    }
    if (subO->numSprites == 0) {
        return true;
    }
    // A single sprite has no neighbours to hold a relative place to, so the first sprite with its
    // id and, unless ignored, its colour is enough.
    if (subO->numSprites == 1 && superO->numSprites >= 1) {
        for (int j = 0; j < superO->numSprites; j++) {
            if (subO->sprites[0] == superO->sprites[j] &&
                (inIgnoreColors || equal(subO->spriteColor[0], superO->spriteColor[j]))) {
                if (outMapping != NULL) {
                    SubsetSpriteIndexMap m = {0, j};
                    outMapping->push_back(m);
                }
                return true;
            }
        }
        return false;
    }

    // The anchor is the look-alike of sub sprite 0 that lies nearest to it in absolute position.
    // It is chosen without regard to colour, which the loop below checks, and no second anchor is
    // tried.
    int anchor = -1;
    double anchorD = 9999999;
    for (int j = 0; j < superO->numSprites; j++) {
        if (sameLook(subO, 0, superO, j, true)) {
            double d = distance(subO->spritePos[0], superO->spritePos[j]);
            if (d < anchorD) {
                anchor = j;
                anchorD = d;
            }
        }
    }
    if (anchor == -1) {
        return false;
    }
    for (int s = 0; s < subO->numSprites; s++) {
        // With sub sprites at (0, 0) and (5, 0) and the anchor at (20, 3), the second one needs a
        // partner at (25, 3). Nothing marks a super sprite as taken, so two identical sub sprites
        // may share one.
        doublePair rel = sub(subO->spritePos[s], subO->spritePos[0]);
        int partner = -1;
        for (int j = 0; j < superO->numSprites && partner == -1; j++) {
            doublePair superRel = sub(superO->spritePos[j], superO->spritePos[anchor]);
            if (equal(rel, superRel) && sameLook(subO, s, superO, j, inIgnoreColors)) {
                partner = j;
            }
        }
        if (partner == -1) {
            if (outMapping != NULL) {
                outMapping->deleteAll();
            }
            return false;
        }
        if (outMapping != NULL) {
            SubsetSpriteIndexMap m = {s, partner};
            outMapping->push_back(m);
        }
    }
    return true;
}

bool equal(FloatRGB inA, FloatRGB inB) {
    return inA.r == inB.r && inA.g == inB.g && inA.b == inB.b;
}
