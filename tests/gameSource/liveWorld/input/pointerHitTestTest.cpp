/*
 * Puts hand-made pictures and people on map cells and checks what a pointer at a given world pixel
 * is found to touch. The fixture files the objects, empties the map and stands the player at cell
 * (0, 0); a test then places its own things and asks through hitAt. The hit test sees them because
 * its world struct points at the fixture's map, people and highlight. Results come back in a fresh
 * record, while the highlight keeps its state from one hit to the next.
 */
#include "gameSource/liveWorld/input/pointerHitTest.h"

#include <math.h>

#include <gtest/gtest.h>

#include "brassLoom/util/random/JenkinsRandomSource.h"
#include "gameSource/content/animationBank.h"
#include "gameSource/content/spriteBank.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/HandMadePerson.h"
#include "tests/support/TempDir.h"

namespace {

// Box: 40 x 60 standing on its cell (60 tall). Trunk: 40 x 300 (a tree 300 tall).
enum { boxSpriteID = 1, trunkSpriteID };
// Names without a number count on from 10, so the tree is 11 and the wall 12. SetUp asserts that
// the bank files them under these same numbers, as the map cells hold them directly.
enum { boxID = 10, treeID, wallID, personID = 20 };

// Members are built in the order declared and destroyed in reverse, so the random source must
// stand before the map, and the map, people and highlight before the world that takes their
// addresses.
class PointerHit : public ::testing::Test {
    protected:
        TempDir mDir;
        ScopedChdir mChdir{mDir.path()};
        GLTestWindow mWindow{32, 32};
        JenkinsRandomSource mRand{340403};
        MapWindow mMap{&mRand};
        GameObjects mPeople;
        CellHighlight mHighlight;
        PointerHitWorld mWorld{&mMap, &mPeople, &mHighlight};

        void SetUp() override {
            ASSERT_TRUE(mWindow.isOpen()) << mWindow.error();
            std::vector<TestSprite> sprites = personSprites();
            sprites.push_back({boxSpriteID, "Box", 40, 60});
            sprites.push_back({trunkSpriteID, "Trunk", 40, 300});
            ASSERT_TRUE(loadTestSprites(mDir, sprites));
            HandMadeObject box(boxID, 1);
            // The offset is half the picture's height, which puts its lower edge on the cell's
            // centre line: 60 tall and raised by 30 covers 0 to 60. The tree does the same with
            // 300 and 150.
            box.sprite(0, boxSpriteID, 0, 30);
            ASSERT_EQ(box.fileInBank(), boxID);
            HandMadeObject tree(treeID, 1);
            tree.sprite(0, trunkSpriteID, 0, 150);
            ASSERT_EQ(tree.fileInBank(), treeID);
            HandMadeObject wall(wallID, 1);
            wall.sprite(0, boxSpriteID, 0, 30);
            wall->blocksWalking = true;
            wall->wide = true;
            wall->leftBlockingRadius = 1;
            wall->rightBlockingRadius = 2;
            ASSERT_EQ(wall.fileInBank(), wallID);
            HandMadeObject person(personID, numPersonSprites);
            makePerson(&person);
            ASSERT_EQ(person.fileInBank(), personID);
            for (int i = 0; i < mMap.numCells(); i++) {
                mMap.mMap[i] = 0;
            }
            // This id decides whether a touched person is reported as hitSelf or as
            // hitOtherPerson.
            mPeople.ourID = 1;
            addPerson(1, 0, 0, 20);
        }
        void TearDown() override {
            mPeople.clearLiveObjects();
            freeAnimationBank();
            freeObjectBank();
            freeSpriteBank();
        }

        void place(int inX, int inY, int inID) { mMap.mMap[mMap.getMapIndex(inX, inY)] = inID; }

        // Destination and current position are the same cell, so the person stands still. The
        // local object is moved into the list and must not be used afterwards.
        void addPerson(int inID, int inX, int inY, double inAge) {
            LiveObject p;
            p.id = inID;
            p.displayID = personID;
            p.age = inAge;
            p.xd = inX;
            p.yd = inY;
            p.currentPos = {(double)inX, (double)inY};
            mPeople.insertByAge(std::move(p));
        }

        PointerHitRecord hitAt(double inX, double inY) {
            PointerHitRecord r;
            checkForPointerHit(mWorld, &r, (float)inX, (float)inY);
            return r;
        }
};

}  // namespace

// The point is 60 pixels right of the cell's centre, still inside the half width of 64, so the
// cell stays 5.
TEST_F(PointerHit, ForcedGroundClickHoldsOnlyTheCell) {
    place(5, 5, boxID);
    mWorld.forceGroundClick = true;
    PointerHitRecord r = hitAt(5 * 128 + 60, 5 * 128 + 20);
    EXPECT_EQ(r.closestCellX, 5);
    EXPECT_EQ(r.closestCellY, 5);
    EXPECT_FALSE(r.hit || r.hitAnObject || r.hitOurPlacement || r.hitSelf || r.hitOtherPerson);
}

