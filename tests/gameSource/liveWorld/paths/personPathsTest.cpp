#include "gameSource/liveWorld/paths/personPaths.h"

#include <stdio.h>

#include <string>

#include <gtest/gtest.h>

#include "brassLoom/util/random/JenkinsRandomSource.h"
#include "tests/support/FakeGameClock.h"
#include "tests/support/HandMadeObject.h"

namespace {

const int kWall = 50;     // blocks walking
const int kWide = 51;     // wide, radius 1 and 2, does not block walking itself
const int kHorse = 52;    // rideable
const int kRoad = 60;     // floor, speed 1.5
const int kRoadBend = 61; // same road class
const int kBadA = 5;
const int kBadB = 6;

class PersonPaths : public ::testing::Test {
    protected:
        PersonPaths() : mRand(17), mMap(&mRand) {
            for (int i = 0; i < mMap.numCells(); i++) {
                mMap.mMap[i] = 0;
                mMap.mMapBiomes[i] = 0;
                mMap.mMapFloors[i] = 0;
            }
            mBad.push_back(kBadA);
            mBad.push_back(kBadB);
            mWall->blocksWalking = true;
            mWide->wide = true;
            mWide->leftBlockingRadius = 1;
            mWide->rightBlockingRadius = 2;
            mHorse->rideable = true;
            mRoad->speedMult = 1.5;
            mRoad->roadParentID = -1;
            mRoadBend->speedMult = 1.5;
            // The bank reads the road class from the description.
            delete[] mRoadBend->description;
            mRoadBend->description = new char[32];
            snprintf(mRoadBend->description, 32, "bend +road%d", kRoad);
            for (HandMadeObject *o : {&mWall, &mWide, &mHorse, &mRoad, &mRoadBend}) {
                o->fileInBank();
            }
            mPerson.pathLength = 0;
        }
        ~PersonPaths() override { freeObjectBank(); }

        int cell(int inX, int inY) { return mMap.getMapIndex(inX, inY); }
        void put(int inX, int inY, int inID) { mMap.mMap[cell(inX, inY)] = inID; }
        void biome(int inX, int inY, int inBiome) { mMap.mMapBiomes[cell(inX, inY)] = inBiome; }

        // Walks from (inX, inY) to (inDX, inDY); true when a path was found.
        bool walk(int inX, int inY, int inDX, int inDY, bool inAutoClick = false) {
            mPerson.closestPathPos = GridPos{inX, inY};
            mPerson.xd = inDX;
            mPerson.yd = inDY;
            PathTerrain terrain = {&mMap, &mBad, inAutoClick};
            computePathToDest(&mPerson, terrain);
            return mPerson.pathToDest != NULL;
        }

        bool pathVisits(int inX, int inY) {
            for (int i = 0; i < mPerson.pathLength; i++) {
                if (mPerson.pathToDest[i].x == inX && mPerson.pathToDest[i].y == inY) {
                    return true;
                }
            }
            return false;
        }

        FakeGameClock mClock;
        JenkinsRandomSource mRand;
        MapWindow mMap;
        SimpleVector<int> mBad;
        HandMadeObject mWall{kWall, 1}, mWide{kWide, 1}, mHorse{kHorse, 1}, mRoad{kRoad, 1},
            mRoadBend{kRoadBend, 1};
        LiveObject mPerson;
};

}  // namespace

TEST_F(PersonPaths, StraightPathInWorldCellsWithItsDirection) {
    ASSERT_TRUE(walk(2, 3, 6, 3));
    ASSERT_EQ(mPerson.pathLength, 5);
    EXPECT_EQ(mPerson.pathToDest[0].x, 2);
    EXPECT_EQ(mPerson.pathToDest[4].x, 6);
    EXPECT_EQ(mPerson.pathToDest[4].y, 3);
    EXPECT_DOUBLE_EQ(mPerson.currentMoveDirection.x, 1);
    EXPECT_DOUBLE_EQ(mPerson.currentMoveDirection.y, 0);
    EXPECT_FALSE(mPerson.shouldDrawPathMarks);
    EXPECT_EQ(mPerson.currentPathStep, 0);
    EXPECT_FALSE(mPerson.onFinalPathStep);
}

TEST_F(PersonPaths, UnknownCellsAndBlockingObjectsAreWalkedAround) {
    for (int y = -3; y <= 3; y++) {
        put(3, y, y < 0 ? -1 : kWall);
    }
    ASSERT_TRUE(walk(0, 0, 6, 0));
    for (int y = -3; y <= 3; y++) {
        EXPECT_FALSE(pathVisits(3, y)) << y;
    }
    EXPECT_TRUE(pathVisits(3, 4) || pathVisits(3, -4));
}

