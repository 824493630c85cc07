/*
 * Checks pathFind, the grid search with eight-way steps, on small hand-made grids and on many
 * random ones. Grids are drawn as text and turned into a flat array by gridOf; ours runs the
 * search and collects its outputs into a SearchResult, the same form the reference searches
 * return. Agreement with the literal sorted list is required cell for cell, not just in length,
 * because many paths can be equally long and the choice among them is part of the behaviour.
 * Separate tests cover the outputs on failure and the variant that goes through a waypoint.
 */
#include "gameSource/liveWorld/paths/gridPathSearch.h"

#include <limits.h>
#include <stdio.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "brassLoom/util/random/JenkinsRandomSource.h"
#include "tests/support/gridSearchModels.h"

using gridSearchModels::SearchResult;
using gridSearchModels::literalPathFind;
using gridSearchModels::sameCells;
using gridSearchModels::textbookAStar;

namespace {

// A grid drawn as rows of text, row 0 first: '#' blocked, anything else open.
struct Grid {
    int w = 0;
    int h = 0;
    // Stored row after row, so cell (x, y) is at y * w + x; 1 is blocked, 0 open.
    std::vector<char> blocked;
};

// The width comes from the first row, so there must be at least one row and all must be equally
// long; a shorter one would shift the cells after it.
Grid gridOf(const std::vector<std::string> &inRows) {
    Grid g;
    g.h = (int)inRows.size();
    g.w = (int)inRows[0].size();
    for (const std::string &r : inRows) {
        for (char c : r) {
            g.blocked.push_back(c == '#' ? 1 : 0);
        }
    }
    return g;
}

// Also checks the output rules on the way. The length starts at -7, which no search returns, so a
// failed search that wrote to it would show. On success a length of 0 and a NULL path must go
// together.
SearchResult ours(const Grid &inG, GridPos inStart, GridPos inGoal) {
    SearchResult r;
    GridPos *path = NULL;
    int length = -7;
    // The height comes before the width here, the reverse of the order in Grid.
    r.found = pathFind(inG.h, inG.w, inG.blocked.data(), inStart, inGoal, &length, &path, &r.closest);
    if (r.found) {
        EXPECT_EQ(length == 0, path == NULL);
        for (int i = 0; i < length; i++) {
            r.path.push_back(path[i]);
        }
    }
    else {
        EXPECT_EQ(length, -7);
        EXPECT_EQ(path, nullptr);
    }
    // The cells have been copied and the array is the caller's to free; after a failure it is
    // NULL, which delete[] accepts.
    delete[] path;
    return r;
}

std::string cellsText(const std::vector<GridPos> &inCells) {
    std::string s;
    for (GridPos p : inCells) {
        s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    }
    return s;
}

// True for the eight neighbours. The sum rules out a repeated cell, which would otherwise pass
// with 0 and 0.
bool oneStepApart(GridPos inA, GridPos inB) {
    int dx = abs(inA.x - inB.x), dy = abs(inA.y - inB.y);
    return dx <= 1 && dy <= 1 && dx + dy > 0;
}

}  // namespace

