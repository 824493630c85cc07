#ifndef TANDREL_GAMESOURCE_LIVEWORLD_FRAME_DEFERREDACTION_H
#define TANDREL_GAMESOURCE_LIVEWORLD_FRAME_DEFERREDACTION_H

#include "brassLoom/math/doublePair.h"
#include "gameSource/content/animationRecord.h"
#include "gameSource/liveWorld/link/worldConnection.h"
#include "gameSource/liveWorld/map/mapWindow.h"
#include "gameSource/liveWorld/people/LiveObject.h"

// The player's kept action, sent once the player stands where it can be done and the server has
// confirmed the stop; the facing message; and what the player's walk does on its last step
// (keep walking toward a held mouse button, or follow a road on). Main thread only.

// State shared with pointer input.
struct DeferredActionState {
    // The kept action text and whether one is out; shared with the watchdog.
    PendingActionState *action = NULL;
    bool nextActionEating = false;
    int playerActionTargetX = 0;
    int playerActionTargetY = 0;
    bool mouseDown = false;
    int mouseDownFrames = 0;
    int lastScreenMouseX = 0;
    int lastScreenMouseY = 0;
    // Set around clicks made on the player's behalf.
    bool isAutoClick = false;
    // The next click is one on the ground of the clicked cell.
    bool forceGroundClick = false;
};

// What these stages ask of the page.
class DeferredActionHooks {
    public:
        virtual ~DeferredActionHooks() {}
        virtual void addNewAnim(LiveObject *ioObj, AnimType inType) = 0;
        // The connection's largest gap between messages starts again from the action, so the
        // watchdog measures the server's silence since then.
        virtual void zeroLargestPendingMessageTimeGap() = 0;
        // Sends a whole message ("#" included).
        virtual void sendToServerSocket(const char *inMessage) = 0;
        // Client cells as the server knows them.
        virtual int sendX(int inX) = 0;
        virtual int sendY(int inY) = 0;
        // The page's pointer input, in world pixels.
        virtual void pointerDown(float inX, float inY) = 0;
        virtual void pointerUp(float inX, float inY) = 0;
        // Window pixels to world pixels.
        virtual void screenToWorld(int inX, int inY, float *outX, float *outY) = 0;
};

// Frames (at 60 a second) after which a held button counts as held.
const int minMouseDownFrames = 30;

// Every frame: a kept action applies once the player stands still on its target, beside it or
// anywhere for an action that needs no adjacency. It then starts its animation (eating or
// doing) and, once the server confirmed the stop on that cell and 0.166 s less the last answer
// time have passed, goes out and is freed. ioPlayer may be NULL.
void stepDeferredAction(LiveObject *ioPlayer, DeferredActionState *ioState,
                        DeferredActionHooks *inHooks, double inFrameRateFactor);

// Every frame: a change of facing goes out as "FLIP x y#" (the cell beside the destination on
// the side faced) at most once every 2 seconds. ioPlayer may be NULL.
void stepFacing(LiveObject *ioPlayer, DeferredActionHooks *inHooks);

// The player's last path step, before the arrival test: with the button held (and the camera
// free) the walk is extended toward the mouse; otherwise, about to reach a rideable object on
// a road, the road is followed up to six cells on, *ioEndPos moving to the new end.
void continuePlayerWalk(LiveObject *ioPlayer, doublePair *ioEndPos, DeferredActionState *ioState,
                        DeferredActionHooks *inHooks, const MapWindow &inMap,
                        bool inShouldMoveCamera, double inFrameRateFactor);

#endif
