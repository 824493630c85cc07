/*
 * Finds what a world position touches by walking rows of cells from the front of the scene to the
 * back and testing drawn shapes. The object in the clicked cell is tried first and only noted;
 * then each row tries objects drawn over people, people, and objects drawn behind people, until
 * something is hit. A last step settles the noted object against that result and looks for a
 * person hidden behind a hit object. The findings build up in one record passed from step to step,
 * and later steps read flags set by earlier ones, so their order matters.
 */
#include "gameSource/liveWorld/input/pointerHitTest.h"

#include <math.h>

#include "gameSource/content/objectBank.h"
#include "gameSource/content/objectHeight.h"
#include "gameSource/drawing/objectHitTest.h"

namespace {

// Objects above this height are not the clicked cell's own placement.
const int maxPlacementHeight = 127;
// A hit object taller than this covers a placement behind it.
const int tallObjectHeight = 96;
// Age in years below which a newborn lies on its side and cannot move.
const double noMoveAge = 0.2;
// World cells further than this from the origin are far outside any window: positions beyond
// it come from bad values and are never rounded.
const double maxCellMagnitude = 1 << 29;

// Converts a position in cells to the nearest cell, so (2.4, 2.6) becomes (2, 3). The range check
// comes first because turning a NaN or a huge double into an int has no defined result. On false
// outCell is left unset.
bool roundCell(doublePair inPos, GridPos *outCell) {
    if (!isfinite(inPos.x) || !isfinite(inPos.y) || fabs(inPos.x) > maxCellMagnitude ||
        fabs(inPos.y) > maxCellMagnitude) {
        return false;
    }
    *outCell = {(int)lrint(inPos.x), (int)lrint(inPos.y)};
    return true;
}

bool sameCell(GridPos inA, GridPos inB) {
    return inA.x == inB.x && inA.y == inB.y;
}

// A path pointer and a positive length are both required, so callers may index pathToDest after
// this returns true.
bool isMovingOnPath(const LiveObject *inPerson) {
    return inPerson->inMotion && inPerson->pathToDest != NULL && inPerson->pathLength > 0;
}

// A walking person is found between cells at currentPos; anyone else counts as standing exactly on
// the destination cell.
doublePair standingPos(const LiveObject *inPerson) {
    if (isMovingOnPath(inPerson)) {
        return inPerson->currentPos;
    }
    return {(double)inPerson->xd, (double)inPerson->yd};
}

// A non-zero drop offset means the person is still being drawn away from their cell after being
// put down.
bool isSliding(const LiveObject *inPerson) {
    return inPerson->heldByDropOffset.x != 0 || inPerson->heldByDropOffset.y != 0;
}

// A click split into its nearest cell and the pixels left over. For x = 300 the cell is 2 and
// extra.x is 44; seen from cell 3 the offset is (2 - 3) * 128 + 44 = -84, the same as 300 - 384.
struct ClickPoint {
    int cellX, cellY;
    doublePair extra;

