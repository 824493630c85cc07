/*
 * Checks the functions that mend a walking path and those that turn its length and arrival time
 * into a speed. The loop tests work on plain cell lists: a helper loads them into the owned array
 * that the real function edits, and the result is compared with hand-made answers or, on generated
 * paths, with a slow search over pairs. The remaining tests build a person with a path through the
 * fixture, make one call and read the fields it leaves behind. The fixture holds the clock still
 * and the frame factor at 1, so expected speeds are exact numbers.
 */
#include "gameSource/liveWorld/paths/pathRepair.h"

#include <gtest/gtest.h>

#include <math.h>

#include <vector>

#include "brassLoom/game/gameView.h"
#include "brassLoom/system/WallClock.h"
#include "gameSource/appFlow/gameState.h"

namespace {

// The reader is a plain function with no context argument, so the instant it reports has to live
// at file level.
long sNowNanoseconds = 0;
void readFixedClock(long *outSeconds, long *outNanoseconds) {
    *outSeconds = 1000000 + sNowNanoseconds / 1000000000;
    *outNanoseconds = sNowNanoseconds % 1000000000;
}

std::vector<GridPos> cells(std::initializer_list<GridPos> inList) { return inList; }

std::vector<GridPos> removeLoop(std::vector<GridPos> inPath) {
    int length = (int)inPath.size();
    // An empty path still gets an array of one cell, so the call receives a real array together
    // with length 0.
    std::unique_ptr<GridPos[]> path(new GridPos[length > 0 ? length : 1]);
    for (int i = 0; i < length; i++) {
        path[i] = inPath[i];
    }
    // Both arguments go in by address: the call may shorten the length or swap the array, so the
    // result is read from the two variables afterwards.
    removeDoubleBacksFromPath(&path, &length);
    return std::vector<GridPos>(path.get(), path.get() + length);
}

// The search over all pairs that the linear one replaces.
std::vector<GridPos> removeLoopByPairs(std::vector<GridPos> inPath) {
    int bestE = 0;
    int bestSpan = 0;
    for (int e = 0; e < (int)inPath.size(); e++) {
        for (int i = e; i < (int)inPath.size(); i++) {
            // The strict comparison keeps the first of several equally wide loops. A cell paired
            // with itself has span 0 and never counts, so a best span of 0 means that nothing
            // repeats.
            if (inPath[e].x == inPath[i].x && inPath[e].y == inPath[i].y && i - e > bestSpan) {
                bestSpan = i - e;
                bestE = e;
            }
        }
    }
    if (bestSpan == 0) {
        return inPath;
    }
    // Keeps the cells up to and including the loop's start and drops the rest of the loop with its
    // closing copy. For (0,0) (1,0) (2,0) (1,0) (1,1) the start is 1 and the span 2, so indexes 0,
    // 1 and 4 remain.
    std::vector<GridPos> out(inPath.begin(), inPath.begin() + bestE + 1);
    out.insert(out.end(), inPath.begin() + bestE + bestSpan + 1, inPath.end());
    return out;
}

bool same(const std::vector<GridPos> &inA, const std::vector<GridPos> &inB) {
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

class Paths : public ::testing::Test {
    protected:
        // The game state outlives a single test, so the old frame factor is saved here and put
        // back in the destructor; otherwise later tests in the same program would run with 1.
        Paths() {
            sNowNanoseconds = 0;
            setWallClockReader(readFixedClock);
            mOldFactor = getGameState()->frameRateFactor;
            getGameState()->frameRateFactor = 1;
        }
        ~Paths() override {
            setWallClockReader(NULL);
            getGameState()->frameRateFactor = mOldFactor;
        }

        LiveObject walker(std::vector<GridPos> inPath) {
            LiveObject o;
            o.id = 7;
            setPathToDest(&o, inPath.data(), (int)inPath.size());
            return o;
        }

        double mOldFactor = 1;
};

}  // namespace

// One call removes a single loop, the widest. In the last case the spans are 2 and 3, so the
// narrow loop at the front is still there afterwards.
TEST_F(Paths, LoopRemovalKeepsTheCellsAroundTheWidestLoop) {
    EXPECT_TRUE(same(removeLoop(cells({{0, 0}, {1, 0}, {2, 0}, {1, 0}, {1, 1}})),
                     cells({{0, 0}, {1, 0}, {1, 1}})));
    // No repeat, one cell and no cell: unchanged.
    EXPECT_TRUE(same(removeLoop(cells({{0, 0}, {1, 0}, {2, 1}})), cells({{0, 0}, {1, 0}, {2, 1}})));
    EXPECT_TRUE(same(removeLoop(cells({{3, 3}})), cells({{3, 3}})));
    EXPECT_TRUE(same(removeLoop(cells({})), cells({})));
    // Two loops of equal width: the one that starts first goes.
    EXPECT_TRUE(same(removeLoop(cells({{0, 0}, {1, 0}, {0, 0}, {5, 5}, {6, 5}, {5, 5}})),
                     cells({{0, 0}, {5, 5}, {6, 5}, {5, 5}})));
    // A wider loop later wins over a narrow one first.
    EXPECT_TRUE(same(removeLoop(cells({{0, 0}, {1, 0}, {0, 0}, {2, 2}, {3, 2}, {4, 2}, {2, 2}, {9, 9}})),
                     cells({{0, 0}, {1, 0}, {0, 0}, {2, 2}, {9, 9}})));
}

TEST_F(Paths, LoopRemovalMatchesThePairSearchOnRandomPaths) {
    // A fixed seed makes each run produce the same paths, and unsigned arithmetic wraps without
    // undefined behaviour. Lengths run from 1 to 40 over 16 possible cells, so a path of 17 or
    // more cells must contain a repeat.
    unsigned int seed = 99;
    for (int round = 0; round < 300; round++) {
        std::vector<GridPos> path;
        seed = seed * 1103515245u + 12345u;
        int length = 1 + (int)((seed >> 8) % 40);
        for (int i = 0; i < length; i++) {
            seed = seed * 1103515245u + 12345u;
            // Odd rounds spread the cells far apart, past the small-box table.
            int scale = round % 2 == 0 ? 1 : 100000;
            path.push_back({(int)((seed >> 8) % 4) * scale, (int)((seed >> 16) % 4) * scale});
        }
        ASSERT_TRUE(same(removeLoop(path), removeLoopByPairs(path))) << "round " << round;
    }
}

TEST_F(Paths, SingleStepPathGetsAStepTowardThePerson) {
    // The cell plus the unit direction toward the person, the sum truncated toward zero; on the
    // cell itself the direction is east.
    struct Case {
        GridPos cell;
        doublePair pos;
        GridPos first;
    };
    const Case cases[] = {
        {{4, 3}, {4.5, 3}, {5, 3}},
        {{4, 3}, {4.3, 2.6}, {4, 2}},
        {{4, 3}, {4, 3}, {5, 3}},
        {{0, 0}, {-2, -2}, {0, 0}},
        {{-3, -3}, {-3.5, -3}, {-4, -3}},
        {{-3, 0}, {-3.3, -0.4}, {-3, 0}},
    };
    // Worked case: cell (4, 3) and person (4.3, 2.6) give the direction (0.6, -0.8), the sum (4.6,
    // 2.2) and the first cell (4, 2). Truncation can also give back the cell itself, as for (0, 0)
    // and (-2, -2), and the path then holds it twice.
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.pos.x << ", " << c.pos.y << ")");
        LiveObject o = walker({c.cell});
        o.currentPos = c.pos;
        fixSingleStepPath(&o);
        ASSERT_EQ(o.pathLength, 2);
        EXPECT_EQ(o.pathToDest[0].x, c.first.x);
        EXPECT_EQ(o.pathToDest[0].y, c.first.y);
        EXPECT_EQ(o.pathToDest[1].x, c.cell.x);
        EXPECT_EQ(o.pathToDest[1].y, c.cell.y);
    }
}

