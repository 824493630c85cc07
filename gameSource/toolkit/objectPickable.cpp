/*
 * Lets a picker list, draw and name the object bank's records. Searches hand out ObjectRecord
 * pointers as void *, and draw, getID, getTextColor and getText expect those same pointers and
 * cast them straight back. The search text "." reads the recently picked ids from the static
 * sStack instead of using the bank's search.
 */
#include "gameSource/toolkit/objectPickable.h"

#include <string.h>

#include "gameSource/content/bodyGeometry.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/content/objectQueries.h"
#include "gameSource/content/objectSearch.h"
#include "gameSource/drawing/objectDrawing.h"
#include "gameSource/drawing/objectHitTest.h"

SimpleVector<int> ObjectPickable::sStack;

void **ObjectPickable::search(const char *inSearch, int inNumToSkip, int inNumToGet,
                              int *outNumResults, int *outNumRemaining) {
    if (strcmp(inSearch, ".") != 0) {
        return (void **)searchObjects(inSearch, inNumToSkip, inNumToGet, outNumResults,
                                      outNumRemaining);
    }
    int numIDs;
    int *ids = getStackRange(inNumToSkip, inNumToGet, &numIDs, outNumRemaining);
    // One slot at least is allocated, so an empty range still gives the caller an array; n counts
    // the slots filled, which is fewer than numIDs when ids were dropped.
    void **records = new void *[numIDs > 0 ? numIDs : 1];
    int n = 0;
    for (int i = 0; i < numIDs; i++) {
        // An id that no longer names an object is left out, never shown as a default.
        ObjectRecord *r = getObject(ids[i], true);
        if (r != NULL) {
            records[n++] = r;
        }
    }
    delete [] ids;
    *outNumResults = n;
    return records;
}

void ObjectPickable::draw(void *inObject, doublePair inPos) {
    ObjectRecord *r = (ObjectRecord *)inObject;
    double zoom = 1;
    int diameter = getMaxDiameter(r);
    if (diameter > 64) {
        // Larger objects shrink to fit, 128 becoming a zoom of 0.5; smaller ones keep their size.
        // The centre offset below is scaled alike, so that the object's middle lands on inPos.
        zoom = 64.0 / diameter;
    }
    doublePair pos = sub(inPos, mult(getObjectCenterOffset(r), zoom));
    drawObject(r, 2, pos, 0, false, false, 20, 0, false, false, getEmptyClothingSet(), zoom);
}

int ObjectPickable::getID(void *inObject) {
    return ((ObjectRecord *)inObject)->id;
}

char ObjectPickable::canDelete(int inID) {
    (void)inID;
    return false;
}

void **ObjectPickable::searchWithTexts(const char *inSearch, int inNumToSkip, int inNumToGet,
                                       int *outNumResults, int *outNumRemaining,
                                       const char ***outTexts) {
    if (strcmp(inSearch, ".") == 0) {
        return Pickable::searchWithTexts(inSearch, inNumToSkip, inNumToGet, outNumResults,
                                         outNumRemaining, outTexts);
    }
    return (void **)searchObjectsWithTexts(inSearch, inNumToSkip, inNumToGet, outNumResults,
                                           outNumRemaining, outTexts);
}

FloatColor ObjectPickable::getTextColor(void *inObject) {
    ObjectRecord *r = (ObjectRecord *)inObject;
    FloatColor c = {0, 0, 0, 1};
    // The two tests add up: an object that meets both gets red 0.75 and green 0.5, and one that
    // meets neither stays black.
    if (r->deadlyDistance > 0) {
        c.r = 0.75f;
    }
    if (r->mapChance > 0) {
        c.g = 0.5f;
    }
    return c;
}

const char *ObjectPickable::getText(void *inObject) {
    return ((ObjectRecord *)inObject)->description;
}

SimpleVector<int> *ObjectPickable::getStack() {
    return &sStack;
}
