/*
 * Checks the record of where watched objects were drawn closest to a chosen point. Starting a
 * watch sets the ids and the point, draws or direct position checks then report to it, and the
 * nearest report is read back by the id's index. Watch, fixed position and ignore switch are
 * global, so they last from one call to the next.
 */
#include "gameSource/drawing/watchedObjectDraw.h"

#include <gtest/gtest.h>

#include "gameSource/content/objectBank.h"
#include "gameSource/drawing/objectDrawing.h"
#include "tests/support/DrawCallRecorder.h"
#include "tests/support/HandMadeObject.h"

namespace {

class WatchedObjectTest : public ::testing::Test {
    protected:
        // The first test ends with ignoring still on, which would silence the reports of the next
        // one.
        void TearDown() override {
            unfixWatchedObjectDrawPos();
            ignoreWatchedObjectDraw(false);
            freeObjectBank();
        }

        doublePair closest(int inIndex, bool *outDrawn) {
            // Starts non-zero, so a flag left unwritten would read as drawn and fail the checks
            // that expect false.
            char drawn = 7;
            doublePair p = getClosestObjectDraw(&drawn, inIndex);
            *outDrawn = drawn;
            return p;
        }
};

TEST_F(WatchedObjectTest, NearestReportPerWatchedIdFromRealDraws) {
    HandMadeObject a(50, 0), b(51, 0), other(52, 0);
    int ids[2] = {50, 51};
    startWatchForClosestObjectDraw(ids, {0, 0});
    bool drawn;
    closest(0, &drawn);
    EXPECT_FALSE(drawn);

    const ClothingSet none = {NULL, NULL, NULL, NULL, NULL, NULL};
    DrawCallRecorder rec;
    for (doublePair p : {doublePair{30, 0}, doublePair{0, 10}, doublePair{-10, 0},
                         doublePair{100, 0}}) {
        drawObject(a.record(), 2, p, 0, false, false, -1, 0, false, false, none);
    }
    // Nearer than every other draw, but its id is not watched.
    drawObject(other.record(), 2, {1, 1}, 0, false, false, -1, 0, false, false, none);
    // Equal distances keep the first report.
    doublePair p = closest(0, &drawn);
    EXPECT_TRUE(drawn);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 10);
    closest(1, &drawn);
    EXPECT_FALSE(drawn);
    // Index 2 is past the two watched ids and must read as not drawn.
    closest(2, &drawn);
    EXPECT_FALSE(drawn);

    // Fixed: the fixed position is what counts; ignored: nothing counts.
    fixWatchedObjectDrawPos({2, 2});
    checkDrawPos(51, {500, 500});
    p = closest(1, &drawn);
    EXPECT_TRUE(drawn);
    EXPECT_EQ(p.x, 2);
    unfixWatchedObjectDrawPos();
    ignoreWatchedObjectDraw(true);
    // Closer than the stored (2, 2), so it would replace it if it counted.
    checkDrawPos(51, {1, 0});
    EXPECT_EQ(closest(1, &drawn).x, 2);

    // A new watch forgets the old one.
    startWatchForClosestObjectDraw(ids, {0, 0});
    closest(0, &drawn);
    EXPECT_FALSE(drawn);
}

TEST_F(WatchedObjectTest, UseVariantsCountForTheirParentAndEqualIdsCollectInIndexOne) {
    HandMadeObject parent(60, 0), variant(61, 0);
    ASSERT_EQ(parent.fileInBank(), 60);
    ASSERT_EQ(variant.fileInBank(), 61);
    // The link to the parent is set on the filed object, because the position check is given only
    // an id.
    getObject(61)->isUseDummy = true;
    getObject(61)->useDummyParent = 60;

    // -1 fills the second place, which is not used here.
    int ids[2] = {60, -1};
    startWatchForClosestObjectDraw(ids, {0, 0});
    checkDrawPos(61, {3, 4});
    bool drawn;
    doublePair p = closest(0, &drawn);
    EXPECT_TRUE(drawn);
    EXPECT_EQ(p.x, 3);

    int same[2] = {60, 60};
    startWatchForClosestObjectDraw(same, {0, 0});
    checkDrawPos(60, {5, 5});
    closest(0, &drawn);
    EXPECT_FALSE(drawn);
    closest(1, &drawn);
    EXPECT_TRUE(drawn);
}

}  // namespace
