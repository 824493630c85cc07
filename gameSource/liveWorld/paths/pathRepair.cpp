#include "gameSource/liveWorld/paths/pathRepair.h"

#include <math.h>
#include <stdio.h>

#include <stdint.h>

#include <vector>

#include "brassLoom/game/gameView.h"
#include "gameSource/appFlow/gameState.h"

namespace {

const double kBaseFramesPerSecond = 60;
const double kSecondsPerTurn = 0.08;
const double kLeastEtaSeconds = 0.1;

// An open-addressing table from a cell to the first and last index at which a path holds it,
// sized for the whole path so that it never fills.
class CellSpans {
    public:
        explicit CellSpans(int inNumCells) {
            mCapacity = 16;
            while (mCapacity < 2 * (size_t)inNumCells) {
                mCapacity *= 2;
            }
            mSlots.assign(mCapacity, Slot());
        }

        void note(GridPos inCell, int inIndex) {
            size_t i = hash(inCell) & (mCapacity - 1);
            while (mSlots[i].first >= 0 &&
                   (mSlots[i].cell.x != inCell.x || mSlots[i].cell.y != inCell.y)) {
                i = (i + 1) & (mCapacity - 1);
            }
            if (mSlots[i].first < 0) {
                mSlots[i].cell = inCell;
                mSlots[i].first = inIndex;
            }
            mSlots[i].last = inIndex;
        }

        // The widest span, the smaller first index on ties; false when no cell repeats.
        bool widest(int *outFirst, int *outLast) const {
            int bestFirst = 0;
            int bestSpan = 0;
            for (const Slot &s : mSlots) {
                if (s.first < 0) {
                    continue;
                }
                int span = s.last - s.first;
                if (span > bestSpan || (span == bestSpan && span > 0 && s.first < bestFirst)) {
                    bestSpan = span;
                    bestFirst = s.first;
                }
            }
            if (bestSpan == 0) {
                return false;
            }
            *outFirst = bestFirst;
            *outLast = bestFirst + bestSpan;
            return true;
        }

    private:
        struct Slot {
            GridPos cell = {0, 0};
            int first = -1;
            int last = -1;
        };

        static size_t hash(GridPos inCell) {
            uint64_t h = (uint64_t)(uint32_t)inCell.x * 0x9E3779B97F4A7C15ull ^
                         (uint64_t)(uint32_t)inCell.y * 0xC2B2AE3D27D4EB4Full;
            return (size_t)(h ^ (h >> 29));
        }

        size_t mCapacity;
        std::vector<Slot> mSlots;
};

// The direction of one step, each axis -1, 0 or 1.
GridPos stepDirection(GridPos inFrom, GridPos inTo) {
    GridPos d = {(inTo.x > inFrom.x) - (inTo.x < inFrom.x), (inTo.y > inFrom.y) - (inTo.y < inFrom.y)};
    return d;
}

}  // namespace

namespace {

// A walked path usually stays in a small box of cells: then a table over the box does without
// hashing. True with the answer when the box is at most four times the path's length (no
// repeat gives first = last = 0); false when the box is too large for it.
bool findWidestLoopInBox(const GridPos *inPath, int inLength, int *outFirst, int *outLast) {
    int64_t minX = inPath[0].x, maxX = inPath[0].x, minY = inPath[0].y, maxY = inPath[0].y;
    for (int i = 1; i < inLength; i++) {
        minX = inPath[i].x < minX ? inPath[i].x : minX;
        maxX = inPath[i].x > maxX ? inPath[i].x : maxX;
        minY = inPath[i].y < minY ? inPath[i].y : minY;
        maxY = inPath[i].y > maxY ? inPath[i].y : maxY;
    }
    int64_t width = maxX - minX + 1;
    int64_t area = width * (maxY - minY + 1);
    if (area > 4 * (int64_t)inLength) {
        return false;
    }
    std::vector<int> first((size_t)area, -1);
    int bestFirst = 0;
    int bestSpan = 0;
    for (int i = 0; i < inLength; i++) {
        size_t cell = (size_t)((inPath[i].y - minY) * width + (inPath[i].x - minX));
        if (first[cell] < 0) {
            first[cell] = i;
            continue;
        }
        // The last index of a cell is where its span ends; a span is widest at a cell's last
        // index, so checking at every repeat finds it, the smaller first index on ties.
        int span = i - first[cell];
        if (span > bestSpan || (span == bestSpan && first[cell] < bestFirst)) {
            bestSpan = span;
            bestFirst = first[cell];
        }
    }
    *outFirst = bestFirst;
    *outLast = bestFirst + bestSpan;
    return true;
}

}  // namespace

