/*
 * Paints the world rows of one frame from the back of the view to the front, so that nearer things
 * cover farther ones. computeFrameWindows turns the view centre into ranges of map columns and
 * rows; drawWorldRows then lists the sliding cells, sorts the people into rows and takes the rows
 * one by one. In a row the parts behind people come first, then a depth queue mixes people with
 * sliding objects, then the still objects follow in four classes, with held objects set aside from
 * the queue drawn ahead of the two wall classes. The drawn flags are shared by the rows and keep a
 * finished cell out of later passes. The queue and lists at file scope are reused, so two calls
 * must not overlap.
 */
#include "gameSource/liveWorld/draw/frameComposition.h"

#include <math.h>
#include <string.h>

#include <vector>

#include "brassLoom/util/MinPriorityQueue.h"
#include "gameSource/content/bodyGeometry.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/drawing/objectDrawing.h"
#include "gameSource/drawing/watchedObjectDraw.h"
#include "gameSource/liveWorld/draw/statusDrawing.h"

namespace {

const int maxMapCells = 64 * 64;

// Every row empties both; they are kept across frames only so that their storage is not
// allocated again each frame.
MinPriorityQueue<DrawOrderRecord> sDrawQueue;
SimpleVector<ObjectAnimPack> sHeldToDrawOnTop;
// Entry 0 is row yStart of the current window. The pointers are borrowed from the people list and
// refilled by sortPeopleIntoRows at the start of each drawWorldRows.
std::vector<std::vector<LiveObject *>> sRowPeople;

int clampToMap(int inV, int inMapD) {
    if (inV < 0) {
        return 0;
    }
    if (inV > inMapD - 1) {
        return inMapD - 1;
    }
    return inV;
}

// The still-object classes drawn after the queue, in order.
enum StillClass { permanentOrdinary, nonPermanent, wall, frontWall };

// The classes do not overlap, so an object is drawn by one still pass at most. Objects with
// drawBehindPlayer belong to none, because drawBehindParts has already drawn them whole.
bool inStillClass(const ObjectRecord *inO, StillClass inClass) {
    if (inO->drawBehindPlayer) {
        return false;
    }
    switch (inClass) {
        case permanentOrdinary:
            return !inO->wallLayer && inO->permanent;
        case nonPermanent:
            return !inO->wallLayer && !inO->permanent;
        case wall:
            return inO->wallLayer && inO->permanent && !inO->frontWall;
        case frontWall:
            return inO->wallLayer && inO->permanent && inO->frontWall;
    }
    return false;
}

// What the row steps share, all of it borrowed; it lives on the stack of drawWorldRows for one
// call.
struct RowContext {
    const FrameWindows *windows;
    MapWindow *map;
    SlidingObjects *sliding;
    GameObjects *people;
    WorldRowCalls *calls;
    // Indexed by map index and cleared once a frame, not once a row. Set when a cell is drawn
    // whole or queued as sliding, but not after a draw of its behind sprites alone.
    char *cellDrawn;
    const int *movingIndices;
    int numMoving;
    SimpleVector<LiveObject *> *speakers;
    SimpleVector<doublePair> *speakersPos;
};

// Map column or row to world cell; the middle of the window lies at the offset. With a side of 64
// and an offset of 100, column 32 is world 100 and column 0 is world 68.
int worldOfMap(int inMapV, int inOffset, int inMapD) {
    return inMapV + inOffset - inMapD / 2;
}

bool isStillCell(const MapWindow &inMap, int inMapI) {
    return inMap.mMap[inMapI] > 0 && inMap.mMapMoveSpeeds[inMapI] == 0;
}

// Runs before the row's people are drawn, so they cover what it paints. An object wholly behind is
// finished here and marked; one with only some sprites behind stays unmarked, so that
// drawStillClass can add the rest in front of the people.
void drawBehindParts(RowContext *inC, int inY, int inScreenY) {
    MapWindow *map = inC->map;
    for (int x = inC->windows->xStart; x <= inC->windows->xEnd; x++) {
        int mapI = inY * map->mMapD + x;
        if (inC->cellDrawn[mapI] || !isStillCell(*map, mapI)) {
            continue;
        }
        ObjectRecord *o = getObject(map->mMap[mapI]);
        if (o == NULL) {
            continue;
        }
        int screenX = 128 * worldOfMap(x, map->mMapOffsetX, map->mMapD);
        if (o->drawBehindPlayer) {
            inC->calls->drawMapCell(mapI, screenX, inScreenY, false, false);
            inC->cellDrawn[mapI] = true;
        }
        else if (o->anySpritesBehindPlayer) {
            prepareToSkipSprites(o, true, false);
            // No time effects, because drawStillClass draws the same cell again this frame with
            // them on; otherwise its clock would move twice and its sounds could play twice.
            inC->calls->drawMapCell(mapI, screenX, inScreenY, false, true);
            restoreSkipDrawing(o);
        }
    }
}

// The map cell a standing or walking person is drawn in.
void personMapCell(const LiveObject *inO, const MapWindow *inMap, int *outX, int *outY) {
    int cellX = inO->xd;
    int cellY = inO->yd;
    // A moving person is placed by the rounded current position, a standing one by the destination
    // cell. The 0.2 keeps a walker in the lower row a little longer: at y 5.6 the row is still 5,
    // since 5.4 rounds down, while x 5.6 already gives column 6.
    if (inO->currentSpeed != 0) {
        cellX = (int)lrint(inO->currentPos.x);
        cellY = (int)lrint(inO->currentPos.y - 0.2);
    }
    *outX = cellX - inMap->mMapOffsetX + inMap->mMapD / 2;
    *outY = cellY - inMap->mMapOffsetY + inMap->mMapD / 2;
}

// The people not carried whose cell lies in each row of the window, in list order: found in
// one look at everyone, so that a crowd outside the view costs little a frame.
void sortPeopleIntoRows(const FrameWindows &inWindows, const MapWindow *inMap,
                        GameObjects *inPeople) {
    int rows = inWindows.yEnd - inWindows.yStart + 1;
    sRowPeople.resize(rows > 0 ? (size_t)rows : 0);
    for (std::vector<LiveObject *> &row : sRowPeople) {
        row.clear();
    }
    for (int i = 0; i < inPeople->size(); i++) {
        LiveObject *o = inPeople->getByIndex(i);
        if (o->heldByAdultID != -1) {
            continue;
        }
        int mapX, mapY;
        personMapCell(o, inMap, &mapX, &mapY);
        if (mapY >= inWindows.yStart && mapY <= inWindows.yEnd && mapX >= inWindows.xStart &&
            mapX <= inWindows.xEnd) {
            sRowPeople[(size_t)(mapY - inWindows.yStart)].push_back(o);
        }
    }
}

// Queues the people of one row: first those without a drop offset, then those with one, each pass
// by column. The row lists were filled before any row was drawn, so the holder and the cell are
// tested again here.
void queuePeople(RowContext *inC, int inY, MinPriorityQueue<DrawOrderRecord> *ioQueue) {
    const std::vector<LiveObject *> &row = sRowPeople[(size_t)(inY - inC->windows->yStart)];
    for (int pass = 0; pass < 2; pass++) {
        for (int x = inC->windows->xStart; x <= inC->windows->xEnd; x++) {
            for (LiveObject *o : row) {
                if (o->heldByAdultID != -1) {
                    continue;
                }
                bool noDrop = o->heldByDropOffset.x == 0 && o->heldByDropOffset.y == 0;
                if (noDrop != (pass == 0)) {
                    continue;
                }
                int mapX, mapY;
                personMapCell(o, inC->map, &mapX, &mapY);
                if (mapX != x || mapY != inY) {
                    continue;
                }
                // The queue gives out the smallest depth first, so a larger y, farther back, is
                // drawn earlier.
                double depth = -o->currentPos.y;
                // People standing exactly on a row would tie, so age separates them: at y 5 a
                // person of 60 gets -5 and one of 20 gets about -4.993, which draws the younger
                // one later, in front. The nudge stays within 0.01 for ages from 0 to 60, well
                // below the 0.1 that sliding cells are moved by.
                if (floor(depth) == depth) {
                    depth += (60 - o->age) / 6000;
                }
                DrawOrderRecord r = {true, o, 0, 0, 0, false, 0};
                ioQueue->insert(r, depth);
            }
        }
    }
}

void queueSlidingCells(RowContext *inC, int inY, MinPriorityQueue<DrawOrderRecord> *ioQueue) {
    MapWindow *map = inC->map;
    for (int i = 0; i < inC->numMoving; i++) {
        int mapI = inC->movingIndices[i];
        if (inC->cellDrawn[mapI]) {
            continue;
        }
        int oX = mapI % map->mMapD;
        int oY = mapI / map->mMapD;
        doublePair d = map->mMapMoveOffsets[mapI];
        int visX = (int)lrint(oX + d.x);
        // The row is the one the object appears in, not its home row. The 0.4 holds it in the
        // lower row for longer: home row 10 with an offset of 0.8 gives 10.4, still row 10.
        int visY = (int)lrint(oY + d.y - 0.4);
        if (visY != inY || visX < inC->windows->xStart || visX > inC->windows->xEnd) {
            continue;
        }
        // The screen position is that of the home cell without the slide, because drawMapCell adds
        // the cell's own offset; adding it here would count it twice.
        DrawOrderRecord r = {false,
                             NULL,
                             mapI,
                             128 * worldOfMap(oX, map->mMapOffsetX, map->mMapD),
                             128 * worldOfMap(oY, map->mMapOffsetY, map->mMapD),
                             false,
                             0};
        // The depth is in world rows, like that of people. The 0.1 puts the object just in front
        // of a person at the same y: at world y 5 it gets -4.9, after a person's -5 to -4.99.
        // Extra objects use 0.2 and so come later still.
        ioQueue->insert(r, -(oY + d.y - 0.1 + map->mMapOffsetY - map->mMapD / 2));
        inC->cellDrawn[mapI] = true;
    }
}

void queueSlidingExtras(RowContext *inC, int inY, MinPriorityQueue<DrawOrderRecord> *ioQueue) {
    MapWindow *map = inC->map;
    SlidingObjects *s = inC->sliding;
    // Extra objects keep world positions, so the row and the column limits are converted to world
    // cells before comparing.
    int worldY = worldOfMap(inY, map->mMapOffsetY, map->mMapD);
    int worldXStart = worldOfMap(inC->windows->xStart, map->mMapOffsetX, map->mMapD);
    int worldXEnd = worldOfMap(inC->windows->xEnd, map->mMapOffsetX, map->mMapD);
    for (int i = 0; i < s->size(); i++) {
        GridPos dest = s->mMapExtraMovingObjectsDestWorldPos.getElementDirect(i);
        doublePair d = s->mMapExtraMovingObjects.getElement(i)->moveOffset;
        int visX = (int)lrint(dest.x + d.x);
        int visY = (int)lrint(dest.y + d.y - 0.5);
        if (visY != worldY || visX < worldXStart || visX > worldXEnd) {
            continue;
        }
        int destMapI = map->getMapIndex(dest.x, dest.y);
        // An extra object is drawn by way of its destination cell, so one whose destination is
        // outside the map window has no cell to borrow and is left out.
        if (destMapI < 0) {
            continue;
        }
        DrawOrderRecord r = {false, NULL, destMapI, 128 * dest.x, 128 * dest.y, true, i};
        ioQueue->insert(r, -(dest.y + d.y - 0.2));
    }
}

void drawHeld(RowContext *inC, LiveObject *inPerson, ObjectAnimPack *ioPack,
              SimpleVector<ObjectAnimPack> *ioOnTop) {
    // A pack set aside is copied as prepareHeldPack left it, so a held baby's own object is kept.
    // drawRow draws it after the ordinary still objects.
    if (!prepareHeldPack(inPerson, inC->people, ioPack)) {
        ioOnTop->push_back(*ioPack);
        return;
    }
    ObjectRecord *held = getObject(ioPack->inObjectID);
    // The skip set on the object must be undone right after the draw, or other draws of the same
    // object would lack those sprites too.
    bool skipBehind = held != NULL && held->rideable && held->anySpritesBehindPlayer;
    if (skipBehind) {
        prepareToSkipSprites(held, false, false);
    }
    inC->calls->drawObjectAnim(*ioPack);
    if (skipBehind) {
        restoreSkipDrawing(held);
    }
}

void drawExtra(RowContext *inC, const DrawOrderRecord &inR) {
    MapWindow *map = inC->map;
    // The record holds an index into the extra objects, so none may be added or removed between
    // queueing and draining.
    ExtraMapObject *extra = inC->sliding->mMapExtraMovingObjects.getElement(inR.extraMovingIndex);
    // The order matters: save the cell, put the extra object in, draw, copy the cell back to the
    // extra object, then restore. The copy back keeps what the draw changed, such as animation
    // time and drop slide; without it the extra object would start from the same state every
    // frame.
    ExtraMapObject saved = map->copyFromMap(inR.mapI);
    map->putInMap(inR.mapI, extra);
    inC->calls->drawMapCell(inR.mapI, inR.screenX, inR.screenY, false, false);
    *extra = map->copyFromMap(inR.mapI);
    map->putInMap(inR.mapI, &saved);
}

void drainQueue(RowContext *inC, MinPriorityQueue<DrawOrderRecord> *ioQueue,
                SimpleVector<ObjectAnimPack> *ioOnTop) {
    // Runs until the queue is empty, which the next row relies on.
    while (ioQueue->size() > 0) {
        DrawOrderRecord r = ioQueue->removeMin();
        if (r.person) {
            // People, with what they hold, and extra objects are drawn between this pair of calls,
            // while plain map cells are not. Each true needs its false, or the setting would carry
            // over to the next record.
            ignoreWatchedObjectDraw(true);
            ObjectAnimPack pack =
                inC->calls->drawLiveObject(r.personO, inC->speakers, inC->speakersPos);
            if (pack.inObjectID != -1) {
                drawHeld(inC, r.personO, &pack, ioOnTop);
            }
            ignoreWatchedObjectDraw(false);
        }
        else if (r.extraMovingObj) {
            ignoreWatchedObjectDraw(true);
            drawExtra(inC, r);
            ignoreWatchedObjectDraw(false);
        }
        else {
            inC->calls->drawMapCell(r.mapI, r.screenX, r.screenY, false, false);
        }
    }
}

void drawStillClass(RowContext *inC, int inY, int inScreenY, StillClass inClass) {
    MapWindow *map = inC->map;
    for (int x = inC->windows->xStart; x <= inC->windows->xEnd; x++) {
        int mapI = inY * map->mMapD + x;
        if (inC->cellDrawn[mapI] || !isStillCell(*map, mapI)) {
            continue;
        }
        ObjectRecord *o = getObject(map->mMap[mapI]);
        if (o == NULL || !inStillClass(o, inClass)) {
            continue;
        }
        int screenX = 128 * worldOfMap(x, map->mMapOffsetX, map->mMapD);
        // The sprites behind people were already painted by drawBehindParts; painting them again
        // here would put them over the people.
        if (o->anySpritesBehindPlayer) {
            prepareToSkipSprites(o, false, false);
        }
        inC->calls->drawMapCell(mapI, screenX, inScreenY, false, false);
        if (o->anySpritesBehindPlayer) {
            restoreSkipDrawing(o);
        }
        inC->cellDrawn[mapI] = true;
    }
}

void drawRow(RowContext *inC, int inY, MinPriorityQueue<DrawOrderRecord> *ioQueue,
             SimpleVector<ObjectAnimPack> *ioOnTop) {
    int screenY = 128 * worldOfMap(inY, inC->map->mMapOffsetY, inC->map->mMapD);
    drawBehindParts(inC, inY, screenY);
    // The three queue steps must all finish before drainQueue, since depth order holds only among
    // records that are in the queue together.
    queuePeople(inC, inY, ioQueue);
    queueSlidingCells(inC, inY, ioQueue);
    queueSlidingExtras(inC, inY, ioQueue);
    drainQueue(inC, ioQueue, ioOnTop);
    drawStillClass(inC, inY, screenY, permanentOrdinary);
    drawStillClass(inC, inY, screenY, nonPermanent);
    ignoreWatchedObjectDraw(true);
    // Held objects sliding to or from the hands go over the row's ordinary objects but under its
    // walls. The list is emptied afterwards so that the next row does not draw them again.
    for (int i = 0; i < ioOnTop->size(); i++) {
        inC->calls->drawObjectAnim(*ioOnTop->getElement(i));
    }
    ignoreWatchedObjectDraw(false);
    while (ioOnTop->size() > 0) {
        ioOnTop->deleteLastElement();
    }
    drawStillClass(inC, inY, screenY, wall);
    drawStillClass(inC, inY, screenY, frontWall);
}

void drawHighlightAt(RowContext *inC, GridPos inSpot) {
    MapWindow *map = inC->map;
    // Spots may lie outside the map window, as the default (-1, -1) does, and would give a wrong
    // cell index.
    if (!isInBounds(inSpot.x, inSpot.y, map->mMapD)) {
        return;
    }
    inC->calls->drawMapCell(inSpot.y * map->mMapD + inSpot.x,
                            128 * worldOfMap(inSpot.x, map->mMapOffsetX, map->mMapD),
                            128 * worldOfMap(inSpot.y, map->mMapOffsetY, map->mMapD), true, false);
}

// A view centre far off the map window sees none of its cells (the server may put the view
// anywhere); the centre is held this close, so that sums over the window's cells stay in int.
const int64_t kFarGridCells = 1 << 20;

// The inverse of worldOfMap after dividing by 128 units per cell. A view at 1280 with offset 4 and
// side 64 gives 10 - 4 + 32 = 38. The sum is made in 64 bits and limited before it is narrowed to
// int.
int gridCenterOf(double inViewCoord, int inMapOffset, int inMapD) {
    int64_t c = (int64_t)lrintf((float)(inViewCoord / 128)) - inMapOffset + inMapD / 2;
    if (c < -kFarGridCells) {
        return (int)-kFarGridCells;
    }
    if (c > inMapD + kFarGridCells) {
        return (int)(inMapD + kFarGridCells);
    }
    return (int)c;
}

}  // namespace

