/*
 * Moves a point straight toward its target in whole-unit steps, with a final snap so that the
 * exact comparison in sheetAt comes true.
 */
#include "gameSource/liveWorld/interface/sheetSlide.h"

#include <math.h>

void slideSheet(doublePair *ioPos, doublePair inTarget, double inFrameRateFactor) {
    if (sheetAt(*ioPos, inTarget)) {
        return;
    }
    double dx = inTarget.x - ioPos->x;
    double dy = inTarget.y - ioPos->y;
    double d = sqrt(dx * dx + dy * dy);
    if (d <= 1) {
        *ioPos = inTarget;
        return;
    }
    double speed = (int)(inFrameRateFactor * 4);
    if (d < 8) {
        speed = lrint(inFrameRateFactor * d / 2);
    }
    if (speed > d) {
        speed = floor(d);
    }
    // A factor of 0.2 truncates to a speed of 0, which would leave the sheet standing still.
    if (speed < 1) {
        speed = 1;
    }
    ioPos->x += dx / d * speed;
    ioPos->y += dy / d * speed;
}

bool sheetAt(doublePair inPos, doublePair inTarget) {
    return inPos.x == inTarget.x && inPos.y == inTarget.y;
}