TEST(GridPathSearch, EdgeCases) {
    struct Case {
        const char *name;
        std::vector<std::string> rows;
        GridPos start, goal;
        bool found;
        std::string path;  // expected cells, empty when none or not fixed by hand
        GridPos closest;   // checked on failure
    };
    // Some expectations are easy to misread. Cells equally near a goal that cannot be reached are
    // settled by which came first: the walled goal (2, 2) has four open cells two steps away, and
    // (2, 0) wins. A goal slightly outside, (5, 1), still gives the nearest cell (2, 1), but for
    // (100, 100) the start comes back although (2, 1) is nearer. From a blocked start the search
    // does not step straight to y-1, so reaching (1, 0) from (1, 1) goes round by (0, 1).
    const Case cases[] = {
        {"adjacent goal", {"....", "....", "...."}, {1, 1}, {2, 2}, true, "(1,1)(2,2)", {}},
        {"straight row", {".....", ".....", "....."}, {0, 1}, {4, 1}, true,
         "(0,1)(1,1)(2,1)(3,1)(4,1)", {}},
        {"straight column", {"...", "...", "...", "..."}, {1, 0}, {1, 3}, true,
         "(1,0)(1,1)(1,2)(1,3)", {}},
        {"corner-touching blocks let a diagonal through", {"#.", ".#"}, {1, 0}, {0, 1}, true,
         "(1,0)(0,1)", {}},
        {"blocked goal gives the first nearest reachable cell", {".....", "..#..", "....."},
         {0, 1}, {2, 1}, false, "", {1, 1}},
        {"walled goal", {".....", ".###.", ".#.#.", ".###.", "....."}, {0, 0}, {2, 2}, false,
         "", {2, 0}},
        {"goal outside the grid", {"...", "...", "..."}, {0, 0}, {5, 1}, false, "", {2, 1}},
        {"goal far outside gives the start", {"...", "..."}, {1, 1}, {100, 100}, false, "",
         {1, 1}},
        {"goal at the ends of the integers", {"...", "..."}, {1, 1}, {INT_MIN, INT_MAX}, false,
         "", {1, 1}},
        {"blocked start does not step to y-1", {"...", ".#.", "...", "..."}, {1, 1}, {1, 0},
         true, "(1,1)(0,1)(1,0)", {}},
        {"boxed-in start", {".#.", "###"}, {0, 0}, {2, 0}, false, "", {0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Grid g = gridOf(c.rows);
        SearchResult r = ours(g, c.start, c.goal);
        SearchResult literal = literalPathFind(g.h, g.w, g.blocked.data(), c.start, c.goal);
        EXPECT_EQ(r.found, c.found);
        EXPECT_TRUE(sameCells(r.path, literal.path)) << cellsText(r.path) << " vs " << cellsText(literal.path);
        EXPECT_EQ(r.closest.x, literal.closest.x);
        EXPECT_EQ(r.closest.y, literal.closest.y);
        // The hand-written cells back up the comparison above, which would also pass if both
        // searches made the same mistake.
        if (!c.path.empty()) {
            EXPECT_EQ(cellsText(r.path), c.path);
        }
        if (!c.found) {
            EXPECT_EQ(r.closest.x, c.closest.x);
            EXPECT_EQ(r.closest.y, c.closest.y);
        }
    }
}

TEST(GridPathSearch, StartEqualToGoalIsAnEmptyPathAndLeavesClosest) {
    char blocked[4] = {0, 0, 0, 0};
    // Only a marker that is not NULL, so the check below proves that pathFind set the pointer; it
    // is not read through.
    GridPos *path = (GridPos *)&blocked;
    int length = 5;
    GridPos closest = {-3, -3};
    EXPECT_TRUE(pathFind(2, 2, blocked, {1, 1}, {1, 1}, &length, &path, &closest));
    EXPECT_EQ(length, 0);
    EXPECT_EQ(path, nullptr);
    EXPECT_EQ(closest.x, -3);
    // Every output may be left out.
    EXPECT_TRUE(pathFind(2, 2, blocked, {0, 0}, {1, 1}, NULL, NULL, NULL));
    EXPECT_FALSE(pathFind(2, 2, blocked, {0, 0}, {4, 1}, NULL, NULL, NULL));
}

// A start left of the grid, one just past the last row, and any start in a grid without cells all
// fail before a path can begin.
TEST(GridPathSearch, StartOutsideTheGridFailsWithTheStart) {
    char blocked[4] = {0, 0, 0, 0};
    GridPos closest = {0, 0};
    EXPECT_FALSE(pathFind(2, 2, blocked, {-1, 0}, {1, 1}, NULL, NULL, &closest));
    EXPECT_EQ(closest.x, -1);
    EXPECT_FALSE(pathFind(2, 2, blocked, {0, 2}, {1, 1}, NULL, NULL, &closest));
    EXPECT_FALSE(pathFind(0, 0, blocked, {0, 0}, {1, 1}, NULL, NULL, &closest));
}

// Full ties and unimproved revisits decide which of many equal paths comes out: hand-made grids
// where they matter, checked cell for cell against the literal sorted list.
TEST(GridPathSearch, GoldenPathsOfTheSortedList) {
    struct Case {
        const char *name;
        std::vector<std::string> rows;
        GridPos start, goal;
    };
    const Case cases[] = {
        {"open diagonal ties", {"......", "......", "......", "......", "......", "......"},
         {0, 0}, {5, 5}},
        {"open mixed ties", {"........", "........", "........", "........"}, {7, 0}, {0, 3}},
        {"detour around a wall", {"........", "..####..", ".....#..", "..#..#..", "........"},
         {0, 2}, {7, 2}},
        {"maze", {".#......", ".#.####.", ".#.#....", ".#.#.###", "...#...."}, {0, 0}, {7, 4}},
        {"vertical first", {"....", "....", "....", "....", "....", "...."}, {0, 0}, {2, 5}},
        {"blocked start in a pocket", {"....", ".#..", "#.#.", "...."}, {1, 1}, {1, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Grid g = gridOf(c.rows);
        SearchResult r = ours(g, c.start, c.goal);
        SearchResult literal = literalPathFind(g.h, g.w, g.blocked.data(), c.start, c.goal);
        // No path is written out by hand here; the sorted list's result is the expected one.
        ASSERT_EQ(r.found, literal.found);
        EXPECT_TRUE(sameCells(r.path, literal.path)) << cellsText(r.path) << " vs " << cellsText(literal.path);
    }
}

TEST(GridPathSearch, WaypointJoinsBothPathsWithTheWaypointOnce) {
    Grid g = gridOf({"......", "......", "......"});
    GridPos *path = NULL;
    int length = 0;
    GridPos closest = {-1, -1};
    // The three cells are start, waypoint and goal. The first part has four cells and the second
    // three, and the shared (3, 0) is kept once, which leaves six.
    ASSERT_TRUE(pathFind(g.h, g.w, g.blocked.data(), {0, 0}, {3, 0}, {3, 2}, &length, &path, &closest));
    std::vector<GridPos> cells(path, path + length);
    delete[] path;
    EXPECT_EQ(cellsText(cells), "(0,0)(1,0)(2,0)(3,0)(3,1)(3,2)");
    // With a waypoint, closest is written on success too, and holds the waypoint.
    EXPECT_EQ(closest.x, 3);
    EXPECT_EQ(closest.y, 0);

    // Waypoint equal to the goal: the first path alone.
    ASSERT_TRUE(pathFind(g.h, g.w, g.blocked.data(), {0, 0}, {2, 0}, {2, 0}, &length, &path, NULL));
    cells.assign(path, path + length);
    delete[] path;
    EXPECT_EQ(cellsText(cells), "(0,0)(1,0)(2,0)");

    // Waypoint equal to the start: the second path whole, so it begins at the start.
    ASSERT_TRUE(pathFind(g.h, g.w, g.blocked.data(), {0, 0}, {0, 0}, {2, 0}, &length, &path, NULL));
    cells.assign(path, path + length);
    delete[] path;
    EXPECT_EQ(cellsText(cells), "(0,0)(1,0)(2,0)");

    // All three the same cell.
    ASSERT_TRUE(pathFind(g.h, g.w, g.blocked.data(), {1, 1}, {1, 1}, {1, 1}, &length, &path, NULL));
    EXPECT_EQ(length, 0);
    // The pointer still held the array freed above, so NULL shows that it was overwritten.
    EXPECT_EQ(path, nullptr);
}

TEST(GridPathSearch, WaypointFailures) {
    Grid g = gridOf({"..#...", "..#...", "..#..."});
    // A marker that is not NULL, to tell a path left untouched from one set to NULL; the two
    // failures below differ in just that.
    GridPos *path = (GridPos *)&g;
    int length = 0;
    GridPos closest = {-1, -1};
    // The waypoint cannot be reached: closest toward the waypoint, path untouched.
    EXPECT_FALSE(pathFind(g.h, g.w, g.blocked.data(), {0, 1}, {4, 1}, {5, 1}, &length, &path, &closest));
    EXPECT_EQ(path, (GridPos *)&g);
    EXPECT_EQ(closest.x, 1);
    EXPECT_EQ(closest.y, 1);
    // The goal cannot be reached from the waypoint: its closest cell, path NULL.
    EXPECT_FALSE(pathFind(g.h, g.w, g.blocked.data(), {0, 1}, {1, 2}, {4, 0}, &length, &path, &closest));
    EXPECT_EQ(path, nullptr);
    EXPECT_EQ(closest.x, 1);
    EXPECT_EQ(closest.y, 0);
}

// 10,000 random 32 x 32 grids: the search against the literal sorted list and against a
// textbook heap A* with the same order and ties (identical results), and against a textbook A*
// with the admissible Chebyshev estimate (shortest lengths: ours finds a path exactly when one
// exists and never a shorter one). Prints how often and how much longer ours is.
TEST(GridPathSearch, RandomGridsAgainstReferences) {
    // The fixed seed gives the same grids on each run, so the grid number in a failure message is
    // enough to find the case again.
    JenkinsRandomSource rand(2718281);
    const int side = 32;
    int numFound = 0, numLonger = 0;
    double worstRatio = 1;
    for (int n = 0; n < 10000; n++) {
        // Drawn per grid, so the set ranges from fully open to about half blocked.
        int percentBlocked = rand.getRandomBoundedInt(0, 50);
        std::vector<char> blocked(side * side);
        for (char &b : blocked) {
            b = rand.getRandomBoundedInt(0, 99) < percentBlocked ? 1 : 0;
        }
        // The values in braces are evaluated from left to right, so x is drawn before y whatever
        // the compiler.
        GridPos start = {rand.getRandomBoundedInt(0, side - 1), rand.getRandomBoundedInt(0, side - 1)};
        GridPos goal = {rand.getRandomBoundedInt(0, side - 1), rand.getRandomBoundedInt(0, side - 1)};
        if (n % 50 == 0) {
            goal.x += side;  // outside the grid
        }
        // One grid in seven starts on a blocked cell, since the first step from there follows its
        // own rule.
        if (n % 7 == 0) {
            blocked[start.y * side + start.x] = 1;
        }
        Grid g{side, side, blocked};
        SearchResult r = ours(g, start, goal);
        SearchResult literal = literalPathFind(side, side, blocked.data(), start, goal);
        // The Manhattan estimate counts a diagonal neighbour as 2 although one step reaches it. It
        // can therefore exceed the true distance, which is why these paths may be longer than the
        // shortest.
        SearchResult sameTies = textbookAStar(side, side, blocked.data(), start, goal,
                                              gridSearchModels::manhattan, true);
        SearchResult shortest = textbookAStar(side, side, blocked.data(), start, goal,
                                              gridSearchModels::chebyshev, false);
        ASSERT_EQ(r.found, literal.found) << "grid " << n;
        ASSERT_TRUE(sameCells(r.path, literal.path)) << "grid " << n;
        ASSERT_EQ(r.closest.x, literal.closest.x) << "grid " << n;
        ASSERT_EQ(r.closest.y, literal.closest.y) << "grid " << n;
        ASSERT_TRUE(sameCells(r.path, sameTies.path)) << "grid " << n;
        ASSERT_EQ(r.closest.x, sameTies.closest.x) << "grid " << n;
        ASSERT_EQ(r.closest.y, sameTies.closest.y) << "grid " << n;
        ASSERT_EQ(r.found, shortest.found) << "grid " << n;
        // An empty path means that start and goal are the same cell; it has no front or back to
        // check.
        if (!r.found || r.path.empty()) {
            continue;
        }
        numFound++;
        ASSERT_EQ(r.path.front().x, start.x);
        ASSERT_EQ(r.path.front().y, start.y);
        ASSERT_EQ(r.path.back().x, goal.x);
        ASSERT_EQ(r.path.back().y, goal.y);
        // Begins at 1 because the start itself may be blocked; the cells after it may not.
        for (size_t i = 1; i < r.path.size(); i++) {
            ASSERT_TRUE(oneStepApart(r.path[i - 1], r.path[i])) << "grid " << n;
            ASSERT_EQ(blocked[r.path[i].y * side + r.path[i].x], 0) << "grid " << n;
        }
        ASSERT_GE(r.path.size(), shortest.path.size()) << "grid " << n;
        if (r.path.size() > shortest.path.size()) {
            numLonger++;
            // Compares steps, not cells: 12 cells against 11 is 11 / 10 = 1.1. Start and goal
            // differ here, so the shortest path has at least two cells and the divisor is at least
            // 1.
            double ratio = (double)(r.path.size() - 1) / (double)(shortest.path.size() - 1);
            worstRatio = ratio > worstRatio ? ratio : worstRatio;
        }
    }
    printf("paths found %d, longer than shortest %d (%.1f%%), worst step ratio %.3f\n", numFound,
           numLonger, 100.0 * numLonger / (numFound > 0 ? numFound : 1), worstRatio);
    RecordProperty("longerShare", std::to_string((double)numLonger / (numFound > 0 ? numFound : 1)));
    RecordProperty("worstRatio", std::to_string(worstRatio));
    // Guards the test itself: if few grids had a path, the checks above would hardly run and would
    // still pass.
    EXPECT_GT(numFound, 5000);
}
