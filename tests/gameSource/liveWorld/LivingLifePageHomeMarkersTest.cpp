#include "gameSource/liveWorld/LivingLifePage.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "brassLoom/game/Font.h"
#include "brassLoom/util/TranslationManager.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/content/objectBank.h"
#include "tests/gameSource/liveWorld/pageOverPipe.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/HandMadeObject.h"

namespace {

// A home marker object, a plain one and a food.
enum { markerID = 100, stoneID = 50, berryID = 31 };

// The page over an in-memory connection on a received strip of ground 16 cells long (cells 0
// to 15 of row 0; every other window cell not yet received), with the player at (5, 0).
class LivingLifePageHomeMarkersTest : public PageOverPipe {
    protected:
        void SetUp() override {
            PageOverPipe::SetUp();
            TranslationManager::setLanguageData("reasonUnknown \"Unknown causes\"\n"
                                                "leaderCommand \"/LEADER\"\n"
                                                "leaderLabel \"LEADER\"\n",
                                                true);
            HandMadeObject marker(markerID, 0);
            marker->homeMarker = true;
            ASSERT_EQ(marker.fileInBank(), markerID);
            HandMadeObject stone(stoneID, 0);
            ASSERT_EQ(stone.fileInBank(), stoneID);
            HandMadeObject berry(berryID, 0);
            berry->foodValue = 1;
            ASSERT_EQ(berry.fileInBank(), berryID);
        }

        void TearDown() override {
            PageOverPipe::TearDown();
            freeObjectBank();
        }

        HomeMarkers *markers() { return context().homeMarkers; }

        PersonLine person(int inID, int inX, double inAge = 20) {
            PersonLine p = personAt(inID, inX, 0);
            p.age = inAge;
            return p;
        }

        // A new life logged in, then the strip and the player's person inOurID.
        void arrive(int inOurID = ourID) {
            logIn();
            mPipe.toClient(buildMapChunk(16, 1, 0, 0, bareCells(16)));
            frame(buildPlayerUpdate({person(inOurID, 5)}));
            ASSERT_EQ(context().people->ourID, inOurID);
            ASSERT_TRUE(context().state->mDoneLoadingFirstObjectSet);
        }

        // "MX" setting object inID at (inX, 0), done by person inActorID.
        static std::string change(int inX, int inID, int inActorID) {
            return "MX\n" + std::to_string(inX) + " 0 0 " + std::to_string(inID) + " " +
                   std::to_string(-inActorID) + "\n#";
        }

        // The cells of the marker stack, bottom first, as "x,y x,y".
        std::string stack() {
            std::string s;
            for (int i = 0; i < markers()->homePosStack.size(); i++) {
                GridPos p = markers()->homePosStack.getElementDirect(i).pos;
                s += (s.empty() ? "" : " ") + std::to_string(p.x) + "," + std::to_string(p.y);
            }
            return s;
        }

        HomePos *top() { return markers()->getHomePosRecord(); }
};

TEST_F(LivingLifePageHomeMarkersTest, MarkersOnNearbyCellsWithoutAMarkerGoWhenThePlayerSetsOne) {
    arrive();
    frame(change(2, markerID, ourID) + change(3, markerID, ourID) + change(4, markerID, ourID) +
          change(13, markerID, ourID) + change(14, markerID, ourID));
    ASSERT_EQ(stack(), "2,0 3,0 4,0 13,0 14,0");
    // Someone else takes or replaces the player's markers: the player's arrows still point there.
    frame(change(2, 0, 40) + change(3, stoneID, 40) + change(13, 0, 40) + change(14, 0, 40));
    ASSERT_EQ(stack(), "2,0 3,0 4,0 13,0 14,0");
    // A marker on a cell not yet received (x -1, outside the strip).
    markers()->addHomeLocation(-1, 0);

    // Within 7 cells of (6, 0): the empty cells 2 and 13 and the stone's cell 3 lose their
    // markers; the marker object at 4, the unreceived cell and cell 14 (8 cells off) keep theirs.
    frame(change(6, markerID, ourID));
    EXPECT_EQ(stack(), "4,0 14,0 -1,0 6,0");

    // Taking a marker up sweeps as well.
    frame(change(6, 0, 40));
    frame(change(4, 0, ourID));
    EXPECT_EQ(stack(), "14,0 -1,0");
}

TEST_F(LivingLifePageHomeMarkersTest, TheFlightOfThePlayerEmptiesTheMarkers) {
    arrive();
    frame(buildPlayerUpdate({person(40, 8, 30)}) + change(2, markerID, ourID));
    ASSERT_EQ(stack(), "2,0");
    frame("FD\n40 30 0\n#");
    EXPECT_EQ(stack(), "2,0");
    EXPECT_EQ(context().state->mFirstServerMessagesReceived, 3);

    frame("FD\n12 30 0\n#");
    EXPECT_EQ(stack(), "");
    EXPECT_TRUE(context().state->mPlayerInFlight);
    EXPECT_EQ(context().state->mFirstServerMessagesReceived, 2);
}

TEST_F(LivingLifePageHomeMarkersTest, AReconnectionAsTheSamePersonKeepsTheMarkers) {
    struct Case {
        int nextID;
        const char *markers;
    };
    const Case cases[] = {{ourID, "2,0"}, {ourID + 1, ""}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.nextID);
        mPage.reset();
        arrive();
        frame(change(2, markerID, ourID));
        ASSERT_EQ(stack(), "2,0");
        arrive(k.nextID);
        EXPECT_EQ(stack(), k.markers);
        // A third life as yet another person starts without them either way.
        arrive(ourID + 2);
        EXPECT_EQ(stack(), "");
    }
}

