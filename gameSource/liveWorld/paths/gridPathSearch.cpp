#include "gameSource/liveWorld/paths/gridPathSearch.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <memory>

// Grids up to this many cells and this sum of sides fit the packed open-list keys (the client's
// grid has 1,024 cells, 64 in its sides).
const int maxGridCells = 1 << 16;
const int maxGridSides = 2000;

namespace {

// The open list is a binary min-heap of cells, each at most once, ordered by keys (total,
// estimate, sequence) packed into one 64-bit number and kept beside the cell in the heap. Every
// insert and every re-insert takes a fresh sequence number, so a record goes behind all records
// as good as it; a re-insert moves the cell within the heap. This expands cells in exactly the
// order of a sorted list that links a record in front of the first record it is better than.
//
// Estimates are kept relative to the least estimate of any cell of the grid, so they lie below
// the sum of the sides; costs are below the number of cells.
const int sequenceBits = 32;
const int estimateBits = 12;
static_assert(64 - sequenceBits - estimateBits >= 18, "the total needs room for any cost");
static_assert((1 << estimateBits) > maxGridSides, "the estimate needs room for any grid");

// The grid is searched with a border of walls one cell wide, so that a neighbour needs no
// bounds test: a cell's eight neighbours are at fixed offsets from it.
enum CellState : unsigned char { untouched = 0, open = 1, done = 2, wall = 3 };

bool equal(GridPos inA, GridPos inB) {
    return inA.x == inB.x && inA.y == inB.y;
}

int64_t clampTo(int64_t inV, int64_t inLow, int64_t inHigh) {
    return inV < inLow ? inLow : (inV > inHigh ? inHigh : inV);
}

struct HeapEntry {
    uint64_t key;
    int cell;
};

class Search {
    public:
        Search(int inMapH, int inMapW, const char *inBlockedMap, GridPos inGoal)
            : mMapW(inMapW), mMapH(inMapH), mRowStep(inMapW + 2), mGoal(inGoal),
              mNumCells((size_t)(inMapW + 2) * (inMapH + 2)), mState(new unsigned char[mNumCells]),
              mInts(new int[5 * mNumCells + inMapW + inMapH + 4]),
              mHeap(new HeapEntry[mNumCells]) {
            mRelEstimate = mInts.get();
            mCost = mRelEstimate + mNumCells;
            mPred = mCost + mNumCells;
            mHeapPos = mPred + mNumCells;
            mCreated = mHeapPos + mNumCells;
            mColumnEstimate = mCreated + mNumCells;
            mRowEstimate = mColumnEstimate + inMapW + 2;
            mLeastColumnEstimate = llabs(clampTo(inGoal.x, 0, inMapW - 1) - inGoal.x);
            mLeastRowEstimate = llabs(clampTo(inGoal.y, 0, inMapH - 1) - inGoal.y);
            fillGrid(inBlockedMap);
        }

        // Runs the search from inStart; true when the goal was finished.
        bool run(GridPos inStart, bool inHorizontalFirst) {
            setNeighbours(inHorizontalFirst);
            int startCell = cellOf(inStart.x, inStart.y);
            // Only the start can be blocked: blocked neighbours are never entered.
            bool startBlocked = mState[startCell] == wall;
            create(startCell, inStart.x + 1, inStart.y + 1, 0, -1);
            int goalCell = insideGrid(mGoal.x, mGoal.y) ? cellOf(mGoal.x, mGoal.y) : -1;

            while (mHeapSize > 0) {
                int cell = popBest();
                mState[cell] = done;
                if (cell == goalCell) {
                    return true;
                }
                expand(cell, startBlocked && cell == startCell);
            }
            return false;
        }

        // The first created cell with the least estimate below inMapH + inMapW, else inStart.
        GridPos closest(GridPos inStart) const {
            int64_t best = (int64_t)mMapH + mMapW - mLeastColumnEstimate - mLeastRowEstimate;
            GridPos result = inStart;
            for (int i = 0; i < mNumCreated; i++) {
                int cell = mCreated[i];
                if (mRelEstimate[cell] < best) {
                    best = mRelEstimate[cell];
                    result = posOf(cell);
                }
            }
            return result;
        }

        // The path from the start to the goal, start first, as a new array.
        GridPos *path(int *outLength) const {
            int n = 0;
            int goalCell = cellOf(mGoal.x, mGoal.y);
            for (int c = goalCell; c != -1; c = mPred[c]) {
                n++;
            }
            GridPos *out = new GridPos[n];
            int i = n;
            for (int c = goalCell; c != -1; c = mPred[c]) {
                out[--i] = posOf(c);
            }
            *outLength = n;
            return out;
        }

    private:
        bool insideGrid(int64_t inX, int64_t inY) const {
            return inX >= 0 && inX < mMapW && inY >= 0 && inY < mMapH;
        }

