/*
 * Tests how an action kept for a target cell is started and sent, how facing changes are limited
 * in time, and how a walk is carried on near its last step. The fixture owns the player, the kept
 * action and the state around it, while RecordingActionHooks stands in for the rest of the game. A
 * test sets positions, calls a step function and reads what the hooks recorded. Time moves when a
 * test advances the fake clock. WalkOn adds a map, a road floor and a three-cell path.
 */
#include "gameSource/liveWorld/frame/deferredAction.h"

#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "brassLoom/util/random/JenkinsRandomSource.h"
#include "tests/support/FakeGameClock.h"
#include "tests/support/HandMadeObject.h"

namespace {

// Made with new[] because the kept message is released with delete[]; the extra byte holds the
// terminating zero.
char *text(const char *inText) {
    char *c = new char[strlen(inText) + 1];
    strcpy(c, inText);
    return c;
}

// Keeps the requests of the step functions in the order they came. It owns neither player nor
// state, and both must be set before a click, since pointerDown reads through them without a
// check.
class RecordingActionHooks : public DeferredActionHooks {
    public:
        void addNewAnim(LiveObject *, AnimType inType) override { anims.push_back((int)inType); }
        void zeroLargestPendingMessageTimeGap() override { gapZeroings++; }
        void sendToServerSocket(const char *inMessage) override { sent.push_back(inMessage); }
        // The offsets differ in sign, so a message with unconverted or swapped coordinates would
        // show: cell (9, 20) becomes (1009, -980).
        int sendX(int inX) override { return inX + 1000; }
        int sendY(int inY) override { return inY - 1000; }
        // Waypoint and flags are written down at the moment of the click, because they are cleared
        // again by the time continuePlayerWalk returns.
        void pointerDown(float inX, float inY) override {
            clicks.push_back("down " + std::to_string((int)inX) + " " + std::to_string((int)inY) +
                             (player->useWaypoint ? " waypoint " + std::to_string(player->waypointX) +
                                                        "," + std::to_string(player->waypointY)
                                                  : "") +
                             (state->isAutoClick ? " auto" : "") +
                             (state->forceGroundClick ? " ground" : ""));
        }
        void pointerUp(float inX, float inY) override {
            clicks.push_back("up " + std::to_string((int)inX) + " " + std::to_string((int)inY));
        }
        // World and screen pixels are the same here, at 128 to a cell.
        void screenToWorld(int inX, int inY, float *outX, float *outY) override {
            *outX = (float)inX;
            *outY = (float)inY;
        }
        std::vector<int> anims;
        int gapZeroings = 0;
        std::vector<std::string> sent, clicks;
        LiveObject *player = NULL;
        DeferredActionState *state = NULL;
};

class DeferredAction : public ::testing::Test {
    protected:
        DeferredAction() {
            mState.action = &mAction;
            mHooks.player = &mPlayer;
            mHooks.state = &mState;
        }
        // Once an action is sent the pointer is null, and delete[] on null does nothing.
        ~DeferredAction() override { delete[] mAction.nextActionMessageToSend; }

        // The player stands (confirmed by the server or not) on (inX, inY) with an action kept
        // for the target cell.
        void keep(int inX, int inY, int inTargetX, int inTargetY, bool inConfirmed) {
            mPlayer.xd = inX;
            mPlayer.yd = inY;
            // An unconfirmed stop lacks both signs of one: the server's x is a cell behind and the
            // player counts as in motion.
            mPlayer.xServer = inConfirmed ? inX : inX - 1;
            mPlayer.yServer = inY;
            mPlayer.inMotion = !inConfirmed;
            mPlayer.currentSpeed = 0;
            mState.playerActionTargetX = inTargetX;
            mState.playerActionTargetY = inTargetY;
            // The old pointer is overwritten without being freed, so a test that keeps a second
            // action must delete[] the first.
            mAction.nextActionMessageToSend = text("USE 5 5#");
        }
        void frame() { stepDeferredAction(&mPlayer, &mState, &mHooks, 1); }

        FakeGameClock mClock;
        LiveObject mPlayer;
        PendingActionState mAction;
        DeferredActionState mState;
        RecordingActionHooks mHooks;
};

}  // namespace