TEST_F(LivingLifePageHomeMarkersTest, APersonMarkerFollowsThePersonWalking) {
    arrive();
    frame(buildPlayerUpdate({person(40, 6, 30)}) + "PS\n12/0 MY KID *baby 40 *map 6 0\n#");
    ASSERT_NE(top(), nullptr);
    ASSERT_TRUE(top()->tempPerson);
    ASSERT_EQ(top()->personID, 40);

    // A walk of four cells in one second; a new walk from where the person is drawn now.
    const double frameTime = 1.0 / 60;
    frame("PM\n40 6 0 1.0 1.0 0 1 0 2 0 3 0 4 0\n#");
    run(0.4, frameTime);
    LiveObject *walker = context().people->getGameObject(40);
    ASSERT_NE(walker, nullptr);
    GridPos drawn = {(int)lrint(walker->currentPos.x), (int)lrint(walker->currentPos.y)};
    ASSERT_GT(drawn.x, 6);
    frame("PM\n40 8 0 0.5 0.5 0 1 0 2 0\n#");
    EXPECT_EQ(top()->pos.x, drawn.x);
    EXPECT_EQ(top()->pos.y, 0);

    // The walk ends where the server says.
    run(1.5, frameTime);
    PersonLine stop = person(40, 10, 30);
    stop.doneMoving = 1;
    frame(buildPlayerUpdate({stop}));
    EXPECT_EQ(top()->pos.x, 10);
    EXPECT_EQ(top()->pos.y, 0);
}

TEST_F(LivingLifePageHomeMarkersTest, ACarriedBabysMarkerFollowsTheCarrier) {
    arrive();
    frame(buildPlayerUpdate({person(40, 9, 30), person(41, 3, 0.5)}) +
          "PS\n12/0 MY KID *baby 41 *map 3 0\n#");
    ASSERT_EQ(top()->personID, 41);

    PersonLine carrier = person(40, 9, 30);
    carrier.holding = "-41";
    frame(buildPlayerUpdate({carrier}));
    ASSERT_EQ(context().people->getGameObject(41)->heldByAdultID, 40);
    EXPECT_EQ(top()->pos.x, 9);

    // The carried baby's own update leaves its marker with the carrier.
    frame(buildPlayerUpdate({person(41, 3, 0.5)}));
    EXPECT_EQ(top()->pos.x, 9);
}

TEST_F(LivingLifePageHomeMarkersTest, APlaceMarkerExpiresAMinuteAfterTheHeldObjectChanges) {
    arrive();
    frame(change(2, markerID, ourID) + "PS\n12/0 LOOK *map 9 0\n#");
    ASSERT_EQ(stack(), "2,0 9,0");
    ASSERT_TRUE(top()->temporary);

    // Without a change in the player's hands it points on.
    mClock.advance(600);
    frame(buildPlayerUpdate({person(ourID, 5)}));
    EXPECT_EQ(top()->pos.x, 9);
    EXPECT_EQ(top()->temporaryExpireETA, 0);

    PersonLine picks = person(ourID, 5);
    picks.holding = std::to_string(berryID);
    frame(buildPlayerUpdate({picks}));
    EXPECT_NEAR(top()->temporaryExpireETA, mClock.now() + 60, 0.002);
    // A later change does not put the expiry off.
    picks.holding = "0";
    frame(buildPlayerUpdate({picks}));
    mClock.advance(59.5);
    run(0.1);
    EXPECT_EQ(top()->pos.x, 9);
    run(0.5);
    EXPECT_EQ(stack(), "2,0");
}

// The page with fonts, so that the chat line can be typed in.
class LivingLifePageLeaderMarkerTest : public LivingLifePageHomeMarkersTest {
    protected:
        GLTestWindow mWindow{64, 64};
        std::unique_ptr<Font> mFont;

        void SetUp() override {
            LivingLifePageHomeMarkersTest::SetUp();
            ASSERT_TRUE(mWindow.isOpen()) << mWindow.error();
            ASSERT_EQ(symlink(sourcePath("data/graphics").c_str(), mDir.file("graphics").c_str()),
                      0);
            mFont.reset(new Font("font_32_64.tga", 6, 16, false, 16));
            getGameState()->handwritingFont = mFont.get();
            mPage.reset(new LivingLifePage(&mPipe, &mSound));
        }

        void TearDown() override {
            LivingLifePageHomeMarkersTest::TearDown();
            getGameState()->handwritingFont = NULL;
            mFont.reset();
        }

        void type(const char *inKeys) {
            for (const char *k = inKeys; *k != '\0'; k++) {
                mPage->base_keyDown((unsigned char)*k);
                mPage->base_keyUp((unsigned char)*k);
            }
        }
};

TEST_F(LivingLifePageLeaderMarkerTest, TheLeaderCommandLetsOneLeadMarkerReplaceAPlaceMarker) {
    arrive();
    const std::string place = "PS\n12/0 LOOK *map 9 0\n#";
    const std::string lead = "PS\n12/0 MY LEADER *leader 40 *map 6 0\n#";
    frame(buildPlayerUpdate({person(40, 6, 30)}) + place + lead);
    EXPECT_EQ(top()->tempPersonKey, nullptr);

    mPipe.sent.clear();
    type("/LEADER\r");
    ASSERT_EQ(mPipe.sent, "LEAD 0 0#");
    frame(lead);
    ASSERT_NE(top()->tempPersonKey, nullptr);
    EXPECT_STREQ(top()->tempPersonKey, "lead");

    // Once only.
    frame(place + lead);
    EXPECT_EQ(top()->tempPersonKey, nullptr);
}

}  // namespace