    // The point relative to the centre of world cell (x, y).
    doublePair offsetFrom(int inX, int inY) const {
        return {(double)(cellX - inX) * 128 + extra.x, (double)(cellY - inY) * 128 + extra.y};
    }
};

// Lets one row be tested in two parts, with the people of that row tried in between.
enum LayerFilter { anyLayer, frontOfPeople, behindPeople };

// The map object in world cell (x, y) tested at inOffset; on a hit sets *outSlot.
bool hitsMapObject(const MapWindow &inMap, int inX, int inY, doublePair inOffset,
                   LayerFilter inLayer, int *outID, int *outSlot) {
    int mapI = inMap.getMapIndex(inX, inY);
    if (mapI < 0) {
        return false;
    }
    int id = inMap.mMap[mapI];
    ObjectRecord *o = (id > 0) ? getObject(id, true) : NULL;
    if (o == NULL || (inLayer == frontOfPeople && o->drawBehindPlayer) ||
        (inLayer == behindPeople && !o->drawBehindPlayer)) {
        return false;
    }
    // A moving map object is drawn away from its cell by an offset counted in cells. Taking that
    // offset off the click, in pixels, tests it where it is seen: an offset of 0.5 shifts the test
    // by 64 pixels.
    if (inMap.mMapMoveSpeeds[mapI] > 0) {
        inOffset = sub(inOffset, mult(inMap.mMapMoveOffsets[mapI], 128));
    }
    int sprite, clothing, slot;
    double d = getClosestObjectPart(o, NULL, &inMap.mMapContainedStacks[mapI], NULL, false, -1,
                                    -1, inMap.mMapTileFlips[mapI], (float)inOffset.x,
                                    (float)inOffset.y, &sprite, &clothing, &slot, false);
    // The outputs are written only past this point, so a miss leaves the caller's id and slot
    // untouched.
    if (d >= minDistThatHits) {
        return false;
    }
    *outID = id;
    *outSlot = slot;
    return true;
}

// The person tested at inOffset (relative to its drawn centre).
bool hitsPerson(LiveObject *inPerson, doublePair inOffset, bool inNewbornPose, int *outClothing,
                int *outSlot) {
    ObjectRecord *o = getObject(inPerson->displayID, true);
    if (o == NULL) {
        return false;
    }
    // A newborn is drawn lying down, so the click is turned a quarter and shifted instead of the
    // body. The pose depends on the age without override, while the body parts below are chosen by
    // the plain current age.
    if (inNewbornPose && computeCurrentAgeNoOverride(inPerson) < noMoveAge) {
        inOffset = rotate(inOffset, M_PI / 2);
        inOffset.y += 32;
    }
    int sprite;
    double d = getClosestObjectPart(o, &inPerson->clothing, NULL, inPerson->clothingContained,
                                    false, computeCurrentAge(inPerson), -1, inPerson->holdingFlip,
                                    (float)inOffset.x, (float)inOffset.y, &sprite, outClothing,
                                    outSlot, true);
    return d < minDistThatHits;
}

// Marks a person as hit and moves the record's cell to theirs. The player's own body sets only
// hitSelf; anyone else also leaves an id.
void takePersonHit(const PointerHitWorld &inWorld, LiveObject *inPerson, int inX, int inY,
                   int inClothing, int inSlot, PointerHitRecord *ioRecord) {
    ioRecord->hit = true;
    ioRecord->closestCellX = inX;
    ioRecord->closestCellY = inY;
    if (inPerson->id == inWorld.people->ourID) {
        ioRecord->hitSelf = true;
    } else {
        ioRecord->hitOtherPerson = true;
        ioRecord->hitOtherPersonID = inPerson->id;
    }
    // Without a garment hit the slot is not touched and may still come from an object in the same
    // row, so for a person the slot has meaning only when hitClothingIndex is set.
    if (inClothing != -1) {
        ioRecord->hitClothingIndex = inClothing;
        ioRecord->hitSlotIndex = inSlot;
    }
}

// Moves the outline to a new cell and sends the old one to the fading lists. Nothing moves while
// the player walks, nor over the cell last clicked, which stays unlit until the mouse has been
// over another cell.
void moveCellHighlight(const PointerHitWorld &inWorld, GridPos inCell) {
    CellHighlight *h = inWorld.highlight;
    LiveObject *ours = inWorld.people->getOurLiveObject();
    if ((ours != NULL && ours->inMotion) || sameCell(inCell, h->mLastClickCell) ||
        sameCell(inCell, h->mCurMouseOverCell)) {
        return;
    }
    // The negative start doubles as a mark that the cell was not found among the fading ones. A
    // cell re-entered while its fade is at 0.5 carries on from 0.5, so it doesn't flicker.
    float fade = -0.8f;
    // Runs backwards because deleting an entry moves the later ones down. Both lists share one
    // index and must be changed together.
    for (int i = h->mPrevMouseOverCells.size() - 1; i >= 0; i--) {
        GridPos c = h->mPrevMouseOverCells.getElementDirect(i);
        if (sameCell(c, h->mCurMouseOverCell)) {
            h->mPrevMouseOverCells.deleteElement(i);
            h->mPrevMouseOverCellFades.deleteElement(i);
        } else if (sameCell(c, inCell)) {
            fade = h->mPrevMouseOverCellFades.getElementDirect(i);
            h->mPrevMouseOverCells.deleteElement(i);
            h->mPrevMouseOverCellFades.deleteElement(i);
        }
    }
    h->mPrevMouseOverCells.push_back(h->mCurMouseOverCell);
    h->mPrevMouseOverCellFades.push_back(h->mCurMouseOverCellFade);
    h->mCurMouseOverCell = inCell;
    h->mLastClickCell = {-1, -1};
    h->mCurMouseOverCellFadeRate = 0.04f;
    const MapWindow &map = *inWorld.map;
    // The direct index is valid because the caller has already checked that the cell lies in the
    // window. A cell holding an object skips the negative lead-in and brightens at the quicker
    // rate.
    if (fade < 0 && map.mMap[inCell.y * map.mMapD + inCell.x] > 0) {
        fade = 0;
        h->mCurMouseOverCellFadeRate = 0.2f;
    }
    h->mCurMouseOverCellFade = fade;
}

// Tests one row from right to left and stops at the first object hit, so at most one object per
// call enters the record.
void scanObjects(const PointerHitWorld &inWorld, const ClickPoint &inClick, int inY,
                 int inColumns, LayerFilter inLayer, PointerHitRecord *ioRecord) {
    for (int x = inClick.cellX + inColumns; x >= inClick.cellX - inColumns; x--) {
        int id, slot;
        if (!hitsMapObject(*inWorld.map, x, inY, inClick.offsetFrom(x, inY), inLayer,
                           &id, &slot)) {
            continue;
        }
        ioRecord->hit = true;
        // When the clicked cell's own object was hit, a tall object does not take its place; it
        // only marks it as covered if it stands in a nearer row. A hit object of 60 pixels does
        // replace it. The clicked object also meets itself here: at 110 pixels it takes this
        // branch in its own row and the record stays as it was.
        if (ioRecord->hitOurPlacement && getObjectHeight(id) > tallObjectHeight) {
            if (inY < inClick.cellY) {
                ioRecord->hitOurPlacementBehind = true;
            }
        } else {
            ioRecord->closestCellX = x;
            ioRecord->closestCellY = inY;
            ioRecord->hitSlotIndex = slot;
            ioRecord->hitAnObject = true;
            ioRecord->hitObjectID = id;
        }
        return;
    }
}

// Tests the people whose rounded position falls in this row, within one column of the click.
// Someone being carried is skipped, as is someone out of range or without a usable position.
void scanPeople(const PointerHitWorld &inWorld, const ClickPoint &inClick, int inY,
                PointerHitRecord *ioRecord) {
    GameObjects *people = inWorld.people;
    for (int pass = 0; pass < 2; pass++) {
        // People still sliding from being put down are tried before the rest of the row, so they
        // win where the two overlap.
        bool slidingPass = (pass == 0);
        for (int x = inClick.cellX + 1; x >= inClick.cellX - 1; x--) {
            for (int i = people->size() - 1; i >= 0; i--) {
                LiveObject *p = people->getByIndex(i);
                GridPos cell;
                doublePair pos = standingPos(p);
                if (p->outOfRange || p->heldByAdultID != -1 || isSliding(p) != slidingPass ||
                    !roundCell(pos, &cell) || cell.x != x || cell.y != inY) {
                    continue;
                }
                doublePair offset = inClick.offsetFrom(x, inY);
                // Corrects for a person standing between cells: at x = 2.25 in cell 2 the body is
                // 32 pixels to the right, so 32 is taken off the offset.
                offset = sub(offset, mult(sub(pos, {(double)x, (double)inY}), 128));
                int clothing, slot;
                if (hitsPerson(p, offset, true, &clothing, &slot)) {
                    takePersonHit(inWorld, p, x, inY, clothing, slot, ioRecord);
                    return;
                }
            }
        }
    }
}

// Where a person stands for the look behind a hit object: its current path step while it
// walks, else its destination.
GridPos pathStepCell(const LiveObject *inPerson) {
    if (isMovingOnPath(inPerson)) {
        int step = inPerson->onFinalPathStep ? inPerson->pathLength - 1 : inPerson->currentPathStep;
        // A step outside the path falls back to the last cell, which exists because the path
        // length is known to be positive.
        if (step < 0 || step >= inPerson->pathLength) {
            step = inPerson->pathLength - 1;
        }
        return inPerson->pathToDest[step];
    }
    return {inPerson->xd, inPerson->yd};
}

// Lets a person be clicked through an object that covers them. It looks at the two rows behind the
// object, nearer row first, and one column to each side; the first person hit replaces the object
// in the record. The player's own body is left out, so a click on an object is never turned into a
// click on oneself this way.
void findPersonBehindObject(const PointerHitWorld &inWorld, const ClickPoint &inClick,
                            PointerHitRecord *ioRecord) {
    GameObjects *people = inWorld.people;
    int cx = ioRecord->closestCellX;
    int cy = ioRecord->closestCellY;
    for (int y = cy + 1; y <= cy + 2; y++) {
        for (int x = cx - 1; x <= cx + 1; x++) {
            for (int i = people->size() - 1; i >= 0; i--) {
                LiveObject *p = people->getByIndex(i);
                if (p->outOfRange || p->heldByAdultID != -1 || isSliding(p) ||
                    p->id == people->ourID) {
                    continue;
                }
                GridPos cell = pathStepCell(p);
                if (cell.x != x || cell.y != y) {
                    continue;
                }
                int clothing, slot;
                if (hitsPerson(p, inClick.offsetFrom(x, y), false, &clothing, &slot)) {
                    ioRecord->hitAnObject = false;
                    takePersonHit(inWorld, p, x, y, clothing, slot, ioRecord);
                    return;
                }
            }
        }
    }
}

}  // namespace