TEST_F(PersonPaths, AnEnclosedDestinationOffersTheClosestCell) {
    for (int dy = -1; dy <= 1; dy++) {
        for (int dx = -1; dx <= 1; dx++) {
            if (dx != 0 || dy != 0) {
                put(5 + dx, dy, kWall);
            }
        }
    }
    EXPECT_FALSE(walk(0, 0, 5, 0));
    EXPECT_EQ(mPerson.pathLength, 0);
    EXPECT_EQ(mPerson.closestDestIfPathFailedX, 3);
    EXPECT_EQ(mPerson.closestDestIfPathFailedY, 0);

    // Standing on the destination: it is offered itself.
    EXPECT_FALSE(walk(1, 1, 1, 1));
    EXPECT_EQ(mPerson.closestDestIfPathFailedX, 1);
    EXPECT_EQ(mPerson.closestDestIfPathFailedY, 1);
}

TEST_F(PersonPaths, WideObjectsBlockTheirSpanOfTheRow) {
    // Wide object at (4, 0): blocks x 3 to 6 in row 0 though only (4, 0) holds it.
    put(4, 0, kWide);
    ASSERT_TRUE(walk(0, 0, 9, 0));
    for (int x = 3; x <= 6; x++) {
        EXPECT_FALSE(pathVisits(x, 0)) << x;
    }
    EXPECT_TRUE(pathVisits(7, 0) || pathVisits(8, 0));
}

TEST_F(PersonPaths, DestinationOutsideTheBandIsNotReached) {
    struct Case { int dx, dy; bool found; int closestX, closestY; };
    const Case cases[] = {
        {15, 0, true, 0, 0},
        {16, 0, false, 15, 0},
        {-16, 0, true, 0, 0},
        {-17, 0, false, -16, 0},
        {0, 16, false, 0, 15},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        EXPECT_EQ(walk(0, 0, c.dx, c.dy), c.found);
        if (!c.found) {
            EXPECT_EQ(mPerson.closestDestIfPathFailedX, c.closestX);
            EXPECT_EQ(mPerson.closestDestIfPathFailedY, c.closestY);
        }
    }
}

// A column of biome A at x = 3 and of biome B at x = 5 (y -20 to 20, beyond the grid).
TEST_F(PersonPaths, BadBiomes) {
    for (int y = -20; y <= 20; y++) {
        biome(3, y, kBadA);
        biome(5, y, kBadB);
    }
    // Plain ground to plain ground across bad ground: no way.
    EXPECT_FALSE(walk(0, 0, 7, 0));
    // A floor makes a bad cell walkable.
    mMap.mMapFloors[cell(3, 0)] = kRoad;
    mMap.mMapFloors[cell(5, 0)] = kRoad;
    EXPECT_TRUE(walk(0, 0, 7, 0));
    mMap.mMapFloors[cell(3, 0)] = 0;
    mMap.mMapFloors[cell(5, 0)] = 0;

    // Riding: anywhere objects allow.
    mPerson.holdingID = kHorse;
    EXPECT_TRUE(walk(0, 0, 7, 0));
    mPerson.holdingID = 0;

    // Standing in biome A: along biome A, but not into biome B.
    EXPECT_TRUE(walk(3, 0, 3, 8));
    EXPECT_FALSE(walk(3, 0, 5, 0));
    EXPECT_TRUE(walk(3, 0, 4, 0));

    // Beside bad ground with a bad destination: all bad ground opens for this path.
    EXPECT_TRUE(walk(2, 0, 5, 0));
    // Not for a click made on the player's behalf from a start that is not itself bad.
    EXPECT_FALSE(walk(2, 0, 5, 0, true));
    // Far from bad ground, a bad destination stays closed.
    EXPECT_FALSE(walk(0, 0, 5, 0));
}

TEST_F(PersonPaths, WaypointPathsLongerThanTheLimitStopAtTheWaypoint) {
    mPerson.useWaypoint = true;
    mPerson.waypointX = 4;
    mPerson.waypointY = 0;
    mPerson.maxWaypointPathLength = 10;
    mPerson.destTruncated = true;
    ASSERT_TRUE(walk(0, 0, 4, 5));
    EXPECT_EQ(mPerson.pathLength, 10);
    EXPECT_EQ(mPerson.xd, 4);
    EXPECT_EQ(mPerson.yd, 5);
    EXPECT_TRUE(mPerson.destTruncated);

    ASSERT_TRUE(walk(0, 0, 4, 6));
    EXPECT_EQ(mPerson.pathLength, 5);
    EXPECT_EQ(mPerson.xd, 4);
    EXPECT_EQ(mPerson.yd, 0);
    EXPECT_FALSE(mPerson.destTruncated);
    EXPECT_EQ(mPerson.pathToDest[4].x, 4);
    EXPECT_EQ(mPerson.pathToDest[4].y, 0);
}