        int cellOf(int inX, int inY) const {
            return (inY + 1) * mRowStep + inX + 1;
        }

        GridPos posOf(int inCell) const {
            return GridPos{inCell % mRowStep - 1, inCell / mRowStep - 1};
        }

        // The border walls and the blocked cells; the estimate's part of each column and row
        // of the bordered grid, relative to the least of them: each below the side plus two.
        void fillGrid(const char *inBlockedMap) {
            memset(mState.get(), wall, (size_t)mRowStep);
            memset(mState.get() + mNumCells - mRowStep, wall, (size_t)mRowStep);
            for (int y = 0; y < mMapH; y++) {
                const char *blocked = inBlockedMap + (size_t)y * mMapW;
                unsigned char *state = mState.get() + cellOf(0, y);
                state[-1] = wall;
                state[mMapW] = wall;
                for (int x = 0; x < mMapW; x++) {
                    state[x] = blocked[x] != 0 ? wall : untouched;
                }
            }
            for (int x = 0; x < mMapW + 2; x++) {
                mColumnEstimate[x] = (int)(llabs((int64_t)x - 1 - mGoal.x) - mLeastColumnEstimate);
            }
            for (int y = 0; y < mMapH + 2; y++) {
                mRowEstimate[y] = (int)(llabs((int64_t)y - 1 - mGoal.y) - mLeastRowEstimate);
            }
        }

