/*
 * Tests the gathering of the objects in view into the live object set, the start of a life once
 * the first set has loaded, and the map pull, which requests map parts and prepares one large
 * image. The fixture builds on MessagesTest, files a handful of objects and adds a player; the
 * tests then place object ids on the player or in map cells. stepObjectSet and setUpMapPull work
 * on the shared context, and results are read from the set, the recorded sound calls and the text
 * sent through the pipe.
 */
#include "gameSource/liveWorld/frame/objectSet.h"

#include <algorithm>
#include <string>
#include <vector>

#include "brassLoom/game/gameView.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/content/liveObjectSet.h"
#include "tests/gameSource/liveWorld/messages/messagesFixture.h"
#include "tests/support/HandMadeObject.h"

namespace {

class ObjectSet : public MessagesTest {
    protected:
        void SetUp() override {
            MessagesTest::SetUp();
            for (int i = 0; i < mMap.numCells(); i++) {
                mMap.mMap[i] = 0;
                mMap.mMapFloors[i] = 0;
            }
            for (HandMadeObject *o : mObjects) {
                ASSERT_GE(o->fileInBank(), 0);
            }
            initLiveObjectSet();
            LiveObject player;
            // These values come back in the tests: age 20 and rate 1/60 in the restartMusic call,
            // cell (3, -2) in the camera position. The age is set at the clock's present time, so
            // no ageing is added.
            player.id = 4;
            player.displayID = 100;
            player.xd = 3;
            player.yd = -2;
            player.age = 20;
            player.ageRate = 1 / 60.0;
            player.lastAgeSetTime = mClock.now();
            // The local player is moved from here, so tests reach the person through mPeople.
            mPeople.insertByAge(std::move(player));
            mPeople.ourID = 4;
            getGameState()->musicLoudness = 0.5;
        }
        void TearDown() override {
            // The set is released before the objects it refers to by id.
            freeLiveObjectSet();
            freeObjectBank();
        }
        bool inSet(int inID) {
            SimpleVector<int> *ids = getLiveObjectIDs();
            for (int i = 0; i < ids->size(); i++) {
                if (ids->getElementDirect(i) == inID) {
                    return true;
                }
            }
            return false;
        }
        // A failed write ends this helper but not the test that called it.
        void setting(const char *inName, const char *inValue) {
            ASSERT_TRUE(mDir.write(std::string("settings/") + inName + ".ini", inValue));
        }

        // Made without sprites, so there are no pictures to wait for and a single step can finish
        // loading. mFar is filed but never placed, as the one that must stay out of the set.
        HandMadeObject mPerson{100, 0}, mHeld{101, 0}, mInHeld{102, 0}, mSubInHeld{103, 0},
            mFloor{104, 0}, mCellObject{105, 0}, mInCell{106, 0}, mSubInCell{107, 0},
            mFar{108, 0};
        std::vector<HandMadeObject *> mObjects = {&mPerson, &mHeld, &mInHeld, &mSubInHeld,
                                                  &mFloor, &mCellObject, &mInCell, &mSubInCell,
                                                  &mFar};
        MapPullState mPull;
        CameraState mCamera;
};

}  // namespace

TEST_F(ObjectSet, WaitsForBothFirstMessages) {
    // The value is made of two bits, one for each first message: 1 is one of them alone, 3 is
    // both.
    mState.mFirstServerMessagesReceived = 1;
    EXPECT_FALSE(stepObjectSet(mContext, &mPull, &mCamera));
    EXPECT_FALSE(mState.mStartedLoadingFirstObjectSet);
    EXPECT_TRUE(mSound.calls.empty());
}

TEST_F(ObjectSet, HoldsPeopleAndTheMapWindow) {
    LiveObject *p = mPeople.getOurLiveObject();
    p->holdingID = 101;
    p->numContained = 1;
    p->containedIDs.reset(new int[1]{102});
    // Runs parallel to containedIDs: entry 0 lists what lies inside contained object 0.
    p->subContainedIDs.reset(new SimpleVector<int>[1]);
    p->subContainedIDs[0].push_back(103);
    int cell = mMap.getMapIndex(1, 1);
    mMap.mMapFloors[cell] = 104;
    mMap.mMap[cell] = 105;
    mMap.mMapContainedStacks[cell].push_back(106);
    // One inner list belongs to each contained object of the cell, so 107 lies inside 106.
    SimpleVector<int> sub;
    sub.push_back(107);
    mMap.mMapSubContainedStacks[cell].push_back(sub);

    mState.mFirstServerMessagesReceived = 3;
    stepObjectSet(mContext, &mPull, &mCamera);
    for (int id : {100, 101, 102, 103, 104, 105, 106, 107}) {
        EXPECT_TRUE(inSet(id)) << id;
    }
    EXPECT_FALSE(inSet(108));
    EXPECT_TRUE(p->allSpritesLoaded);

    // Rebuilt every frame once loaded: what leaves the window leaves the set.
    mMap.mMap[cell] = 0;
    stepObjectSet(mContext, &mPull, &mCamera);
    EXPECT_FALSE(inSet(105));
}

