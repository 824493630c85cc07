/*
 * Measures how far an object's sprites stand above its origin, taking the highest point over the
 * sprites from the topmost set pixel of their hit maps. Both public functions share computeHeight,
 * which also reports whether a hit map was still unknown; getObjectHeight uses that report to
 * decide whether the result may be cached, while recomputeObjectHeight ignores it.
 */
#include "gameSource/content/objectHeight.h"

#include <math.h>

#include "gameSource/content/objectBank.h"
#include "gameSource/content/spriteBank.h"


namespace {

double reachAbovePosition(int inSpriteID, bool *ioComplete) {
    SpriteRecord *s = getSpriteRecord(inSpriteID);
    if (s == NULL || s->multiplicativeBlend) {
        return 0;
    }
    if (s->hitMap == NULL) {
        *ioComplete = false;
        return s->h / 2;
    }
    // Rows count downward from the top, so the first set pixel ends the search: with h 64, no
    // anchor offset and a first hit in row 10, the reach is 22.
    for (int y = 0; y < s->h; y++) {
        for (int x = 0; x < s->w; x++) {
            if (s->hitMap[y * s->w + x]) {
                return s->h / 2 + s->centerAnchorYOffset - y;
            }
        }
    }
    return 0;
}

int computeHeight(int inNumSprites, int *inSprites, doublePair *inSpritePos,
                  bool *outComplete) {
    *outComplete = true;
    double height = 0;
    for (int i = 0; i < inNumSprites; i++) {
        double top = inSpritePos[i].y + reachAbovePosition(inSprites[i], outComplete);
        if (top > height) {
            height = top;
        }
    }
    return (int)nearbyint(height);
}

}  // namespace


int getObjectHeight(int inObjectID) {
    ObjectRecord *o = getObject(inObjectID, true);
    if (o == NULL) {
        return 0;
    }
    if (o->cachedHeight != -1) {
        return o->cachedHeight;
    }
    bool complete;
    int height = computeHeight(o->numSprites, o->sprites, o->spritePos, &complete);
    // A guess from a sprite still loading would stick for the whole run.
    if (complete) {
        o->cachedHeight = height;
    }
    return height;
}

int recomputeObjectHeight(int inNumSprites, int *inSprites, doublePair *inSpritePos) {
    bool complete;
    return computeHeight(inNumSprites, inSprites, inSpritePos, &complete);
}
