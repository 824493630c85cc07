/*
 * Carries out what the player has queued or keeps doing: sending a waiting action, reporting a
 * turn and prolonging a walk. stepDeferredAction starts the animation once the player stands in
 * place, then sends the message when timing and server position allow. The queued message is
 * shared state: while it is non-NULL, followRoad does not extend the walk, and followHeldMouse
 * does so only after a long press. New walks are made by feeding clicks to the hooks, with flags
 * set around the call to tell them from real ones.
 */
#include "gameSource/liveWorld/frame/deferredAction.h"

#include <math.h>
#include <stdio.h>

#include <algorithm>

#include "brassLoom/game/gameView.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/content/objectQueries.h"
#include "gameSource/liveWorld/paths/personPaths.h"

namespace {

const double kCellPixels = 128;
const double kLeastSendDelay = 0.166;
const double kFlipSeconds = 2;
const int kRoadSteps = 5;

// The caller checks playerActionPending first, because running this again would restart the
// animation and its clock. The start time also serves as the base of the send delay.
void startActionAnimation(LiveObject *ioPlayer, DeferredActionState *ioState,
                          DeferredActionHooks *inHooks, double inFrameRateFactor, double inNow) {
    ioState->action->playerActionPending = true;
    ioPlayer->pendingAction = true;
    inHooks->zeroLargestPendingMessageTimeGap();
    ioPlayer->pendingActionAnimationProgress = (float)(0.025 * inFrameRateFactor);
    ioPlayer->pendingActionAnimationStartTime = inNow;
    inHooks->addNewAnim(ioPlayer, ioState->nextActionEating ? eating : doing);
}

// Extends next along inDir while the road goes on, at most kRoadSteps cells.
GridPos extendAlongRoad(const MapWindow &inMap, int inFloor, GridPos inNext, GridPos inDir) {
    for (int len = 0; len < kRoadSteps && isSameRoad(inMap, inFloor, inNext, inDir.x, inDir.y);
         len++) {
        inNext.x += inDir.x;
        inNext.y += inDir.y;
    }
    return inNext;
}

// The road beyond the final cell: straight on, else the branch nearest to the last direction.
GridPos roadBeyond(const MapWindow &inMap, int inFloor, GridPos inFinal, GridPos inDir) {
    if (isSameRoad(inMap, inFloor, inFinal, inDir.x, inDir.y)) {
        // The first cell beyond does not count toward kRoadSteps, so the walk can reach up to six
        // cells past inFinal.
        return extendAlongRoad(inMap, inFloor, GridPos{inFinal.x + inDir.x, inFinal.y + inDir.y},
                               inDir);
    }
    static const GridPos order[8] = {{1, 1}, {1, 0}, {1, -1}, {-1, 1},
                                     {-1, 0}, {-1, -1}, {0, 1}, {0, -1}};
    GridPos candidates[8];
    int n = 0;
    for (GridPos c : order) {
        bool same = c.x == inDir.x && c.y == inDir.y;
        bool reverse = c.x == -inDir.x && c.y == -inDir.y;
        // Straight on has just failed, and the reverse would send the player back the way it came.
        if (!same && !reverse) {
            candidates[n++] = c;
        }
    }
    // The stable sort lets the order of the table settle ties. For a last direction of (1, 0), the
    // diagonals (1, 1) and (1, -1) are equally near, and (1, 1) is tried first.
    std::stable_sort(candidates, candidates + n, [&](GridPos inA, GridPos inB) {
        return distance2(inA, inDir) < distance2(inB, inDir);
    });
    printf("Last dir = %d,%d\n", inDir.x, inDir.y);
    for (int i = 0; i < n; i++) {
        printf("  %d (dist %f):  %d,%d\n", i, distance2(candidates[i], inDir), candidates[i].x,
               candidates[i].y);
    }
    for (int i = 0; i < n; i++) {
        if (isSameRoad(inMap, inFloor, inFinal, candidates[i].x, candidates[i].y)) {
            GridPos dir = candidates[i];
            return extendAlongRoad(inMap, inFloor, GridPos{inFinal.x + dir.x, inFinal.y + dir.y},
                                   dir);
        }
    }
    return inFinal;
}

// The held button carries the walk on toward the mouse (unless it is within a cell). The
// button is still down, so the click is a press alone.
void followHeldMouse(LiveObject *ioPlayer, DeferredActionState *ioState,
                     DeferredActionHooks *inHooks, double inFrameRateFactor) {
    float mouseX = 0, mouseY = 0;
    // Converted afresh from the screen position, since a still mouse points at a new world place
    // once the view has moved.
    inHooks->screenToWorld(ioState->lastScreenMouseX, ioState->lastScreenMouseY, &mouseX, &mouseY);
    doublePair worldMouse = {mouseX, mouseY};
    doublePair ourWorld = mult(ioPlayer->currentPos, kCellPixels);
    doublePair delta = sub(worldMouse, ourWorld);
    // Dividing by the factor makes the hold last about the same time at any frame rate: at factor
    // 2 half as many frames are enough.
    bool held = ioState->mouseDownFrames > minMouseDownFrames / inFrameRateFactor;

    // A queued action would be lost to a new walk, so a short press leaves it alone; a long hold
    // overrides it.
    if (ioState->action->nextActionMessageToSend != NULL && !held) {
        return;
    }
    if (fabs(delta.x) <= kCellPixels && fabs(delta.y) <= kCellPixels) {
        return;
    }
    ioState->isAutoClick = true;
    // A close mouse would give very short walks. The click is thrown four cells out along the same
    // line, and the mouse's own cell becomes a waypoint: with the mouse two cells to the right,
    // the target is four cells right by way of the second.
    if (fabs(delta.x) < 4 * kCellPixels && fabs(delta.y) < 4 * kCellPixels && held) {
        doublePair target = add(ourWorld, mult(normalize(delta), 4 * kCellPixels));
        ioPlayer->useWaypoint = true;
        ioPlayer->maxWaypointPathLength = 10;
        ioPlayer->waypointX = (int)lrint(worldMouse.x / kCellPixels);
        ioPlayer->waypointY = (int)lrint(worldMouse.y / kCellPixels);
        inHooks->pointerDown((float)target.x, (float)target.y);
        // The waypoint applies to this one click; left set, it would bend later paths too.
        ioPlayer->useWaypoint = false;
    }
    else {
        inHooks->pointerDown((float)worldMouse.x, (float)worldMouse.y);
    }
    ioState->isAutoClick = false;
}

void followRoad(LiveObject *ioPlayer, doublePair *ioEndPos, DeferredActionState *ioState,
                DeferredActionHooks *inHooks, const MapWindow &inMap) {
    // Acts just before arrival, when the end is nearer than currentSpeed, and needs two path cells
    // to know the last direction.
    if (ioPlayer->pathToDest == NULL || ioPlayer->pathLength < 2 ||
        ioState->action->nextActionMessageToSend != NULL ||
        distance(*ioEndPos, ioPlayer->currentPos) >= ioPlayer->currentSpeed) {
        return;
    }
    GridPos prev = ioPlayer->pathToDest[ioPlayer->pathLength - 2];
    GridPos final = ioPlayer->pathToDest[ioPlayer->pathLength - 1];
    int prevI = inMap.getMapIndex(prev.x, prev.y);
    int finalI = inMap.getMapIndex(final.x, final.y);
    // -1 means the cell lies outside the map window, and it must not index the arrays below.
    if (prevI == -1 || finalI == -1) {
        return;
    }
    int floor = inMap.mMapFloors[finalI];
    int objectID = inMap.mMap[finalI];
    ObjectRecord *o = objectID > 0 ? getObject(objectID) : NULL;
    // The walk goes on by itself only if both last cells are the same class of road and a rideable
    // object is on the final one.
    if (floor < 1 || !sameRoadClass(floor, inMap.mMapFloors[prevI]) || o == NULL || !o->rideable) {
        return;
    }
    GridPos next = roadBeyond(inMap, floor, final, sub(final, prev));
    if (equal(next, final)) {
        return;
    }
    // Set around both halves of the click, so that press and release are both treated as aimed at
    // the ground, and cleared before real input comes.
    ioState->forceGroundClick = true;
    inHooks->pointerDown((float)(next.x * kCellPixels), (float)(next.y * kCellPixels));
    inHooks->pointerUp((float)(next.x * kCellPixels), (float)(next.y * kCellPixels));
    ioState->forceGroundClick = false;
    *ioEndPos = gridToDouble(next);
}

}  // namespace

