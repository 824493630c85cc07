#ifndef TANDREL_GAMESOURCE_OBJECTHEIGHT_H
#define TANDREL_GAMESOURCE_OBJECTHEIGHT_H

#include "brassLoom/math/doublePair.h"

// How tall objects stand, from the hit maps of their sprites. Main thread only.

// How far the object's sprites reach above its origin, never below 0; 0 for an id without
// object. Kept in the record's cachedHeight once every sprite's hit map was known.
int getObjectHeight(int inObjectID);

// The same from sprite lists, as the object loader computes it; a sprite whose hit map is not
// loaded yet counts half its image height.
int recomputeObjectHeight(int inNumSprites, int *inSprites, doublePair *inSpritePos);

#endif