bool findWidestLoop(const GridPos *inPath, int inLength, int *outFirst, int *outLast) {
    // The widest span for a cell runs from its first to its last index; the widest of those
    // over all cells, the smaller first index on ties, is the pair a search over all pairs finds.
    if (inLength <= 1) {
        return false;
    }
    int first = 0;
    int last = 0;
    if (findWidestLoopInBox(inPath, inLength, &first, &last)) {
        if (last == first) {
            return false;
        }
        *outFirst = first;
        *outLast = last;
        return true;
    }
    CellSpans spans(inLength);
    for (int i = 0; i < inLength; i++) {
        spans.note(inPath[i], i);
    }
    return spans.widest(outFirst, outLast);
}

void removeDoubleBacksFromPath(std::unique_ptr<GridPos[]> *ioPath, int *ioLength) {
    int first = 0;
    int last = 0;
    if (*ioLength <= 1 || !findWidestLoop(ioPath->get(), *ioLength, &first, &last)) {
        return;
    }
    printf("Removing loop with %d elements\n", last - first);
    int newLength = *ioLength - (last - first);
    std::unique_ptr<GridPos[]> shorter(new GridPos[newLength]);
    const GridPos *old = ioPath->get();
    for (int i = 0; i <= first; i++) {
        shorter[i] = old[i];
    }
    for (int i = last + 1; i < *ioLength; i++) {
        shorter[first + 1 + (i - last - 1)] = old[i];
    }
    *ioPath = std::move(shorter);
    *ioLength = newLength;
}

void fixSingleStepPath(LiveObject *ioObj) {
    printf("Fix for overtruncated, single-step path for player %d\n", ioObj->id);
    if (ioObj->pathLength < 1 || ioObj->pathToDest == NULL) {
        return;
    }
    GridPos p = ioObj->pathToDest[0];
    double dx = ioObj->currentPos.x - p.x;
    double dy = ioObj->currentPos.y - p.y;
    double len = sqrt(dx * dx + dy * dy);
    if (len == 0 || !isfinite(len)) {
        dx = 1;
        dy = 0;
    } else {
        dx /= len;
        dy /= len;
    }
    // The whole sum is truncated: a step of a fraction of a cell toward the person may land on
    // the neighbouring cell or stay on this one, by where the person stands.
    GridPos cells[2] = {{(int)(p.x + dx), (int)(p.y + dy)}, p};
    setPathToDest(ioObj, cells, 2);
}

double measurePathLength(LiveObject *inObj, int inPathLength) {
    if (inPathLength > inObj->pathLength) {
        inPathLength = inObj->pathLength;
    }
    double total = 0;
    for (int i = 1; i < inPathLength; i++) {
        GridPos a = inObj->pathToDest[i - 1];
        GridPos b = inObj->pathToDest[i];
        total += (a.x == b.x || a.y == b.y) ? 1 : 1.41421356237;
    }
    return total;
}

void updateMoveSpeed(LiveObject *ioObj) {
    double now = game_getCurrentTime();
    double etaSec = ioObj->moveEtaTime - now;
    double moveLeft = measurePathLength(ioObj, ioObj->pathLength) -
                      measurePathLength(ioObj, ioObj->currentPathStep + 1);
    int numTurns = 0;
    int step = ioObj->currentPathStep;
    if (step >= 0 && step < ioObj->pathLength - 1) {
        const GridPos *path = ioObj->pathToDest.get();
        GridPos lastDir = stepDirection(path[step], path[step + 1]);
        for (int i = step + 1; i < ioObj->pathLength - 1; i++) {
            GridPos dir = stepDirection(path[i], path[i + 1]);
            if (dir.x != lastDir.x || dir.y != lastDir.y) {
                numTurns++;
                lastDir = dir;
            }
        }
    }
    etaSec += numTurns * kSecondsPerTurn;
    // A time of arrival that is not finite reads as one already past.
    if (!(etaSec >= kLeastEtaSeconds)) {
        printf("updateMoveSpeed sees etaSec of %f, too low, upping to 0.1 sec\n", etaSec);
        etaSec = kLeastEtaSeconds;
    }
    double frameRateFactor = getGameState()->frameRateFactor;
    if (!(frameRateFactor > 0) || !isfinite(frameRateFactor)) {
        frameRateFactor = 1;
    }
    ioObj->currentGridSpeed = moveLeft / etaSec;
    ioObj->currentSpeed = ioObj->currentGridSpeed / (kBaseFramesPerSecond / frameRateFactor);
    printf("fixed speed = %f\n", ioObj->currentSpeed);
    ioObj->timeOfLastSpeedUpdate = now;
}
