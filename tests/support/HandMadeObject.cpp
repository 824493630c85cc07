/*
 * Builds an ObjectRecord in memory with plain default values and owns its arrays. The constructor
 * sizes them from the sprite and slot counts, a test then changes entries through sprite or in the
 * record itself, and fileInBank passes the result to addObject. The destructor frees the arrays
 * whether or not the object was filed.
 */
#include "tests/support/HandMadeObject.h"

#include <string.h>

namespace {

// T comes from the value passed, so that value must have the field's element type; this is why the
// char arrays are given (char)0 and the int arrays a bare 0.
template <typename T>
T *filled(int inCount, T inValue) {
    // Allocates one element even for a count of zero, so the pointer is never null. That element
    // is left unset by the loop.
    T *a = new T[inCount > 0 ? inCount : 1];
    for (int i = 0; i < inCount; i++) {
        a[i] = inValue;
    }
    return a;
}

}  // namespace

HandMadeObject::HandMadeObject(int inID, int inNumSprites, int inNumSlots) {
    // Whatever is not assigned below stays zero or null, including the optional arrays that the
    // destructor deletes.
    memset(&mRecord, 0, sizeof(mRecord));
    ObjectRecord &r = mRecord;
    r.id = inID;
    // Released with delete[], so a test that swaps the text must free this one and supply memory
    // from new[].
    r.description = new char[32];
    strcpy(r.description, "hand made");
    r.clothing = 'n';
    r.cachedHeight = -1;
    r.creationSound = blankSoundUsage;
    r.usingSound = blankSoundUsage;
    r.eatingSound = blankSoundUsage;
    r.decaySound = blankSoundUsage;
    r.thisUseDummyIndex = -1;
    r.thisVariableDummyIndex = -1;
    r.useDummyParent = 0;
    r.variableDummyParent = 0;

    int n = inNumSprites;
    // The arrays are sized once from this count; raising numSprites later would make readers run
    // past their ends.
    r.numSprites = n;
    r.sprites = filled(n, 0);
    r.spritePos = filled(n, doublePair{0, 0});
    r.spriteRot = filled(n, 0.0);
    r.spriteHFlip = filled(n, (char)0);
    r.spriteColor = filled(n, FloatRGB{1, 1, 1});
    r.spriteAgeStart = filled(n, -1.0);
    r.spriteAgeEnd = filled(n, -1.0);
    // Zero would be the index of the first sprite, so having no parent needs -1.
    r.spriteParent = filled(n, -1);
    r.spriteInvisibleWhenHolding = filled(n, (char)0);
    r.spriteInvisibleWhenWorn = filled(n, 0);
    r.spriteBehindSlots = filled(n, (char)0);
    r.spriteInvisibleWhenContained = filled(n, (char)0);
    r.spriteIsHead = filled(n, (char)0);
    r.spriteIsBody = filled(n, (char)0);
    r.spriteIsBackFoot = filled(n, (char)0);
    r.spriteIsFrontFoot = filled(n, (char)0);
    r.spriteIsEyes = filled(n, (char)0);
    r.spriteIsMouth = filled(n, (char)0);
    r.spriteUseVanish = filled(n, (char)0);
    r.spriteUseAppear = filled(n, (char)0);
    r.spriteSkipDrawing = filled(n, (char)0);

    r.numSlots = inNumSlots;
    r.slotPos = filled(inNumSlots, doublePair{0, 0});
    r.slotVert = filled(inNumSlots, (char)0);
    r.slotParent = filled(inNumSlots, -1);
    r.slotTimeStretch = 1;
}

HandMadeObject::~HandMadeObject() {
    ObjectRecord &r = mRecord;
    delete[] r.description;
    delete[] r.sprites;
    delete[] r.spritePos;
    delete[] r.spriteRot;
    delete[] r.spriteHFlip;
    delete[] r.spriteColor;
    delete[] r.spriteAgeStart;
    delete[] r.spriteAgeEnd;
    delete[] r.spriteParent;
    delete[] r.spriteInvisibleWhenHolding;
    delete[] r.spriteInvisibleWhenWorn;
    delete[] r.spriteBehindSlots;
    delete[] r.spriteInvisibleWhenContained;
    delete[] r.spriteIsHead;
    delete[] r.spriteIsBody;
    delete[] r.spriteIsBackFoot;
    delete[] r.spriteIsFrontFoot;
    delete[] r.spriteIsEyes;
    delete[] r.spriteIsMouth;
    delete[] r.spriteUseVanish;
    delete[] r.spriteUseAppear;
    delete[] r.spriteSkipDrawing;
    delete[] r.slotPos;
    delete[] r.slotVert;
    delete[] r.slotParent;
    // Arrays a test may have added.
    delete[] r.spriteBehindPlayer;
    // Null unless a test assigned them, and delete[] on null does nothing. An assigned array must
    // come from new[] and belongs to this object from then on.
    delete[] r.spriteAdditiveBlend;
    delete[] r.spriteNoFlipXPos;
}

// Sets the ID and position only; rotation, colour and the rest keep their defaults. inIndex is not
// checked and must lie from 0 to numSprites - 1.
void HandMadeObject::sprite(int inIndex, int inSpriteID, double inX, double inY) {
    mRecord.sprites[inIndex] = inSpriteID;
    mRecord.spritePos[inIndex] = {inX, inY};
}

// Reads the record at the moment of the call, so changes must be made beforehand. Arguments go by
// position, and many neighbours share a type, so a swapped pair would still compile.
int HandMadeObject::fileInBank() {
    ObjectRecord &r = mRecord;
    // Some record fields have no argument here: spriteIsEyes, spriteIsMouth, spriteSkipDrawing and
    // spriteNoFlipXPos, for example, are not handed over.
    return addObject(
        r.description, r.containable, r.containSize, r.vertContainRotationOffset, r.permanent,
        r.noFlip, r.sideAccess, r.minPickupAge, r.heldInHand, r.rideable, r.blocksWalking,
        r.leftBlockingRadius, r.rightBlockingRadius, r.drawBehindPlayer,
        r.spriteBehindPlayer, r.spriteAdditiveBlend, "", r.mapChance, r.heatValue, r.rValue,
        r.person, r.personNoSpawn, r.male, r.race, r.deathMarker, r.homeMarker, r.floor,
        r.floorHugging, r.foodValue, r.speedMult, r.heldOffset, r.clothing, r.clothingOffset,
        r.deadlyDistance, r.useDistance, r.creationSound, r.usingSound, r.eatingSound,
        r.decaySound, r.creationSoundInitialOnly, r.creationSoundForce, r.numSlots,
        r.slotSize, r.slotPos, r.slotVert, r.slotParent, r.slotTimeStretch, r.slotsLocked,
        r.numSprites, r.sprites, r.spritePos, r.spriteRot, r.spriteHFlip, r.spriteColor,
        r.spriteAgeStart, r.spriteAgeEnd, r.spriteParent, r.spriteInvisibleWhenHolding,
        r.spriteInvisibleWhenWorn, r.spriteBehindSlots, r.spriteInvisibleWhenContained,
        r.spriteIsHead, r.spriteIsBody, r.spriteIsBackFoot, r.spriteIsFrontFoot, r.numUses,
        r.useChance, r.spriteUseVanish, r.spriteUseAppear, true, r.id, -1);
}