        void setNeighbours(bool inHorizontalFirst) {
            static const int horizontalFirst[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1},
                                                      {-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
            static const int verticalFirst[8][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0},
                                                    {-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
            const int(*order)[2] = inHorizontalFirst ? horizontalFirst : verticalFirst;
            for (int i = 0; i < 8; i++) {
                mStep[i][0] = order[i][0];
                mStep[i][1] = order[i][1];
                mNeighbour[i] = order[i][1] * mRowStep + order[i][0];
            }
        }

        // inX and inY: the cell's place in the bordered grid.
        void create(int inCell, int inX, int inY, int inCost, int inPred) {
            mState[inCell] = open;
            mRelEstimate[inCell] = mColumnEstimate[inX] + mRowEstimate[inY];
            mCost[inCell] = inCost;
            mPred[inCell] = inPred;
            mCreated[mNumCreated++] = inCell;
            siftUp(mHeapSize++, HeapEntry{keyOf(inCell), inCell});
        }

        uint64_t keyOf(int inCell) {
            uint64_t estimate = (uint64_t)mRelEstimate[inCell];
            uint64_t total = estimate + (uint64_t)mCost[inCell];
            return total << (estimateBits + sequenceBits) | estimate << sequenceBits |
                   mNextSequence++;
        }

        // Puts an open cell behind the records as good as it.
        void reinsert(int inCell) {
            int at = mHeapPos[inCell];
            uint64_t key = keyOf(inCell);
            if (key < mHeap[at].key) {
                siftUp(at, HeapEntry{key, inCell});
            }
            else {
                siftDown(at, HeapEntry{key, inCell});
            }
        }

        int popBest() {
            int best = mHeap[0].cell;
            HeapEntry last = mHeap[--mHeapSize];
            if (mHeapSize > 0) {
                siftDown(0, last);
            }
            return best;
        }

        void place(int inAt, HeapEntry inEntry) {
            mHeap[inAt] = inEntry;
            mHeapPos[inEntry.cell] = inAt;
        }

        // Moves inEntry up from the hole at inAt.
        void siftUp(int inAt, HeapEntry inEntry) {
            HeapEntry *heap = mHeap.get();
            while (inAt > 0) {
                int parent = (inAt - 1) / 2;
                if (heap[parent].key <= inEntry.key) {
                    break;
                }
                place(inAt, heap[parent]);
                inAt = parent;
            }
            place(inAt, inEntry);
        }

        // Moves inEntry down from the hole at inAt.
        void siftDown(int inAt, HeapEntry inEntry) {
            HeapEntry *heap = mHeap.get();
            int n = mHeapSize;
            while (true) {
                int child = 2 * inAt + 1;
                if (child >= n) {
                    break;
                }
                if (child + 1 < n && heap[child + 1].key < heap[child].key) {
                    child++;
                }
                if (heap[child].key >= inEntry.key) {
                    break;
                }
                place(inAt, heap[child]);
                inAt = child;
            }
            place(inAt, inEntry);
        }

        // inSkipRowAbove: no step from the blocked start into the row above it.
        void expand(int inCell, bool inSkipRowAbove) {
            int x = inCell % mRowStep;
            int y = inCell / mRowStep;
            int stepCost = mCost[inCell] + 1;
            for (int i = 0; i < 8; i++) {
                if (inSkipRowAbove && mStep[i][1] == -1) {
                    continue;
                }
                int n = inCell + mNeighbour[i];
                unsigned char state = mState[n];
                if (state == untouched) {
                    create(n, x + mStep[i][0], y + mStep[i][1], stepCost, inCell);
                }
                else if (state == open) {
                    if (stepCost < mCost[n]) {
                        mCost[n] = stepCost;
                        mPred[n] = inCell;
                    }
                    reinsert(n);
                }
            }
        }

        int mMapW;
        int mMapH;
        int mRowStep;
        GridPos mGoal;
        size_t mNumCells;
        // The least distance to the goal of any column and of any row of the grid.
        int64_t mLeastColumnEstimate;
        int64_t mLeastRowEstimate;
        int mStep[8][2];
        int mNeighbour[8];
        // By cell of the bordered grid.
        std::unique_ptr<unsigned char[]> mState;
        std::unique_ptr<int[]> mInts;
        int *mRelEstimate;
        int *mCost;
        int *mPred;
        // The open cell's place in the heap.
        int *mHeapPos;
        int *mColumnEstimate;
        int *mRowEstimate;
        // The cells in the order they entered the open list.
        int *mCreated;
        int mNumCreated = 0;
        // Each open cell once.
        std::unique_ptr<HeapEntry[]> mHeap;
        int mHeapSize = 0;
        uint64_t mNextSequence = 0;
};

}  // namespace

bool pathFind(int inMapH, int inMapW, const char *inBlockedMap, GridPos inStart, GridPos inGoal,
              int *outFullPathLength, GridPos **outFullPath, GridPos *outClosest) {
    if (equal(inStart, inGoal)) {
        if (outFullPathLength != NULL) {
            *outFullPathLength = 0;
        }
        if (outFullPath != NULL) {
            *outFullPath = NULL;
        }
        return true;
    }
    if (inMapH <= 0 || inMapW <= 0 || (int64_t)inMapH * inMapW > maxGridCells ||
        (int64_t)inMapH + inMapW > maxGridSides) {
        printf("Path grid of %d x %d cells refused\n", inMapW, inMapH);
        if (outClosest != NULL) {
            *outClosest = inStart;
        }
        return false;
    }
    if (inBlockedMap == NULL || inStart.x < 0 ||
        inStart.x >= inMapW || inStart.y < 0 || inStart.y >= inMapH) {
        if (outClosest != NULL) {
            *outClosest = inStart;
        }
        return false;
    }

    int64_t xTotalDelta = llabs((int64_t)inGoal.x - inStart.x);
    int64_t yTotalDelta = llabs((int64_t)inGoal.y - inStart.y);
    Search search(inMapH, inMapW, inBlockedMap, inGoal);
    if (!search.run(inStart, xTotalDelta >= yTotalDelta)) {
        if (outClosest != NULL) {
            *outClosest = search.closest(inStart);
        }
        return false;
    }
    if (outClosest != NULL) {
        *outClosest = inGoal;
    }
    int length = 0;
    GridPos *path = search.path(&length);
    if (outFullPathLength != NULL) {
        *outFullPathLength = length;
    }
    if (outFullPath != NULL) {
        *outFullPath = path;
    }
    else {
        delete[] path;
    }
    return true;
}

bool pathFind(int inMapH, int inMapW, const char *inBlockedMap, GridPos inStart,
              GridPos inWaypoint, GridPos inGoal, int *outFullPathLength, GridPos **outFullPath,
              GridPos *outClosest) {
    int firstLength = 0;
    GridPos *firstPath = NULL;
    if (!pathFind(inMapH, inMapW, inBlockedMap, inStart, inWaypoint, &firstLength, &firstPath,
                  outClosest)) {
        return false;
    }
    int secondLength = 0;
    GridPos *secondPath = NULL;
    GridPos secondClosest = inWaypoint;
    if (!pathFind(inMapH, inMapW, inBlockedMap, inWaypoint, inGoal, &secondLength, &secondPath,
                  &secondClosest)) {
        if (outClosest != NULL) {
            *outClosest = secondClosest;
        }
        delete[] firstPath;
        if (outFullPath != NULL) {
            *outFullPath = NULL;
        }
        return false;
    }

    // An empty first path means the waypoint is the start: the second path then is the whole
    // way, its first cell included.
    int secondSkip = firstLength > 0 ? 1 : 0;
    int secondUsed = secondLength > secondSkip ? secondLength - secondSkip : 0;
    int length = firstLength + secondUsed;
    GridPos *joined = length > 0 ? new GridPos[length] : NULL;
    for (int i = 0; i < firstLength; i++) {
        joined[i] = firstPath[i];
    }
    for (int i = 0; i < secondUsed; i++) {
        joined[firstLength + i] = secondPath[secondSkip + i];
    }
    delete[] firstPath;
    delete[] secondPath;
    if (outFullPathLength != NULL) {
        *outFullPathLength = length;
    }
    if (outFullPath != NULL) {
        *outFullPath = joined;
    }
    else {
        delete[] joined;
    }
    return true;
}
