#include "gameSource/liveWorld/paths/gridPathSearch.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <vector>

// Grids up to this many cells and this sum of sides fit the packed open-list keys (the client's
// grid has 1,024 cells, 64 in its sides).
const int maxGridCells = 1 << 16;
const int maxGridSides = 2000;

namespace {

// The open list is a binary min-heap of cells, each at most once, ordered by keys (total,
// estimate, sequence) packed into one 64-bit number. Every insert and every re-insert takes a
// fresh sequence number, so a record goes behind all records as good as it; a re-insert moves the
// cell within the heap. This expands cells in exactly the order of a sorted list that links a
// record in front of the first record it is better than.
//
// Estimates of cells of one grid differ from each other by at most inMapW + inMapH, so they are
// packed relative to a base below the least of them; costs are below the number of cells.
const int sequenceBits = 20;
const int estimateBits = 12;
// The total takes the remaining high bits.
static_assert(64 - sequenceBits - estimateBits >= 31, "the total needs room for any cost");

enum CellState : unsigned char { untouched = 0, open = 1, done = 2 };

int64_t gridDistance(int64_t inX, int64_t inY, GridPos inGoal) {
    return llabs(inX - inGoal.x) + llabs(inY - inGoal.y);
}

bool equal(GridPos inA, GridPos inB) {
    return inA.x == inB.x && inA.y == inB.y;
}

class Search {
    public:
        Search(int inMapH, int inMapW, const char *inBlockedMap, GridPos inGoal)
            : mMapH(inMapH), mMapW(inMapW), mBlocked(inBlockedMap), mGoal(inGoal),
              mState((size_t)inMapH * inMapW, untouched), mCost((size_t)inMapH * inMapW, 0),
              mEstimate((size_t)inMapH * inMapW, 0),
              mPred((size_t)inMapH * inMapW, -1), mKey((size_t)inMapH * inMapW, 0),
              mHeapPos((size_t)inMapH * inMapW, -1) {
            mCreated.reserve(64);
            mHeap.reserve(128);
        }

        // Runs the search from inStart; true when the goal was finished.
        bool run(GridPos inStart, bool inHorizontalFirst) {
            int startCell = inStart.y * mMapW + inStart.x;
            mEstimate[startCell] = gridDistance(inStart.x, inStart.y, mGoal);
            mEstimateBase = mEstimate[startCell] - mMapW - mMapH;
            create(startCell, 0, -1);
            int goalCell = insideGrid(mGoal.x, mGoal.y) ? mGoal.y * mMapW + mGoal.x : -1;

            while (!mHeap.empty()) {
                int cell = popBest();
                mState[cell] = done;
                if (cell == goalCell) {
                    return true;
                }
                expand(cell, inHorizontalFirst);
            }
            return false;
        }

        // The first created cell with the least estimate below inMapH + inMapW, else inStart.
        GridPos closest(GridPos inStart) const {
            int64_t best = (int64_t)mMapH + mMapW;
            GridPos result = inStart;
            for (int cell : mCreated) {
                if (mEstimate[cell] < best) {
                    best = mEstimate[cell];
                    result = GridPos{cell % mMapW, cell / mMapW};
                }
            }
            return result;
        }

        // The path from the start to inGoal, start first, as a new array.
        GridPos *path(int *outLength) const {
            std::vector<int> cells;
            for (int c = mGoal.y * mMapW + mGoal.x; c != -1; c = mPred[c]) {
                cells.push_back(c);
            }
            int n = (int)cells.size();
            GridPos *out = new GridPos[n];
            for (int i = 0; i < n; i++) {
                int c = cells[n - 1 - i];
                out[i] = GridPos{c % mMapW, c / mMapW};
            }
            *outLength = n;
            return out;
        }

    private:
        bool insideGrid(int64_t inX, int64_t inY) const {
            return inX >= 0 && inX < mMapW && inY >= 0 && inY < mMapH;
        }

        void create(int inCell, int inCost, int inPred) {
            mCost[inCell] = inCost;
            mPred[inCell] = inPred;
            mCreated.push_back(inCell);
            push(inCell);
        }