TEST_F(ObjectSet, FirstLoadStartsTheLife) {
    mState.mFirstServerMessagesReceived = 3;
    mState.mPlayerInFlight = true;
    // True is returned by the step that completes the first load, and by the next one no longer.
    EXPECT_TRUE(stepObjectSet(mContext, &mPull, &mCamera));
    EXPECT_TRUE(mState.mStartedLoadingFirstObjectSet);
    EXPECT_TRUE(mState.mDoneLoadingFirstObjectSet);
    // Set to true above, so that its clearing can be seen.
    EXPECT_FALSE(mState.mPlayerInFlight);
    EXPECT_FLOAT_EQ(mState.mFirstObjectSetLoadingProgress, 1);
    EXPECT_EQ(mSound.calls, (std::vector<std::string>{"restartMusic 20.00 0.0167 0",
                                                      "setSoundLoudness 1.00",
                                                      "resumePlayingSoundSprites",
                                                      "setMusicLoudness 0.50 0"}));
    // Cells become pixels at 128 each: 3 x 128 = 384 and -2 x 128 = -256.
    EXPECT_DOUBLE_EQ(mCamera.lastScreenViewCenter.x, 384);
    EXPECT_DOUBLE_EQ(mCamera.lastScreenViewCenter.y, -256);
    EXPECT_DOUBLE_EQ(getViewCenterPosition().x, 384);
    EXPECT_FALSE(mMapPullMode);
    EXPECT_TRUE(mPipe.sent.empty());
    // Only once.
    EXPECT_FALSE(stepObjectSet(mContext, &mPull, &mCamera));
    EXPECT_EQ(mSound.calls.size(), 4u);
}

TEST_F(ObjectSet, MapPullSetUpAndRequests) {
    setting("mapPullMode", "1");
    setting("mapPullStartX", "-20");
    setting("mapPullEndX", "20");
    // mapPullStartY is not written at all and takes its default, -10.
    setting("mapPullEndY", "oops");  // not a number: the default, 10
    setUpMapPull(mContext, &mPull);
    ASSERT_TRUE(mMapPullMode);
    EXPECT_TRUE(mMap.mMapGlobalOffsetSet);
    EXPECT_EQ(mMap.mMapGlobalOffset.x, -20);
    EXPECT_EQ(mMap.mMapGlobalOffset.y, -10);
    // In client cells the start is the origin; the request goes out in server cells.
    EXPECT_EQ(mPull.mapPullCurrentX, 0);
    EXPECT_EQ(mPull.mapPullCurrentY, 0);
    // Ends are counted from the start: 20 - (-20) = 40 and 10 - (-10) = 20.
    EXPECT_EQ(mPull.mapPullEndX, 40);
    EXPECT_EQ(mPull.mapPullEndY, 20);
    EXPECT_EQ(mPipe.sent, "MAP -20 -10#");
    ASSERT_NE(mPull.mapPullTotalImage, nullptr);
    // The image covers the distance from start to end plus 1280 by 768: 6400 by 3328 pixels.
    EXPECT_EQ(mPull.mapPullTotalImage->getWidth(), 40 * 128 + 1280);
    EXPECT_EQ(mPull.mapPullTotalImage->getHeight(), 20 * 128 + 768);

    // Sent once per captured screen.
    stepMapPullRequest(mContext, &mPull);
    EXPECT_EQ(mPipe.sent, "MAP -20 -10#");
    // Client x 10 is server x 10 - 20 = -10. With the flag cleared, the first of the two steps
    // sends and the second does not; the pipe's text keeps growing, so the old request still
    // stands in front.
    mPull.mapPullCurrentX = 10;
    mPull.mapPullCurrentSent = false;
    stepMapPullRequest(mContext, &mPull);
    stepMapPullRequest(mContext, &mPull);
    EXPECT_EQ(mPipe.sent, "MAP -20 -10#MAP -10 -10#");
}

TEST_F(ObjectSet, MapPullRefusesAnImageTooLargeOrEmpty) {
    struct Case { const char *startX, *endX, *startY, *endY; };
    // The height of the second case, 2000000000 x 128, does not fit a 32-bit int, so a wrapped
    // product must not slip under the limit. The third gives -20 x 128 + 1280, a negative width.
    const Case cases[] = {
        {"-100", "100", "-10", "10"},    // 26,880 pixels wide
        {"0", "1", "0", "2000000000"},   // far too tall
        {"10", "-10", "0", "0"},         // reversed: no width
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.endX);
        setting("mapPullMode", "1");
        setting("mapPullStartX", c.startX);
        setting("mapPullEndX", c.endX);
        setting("mapPullStartY", c.startY);
        setting("mapPullEndY", c.endY);
        // Switched on beforehand, so that the false below is the work of setUpMapPull.
        mMapPullMode = true;
        setUpMapPull(mContext, &mPull);
        EXPECT_FALSE(mMapPullMode);
        EXPECT_EQ(mPull.mapPullTotalImage, nullptr);
        EXPECT_TRUE(mPipe.sent.empty());
    }
    // The largest allowed side is made.
    setting("mapPullStartX", "0");
    setting("mapPullEndX", "118");  // 118 x 128 + 1280 = 16,384
    setting("mapPullStartY", "0");
    setting("mapPullEndY", "0");
    setUpMapPull(mContext, &mPull);
    EXPECT_TRUE(mMapPullMode);
    ASSERT_NE(mPull.mapPullTotalImage, nullptr);
    EXPECT_EQ(mPull.mapPullTotalImage->getWidth(), 16384);
}
