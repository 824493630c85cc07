#ifndef TANDREL_GAMESOURCE_OBJECTHITTEST_H
#define TANDREL_GAMESOURCE_OBJECTHITTEST_H

#include "brassLoom/math/doublePair.h"
#include "brassLoom/util/SimpleVector.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/content/objectHeight.h"
#include "gameSource/content/objectQueries.h"

// The shape of an object as the still drawing shows it: which sprite, worn clothing piece or
// slot item lies under a point, how wide and tall an object is, and whether one object's
// sprites are an exact subset of another's. Main thread only.

// A sprite of the sub-object and the sprite of the super-object it matched.
typedef struct SubsetSpriteIndexMap {
    int subIndex;
    int superIndex;
} SubsetSpriteIndexMap;

// What lies under the point (inXCenterOffset, inYCenterOffset), relative to the object's
// position with the object unrotated. inClothing may be NULL; inContained NULL or the ids in
// the object's slots; inClothingContained NULL or six lists, one per clothing index (0 hat,
// 1 tunic, 2 front shoe, 3 back shoe, 4 bottom, 5 backpack). inPickedLayer is a sprite index
// tested even when not visible at the age (-1 for none). Sets *outSprite, *outClothing and
// *outSlot (each -1 when nothing of that kind was hit). Returns 0 for a hit; otherwise the
// distance to the nearest empty slot when inConsiderEmptySlots, else 9999999. A sprite
// drawn behind the slots yields to a slot (item or empty) nearer than 16.
double getClosestObjectPart(ObjectRecord *inObject, ClothingSet *inClothing,
                            SimpleVector<int> *inContained,
                            SimpleVector<int> *inClothingContained, char inWorn, double inAge,
                            int inPickedLayer, char inFlip, float inXCenterOffset,
                            float inYCenterOffset, int *outSprite, int *outClothing,
                            int *outSlot, char inConsiderTransparent = false,
                            char inConsiderEmptySlots = false);

// Twice the largest reach of a sprite (its position's distance along x or y plus half its
// size); 0 without sprites. Sprites without a sprite record are skipped.
int getMaxDiameter(ObjectRecord *inObject);

// Whether every sprite of the sub-object appears in the super-object with the same sprite
// id, rotation, flip and (unless inIgnoreColors) colour, at the same place relative to one
// anchor sprite (a one-sprite sub-object matches anywhere). A missing object gives false.
// outMapping (may be NULL) gets one entry per matched sub sprite, and is emptied when a sub
// sprite finds no partner.
bool isSpriteSubset(int inSuperObjectID, int inSubObjectID, char inIgnoreColors = false,
                    SimpleVector<SubsetSpriteIndexMap> *outMapping = NULL);

// r, g and b exactly equal.
bool equal(FloatRGB inA, FloatRGB inB);

#endif