        void push(int inCell) {
            uint64_t estimate = (uint64_t)(mEstimate[inCell] - mEstimateBase);
            uint64_t total = estimate + (uint64_t)mCost[inCell];
            uint64_t key = total << (estimateBits + sequenceBits) | estimate << sequenceBits |
                           (uint64_t)mNextSequence++;
            if (mHeapPos[inCell] == -1) {
                mState[inCell] = open;
                mKey[inCell] = key;
                mHeapPos[inCell] = (int)mHeap.size();
                mHeap.push_back(inCell);
                siftUp(mHeapPos[inCell]);
                return;
            }
            uint64_t old = mKey[inCell];
            mKey[inCell] = key;
            if (key < old) {
                siftUp(mHeapPos[inCell]);
            }
            else {
                siftDown(mHeapPos[inCell]);
            }
        }

        int popBest() {
            int best = mHeap[0];
            int last = mHeap.back();
            mHeap.pop_back();
            mHeapPos[best] = -1;
            if (!mHeap.empty()) {
                mHeap[0] = last;
                mHeapPos[last] = 0;
                siftDown(0);
            }
            return best;
        }

        void place(int inAt, int inCell) {
            mHeap[inAt] = inCell;
            mHeapPos[inCell] = inAt;
        }

        void siftUp(int inAt) {
            int cell = mHeap[inAt];
            uint64_t key = mKey[cell];
            while (inAt > 0) {
                int parent = (inAt - 1) / 2;
                if (mKey[mHeap[parent]] <= key) {
                    break;
                }
                place(inAt, mHeap[parent]);
                inAt = parent;
            }
            place(inAt, cell);
        }

        void siftDown(int inAt) {
            int n = (int)mHeap.size();
            int cell = mHeap[inAt];
            uint64_t key = mKey[cell];
            while (true) {
                int child = 2 * inAt + 1;
                if (child >= n) {
                    break;
                }
                if (child + 1 < n && mKey[mHeap[child + 1]] < mKey[mHeap[child]]) {
                    child++;
                }
                if (mKey[mHeap[child]] >= key) {
                    break;
                }
                place(inAt, mHeap[child]);
                inAt = child;
            }
            place(inAt, cell);
        }

        void expand(int inCell, bool inHorizontalFirst) {
            static const int horizontalFirst[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1},
                                                      {-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
            static const int verticalFirst[8][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0},
                                                    {-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
            const int(*order)[2] = inHorizontalFirst ? horizontalFirst : verticalFirst;
            int x = inCell % mMapW;
            int y = inCell / mMapW;
            bool hereBlocked = mBlocked[inCell] != 0;
            int stepCost = mCost[inCell] + 1;

            for (int i = 0; i < 8; i++) {
                int nx = x + order[i][0];
                int ny = y + order[i][1];
                if (!insideGrid(nx, ny) || (hereBlocked && ny == y - 1)) {
                    continue;
                }
                int n = ny * mMapW + nx;
                if (mBlocked[n] != 0) {
                    continue;
                }
                if (mState[n] == untouched) {
                    mEstimate[n] = gridDistance(nx, ny, mGoal);
                    create(n, stepCost, inCell);
                }
                else if (mState[n] == open) {
                    if (stepCost < mCost[n]) {
                        mCost[n] = stepCost;
                        mPred[n] = inCell;
                    }
                    push(n);
                }
            }
        }

        int mMapH;
        int mMapW;
        const char *mBlocked;
        GridPos mGoal;
        std::vector<unsigned char> mState;
        std::vector<int> mCost;
        std::vector<int64_t> mEstimate;
        std::vector<int> mPred;
        std::vector<int> mCreated;
        // Each open cell's key and place in the heap (-1 outside it).
        std::vector<uint64_t> mKey;
        std::vector<int> mHeapPos;
        std::vector<int> mHeap;
        int mNextSequence = 0;
        int64_t mEstimateBase = 0;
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
