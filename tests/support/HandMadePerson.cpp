/*
 * Builds a twelve-sprite person and six pieces of clothing as hand-made records, and lists the
 * pictures that go with them. The records and the picture list are tied together by sprite id
 * alone, so both must use the same ids. An outfit fills its own six pieces when constructed, and
 * set() hands out pointers to them, so the outfit must outlive the set.
 */
#include "tests/support/HandMadePerson.h"

std::vector<TestSprite> personSprites() {
    std::vector<TestSprite> s;
    for (int i = 0; i < numPersonSprites; i++) {
        s.push_back({personSpriteID(i), "Part", 8, 8});
    }
    // Relies on the piece ids being consecutive, 201 to 206, with the backpack last.
    for (int id = hatSpriteID; id <= backpackSpriteID; id++) {
        s.push_back({id, "Piece", 12, 12});
    }
    return s;
}

// Writes sprite indexes 0 to 11, so the object must have been made with at least numPersonSprites
// sprites.
void makePerson(HandMadeObject *inOutPerson) {
    ObjectRecord *p = inOutPerson->record();
    p->person = true;
    const struct {
        double x, y;
        int parent;
    } layout[numPersonSprites] = {
        {-8, 4, -1}, {8, 4, -1},   {0, 20, -1}, {0, 40, -1}, {-12, 45, 3}, {-14, 30, 4},
        {0, 70, 3},  {2, 72, 6},   {2, 64, 6},  {12, 45, 3}, {14, 30, 9},  {0, 60, 3},
    };
    for (int i = 0; i < numPersonSprites; i++) {
        inOutPerson->sprite(i, personSpriteID(i), layout[i].x, layout[i].y);
        p->spriteParent[i] = layout[i].parent;
    }
    p->spriteIsBackFoot[0] = true;
    p->spriteIsFrontFoot[1] = true;
    p->spriteIsBody[3] = true;
    p->spriteInvisibleWhenHolding[5] = true;
    p->spriteInvisibleWhenHolding[10] = true;
    p->spriteIsHead[6] = true;
    // The two heads share age 3 as a boundary: this range starts where that of sprite 11 ends.
    p->spriteAgeStart[6] = 3;
    p->spriteAgeEnd[6] = 999;
    p->spriteIsEyes[7] = true;
    p->spriteIsMouth[8] = true;
    p->spriteIsHead[11] = true;
    p->spriteAgeStart[11] = 0;
    p->spriteAgeEnd[11] = 3;
}

void makePiece(HandMadeObject *inOutPiece, int inSpriteID, char inLetter, doublePair inOffset) {
    inOutPiece->sprite(0, inSpriteID, 0, 0);
    (*inOutPiece)->clothing = inLetter;
    (*inOutPiece)->clothingOffset = inOffset;
}

HandMadeOutfit::HandMadeOutfit() {
    makePiece(&hat, hatSpriteID, 'h', {0, 10});
    makePiece(&tunic, tunicSpriteID, 't', {0, -2});
    makePiece(&frontShoe, frontShoeSpriteID, 's', {1, 0});
    makePiece(&backShoe, backShoeSpriteID, 's', {-1, 0});
    makePiece(&bottom, bottomSpriteID, 'b', {0, -15});
    makePiece(&backpack, backpackSpriteID, 'p', {-6, 0});
    // The backpack is the one piece constructed with a slot, so slotPos[0] exists here.
    backpack->slotPos[0] = {-20, 0};
}

ClothingSet HandMadeOutfit::set() {
    ClothingSet c = {hat.record(),    tunic.record(),  frontShoe.record(),
                     backShoe.record(), bottom.record(), backpack.record()};
    return c;
}