void checkForPointerHit(const PointerHitWorld &inWorld, PointerHitRecord *ioRecord, float inX,
                        float inY) {
    ClickPoint click;
    GridPos clicked;
    // A position that cannot be rounded leaves the record as the caller passed it.
    if (!roundCell({inX / 128.0, inY / 128.0}, &clicked)) {
        return;
    }
    click.cellX = clicked.x;
    click.cellY = clicked.y;
    click.extra = {inX - clicked.x * 128.0, inY - clicked.y * 128.0};
    ioRecord->closestCellX = clicked.x;
    ioRecord->closestCellY = clicked.y;
    // The cell is already recorded and hit stays false, which callers read as plain ground.
    if (inWorld.forceGroundClick) {
        return;
    }
    const MapWindow &map = *inWorld.map;
    int clickedMapI = map.getMapIndex(clicked.x, clicked.y);
    if (clickedMapI >= 0) {
        moveCellHighlight(inWorld, map.getMapPos(clicked.x, clicked.y));
        int id = map.mMap[clickedMapI];
        int slot;
        // The height limit keeps tall things such as a 200-pixel object from claiming the click
        // just because their base is in this cell; they can still be found by the row scan. The
        // hit flag is left clear on purpose, so that the scan goes on to look for something in
        // front.
        if (id > 0 && getObjectHeight(id) <= maxPlacementHeight &&
            hitsMapObject(map, clicked.x, clicked.y, click.extra, anyLayer, &id, &slot)) {
            ioRecord->hitOurPlacement = true;
            ioRecord->hitAnObject = true;
            ioRecord->hitObjectID = id;
            ioRecord->hitSlotIndex = slot;
        }
    }

    // A smaller y is nearer the viewer, so the scan starts three rows in front of the click and
    // ends three rows behind it. The loop condition stops it after the first row with a hit.
    for (int y = clicked.y - 3; y <= clicked.y + 3 && !ioRecord->hit; y++) {
        scanObjects(inWorld, click, y, 3, frontOfPeople, ioRecord);
        // People stand in front of the objects of their own row, so an object hit in this row
        // still yields to a person drawn over it.
        if (!inWorld.xKeyDown) {
            scanPeople(inWorld, click, y, ioRecord);
        }
        // These are drawn beneath the people of their row, so they count only if nothing else in
        // the row was hit.
        if (!ioRecord->hit) {
            scanObjects(inWorld, click, y, 1, behindPeople, ioRecord);
        }
    }

    bool personHit = ioRecord->hitSelf || ioRecord->hitOtherPerson;
    // A person found by the scan beats the clicked cell's object. With no person, the object noted
    // at the start counts as the hit even if the scan found nothing.
    if (ioRecord->hitOurPlacement && personHit) {
        ioRecord->hitAnObject = false;
    } else if (ioRecord->hitOurPlacement) {
        ioRecord->hit = true;
    }

    if (!inWorld.xKeyDown && ioRecord->hitAnObject && !personHit) {
        findPersonBehindObject(inWorld, click, ioRecord);
    }
}
