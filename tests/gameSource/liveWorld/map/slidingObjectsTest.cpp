/*
 * Checks objects that slide toward a map cell while held outside the map. Each one is a snapshot
 * with a destination cell and a destination id, spread over three lists matched by index. A step
 * shortens the remaining offset, and an object that arrives is written into its cell, if the
 * window holds it, and leaves all three lists.
 */
#include "gameSource/liveWorld/map/slidingObjects.h"

#include <gtest/gtest.h>

#include "brassLoom/util/random/JenkinsRandomSource.h"

namespace {

// Builds a snapshot in mid-move. The frame counts 40 and 3 differ so that a test can tell which
// one ended up where, and the contained id is inID + 1.
ExtraMapObject slider(int inID, doublePair inOffset, double inSpeed) {
    ExtraMapObject o;
    o.objectID = inID;
    o.moveOffset = inOffset;
    o.moveSpeed = inSpeed;
    o.curAnimType = moving;
    o.lastAnimType = ground;
    o.animationFrameCount = 40;
    o.animationLastFrameCount = 3;
    o.containedStack.push_back(inID + 1);
    return o;
}

class Sliding : public ::testing::Test {
    protected:
        // mMap is constructed from mRand, so mRand has to stay declared first: members are
        // initialised in declaration order.
        Sliding() : mRand(340403), mMap(&mRand) {}
        JenkinsRandomSource mRand;
        MapWindow mMap;
        SlidingObjects mSliding;
};

}  // namespace

TEST_F(Sliding, EndingLandsInTheCellFadingToGround) {
    mSliding.addExtraObjectMove(slider(30, {0.5, 0}, 4), GridPos{2, -1}, 31);
    int mapI = mMap.getMapIndex(2, -1);
    // Ending a move must leave the cell's own ground alone, and the last check looks for this
    // value.
    mMap.mMapBiomes[mapI] = 4;

    mSliding.endExtraObjectMove(0, &mMap);
    EXPECT_EQ(mSliding.size(), 0);
    EXPECT_EQ(mSliding.mMapExtraMovingObjectsDestWorldPos.size(), 0);
    EXPECT_EQ(mSliding.mMapExtraMovingObjectsDestObjectIDs.size(), 0);
    // The snapshot went in, then the cell took the recorded destination id.
    EXPECT_EQ(mMap.mMap[mapI], 31);
    EXPECT_EQ(mMap.mMapMoveSpeeds[mapI], 0);
    EXPECT_EQ(mMap.mMapMoveOffsets[mapI].x, 0);
    EXPECT_EQ(mMap.mMapCurAnimType[mapI], ground);
    EXPECT_EQ(mMap.mMapLastAnimType[mapI], moving);
    EXPECT_EQ(mMap.mMapLastAnimFade[mapI], 1);
    // The count of 40 moves over with the animation it belongs to, so the fade out of moving goes
    // on from that frame while ground starts at 0.
    EXPECT_EQ(mMap.mMapAnimationLastFrameCount[mapI], 40);
    EXPECT_EQ(mMap.mMapAnimationFrameCount[mapI], 0);
    EXPECT_EQ(mMap.mMapContainedStacks[mapI].getElementDirect(0), 31);
    EXPECT_EQ(mMap.mMapBiomes[mapI], 4);
}

TEST_F(Sliding, EndingOnGroundKeepsTheAnimation) {
    ExtraMapObject o = slider(30, {0, 0}, 4);
    // Already in the ground animation, so there is nothing to fade from: the count stays 40 and
    // the fade 0.
    o.curAnimType = ground;
    mSliding.addExtraObjectMove(o, GridPos{0, 0}, 30);
    mSliding.endExtraObjectMove(0, &mMap);
    int mapI = mMap.getMapIndex(0, 0);
    EXPECT_EQ(mMap.mMapAnimationFrameCount[mapI], 40);
    EXPECT_EQ(mMap.mMapLastAnimFade[mapI], 0);
}

TEST_F(Sliding, EndingOutsideTheWindowTouchesNoCell) {
    mSliding.addExtraObjectMove(slider(30, {1, 0}, 4), GridPos{0, 0}, 31);
    mSliding.addExtraObjectMove(slider(40, {1, 0}, 4), GridPos{500, 0}, 41);
    // A copy of the ids of all cells, because a write for column 500 could land anywhere in the
    // window.
    std::vector<int> before(mMap.mMap.get(), mMap.mMap.get() + mMap.numCells());
    mSliding.endExtraObjectMove(1, &mMap);
    EXPECT_EQ(std::vector<int>(mMap.mMap.get(), mMap.mMap.get() + mMap.numCells()), before);
    ASSERT_EQ(mSliding.size(), 1);
    // The entry that remains must still be paired with its own destination id, so the lists have
    // to drop the same index.
    EXPECT_EQ(mSliding.mMapExtraMovingObjects.getElement(0)->objectID, 30);
    EXPECT_EQ(mSliding.mMapExtraMovingObjectsDestObjectIDs.getElementDirect(0), 31);
    // An index past the list changes nothing.
    mSliding.endExtraObjectMove(3, &mMap);
    EXPECT_EQ(mSliding.size(), 1);
}

TEST_F(Sliding, StepMovesTowardTheCellAndEndsWithinOneStep) {
    // At 60 frames a second and 6 cells a second, a step is 0.1 cells.
    mSliding.addExtraObjectMove(slider(30, {0, 0.25}, 6), GridPos{1, 1}, 31);
    mSliding.addExtraObjectMove(slider(40, {0.05, 0}, 6), GridPos{2, 2}, 41);
    mSliding.stepExtraObjectMoves(1.0, &mMap);
    ASSERT_EQ(mSliding.size(), 1);
    EXPECT_NEAR(mSliding.mMapExtraMovingObjects.getElement(0)->moveOffset.y, 0.15, 1e-12);
    EXPECT_EQ(mMap.mMap[mMap.getMapIndex(2, 2)], 41);
    // This step goes from 0.15 to 0.05 and the object is still sliding. The next one finds less
    // than a step left and ends it, just as the object that began at 0.05 ended on the first step.
    mSliding.stepExtraObjectMoves(1.0, &mMap);
    EXPECT_EQ(mSliding.size(), 1);
    mSliding.stepExtraObjectMoves(1.0, &mMap);
    EXPECT_EQ(mSliding.size(), 0);
    EXPECT_EQ(mMap.mMap[mMap.getMapIndex(1, 1)], 31);
    mSliding.addExtraObjectMove(slider(50, {1, 0}, 6), GridPos{3, 3}, 51);
    mSliding.clear();
    EXPECT_EQ(mSliding.size(), 0);
    EXPECT_EQ(mSliding.mMapExtraMovingObjectsDestWorldPos.size(), 0);
}
