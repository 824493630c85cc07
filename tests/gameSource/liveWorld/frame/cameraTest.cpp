/*
 * Steps the camera frame by frame and checks where the view ends up, along with the cap on speech
 * length. The view chases a target made of the followed position, in cells of 128 units, less a
 * look-ahead offset that builds up while walking. It stays put while the target is within a dead
 * zone around its centre. The step returns whether the view moved, which the tests use to wait for
 * it to settle.
 */
#include "gameSource/liveWorld/frame/camera.h"

#include <math.h>

#include <gtest/gtest.h>

#include "brassLoom/game/gameView.h"

namespace {

class Camera : public ::testing::Test {
    protected:
        Camera() {
            LiveObject player;
            player.id = 7;
            mPeople.insertByAge(std::move(player));
            // The player is found through this id, so player() depends on it matching the record
            // inserted above.
            mPeople.ourID = 7;
        }
        LiveObject *player() { return mPeople.getOurLiveObject(); }

        // Steps at 60 frames a second with the default view.
        bool frame() { return stepCamera(&mCamera, &mPeople, player(), 1280, 720, 1); }

        GameObjects mPeople;
        CameraState mCamera;
};

}  // namespace

TEST(SayCap, ByAgeCommandAndViewMode) {
    struct Case { double age; bool vog; const char *text; int cap; };
    // Below 9 the cap is the whole years plus one, so 8.9 gives 9 and -3 gives -2. From 9 to 15 it
    // climbs in a line from 11 to 63, with 37 at 12. From 16 it is 66 plus half a character a
    // year, rounded down: 17.5 gives 66 and 30 gives 73. A leading slash gives 23 at whatever age,
    // even in view mode, which otherwise gives 200. NULL counts as plain speech.
    const Case cases[] = {
        {0, false, "", 1},      {8.9, false, "hi", 9},   {9, false, "", 11},
        {12, false, "", 37},    {15, false, "", 63},     {16, false, "", 66},
        {17.5, false, "", 66},  {60, false, "", 88},     {-3, false, "", -2},
        {30, false, "/die", 23}, {2, false, "/", 23},    {30, true, "hello", 200},
        {30, true, "/x", 23},   {30, false, NULL, 73},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.age);
        EXPECT_EQ(computeSayCap(c.age, c.vog, c.text), c.cap);
    }
}

TEST_F(Camera, LookAheadIsClampedAtItsBounds) {
    // The offset is subtracted from the player's position, so walking right makes it negative and
    // shows more of the world to the right.
    struct Case { doublePair dir; int offX, offY; };
    // Walking long enough in each direction reaches the clamp: -426/426 in x, 120 up, -144 down.
    const Case cases[] = {
        {{1, 0}, -426, 0}, {{-1, 0}, 426, 0}, {{0, 1}, 0, -144}, {{0, -1}, 0, 120},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dir.x * 10 + c.dir.y);
        // A fresh state for each case, or the offset built up by the previous direction would
        // carry over.
        mCamera = CameraState();
        LiveObject *p = player();
        p->currentPos = {0, 0};
        // A destination away from the current position makes the player count as walking; the
        // look-ahead stays as it is once they match.
        p->xd = 100;
        p->yd = 100;
        p->currentSpeed = 0.2;
        p->currentMoveDirection = c.dir;
        for (int i = 0; i < 200; i++) {
            frame();
        }
        EXPECT_EQ(mCamera.screenCenterPlayerOffsetX, c.offX);
        EXPECT_EQ(mCamera.screenCenterPlayerOffsetY, c.offY);
    }
    // A wider view widens the bound.
    mCamera = CameraState();
    player()->currentMoveDirection = {1, 0};
    for (int i = 0; i < 200; i++) {
        stepCamera(&mCamera, &mPeople, player(), 1500, 720, 1);
    }
    // A third of the width: 1500 / 3 = 500, just as 1280 / 3 cut to a whole number gives the 426
    // above.
    EXPECT_EQ(mCamera.screenCenterPlayerOffsetX, -500);
}

TEST_F(Camera, TheLookAheadSwingsBackFasterAfterATurn) {
    LiveObject *p = player();
    p->xd = 100;
    p->currentSpeed = 0.1;  // 4 pixels a frame of look-ahead
    p->currentMoveDirection = {-1, 0};
    mCamera.screenCenterPlayerOffsetX = -40;  // ahead to the right from walking right
    frame();
    // The offset's own size joins the scale: -40 + (4 + 40) = 4.
    EXPECT_EQ(mCamera.screenCenterPlayerOffsetX, 4);
    // The offset now lies on the side of the new direction, so only the plain 4 is added: 4 + 4 =
    // 8.
    frame();
    EXPECT_EQ(mCamera.screenCenterPlayerOffsetX, 8);
}