// The second argument counts cells, not steps, so 0 and 1 both measure nothing and 3 covers two
// steps. The diagonal is the rounded constant written here; a full-precision root of two would
// differ by more than the comparison allows.
TEST_F(Paths, LengthCountsDiagonalsAsRootTwo) {
    LiveObject o = walker({{0, 0}, {1, 0}, {2, 1}, {2, 2}});
    EXPECT_DOUBLE_EQ(measurePathLength(&o, 0), 0);
    EXPECT_DOUBLE_EQ(measurePathLength(&o, 1), 0);
    EXPECT_DOUBLE_EQ(measurePathLength(&o, 3), 1 + 1.41421356237);
    EXPECT_DOUBLE_EQ(measurePathLength(&o, 4), 2 + 1.41421356237);
    // Beyond the path: only the cells there are.
    EXPECT_DOUBLE_EQ(measurePathLength(&o, 40), 2 + 1.41421356237);
}

TEST_F(Paths, SpeedArrivesOnTimeAndSlowsForTurns) {
    double now = game_getCurrentTime();
    LiveObject straight = walker({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
    straight.moveEtaTime = now + 2;
    updateMoveSpeed(&straight);
    // Four steps in the two seconds left give 2 cells per second, and the per-frame speed is a
    // sixtieth of that at frame factor 1.
    EXPECT_DOUBLE_EQ(straight.currentGridSpeed, 4.0 / 2);
    EXPECT_DOUBLE_EQ(straight.currentSpeed, 4.0 / 2 / 60);
    EXPECT_DOUBLE_EQ(straight.timeOfLastSpeedUpdate, now);

    // Three straight steps and one turn: 0.08 s more.
    LiveObject turning = walker({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}});
    turning.moveEtaTime = now + 2;
    updateMoveSpeed(&turning);
    EXPECT_DOUBLE_EQ(turning.currentGridSpeed, 4.0 / 2.08);

    // From step 2 only the last two steps are left.
    straight.currentPathStep = 2;
    updateMoveSpeed(&straight);
    EXPECT_DOUBLE_EQ(straight.currentGridSpeed, 2.0 / 2);
}

TEST_F(Paths, SpeedStaysFiniteForLateOrBrokenArrivalTimes) {
    double now = game_getCurrentTime();
    // A NaN makes every ordered comparison false, so a plain "less than the minimum" test would
    // let it through; that is why it stands beside the late and infinite times.
    const double etas[] = {now - 5, now, now + 0.01, NAN, INFINITY, -INFINITY};
    for (double eta : etas) {
        LiveObject o = walker({{0, 0}, {1, 0}});
        o.moveEtaTime = eta;
        updateMoveSpeed(&o);
        EXPECT_TRUE(isfinite(o.currentSpeed)) << eta;
        EXPECT_TRUE(isfinite(o.currentGridSpeed)) << eta;
    }
    LiveObject late = walker({{0, 0}, {1, 0}});
    late.moveEtaTime = now - 5;
    updateMoveSpeed(&late);
    // An arrival time already past counts as 0.1 s left, so one step gives 10 cells per second,
    // not a negative speed.
    EXPECT_DOUBLE_EQ(late.currentGridSpeed, 1 / 0.1);
    // A path of one cell has nothing left to walk.
    LiveObject still = walker({{0, 0}});
    still.moveEtaTime = now + 1;
    updateMoveSpeed(&still);
    EXPECT_DOUBLE_EQ(still.currentSpeed, 0);
}