FrameWindows computeFrameWindows(doublePair inViewCenter, const MapWindow &inMap) {
    FrameWindows w;
    int mapD = inMap.mMapD;
    w.gridCenterX = gridCenterOf(inViewCenter.x, inMap.mMapOffsetX, mapD);
    w.gridCenterY = gridCenterOf(inViewCenter.y, inMap.mMapOffsetY, mapD);
    // Centre 38 gives columns 31 to 45 and rows 32 to 42. Both ends are clamped separately, so a
    // centre far outside leaves one edge column or row, never an empty or reversed range.
    w.xStart = clampToMap(w.gridCenterX - 7, mapD);
    w.xEnd = clampToMap(w.gridCenterX + 7, mapD);
    w.yStart = clampToMap(w.gridCenterY - 6, mapD);
    w.yEnd = clampToMap(w.gridCenterY + 4, mapD);
    w.xStartFloor = w.gridCenterX - 6;
    w.xEndFloor = w.gridCenterX + 6;
    w.yStartFloor = w.gridCenterY - 4;
    w.yEndFloor = w.gridCenterY + 4;
    return w;
}

bool prepareHeldPack(LiveObject *inHolder, GameObjects *inPeople, ObjectAnimPack *ioPack) {
    // A negative holdingID is the negated id of a held person.
    if (inHolder->holdingID < 0) {
        LiveObject *baby = inPeople->getLiveObject(-inHolder->holdingID);
        if (baby != NULL && baby->dying && baby->holdingID > 0) {
            ioPack->additionalHeldID = baby->holdingID;
        }
    }
    // Returns before the tool turn, so a sliding object keeps its position and rotation.
    if (inHolder->heldPosOverride) {
        return false;
    }
    ObjectRecord *held = getObject(ioPack->inObjectID);
    if (held != NULL && held->toolSetIndex != -1 && !inHolder->heldLearned && held->heldInHand) {
        // inRot counts whole turns; rotate takes radians.
        double turn = -2 * M_PI * ioPack->inRot;
        doublePair c = getObjectCenterOffset(held);
        if (ioPack->inFlipH) {
            c.x = -c.x;
        }
        // Moving the origin by twice the centre offset keeps the centre in place through the half
        // turn below: with the origin at 100 and the centre 10 to the right, the origin goes to
        // 120 and the turned centre is again at 110. The held offset, raised by 3, then shifts the
        // result. Both offsets are mirrored for a flipped holder before they are rotated.
        ioPack->inPos = add(ioPack->inPos, mult(rotate(c, turn), 2));
        doublePair h = held->heldOffset;
        if (ioPack->inFlipH) {
            h.x = -h.x;
        }
        h.y += 3;
        ioPack->inPos = sub(ioPack->inPos, mult(rotate(h, turn), 2));
        ioPack->inRot += 0.5;
    }
    return true;
}