TEST_F(Camera, StandingStillSettlesAtTheDeadZone) {
    struct Case { doublePair pos; double shortX, shortY; };
    // One axis at a time: the view stops just outside the dead zone, never more than it short.
    const Case cases[] = {{{10, 0}, 85, 0}, {{0, 5}, 0, 48}, {{-10, 0}, 85, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pos.x);
        mCamera = CameraState();
        LiveObject *p = player();
        p->currentPos = c.pos;
        p->xd = (int)c.pos.x;
        p->yd = (int)c.pos.y;
        int frames = 0;
        // The count bounds the loop, so a view that never settles fails the check below and does
        // not hang the test.
        while (frame() && frames < 10000) {
            frames++;
        }
        EXPECT_LT(frames, 10000);
        EXPECT_NEAR(fabs(c.pos.x * 128 - mCamera.lastScreenViewCenter.x), c.shortX, 1);
        EXPECT_NEAR(fabs(c.pos.y * 128 - mCamera.lastScreenViewCenter.y), c.shortY, 1);
        // The checks above would let the view stop at 86 or 49; these hold it to the dead zone
        // itself.
        EXPECT_LE(fabs(c.pos.x * 128 - mCamera.lastScreenViewCenter.x), 85);
        EXPECT_LE(fabs(c.pos.y * 128 - mCamera.lastScreenViewCenter.y), 48);
        EXPECT_DOUBLE_EQ(getViewCenterPosition().x, mCamera.lastScreenViewCenter.x);
        EXPECT_DOUBLE_EQ(getViewCenterPosition().y, mCamera.lastScreenViewCenter.y);
    }

    // Standing on the destination keeps the look-ahead; inside the dead zone nothing moves.
    player()->currentPos = {10, 5};
    player()->xd = 10;
    player()->yd = 5;
    mCamera.screenCenterPlayerOffsetX = 30;
    double targetX = 10 * 128 - 30, targetY = 5 * 128;
    // Exactly on both edges, at (1335, 592) for a target of (1250, 640), which still counts as
    // inside. One unit further in x, at 1336, makes the view move.
    mCamera.lastScreenViewCenter = {targetX + 85, targetY - 48};
    EXPECT_FALSE(frame());
    EXPECT_EQ(mCamera.screenCenterPlayerOffsetX, 30);
    mCamera.lastScreenViewCenter = {targetX + 86, targetY};
    EXPECT_TRUE(frame());
}

TEST_F(Camera, SpaceFreezesTheView) {
    LiveObject *p = player();
    p->currentPos = {20, 0};
    p->xd = 20;
    mCamera.shouldMoveCamera = false;
    EXPECT_FALSE(frame());
    EXPECT_DOUBLE_EQ(mCamera.lastScreenViewCenter.x, 0);
    mCamera.shouldMoveCamera = true;
    EXPECT_TRUE(frame());
    // sqrt(2560 - 85) x frameRateFactor, rounded.
    EXPECT_DOUBLE_EQ(mCamera.lastScreenViewCenter.x, 50);
}

TEST_F(Camera, FollowsTheCarrierUntilItLeaves) {
    LiveObject adult;
    adult.id = 9;
    adult.currentPos = {30, 0};
    adult.xd = 30;
    mPeople.insertByAge(std::move(adult));
    player()->heldByAdultID = 9;
    // Carrier and player stand on opposite sides of 0, so the sign of the view's x tells which of
    // them is followed.
    player()->currentPos = {-30, 0};
    player()->xd = -30;
    frame();
    EXPECT_GT(mCamera.lastScreenViewCenter.x, 0);
    EXPECT_EQ(player()->heldByAdultID, 9);

    // With the carrier gone, the next step finds nobody under id 9, clears heldByAdultID to -1 and
    // follows the player again.
    mPeople.removeGameObject(9);
    mCamera.lastScreenViewCenter = {0, 0};
    frame();
    EXPECT_LT(mCamera.lastScreenViewCenter.x, 0);
    EXPECT_EQ(player()->heldByAdultID, -1);
}

TEST_F(Camera, ViewModeFollowsItsOwnPosition) {
    ViewModeState view;
    view.vogMode = true;
    view.vogPos = {0, -10};
    mCamera.viewMode = &view;
    // The player walks upward at speed, which would change this offset; in view mode it has to
    // stay at 100.
    mCamera.screenCenterPlayerOffsetY = 100;
    player()->currentPos = {50, 50};
    player()->currentSpeed = 0.2;
    player()->currentMoveDirection = {0, 1};
    frame();
    EXPECT_EQ(mCamera.screenCenterPlayerOffsetY, 100);
    EXPECT_LT(mCamera.lastScreenViewCenter.y, 0);
    EXPECT_DOUBLE_EQ(mCamera.lastScreenViewCenter.x, 0);
}
