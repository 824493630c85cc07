#ifndef TANDREL_TESTS_SUPPORT_HANDMADEPERSON_H
#define TANDREL_TESTS_SUPPORT_HANDMADEPERSON_H

// A small person for tests of body geometry, drawing and hit tests, with a set of clothing
// and the sprites they use. Sprite index i of the person uses sprite id personSpriteID(i).
//
//   index  part            position    parent   notes
//   0      back foot       (-8, 4)     -        spriteIsBackFoot
//   1      front foot      (8, 4)      -        spriteIsFrontFoot
//   2      hips            (0, 20)     -        loose lower-body sprite
//   3      body            (0, 40)     -        spriteIsBody
//   4      back arm        (-12, 45)   3
//   5      back hand       (-14, 30)   4        hand
//   6      head            (0, 70)     3        spriteIsHead, ages 3 to 999
//   7      eyes            (2, 72)     6        spriteIsEyes
//   8      mouth           (2, 64)     6        spriteIsMouth
//   9      front arm       (12, 45)    3
//   10     front hand      (14, 30)    9        hand
//   11     baby head       (0, 60)     3        spriteIsHead, ages 0 to 3
//
// Every person sprite is an opaque 8 x 8 picture; clothing pictures are 12 x 12.

#include <vector>

#include "gameSource/content/objectQueries.h"
#include "tests/support/HandMadeObject.h"
#include "tests/support/TestSpriteFolder.h"

const int numPersonSprites = 12;

inline int personSpriteID(int inIndex) {
    return 101 + inIndex;
}

// Sprite ids of the clothing pieces, one sprite each.
enum PieceSpriteID {
    hatSpriteID = 201,
    tunicSpriteID,
    frontShoeSpriteID,
    backShoeSpriteID,
    bottomSpriteID,
    backpackSpriteID
};

// The pictures of the person and its clothing, for loadTestSprites.
std::vector<TestSprite> personSprites();

// Fills the person's record (id inID).
void makePerson(HandMadeObject *inOutPerson);

// One piece of clothing: one sprite, the given clothing letter and offset.
void makePiece(HandMadeObject *inOutPiece, int inSpriteID, char inLetter, doublePair inOffset);

struct HandMadeOutfit {
    HandMadeObject hat{301, 1}, tunic{302, 1}, frontShoe{303, 1}, backShoe{304, 1},
        bottom{305, 1}, backpack{306, 1, 1};
    HandMadeOutfit();
    ClothingSet set();
};

#endif