// The tree stands one row nearer, from pixel 512 to 812, and covers the box, which spans 640 to
// 700. Height 660 lies in both pictures and the box wins; 740 is above the box, so the tree is
// hit. The tree's own row 4 is then reported, though 740 / 128 = 5.78 is nearest to row 6.
TEST_F(PointerHit, ShortObjectBehindATreeStaysTheResult) {
    place(5, 5, boxID);
    place(5, 4, treeID);
    PointerHitRecord r = hitAt(5 * 128, 5 * 128 + 20);
    EXPECT_TRUE(r.hit);
    EXPECT_TRUE(r.hitOurPlacement);
    EXPECT_TRUE(r.hitOurPlacementBehind);
    EXPECT_TRUE(r.hitAnObject);
    EXPECT_EQ(r.hitObjectID, boxID);
    EXPECT_EQ(r.closestCellY, 5);

    PointerHitRecord treeOnly = hitAt(5 * 128, 5 * 128 + 100);
    EXPECT_EQ(treeOnly.hitObjectID, treeID);
    EXPECT_EQ(treeOnly.closestCellY, 4);
    EXPECT_FALSE(treeOnly.hitOurPlacement);
}

// The point is 40 above the cell's centre, inside both the box and the body. The placement flag
// stays set even when the person wins, and holding X lets the same point reach the box.
TEST_F(PointerHit, PersonOverAnObjectWinsUnlessXIsHeld) {
    place(8, 8, boxID);
    addPerson(2, 8, 8, 20);
    PointerHitRecord r = hitAt(8 * 128, 8 * 128 + 40);
    EXPECT_TRUE(r.hitOtherPerson);
    EXPECT_EQ(r.hitOtherPersonID, 2);
    EXPECT_FALSE(r.hitAnObject);
    EXPECT_TRUE(r.hitOurPlacement);

    mWorld.xKeyDown = true;
    PointerHitRecord x = hitAt(8 * 128, 8 * 128 + 40);
    EXPECT_FALSE(x.hitOtherPerson);
    EXPECT_TRUE(x.hitAnObject);
    EXPECT_EQ(x.hitObjectID, boxID);
}

// In the second half the point is at height 1734, within the tree's 1536 to 1836, yet the person
// one row behind it wins and the person's cell is reported.
TEST_F(PointerHit, OwnBodyAndPersonBehindATree) {
    PointerHitRecord self = hitAt(0, 40);
    EXPECT_TRUE(self.hitSelf);
    EXPECT_FALSE(self.hitOtherPerson);

    place(12, 12, treeID);
    addPerson(3, 12, 13, 20);
    PointerHitRecord r = hitAt(12 * 128, 13 * 128 + 70);
    EXPECT_TRUE(r.hitOtherPerson);
    EXPECT_EQ(r.hitOtherPersonID, 3);
    EXPECT_FALSE(r.hitAnObject);
    EXPECT_EQ(r.closestCellX, 12);
    EXPECT_EQ(r.closestCellY, 13);
}

// Converting NaN or a huge value to int is undefined in C++, so such positions have to be turned
// away before a cell is worked out. Both sides are tried: a person with a broken position and a
// broken pointer.
TEST_F(PointerHit, BadPositionsAreNeverHit) {
    addPerson(4, 3, 3, 20);
    mPeople.getLiveObject(4)->inMotion = true;
    mPeople.getLiveObject(4)->pathLength = 1;
    mPeople.getLiveObject(4)->pathToDest.reset(new GridPos[1]{{3, 3}});
    mPeople.getLiveObject(4)->currentPos = {NAN, 1e300};
    PointerHitRecord r = hitAt(3 * 128, 3 * 128 + 40);
    EXPECT_FALSE(r.hitOtherPerson);
    PointerHitRecord far = hitAt(NAN, 1e30);
    EXPECT_FALSE(far.hit);
}

// Empty ground starts its fade below zero at a slow rate; a cell with an object starts at 0 with
// five times that rate. The list holds two cells after two hits because the first hit also pushes
// the cell that was current before it, which leaves (1, 1) at index 1.
TEST_F(PointerHit, CellHighlightFollowsTheMouse) {
    place(2, 2, boxID);
    hitAt(1 * 128, 1 * 128);
    GridPos first = mMap.getMapPos(1, 1);
    EXPECT_EQ(mHighlight.mCurMouseOverCell.x, first.x);
    EXPECT_FLOAT_EQ(mHighlight.mCurMouseOverCellFade, -0.8f);
    EXPECT_FLOAT_EQ(mHighlight.mCurMouseOverCellFadeRate, 0.04f);
    hitAt(2 * 128, 2 * 128);
    EXPECT_FLOAT_EQ(mHighlight.mCurMouseOverCellFade, 0);
    EXPECT_FLOAT_EQ(mHighlight.mCurMouseOverCellFadeRate, 0.2f);
    ASSERT_EQ(mHighlight.mPrevMouseOverCells.size(), 2);
    EXPECT_EQ(mHighlight.mPrevMouseOverCells.getElementDirect(1).x, first.x);
}

TEST_F(PointerHit, NewbornIsHitWhereItLiesOnItsSide) {
    addPerson(5, 20, 20, 0.1);
    // Where a standing baby's body would be, and where the body lies after a quarter turn
    // clockwise and 32 to the left: feet to the left, head to the right.
    PointerHitRecord upright = hitAt(20 * 128, 20 * 128 + 40);
    EXPECT_FALSE(upright.hitOtherPerson);
    PointerHitRecord lying = hitAt(20 * 128 + 8, 20 * 128);
    EXPECT_TRUE(lying.hitOtherPerson);
    EXPECT_EQ(lying.hitOtherPersonID, 5);
}
