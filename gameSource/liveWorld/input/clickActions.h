#ifndef TANDREL_GAMESOURCE_LIVEWORLD_INPUT_CLICKACTIONS_H
#define TANDREL_GAMESOURCE_LIVEWORLD_INPUT_CLICKACTIONS_H

#include <memory>

#include "brassLoom/math/GridPos.h"
#include "brassLoom/math/doublePair.h"
#include "gameSource/liveWorld/frame/deferredAction.h"
#include "gameSource/liveWorld/input/pointerHitTest.h"
#include "gameSource/liveWorld/paths/personPaths.h"

// The second stage of a click in the live world: whether it walks, acts, or both; the cell the
// player must stand on to act; the action word and its parameters, kept as the deferred action
// until the player arrives; and the walk, sent at once as "MOVE" with the whole path. The
// server decides whether an action succeeds: the client only chooses what to ask. Main thread
// only.

// What the click sends and the few page facts it reads.
class ClickHooks {
    public:
        virtual ~ClickHooks() {}
        // Sends a whole message ("#" included).
        virtual void sendToServerSocket(const char *inMessage) = 0;
        // Client cells as the server knows them.
        virtual int sendX(int inX) = 0;
        virtual int sendY(int inY) = 0;
};

// The player's path put aside while trial paths are computed, then put back or discarded.
class SavedPath {
    public:
        // Copies the player's walk when it has a path; otherwise nothing is kept.
        void save(LiveObject *inPlayer);
        // Frees the player's path and puts the kept walk back (nothing when none was kept).
        void restore(LiveObject *ioPlayer);
        // Forgets the kept walk.
        void discard();

    private:
        bool mKept = false;
        int savedXD = 0, savedYD = 0;
        bool savedInMotion = false;
        std::unique_ptr<GridPos[]> savedPathToDest;
        int savedPathLength = 0;
        int savedCurrentPathStep = 0;
        bool savedOnFinalPathStep = false;
        int savedNumFramesOnCurrentStep = 0;
        bool savedDestTruncated = false;
        doublePair savedCurrentMoveDirection = {0, 0};
};

// Where the first stage leaves a click.
struct ClickTarget {
    PointerHitRecord hit;
    bool modClick = false;
    bool killMode = false;
    bool useOnBabyLater = false;
    // World cell and its window position.
    int destX = 0, destY = 0;
    int mapX = 0, mapY = 0;
    // Object in the destination after retargeting (0 ground), its floor, the object that was in
    // the clicked cell, whether that one is permanent, and the items in the cell.
    int destID = 0;
    int floorDestID = 0;
    int destObjInClickedTile = 0;
    bool destObjInClickedTilePermanent = false;
    int destNumContained = 0;
};

// What the second stage reads and writes. Nothing is owned.
struct ClickUnits {
    GameObjects *people;
    const MapWindow *map;
    PathTerrain terrain;
    DeferredActionState *deferred;
    PendingActionState *action;
    bool *nextActionDropping;
    ClickHooks *hooks;
};

// Drops any kept action.
void dropDeferredAction(PendingActionState *ioAction);

// Keeps the action text (copied), replacing one kept before.
void setDeferredAction(PendingActionState *ioAction, const char *inMessage);

// A new text: "MOVE x y @seq" with the first cell through sendX/sendY, then each further cell
// as its offset from the first, then "#".
char *buildMoveMessage(const GridPos *inPath, int inPathLength, int inSequenceNumber,
                       ClickHooks *inHooks);

// Continues the click: chooses and keeps the action, then walks when needed.
void actOnClick(const ClickTarget &inTarget, ClickUnits &inUnits);

#endif
