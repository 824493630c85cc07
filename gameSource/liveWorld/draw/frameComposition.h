#ifndef TANDREL_GAMESOURCE_LIVEWORLD_DRAW_FRAMECOMPOSITION_H
#define TANDREL_GAMESOURCE_LIVEWORLD_DRAW_FRAMECOMPOSITION_H

#include "brassLoom/math/GridPos.h"
#include "brassLoom/math/doublePair.h"
#include "brassLoom/util/SimpleVector.h"
#include "gameSource/drawing/objectAnimPack.h"
#include "gameSource/liveWorld/draw/cellDrawing.h"
#include "gameSource/liveWorld/map/mapWindow.h"
#include "gameSource/liveWorld/map/slidingObjects.h"
#include "gameSource/liveWorld/people/gameObjects.h"

// The heart of the world frame: the rows of map objects and people, top row first, each row
// with a small depth queue that interleaves people and sliding objects with the still objects
// of the row. Main thread, inside the frame's draw.

// One entry of a row's depth queue. Neither flag: a sliding object of a map cell.
struct DrawOrderRecord {
    char person;
    LiveObject *personO;
    int mapI;
    int screenX;
    int screenY;
    char extraMovingObj;
    int extraMovingIndex;
};

// The drawing of one cell and one person, and the replay of a packed draw: the page passes
// its own, a test records the order.
class WorldRowCalls {
    public:
        virtual ~WorldRowCalls() {}

        // One cell's object at its drawing position (the cell applies its own slide offset);
        // inHighlightOnly draws only its mouse-over highlight, inNoTimeEffects leaves its
        // animation time alone.
        virtual void drawMapCell(int inMapI, int inScreenX, int inScreenY, char inHighlightOnly,
                                 char inNoTimeEffects) = 0;

        // One person with clothing; collects speakers. The pack of the object in the person's
        // hands, whose inObjectID is -1 when there is none to draw.
        virtual ObjectAnimPack drawLiveObject(LiveObject *inObj,
                                              SimpleVector<LiveObject *> *inSpeakers,
                                              SimpleVector<doublePair> *inSpeakersPos) = 0;

        virtual void drawObjectAnim(const ObjectAnimPack &inPack) = 0;
};

// The windows of one frame, in map columns and rows.
struct FrameWindows {
    int gridCenterX;
    int gridCenterY;
    // Objects and people, clamped into the map window (15 x 11 at most).
    int xStart, xEnd, yStart, yEnd;
    // Ground and floors, not clamped (13 x 9).
    int xStartFloor, xEndFloor, yStartFloor, yEndFloor;
};


// The windows around the view centre (drawing units, 128 per cell).
FrameWindows computeFrameWindows(doublePair inViewCenter, const MapWindow &inMap);

// Draws the rows of the object window from yEnd down to yStart, then (unless inTakingPhoto or
// inHighlights is NULL) once more the highlights of the objects behind the player: the spot
// under the mouse and the fading spots marked behind. Clears every person's onScreen first;
// fills ioSpeakers and ioSpeakersPos through drawLiveObject. Sliding extra objects are put
// into their destination cell for their draw and the cell restored after.
void drawWorldRows(const FrameWindows &inWindows, MapWindow *ioMap, SlidingObjects *ioSliding,
                   GameObjects *ioPeople, WorldRowCalls *inCalls,
                   const CellHighlights *inHighlights, bool inTakingPhoto,
                   SimpleVector<LiveObject *> *ioSpeakers,
                   SimpleVector<doublePair> *ioSpeakersPos);

// The pack of a held object as drawn in the hands: a dying held baby's own held object is
// added, and a tool the holder has not learned turns half a turn about its centre.
// inPeople finds the baby. Returns false when the pack is to be drawn on top of the row
// (the held object is sliding to or from the hands).
bool prepareHeldPack(LiveObject *inHolder, GameObjects *inPeople, ObjectAnimPack *ioPack);

#endif