void stepDeferredAction(LiveObject *ioPlayer, DeferredActionState *ioState,
                        DeferredActionHooks *inHooks, double inFrameRateFactor) {
    PendingActionState *action = ioState->action;
    if (action->nextActionMessageToSend == NULL || ioPlayer == NULL ||
        ioPlayer->currentSpeed != 0) {
        return;
    }
    // Standing on the target or next to it is enough, unless the action was marked as one that may
    // be done from farther away.
    bool inPlace = (ioPlayer->xd == ioState->playerActionTargetX &&
                    ioPlayer->yd == ioState->playerActionTargetY) ||
                   isGridAdjacent(ioPlayer->xd, ioPlayer->yd, ioState->playerActionTargetX,
                                  ioState->playerActionTargetY) ||
                   action->playerActionTargetNotAdjacent;
    if (!inPlace) {
        return;
    }
    double now = game_getCurrentTime();
    // The message can wait several frames; this keeps the animation from starting anew in each of
    // them.
    if (!action->playerActionPending) {
        startActionAnimation(ioPlayer, ioState, inHooks, inFrameRateFactor, now);
    }
    // The delay shrinks by the last response time, so a slow connection does not add to the wait:
    // 0.1 s leaves 0.066 s, and above 0.166 s the message can go in the same frame. The server
    // must also agree on where the player stands.
    if (!ioPlayer->inMotion &&
        now - ioPlayer->pendingActionAnimationStartTime >
            kLeastSendDelay - ioPlayer->lastResponseTimeDelta &&
        ioPlayer->xServer == ioPlayer->xd && ioPlayer->yServer == ioPlayer->yd) {
        ioPlayer->lastActionSendStartTime = now;
        inHooks->sendToServerSocket(action->nextActionMessageToSend);
        ioPlayer->pendingActionAnimationStartTime = now;
        delete[] action->nextActionMessageToSend;
        // NULL marks the queue as empty, both for the next call here and for the walk functions,
        // and prevents a second delete[].
        action->nextActionMessageToSend = NULL;
    }
}

