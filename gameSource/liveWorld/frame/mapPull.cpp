#include "gameSource/liveWorld/frame/mapPull.h"

namespace {

const double kCellUnits = 128;
// A screen of the tour is about this many cells wide and high.
const int kTourStepX = 10;
const int kTourStepY = 5;

}  // namespace

bool advanceMapPull(MapPullState *ioPull, int inCenterX, int inCenterY, double *outViewX,
                    double *outViewY) {
    if (!ioPull->mapPullMode || inCenterX != ioPull->mapPullCurrentX ||
        inCenterY != ioPull->mapPullCurrentY) {
        return false;
    }
    *outViewX = inCenterX * kCellUnits;
    *outViewY = inCenterY * kCellUnits;
    // In 64 bits: the end may lie at the edge of the range of int.
    long long nextX = (long long)ioPull->mapPullCurrentX + kTourStepX;
    if (nextX > ioPull->mapPullEndX) {
        nextX = ioPull->mapPullStartX;
        long long nextY = (long long)ioPull->mapPullCurrentY + kTourStepY;
        if (nextY > ioPull->mapPullEndY) {
            ioPull->mapPullModeFinalImage = true;
        }
        else {
            ioPull->mapPullCurrentY = (int)nextY;
        }
    }
    ioPull->mapPullCurrentX = (int)nextX;
    ioPull->mapPullCurrentSaved = false;
    ioPull->mapPullCurrentSent = false;
    return true;
}