TEST_F(DeferredAction, WaitsForAPlaceNextToTheTarget) {
    // Standing on the target (5, 5) or one step from it along an axis will do; the diagonal (4, 4)
    // and the two cells from (3, 5) will not. With notAdjacent set even (9, 9) starts.
    struct Case { int x, y; bool notAdjacent; bool starts; };
    const Case cases[] = {
        {5, 5, false, true}, {4, 5, false, true}, {5, 6, false, true},
        {4, 4, false, false}, {6, 6, false, false}, {3, 5, false, false}, {9, 9, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        delete[] mAction.nextActionMessageToSend;
        // A fresh state, so that a pending flag from the case before cannot pass for a start in
        // this one.
        mAction = PendingActionState();
        mAction.playerActionTargetNotAdjacent = c.notAdjacent;
        mHooks.anims.clear();
        keep(c.x, c.y, 5, 5, false);
        frame();
        EXPECT_EQ(mAction.playerActionPending, c.starts);
        EXPECT_EQ(mHooks.anims.size(), c.starts ? 1u : 0u);
    }
    // Walking: nothing yet.
    delete[] mAction.nextActionMessageToSend;
    mAction = PendingActionState();
    keep(5, 5, 5, 5, true);
    // Set after keep(), which puts the speed to 0. Position and confirmation are both right here,
    // so the speed is what holds the action back.
    mPlayer.currentSpeed = 0.1;
    frame();
    EXPECT_FALSE(mAction.playerActionPending);
}

TEST_F(DeferredAction, GoesOutAfterTheConfirmedStopAndTheDelay) {
    mState.nextActionEating = true;
    keep(5, 5, 6, 5, false);
    frame();
    EXPECT_TRUE(mAction.playerActionPending);
    EXPECT_TRUE(mPlayer.pendingAction);
    EXPECT_EQ(mHooks.gapZeroings, 1);
    EXPECT_FLOAT_EQ(mPlayer.pendingActionAnimationProgress, 0.025f);
    EXPECT_EQ(mHooks.anims, std::vector<int>{(int)eating});

    // The server has not confirmed the stop: it waits however long.
    mClock.advance(1);
    // A whole second is well past the animation delay, so it is the stop that is missing: xServer
    // is 4 against xd 5.
    frame();
    EXPECT_TRUE(mHooks.sent.empty());
    // Confirmed, but the animation started only just: 0.166 s first.
    mPlayer.inMotion = false;
    mPlayer.xServer = 5;
    // The wait is made to begin here: 0.1 s later is too early, 0.2 s later is past 0.166 s.
    mPlayer.pendingActionAnimationStartTime = mClock.now();
    mClock.advance(0.1);
    frame();
    EXPECT_TRUE(mHooks.sent.empty());
    mClock.advance(0.1);
    frame();
    ASSERT_EQ(mHooks.sent, std::vector<std::string>{"USE 5 5#"});
    EXPECT_EQ(mAction.nextActionMessageToSend, nullptr);
    EXPECT_DOUBLE_EQ(mPlayer.lastActionSendStartTime, mClock.now());
    // Sending sets the start time anew but adds no second animation, so the count below stays at
    // 1.
    EXPECT_DOUBLE_EQ(mPlayer.pendingActionAnimationStartTime, mClock.now());
    EXPECT_EQ(mHooks.anims.size(), 1u);
}

TEST_F(DeferredAction, ASlowServerSendsAtOnce) {
    keep(5, 5, 5, 5, true);
    // A response time of 0.2 s exceeds the 0.166 s delay, so the action starts and goes out in the
    // same frame.
    mPlayer.lastResponseTimeDelta = 0.2;
    frame();
    EXPECT_EQ(mHooks.sent.size(), 1u);
}

TEST_F(DeferredAction, OneFlipInTwoSecondsInServerCells) {
    mPlayer.xd = 10;
    mPlayer.yd = 20;
    mPlayer.holdingFlip = true;
    stepFacing(&mPlayer, &mHooks);
    // The message names the cell beside the player on the side faced: flipped, x is 10 - 1 + 1000
    // = 1009; unflipped it is 1011.
    ASSERT_EQ(mHooks.sent, std::vector<std::string>{"FLIP 1009 -980#"});
    // Six steps of 0.3 s end at 1.8 s, still inside the two seconds. The last one, i = 5, leaves
    // the player unflipped.
    for (int i = 0; i < 6; i++) {
        mClock.advance(0.3);
        mPlayer.holdingFlip = i % 2 == 0;
        stepFacing(&mPlayer, &mHooks);
    }
    EXPECT_EQ(mHooks.sent.size(), 1u);
    mClock.advance(0.5);  // 2.3 s since the first, facing right
    stepFacing(&mPlayer, &mHooks);
    ASSERT_EQ(mHooks.sent.size(), 2u);
    EXPECT_EQ(mHooks.sent[1], "FLIP 1011 -980#");
    // Without a player the call must simply return.
    stepFacing(NULL, &mHooks);
}

class WalkOn : public DeferredAction {
    protected:
        WalkOn() : mRand(3), mMap(&mRand) {
            for (int i = 0; i < mMap.numCells(); i++) {
                mMap.mMap[i] = 0;
                mMap.mMapFloors[i] = 0;
            }
            mHorse->rideable = true;
            mHorse.fileInBank();
            mRoad.fileInBank();
            mPlayer.pathLength = 3;
            mPlayer.pathToDest.reset(new GridPos[3]{{0, 0}, {1, 0}, {2, 0}});
            // The path ends at x = 2, so the player is 0.05 of a cell from arriving.
            mPlayer.currentPos = {1.95, 0};
            mPlayer.currentSpeed = 0.1;
        }
        ~WalkOn() override { freeObjectBank(); }

        void road(int inX, int inY) { mMap.mMapFloors[mMap.getMapIndex(inX, inY)] = 60; }
        // ioEnd goes both ways: it holds the end of the walk and is moved when a road is followed.
        void lastStep(doublePair *ioEnd) {
            continuePlayerWalk(&mPlayer, ioEnd, &mState, &mHooks, mMap, true, 1);
        }

        // Must stay declared before mMap, whose constructor is given its address.
        JenkinsRandomSource mRand;
        MapWindow mMap;
        HandMadeObject mHorse{52, 1}, mRoad{60, 1};
};

TEST_F(WalkOn, HeldButtonExtendsTheWalk) {
    struct Case { double mouseCellsX; int frames; std::string click; };
    // Distances run from the player at 1.95 cells, or 249.6 pixels. Four cells on is 249.6 + 512 =
    // 761 after cutting, and the mouse at 633 pixels rounds to waypoint cell 5.
    const Case cases[] = {
        {2.5, 40, ""},                                    // within a cell
        {4.95, 40, "down 761 0 waypoint 5,0 auto"},      // 3 cells: four cells on, via the mouse
        {4.95, 20, "down 633 0 auto"},                   // not held long enough: the mouse itself
        {6.95, 40, "down 889 0 auto"},                   // 5 cells: the mouse itself
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mouseCellsX);
        mHooks.clicks.clear();
        mState.mouseDown = true;
        mState.mouseDownFrames = c.frames;
        mState.lastScreenMouseX = (int)(c.mouseCellsX * 128);
        mState.lastScreenMouseY = 0;
        doublePair end = {2, 0};
        lastStep(&end);
        std::vector<std::string> expected;
        if (!c.click.empty()) {
            expected.push_back(c.click);
        }
        EXPECT_EQ(mHooks.clicks, expected);
        EXPECT_FALSE(mPlayer.useWaypoint);
        EXPECT_FALSE(mState.isAutoClick);
    }
    // A kept action holds the walk until the button counts as held.
    mHooks.clicks.clear();
    mAction.nextActionMessageToSend = text("USE 1 1#");
    mState.mouseDownFrames = 20;
    doublePair end = {2, 0};
    lastStep(&end);
    EXPECT_TRUE(mHooks.clicks.empty());
}

