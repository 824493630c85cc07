/*
 * Limits the length of chat text and moves the view centre after the followed person. stepCamera
 * picks whom or what to look at, shifts that target by the look-ahead offsets, then moves part of
 * the way there on each axis. Offsets and centre live in CameraState, so each frame continues from
 * the last one.
 */
#include "gameSource/liveWorld/frame/camera.h"

#include <math.h>
#include <stdlib.h>

#include "brassLoom/game/gameView.h"
#include "commonSource/sayLimit.h"

namespace {

const double kCellPixels = 128;
const int kCommandSayCap = 23;
const int kVogSayCap = 200;

// One axis of the look-ahead: the offset moves against the walk, swinging back faster after a
// turn, and stays within its bounds.
int lookAhead(int inOffset, double inComponent, double inSpeed, int inLow, int inHigh) {
    double moveScale = inSpeed * 40;
    // The offset still leans the way of the old walk. Adding its size brings it back at once: from
    // 50, with component 1 and speed 0.1, the scale is 4 + 50 and the offset becomes -4 instead of
    // 46.
    if ((inOffset < 0 && inComponent < 0) || (inOffset >= 1 && inComponent > 0)) {
        moveScale += abs(inOffset);
    }
    inOffset -= (int)lround(inComponent * moveScale);
    if (inOffset < inLow) {
        inOffset = inLow;
    }
    if (inOffset > inHigh) {
        inOffset = inHigh;
    }
    return inOffset;
}

// The step toward the target along one axis outside its dead zone; 0 inside it.
double axisStep(double inDelta, double inUnitComponent, int inDeadZone, double inFactor) {
    if (fabs(inDelta) <= inDeadZone) {
        return 0;
    }
    // The square root softens long moves: 100 pixels beyond the dead zone at factor 1 give a step
    // of 10, or 6 when the unit component is 0.6.
    double step = sqrt(fabs(inDelta) - inDeadZone) * inFactor;
    return (double)lround(inUnitComponent * step);
}

}  // namespace

int computeSayCap(double inAge, bool inVogMode, const char *inSayText) {
    int cap = getSayLimit(inAge);
    if (inVogMode) {
        cap = kVogSayCap;
    }
    // Tested last, so a command keeps its short limit even in view mode.
    if (inSayText != NULL && inSayText[0] == '/') {
        cap = kCommandSayCap;
    }
    return cap;
}

bool stepCamera(CameraState *ioCamera, GameObjects *inPeople, LiveObject *ioPlayer,
                double inViewWidth, double inViewHeight, double inFrameRateFactor) {
    LiveObject *followed = ioPlayer;
    if (ioPlayer->heldByAdultID != -1) {
        LiveObject *adult = inPeople->getGameObject(ioPlayer->heldByAdultID);
        if (adult == NULL) {
            ioPlayer->heldByAdultID = -1;
        }
        else {
            followed = adult;
        }
    }

    doublePair target;
    if (ioCamera->viewMode != NULL && ioCamera->viewMode->vogMode) {
        target = mult(ioCamera->viewMode->vogPos, kCellPixels);
    }
    else {
        target = mult(followed->currentPos, kCellPixels);
        // The offsets change while the person is under way and hold their value at rest, so the
        // view does not drift back on arrival.
        if (followed->currentPos.x != followed->xd || followed->currentPos.y != followed->yd) {
            int boundX = (int)(inViewWidth / 3);
            ioCamera->screenCenterPlayerOffsetX =
                lookAhead(ioCamera->screenCenterPlayerOffsetX, followed->currentMoveDirection.x,
                          followed->currentSpeed, -boundX, boundX);
            ioCamera->screenCenterPlayerOffsetY =
                lookAhead(ioCamera->screenCenterPlayerOffsetY, followed->currentMoveDirection.y,
                          followed->currentSpeed, -(int)(inViewHeight / 5),
                          (int)(inViewHeight / 6));
        }
        target.x -= ioCamera->screenCenterPlayerOffsetX;
        target.y -= ioCamera->screenCenterPlayerOffsetY;
    }
    target.x = round(target.x);
    target.y = round(target.y);
    if (!ioCamera->shouldMoveCamera) {
        // Aiming at the present centre makes both deltas 0, so the function returns false without
        // moving.
        target = ioCamera->lastScreenViewCenter;
    }

    doublePair d = sub(target, ioCamera->lastScreenViewCenter);
    double factor = followed->currentSpeed * 20;
    // Below a speed of 0.05 the walk no longer sets the pace; the frame rate factor does, so the
    // view can still catch up with someone standing.
    if (factor < 1) {
        factor = inFrameRateFactor;
    }
    doublePair unit = normalize(d);
    double stepX = axisStep(d.x, unit.x, (int)(inViewWidth / 15), factor);
    double stepY = axisStep(d.y, unit.y, (int)(inViewHeight / 15), factor);
    if (stepX == 0 && stepY == 0) {
        return false;
    }
    ioCamera->lastScreenViewCenter.x += stepX;
    ioCamera->lastScreenViewCenter.y += stepY;
    setViewCenterPosition((float)ioCamera->lastScreenViewCenter.x,
                          (float)ioCamera->lastScreenViewCenter.y);
    return true;
}
