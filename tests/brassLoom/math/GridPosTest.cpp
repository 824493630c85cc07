/*
 * Checks that GridPos stays a plain record and keeps its values while a SimpleVector grows and
 * shifts.
 */
#include "brassLoom/math/GridPos.h"

#include "brassLoom/util/SimpleVector.h"

#include <gtest/gtest.h>

#include <type_traits>

// Vectors and arrays of cells copy them as raw memory: the record must stay plain.
static_assert(std::is_trivial<GridPos>::value, "GridPos must stay a plain record");
// Also rules out padding or extra fields.
static_assert(sizeof(GridPos) == 2 * sizeof(int), "GridPos holds exactly two ints");

TEST(GridPos, CellsSurviveAVectorGrowingAndShifting) {
    SimpleVector<GridPos> cells;
    for (int i = 0; i < 9; i++) {
        GridPos p = {i, -i};
        cells.push_back(p);
    }
    // Removing {0, 0} shifts the others down by one and push_front shifts them back, so element i
    // holds {i, -i} again.
    cells.deleteElement(0);
    GridPos front = {100, 200};
    cells.push_front(front);
    ASSERT_EQ(cells.size(), 9);
    EXPECT_EQ(cells.getElementDirect(0).x, 100);
    EXPECT_EQ(cells.getElementDirect(0).y, 200);
    for (int i = 1; i < 9; i++) {
        EXPECT_EQ(cells.getElementDirect(i).x, i);
        EXPECT_EQ(cells.getElementDirect(i).y, -i);
    }
}