void stepFacing(LiveObject *ioPlayer, DeferredActionHooks *inHooks) {
    // Compares with the last facing sent, so turning away and back between sends costs no message.
    if (ioPlayer == NULL || ioPlayer->holdingFlip == ioPlayer->lastFlipSent) {
        return;
    }
    double now = game_getCurrentTime();
    // At most one message per two seconds. A change that comes sooner is not lost: lastFlipSent
    // still differs, so a later frame sends it.
    if (now - ioPlayer->lastFlipSendTime <= kFlipSeconds) {
        return;
    }
    // Facing is told by naming the neighbouring cell: from x 10, a flipped player sends 9 and an
    // unflipped one 11.
    int x = ioPlayer->holdingFlip ? ioPlayer->xd - 1 : ioPlayer->xd + 1;
    char message[64];
    snprintf(message, sizeof(message), "FLIP %d %d#", inHooks->sendX(x),
             inHooks->sendY(ioPlayer->yd));
    inHooks->sendToServerSocket(message);
    ioPlayer->lastFlipSendTime = now;
    ioPlayer->lastFlipSent = ioPlayer->holdingFlip;
}

void continuePlayerWalk(LiveObject *ioPlayer, doublePair *ioEndPos, DeferredActionState *ioState,
                        DeferredActionHooks *inHooks, const MapWindow &inMap,
                        bool inShouldMoveCamera, double inFrameRateFactor) {
    // The held mouse takes precedence, and the road is not tried even if followHeldMouse decides
    // to do nothing. With the camera held still or a path under three cells, the road rule
    // applies. Unlike the two steps above, this needs a non-NULL ioPlayer.
    if (ioState->mouseDown && inShouldMoveCamera && ioPlayer->pathLength >= 3) {
        followHeldMouse(ioPlayer, ioState, inHooks, inFrameRateFactor);
        return;
    }
    followRoad(ioPlayer, ioEndPos, ioState, inHooks, inMap);
}