TEST_F(WalkOn, RoadsAreFollowedStraightAndAtABend) {
    for (int x = 1; x <= 12; x++) {
        road(x, 0);
    }
    mMap.mMap[mMap.getMapIndex(2, 0)] = 52;
    doublePair end = {2, 0};
    lastStep(&end);
    // Six cells beyond the clicked cell at most.
    ASSERT_EQ(mHooks.clicks.size(), 2u);
    // The road runs to x = 12, but the walk is carried from 2 to 8, and 8 x 128 = 1024.
    EXPECT_EQ(mHooks.clicks[0], "down 1024 0 ground");
    EXPECT_EQ(mHooks.clicks[1], "up 1024 0");
    EXPECT_DOUBLE_EQ(end.x, 8);
    EXPECT_FALSE(mState.forceGroundClick);

    // A bend: the road stops at x = 2 and goes on diagonally down and straight down; the forward
    // diagonal comes first.
    for (int x = 3; x <= 12; x++) {
        mMap.mMapFloors[mMap.getMapIndex(x, 0)] = 0;
    }
    road(3, 1);
    road(4, 2);
    road(2, 1);
    road(2, 2);
    mHooks.clicks.clear();
    // The first walk moved end to 8, so it is put back to where the path ends.
    end = {2, 0};
    lastStep(&end);
    ASSERT_EQ(mHooks.clicks.size(), 2u);
    // Going (3, 1), (4, 2) shows the diagonal was preferred; straight down would have ended at (2,
    // 2).
    EXPECT_DOUBLE_EQ(end.x, 4);
    EXPECT_DOUBLE_EQ(end.y, 2);

    // Not about to arrive, or a kept action waiting: no road following.
    mHooks.clicks.clear();
    mPlayer.currentPos = {1.5, 0};
    end = {2, 0};
    lastStep(&end);
    EXPECT_TRUE(mHooks.clicks.empty());
    mPlayer.currentPos = {1.95, 0};
    mAction.nextActionMessageToSend = text("USE 1 1#");
    lastStep(&end);
    EXPECT_TRUE(mHooks.clicks.empty());
    EXPECT_DOUBLE_EQ(end.x, 2);
}