TEST_F(PersonPaths, PathMarksForAPathThatDoublesBack) {
    // A wall with a gap far above forces a path up and back down.
    for (int y = -6; y <= 6; y++) {
        put(3, y, kWall);
    }
    ASSERT_TRUE(walk(0, 0, 6, 0));
    EXPECT_TRUE(mPerson.shouldDrawPathMarks);
    ASSERT_TRUE(walk(0, 0, 0, 6));
    EXPECT_FALSE(mPerson.shouldDrawPathMarks);
}

TEST_F(PersonPaths, ClosestPathSpot) {
    mPerson.xServer = 7;
    mPerson.yServer = -2;
    findClosestPathSpot(&mPerson);
    EXPECT_EQ(mPerson.closestPathPos.x, 7);
    EXPECT_EQ(mPerson.closestPathPos.y, -2);

    mPerson.pathLength = 3;
    mPerson.pathToDest.reset(new GridPos[3]{{0, 0}, {2, 0}, {2, 2}});
    struct Case { double x, y; int cx, cy; };
    const Case cases[] = {
        {2.4, 0.1, 2, 0},   // on the path
        {0.5, 0, 0, 0},     // rounds to even: (0, 0)
        {1.5, 0, 2, 0},     // rounds to even: (2, 0)
        {1, 1, 0, 0},       // (0, 0), (2, 0) and (2, 2) tie: the first
        {3, 1, 2, 0},       // (3, 1): (2, 0) and (2, 2) tie, the first
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        mPerson.currentPos = {c.x, c.y};
        findClosestPathSpot(&mPerson);
        EXPECT_EQ(mPerson.closestPathPos.x, c.cx);
        EXPECT_EQ(mPerson.closestPathPos.y, c.cy);
    }
}

TEST_F(PersonPaths, RoadSpeedOnlyForAPathThatStaysOnTheRoad) {
    for (int x = 0; x <= 3; x++) {
        mMap.mMapFloors[cell(x, 0)] = x == 2 ? kRoadBend : kRoad;
    }
    mPerson.pathLength = 5;
    mPerson.pathToDest.reset(new GridPos[5]{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
    EXPECT_DOUBLE_EQ(computePathSpeedMod(&mPerson, 4, mMap), 1.5);
    EXPECT_DOUBLE_EQ(computePathSpeedMod(&mPerson, 5, mMap), 1);  // leaves the road at the end
    EXPECT_DOUBLE_EQ(computePathSpeedMod(&mPerson, 0, mMap), 1);
    EXPECT_DOUBLE_EQ(computePathSpeedMod(&mPerson, 99, mMap), 1);
    mPerson.pathToDest[0] = {500, 0};  // outside the window
    EXPECT_DOUBLE_EQ(computePathSpeedMod(&mPerson, 4, mMap), 1);
}

TEST_F(PersonPaths, SameRoadNeedsTheRoadClassAndAWalkableCell) {
    mMap.mMapFloors[cell(0, 0)] = kRoad;
    mMap.mMapFloors[cell(1, 0)] = kRoadBend;
    mMap.mMapFloors[cell(0, 1)] = kRoad;
    put(0, 1, kWall);
    EXPECT_TRUE(isSameRoad(mMap, kRoad, {0, 0}, 1, 0));
    EXPECT_FALSE(isSameRoad(mMap, kRoad, {0, 0}, 0, 1));   // blocked
    EXPECT_FALSE(isSameRoad(mMap, kRoad, {0, 0}, -1, 0));  // no floor
    EXPECT_FALSE(isSameRoad(mMap, kRoad, {31, 0}, 1, 0));  // outside the window
    // A wide blocking object blocks the cells of its span.
    HandMadeObject fence(53, 1);
    fence->wide = true;
    fence->blocksWalking = true;
    fence->rightBlockingRadius = 1;
    fence.fileInBank();
    mMap.mMapFloors[cell(2, 0)] = kRoad;
    put(3, 0, 53);
    EXPECT_TRUE(isSameRoad(mMap, kRoad, {1, 0}, 1, 0));    // (2, 0): left radius 0, free
    mMap.mMapFloors[cell(4, 0)] = kRoad;
    EXPECT_FALSE(isSameRoad(mMap, kRoad, {3, 0}, 1, 0));   // (4, 0): in the span
}

TEST(PersonPathCells, Adjacency) {
    struct Case { int xa, ya, xb, yb; bool adjacent; };
    const Case cases[] = {
        {0, 0, 1, 0, true}, {0, 0, 0, -1, true}, {0, 0, 1, 1, false},
        {0, 0, 0, 0, false}, {0, 0, 2, 0, false}, {-5, 3, -4, 3, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(isGridAdjacent(c.xa, c.ya, c.xb, c.yb), c.adjacent)
            << c.xa << "," << c.ya << " " << c.xb << "," << c.yb;
    }
    EXPECT_DOUBLE_EQ(distance2({1, 2}, {4, 6}), 25);
}