void drawWorldRows(const FrameWindows &inWindows, MapWindow *ioMap, SlidingObjects *ioSliding,
                   GameObjects *ioPeople, WorldRowCalls *inCalls,
                   const CellHighlights *inHighlights, bool inTakingPhoto,
                   SimpleVector<LiveObject *> *ioSpeakers,
                   SimpleVector<doublePair> *ioSpeakersPos) {
    for (int i = 0; i < ioPeople->size(); i++) {
        ioPeople->getByIndex(i)->onScreen = false;
    }
    int numCells = ioMap->numCells();
    if (numCells > maxMapCells) {
        numCells = maxMapCells;
    }
    char cellDrawn[maxMapCells];
    memset(cellDrawn, 0, sizeof(cellDrawn));
    int movingObjectsIndices[maxMapCells];
    int numMoving = 0;
    // Listed once a frame, so that each row looks through the sliding cells instead of the whole
    // map.
    for (int i = 0; i < numCells; i++) {
        if (ioMap->mMap[i] > 0 && ioMap->mMapMoveSpeeds[i] > 0) {
            movingObjectsIndices[numMoving++] = i;
        }
    }
    // Must come before the rows, because queuePeople reads the lists it fills.
    sortPeopleIntoRows(inWindows, ioMap, ioPeople);
    RowContext c = {&inWindows, ioMap,         ioSliding,         ioPeople,   inCalls,
                    cellDrawn,  movingObjectsIndices, numMoving, ioSpeakers, ioSpeakersPos};
    for (int y = inWindows.yEnd; y >= inWindows.yStart; y--) {
        drawRow(&c, y, &sDrawQueue, &sHeldToDrawOnTop);
    }
    if (inTakingPhoto || inHighlights == NULL) {
        return;
    }
    // Objects behind the player can be covered by what was drawn after them, so their glow is
    // drawn again over the finished rows.
    if (inHighlights->curMouseOverID > 0 && !inHighlights->curMouseOverSelf &&
        inHighlights->curMouseOverBehind) {
        drawHighlightAt(&c, inHighlights->curMouseOverSpot);
    }
    if (inHighlights->prevMouseOverSpots == NULL ||
        inHighlights->prevMouseOverSpotsBehind == NULL) {
        return;
    }
    // The cast only allows the calls below; the lists are read and not changed.
    SimpleVector<GridPos> &spots =
        *const_cast<SimpleVector<GridPos> *>(inHighlights->prevMouseOverSpots);
    SimpleVector<bool> &behind =
        *const_cast<SimpleVector<bool> *>(inHighlights->prevMouseOverSpotsBehind);
    // Stops at the shorter list, so a spot without a behind mark is passed over.
    for (int i = 0; i < spots.size() && i < behind.size(); i++) {
        if (behind.getElementDirectFast(i)) {
            drawHighlightAt(&c, spots.getElementDirectFast(i));
        }
    }
}
