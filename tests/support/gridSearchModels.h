/*
 * Searches a grid of open and blocked cells best-first, keeping the open set either as a sorted
 * linked list or as a heap whose outdated entries are skipped when popped. Both searches try
 * neighbours in an order fixed by start and goal, never reopen a finished cell, and walk
 * predecessors back from the goal to build the path. When the goal is not reached, they report the
 * nearest cell among those they queued.
 */
#ifndef TANDREL_TESTS_SUPPORT_GRIDSEARCHMODELS_H
#define TANDREL_TESTS_SUPPORT_GRIDSEARCHMODELS_H

// Two reference searches for the grid path search, same cell rules (8 neighbours, cost 1 per
// step, diagonals need only their target open, no step into row y - 1 from a blocked cell):
// - literalPathFind: the sorted singly linked open list, records allocated one by one, copies of
//   finished records with predecessor indices; slow and plain, the golden reference.
// - textbookAStar: binary heap with lazy deletion and a chosen estimate.
// Both take a start inside the grid.

#include <stdint.h>
#include <stdlib.h>

#include <algorithm>
#include <queue>
#include <vector>

#include "brassLoom/math/GridPos.h"

namespace gridSearchModels {

// When start equals goal the searches return at once with found set, so closest keeps -9999 and
// expansions stays 0. Otherwise expansions counts the finished cells, the goal included.
struct SearchResult {
    bool found = false;
    std::vector<GridPos> path;  // empty when start equals goal or nothing was found
    GridPos closest = {-9999, -9999};
    long expansions = 0;
};

inline bool sameCells(const std::vector<GridPos> &inA, const std::vector<GridPos> &inB) {
    if (inA.size() != inB.size()) {
        return false;
    }
    for (size_t i = 0; i < inA.size(); i++) {
        if (inA[i].x != inB[i].x || inA[i].y != inB[i].y) {
            return false;
        }
    }
    return true;
}

// The order matters because equally good cells are expanded in the order they were queued. The
// tables differ only in the four straight steps; the diagonals come last in both.
inline void neighbourOrder(bool inHorizontalFirst, int outOrder[8][2]) {
    static const int h[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    static const int v[8][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}, {-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    for (int i = 0; i < 8; i++) {
        outOrder[i][0] = inHorizontalFirst ? h[i][0] : v[i][0];
        outOrder[i][1] = inHorizontalFirst ? h[i][1] : v[i][1];
    }
}

// squareIndex is y * width + x. predIndex is a position in the list of finished copies, not a
// cell, and is -1 for the start.
struct LiteralRecord {
    GridPos pos;
    int squareIndex;
    int cost;
    double estimate;
    double total;
    int predIndex;
    LiteralRecord *nextSearchRecord;
};

// On equal totals the smaller estimate wins: cost 4 with estimate 2 goes before cost 2 with
// estimate 4.
inline bool isRecordBetter(const LiteralRecord *inA, const LiteralRecord *inB) {
    return inA->total < inB->total || (inA->total == inB->total && inA->estimate < inB->estimate);
}

// The walk stops only where the new record is strictly better, so it lands behind its equals.
// Working on the link itself lets an empty list or a new head need no special case.
inline void insertSearchRecord(LiteralRecord **ioHead, LiteralRecord *inRecord) {
    LiteralRecord **link = ioHead;
    while (*link != NULL && !isRecordBetter(inRecord, *link)) {
        link = &(*link)->nextSearchRecord;
    }
    inRecord->nextSearchRecord = *link;
    *link = inRecord;
}

// Unlinks the record without freeing it; NULL when no record in the list has that index.
inline LiteralRecord *pullSearchRecord(LiteralRecord **ioHead, int inSquareIndex) {
    for (LiteralRecord **link = ioHead; *link != NULL; link = &(*link)->nextSearchRecord) {
        if ((*link)->squareIndex == inSquareIndex) {
            LiteralRecord *r = *link;
            *link = r->nextSearchRecord;
            r->nextSearchRecord = NULL;
            return r;
        }
    }
    return NULL;
}

// A diagonal step costs 1 but can lower this distance by 2, so it may exceed the steps really
// left, and a search led by it need not find the shortest path.
inline double gridDistance(GridPos inA, GridPos inB) {
    return (double)llabs((int64_t)inA.x - inB.x) + (double)llabs((int64_t)inA.y - inB.y);
}

inline SearchResult literalPathFind(int inMapH, int inMapW, const char *inBlocked, GridPos inStart,
                                    GridPos inGoal) {
    SearchResult result;
    if (inStart.x == inGoal.x && inStart.y == inGoal.y) {
        result.found = true;
        return result;
    }
    bool horizontalFirst = llabs((int64_t)inGoal.x - inStart.x) >= llabs((int64_t)inGoal.y - inStart.y);
    std::vector<char> openMap(inMapW * inMapH, 0);
    std::vector<char> doneMap(inMapW * inMapH, 0);
    // Owns the allocated records until the end of the search, in creation order. doneQueue holds
    // copies, so predecessors are indices, which stay valid when that vector grows.
    std::vector<LiteralRecord *> searchQueueRecords;
    std::vector<LiteralRecord> doneQueue;

    double startEstimate = gridDistance(inStart, inGoal);
    LiteralRecord *start = new LiteralRecord{inStart, inStart.x + inMapW * inStart.y, 0,
                                             startEstimate, startEstimate, -1, NULL};
    searchQueueRecords.push_back(start);
    LiteralRecord *head = start;
    openMap[start->squareIndex] = 1;
    bool done = false;

    while (head != NULL && !done) {
        LiteralRecord current = *head;
        head = head->nextSearchRecord;
        doneMap[current.squareIndex] = 1;
        openMap[current.squareIndex] = 0;
        doneQueue.push_back(current);
        result.expansions++;
        int predIndex = (int)doneQueue.size() - 1;
        if (current.pos.x == inGoal.x && current.pos.y == inGoal.y) {
            done = true;
            break;
        }
        int order[8][2];
        neighbourOrder(horizontalFirst, order);
        // Can be true only for the start, since blocked neighbours are never queued.
        bool hereBlocked = inBlocked[current.squareIndex] != 0;
        int stepCost = current.cost + 1;
        for (int i = 0; i < 8; i++) {
            GridPos n = {current.pos.x + order[i][0], current.pos.y + order[i][1]};
            if (n.x < 0 || n.x >= inMapW || n.y < 0 || n.y >= inMapH) {
                continue;
            }
            if (hereBlocked && n.y == current.pos.y - 1) {
                continue;
            }
            int ni = n.y * inMapW + n.x;
            if (inBlocked[ni]) {
                continue;
            }
            if (!openMap[ni] && !doneMap[ni]) {
                double e = gridDistance(n, inGoal);
                LiteralRecord *r = new LiteralRecord{n, ni, stepCost, e, e + stepCost, predIndex, NULL};
                searchQueueRecords.push_back(r);
                insertSearchRecord(&head, r);
                openMap[ni] = 1;
            }
            else if (openMap[ni]) {
                // openMap is set exactly while a cell is in the list, so the pull finds a record.
                // It is put back even when its cost did not drop, which moves it behind its equals
                // and so changes the expansion order.
                LiteralRecord *r = pullSearchRecord(&head, ni);
                if (stepCost < r->cost) {
                    r->cost = stepCost;
                    r->total = r->estimate + stepCost;
                    r->predIndex = predIndex;
                }
                insertSearchRecord(&head, r);
            }
        }
    }

    if (!done) {
        // The strict comparison keeps the earliest created record on ties. If the goal lies so far
        // outside that no estimate is below height + width, the start remains the answer.
        double best = inMapH + inMapW;
        result.closest = inStart;
        for (LiteralRecord *r : searchQueueRecords) {
            if (r->estimate < best) {
                best = r->estimate;
                result.closest = r->pos;
            }
        }
    }
    for (LiteralRecord *r : searchQueueRecords) {
        delete r;
    }
    if (!done) {
        return result;
    }
    result.found = true;
    result.closest = inGoal;
    for (int i = (int)doneQueue.size() - 1; i != -1; i = doneQueue[i].predIndex) {
        result.path.push_back(doneQueue[i].pos);
    }
    std::reverse(result.path.begin(), result.path.end());
    return result;
}

enum Estimate { manhattan, chebyshev };

// A binary-heap A*. With inFreshTies every push, also one that does not improve a cell, takes a
// fresh sequence number and ties go (estimate, sequence); without, ties go by estimate only
// in whatever order the heap gives, and only improvements are pushed.
inline SearchResult textbookAStar(int inMapH, int inMapW, const char *inBlocked, GridPos inStart,
                                  GridPos inGoal, Estimate inEstimate, bool inFreshTies) {
    SearchResult result;
    if (inStart.x == inGoal.x && inStart.y == inGoal.y) {
        result.found = true;
        return result;
    }
    auto h = [&](int inX, int inY) -> long {
        long dx = labs((long)inX - inGoal.x);
        long dy = labs((long)inY - inGoal.y);
        // One step lowers the larger difference by at most 1, so chebyshev never overestimates and
        // gives a shortest path; manhattan can overestimate.
        return inEstimate == manhattan ? dx + dy : std::max(dx, dy);
    };
    struct Entry {
        long f, h, seq;
        int cell;
        // priority_queue pops its greatest entry, so the comparisons are reversed: f 5 comes out
        // before f 7, and on full ties the earlier push comes first.
        bool operator<(const Entry &o) const {
            if (f != o.f) return f > o.f;
            if (h != o.h) return h > o.h;
            return seq > o.seq;
        }
    };
    int n = inMapW * inMapH;
    // In g, -1 marks a cell not reached yet; in pred it ends the walk back at the start.
    std::vector<int> g(n, -1), pred(n, -1);
    std::vector<long> latest(n, -1);
    std::vector<char> closed(n, 0);
    std::vector<int> created;
    std::priority_queue<Entry> heap;
    long seq = 0;
    bool horizontalFirst = llabs((int64_t)inGoal.x - inStart.x) >= llabs((int64_t)inGoal.y - inStart.y);
    int order[8][2];
    neighbourOrder(horizontalFirst, order);

    int s = inStart.y * inMapW + inStart.x;
    g[s] = 0;
    latest[s] = seq;
    created.push_back(s);
    heap.push(Entry{h(inStart.x, inStart.y), h(inStart.x, inStart.y), seq++, s});
    // An outside goal needs -1, as its index could match a real cell: at width 10, (12, 3) would
    // give 42, which is cell (2, 4).
    int goalCell = (inGoal.x >= 0 && inGoal.x < inMapW && inGoal.y >= 0 && inGoal.y < inMapH)
                       ? inGoal.y * inMapW + inGoal.x : -1;
    while (!heap.empty()) {
        Entry e = heap.top();
        heap.pop();
        // A cell may have several entries in the heap. With inFreshTies only its newest one
        // counts, so a repeated push moves the cell behind its equals, as the pull and reinsert in
        // literalPathFind does. Without it, the cheapest entry pops first and closes the cell.
        if (closed[e.cell] || (inFreshTies && latest[e.cell] != e.seq)) {
            continue;
        }
        closed[e.cell] = 1;
        result.expansions++;
        if (e.cell == goalCell) {
            result.found = true;
            break;
        }
        int x = e.cell % inMapW, y = e.cell / inMapW;
        bool hereBlocked = inBlocked[e.cell] != 0;
        for (int i = 0; i < 8; i++) {
            int nx = x + order[i][0], ny = y + order[i][1];
            if (nx < 0 || nx >= inMapW || ny < 0 || ny >= inMapH || (hereBlocked && ny == y - 1)) {
                continue;
            }
            int c = ny * inMapW + nx;
            if (inBlocked[c] || closed[c]) {
                continue;
            }
            int step = g[e.cell] + 1;
            bool improves = g[c] == -1 || step < g[c];
            // Must run before g[c] is set, so that a cell is listed once, in the order first
            // reached.
            if (g[c] == -1) {
                created.push_back(c);
            }
            if (improves) {
                g[c] = step;
                pred[c] = e.cell;
            }
            if (improves || inFreshTies) {
                latest[c] = seq;
                heap.push(Entry{g[c] + h(nx, ny), h(nx, ny), seq++, c});
            }
        }
    }
    if (!result.found) {
        double best = inMapH + inMapW;
        result.closest = inStart;
        for (int c : created) {
            GridPos p = {c % inMapW, c / inMapW};
            // Uses the Manhattan distance whatever inEstimate is, so closest is chosen by the same
            // measure as in literalPathFind.
            double d = gridDistance(p, inGoal);
            if (d < best) {
                best = d;
                result.closest = p;
            }
        }
        return result;
    }
    result.closest = inGoal;
    for (int c = goalCell; c != -1; c = pred[c]) {
        result.path.push_back(GridPos{c % inMapW, c / inMapW});
    }
    std::reverse(result.path.begin(), result.path.end());
    return result;
}

}  // namespace gridSearchModels

#endif
