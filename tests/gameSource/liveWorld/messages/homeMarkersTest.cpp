/*
 * Checks a stack of home markers, made of permanent places, a temporary marker above them and an
 * ancient one at the bottom, together with the arrow that points a player home. The first fixture
 * pairs the stack with a fake clock, so expiry is tested by advancing time between two reads of
 * the top marker. The second adds people, a sound recorder and a coordinate shift, then feeds in
 * whole server messages and looks at the markers, bells and homelands they leave behind.
 */
#include "gameSource/liveWorld/messages/homeMarkers.h"

#include <math.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "brassLoom/util/stringUtils.h"
#include "gameSource/content/objectBank.h"
#include "tests/gameSource/liveWorld/messages/recordingMessageSounds.h"
#include "tests/support/FakeGameClock.h"
#include "tests/support/HandMadeObject.h"

namespace {

class HomeMarkerStack : public ::testing::Test {
    protected:
        // With no marker to show, the position reads -999, which no test here places, so a lost
        // marker fails the comparison instead of dereferencing NULL.
        GridPos top() {
            HomePos *p = mMarkers.getHomePosRecord();
            return p == NULL ? GridPos{-999, -999} : p->pos;
        }
        // A marker without a person key reads as "place" whether it is permanent or temporary, so
        // tests that must tell those two apart also check the position.
        const char *topKey() {
            HomePos *p = mMarkers.getHomePosRecord();
            return p == NULL ? "none" : (p->tempPersonKey == NULL ? "place" : p->tempPersonKey);
        }

        // Members are built in this order and destroyed in reverse, so the fake clock exists for
        // the whole life of the markers.
        FakeGameClock mClock;
        HomeMarkers mMarkers;
};

TEST_F(HomeMarkerStack, PriorityTable) {
    struct Case {
        const char *key;
        int priority;
    };
    // A lower number is the stronger claim: a plain place (NULL) at 1 beats a baby at 4.
    const Case cases[] = {{NULL, 1},    {"expt", 1},    {"owner", 1}, {"property", 2},
                          {"lead", 3},  {"supp", 3},    {"baby", 4},  {"visitor", 5},
                          {"other", 6}};
    for (const Case &c : cases) {
        EXPECT_EQ(mMarkers.getLocationKeyPriority(c.key), c.priority)
            << (c.key == NULL ? "NULL" : c.key);
    }
    // The typed command lifts "lead" from 3 to 1 for a single question, since asking clears the
    // flag. A question about another key uses it up as well, as "owner" shows.
    mMarkers.leaderCommandTyped = true;
    EXPECT_EQ(mMarkers.getLocationKeyPriority("lead"), 1);
    EXPECT_EQ(mMarkers.getLocationKeyPriority("lead"), 3);
    mMarkers.leaderCommandTyped = true;
    EXPECT_EQ(mMarkers.getLocationKeyPriority("owner"), 1);
    EXPECT_FALSE(mMarkers.leaderCommandTyped);
}

TEST_F(HomeMarkerStack, TemporaryMarkersTrumpByPriority) {
    // With a place (1) on the stack, the baby marker (4) is turned away. In the reverse order the
    // place takes over, and the size of 1 shows that the loser is removed, not buried.
    mMarkers.addTempHomeLocation(1, 1, false, -1, NULL, NULL);
    mMarkers.addTempHomeLocation(2, 2, true, 7, NULL, "baby");
    EXPECT_STREQ(topKey(), "place");
    mMarkers.removeAllTempHomeLocations();
    mMarkers.addTempHomeLocation(2, 2, true, 7, NULL, "baby");
    mMarkers.addTempHomeLocation(1, 1, false, -1, NULL, NULL);
    EXPECT_STREQ(topKey(), "place");
    EXPECT_EQ(mMarkers.homePosStack.size(), 1);

    // Equal priority lets the newer marker win, so the second visitor replaces the first.
    mMarkers.removeAllTempHomeLocations();
    mMarkers.addTempHomeLocation(3, 3, true, 8, NULL, "visitor");
    mMarkers.addTempHomeLocation(4, 4, true, 9, NULL, "visitor");
    EXPECT_EQ(top().x, 4);
    EXPECT_EQ(mMarkers.homePosStack.size(), 1);

    // The marker is found by the person's id, 9, and moved where it stands.
    mMarkers.updatePersonHomeLocation(9, 40, 41);
    EXPECT_EQ(top().x, 40);
    EXPECT_EQ(top().y, 41);
}

TEST_F(HomeMarkerStack, PersonMarkersExpireRevealingTheMarkerBelow) {
    mMarkers.addHomeLocation(10, 10);
    LiveObject expert;
    // Adding a marker that leads to a person also drops that person's overhead label, both the
    // text and its flag.
    expert.currentSpeech.reset(stringDuplicate("EXPERT"));
    expert.speechIsOverheadLabel = true;
    mMarkers.addTempHomeLocation(5, 5, true, 3, &expert, "expt");
    EXPECT_EQ(expert.currentSpeech, nullptr);
    EXPECT_FALSE(expert.speechIsOverheadLabel);

    // The "expt" marker still shows at 179 and is gone at 181, so its lifetime ends between the
    // two.
    mClock.advance(179);
    EXPECT_STREQ(topKey(), "expt");
    mClock.advance(2);
    EXPECT_STREQ(topKey(), "place");
    EXPECT_EQ(top().x, 10);

    // A "lead" marker lives for a shorter time: it shows after 59 and is gone after 61, uncovering
    // the permanent place again.
    mMarkers.addTempHomeLocation(6, 6, true, 4, NULL, "lead");
    mClock.advance(59);
    EXPECT_STREQ(topKey(), "lead");
    mClock.advance(2);
    EXPECT_EQ(top().x, 10);

    // A place marker has no expiry of its own.
    mMarkers.addTempHomeLocation(7, 7, false, -1, NULL, NULL);
    mClock.advance(10000);
    EXPECT_EQ(top().x, 7);
    // A new permanent marker takes the temporary one's place.
    mMarkers.addHomeLocation(11, 11);
    EXPECT_EQ(mMarkers.homePosStack.size(), 2);
}

TEST_F(HomeMarkerStack, AncientMarkerStaysAtTheBottom) {
    // The second ancient marker replaces the first, so the stack holds one ordinary and one
    // ancient marker. The last argument of getHomeLocation chooses between them, and without an
    // ordinary marker the ancient one does not stand in for it.
    mMarkers.addHomeLocation(1, 1);
    mMarkers.addAncientHomeLocation(50, 50);
    mMarkers.addAncientHomeLocation(60, 60);
    ASSERT_EQ(mMarkers.homePosStack.size(), 2);
    EXPECT_EQ(mMarkers.getHomeLocation(NULL, NULL, NULL, true)->x, 60);
    EXPECT_EQ(mMarkers.getHomeLocation(NULL, NULL, NULL, false)->x, 1);
    mMarkers.removeHomeLocation(1, 1);
    EXPECT_EQ(mMarkers.getHomeLocation(NULL, NULL, NULL, false), nullptr);
    mMarkers.clearHomePosStack();
    EXPECT_EQ(mMarkers.getHomeLocation(NULL, NULL, NULL, true), nullptr);
}

// Direction 0 points along +y and the numbers run counter-clockwise, so 2 points to -x. Being too
// close still gives an arrow at distance 3, but at distance 0 there is no direction and the result
// is -1.
TEST_F(HomeMarkerStack, HomeDirectionInEightArrows) {
    mMarkers.addHomeLocation(0, 0);
    struct Case {
        double px, py;
        int dir;
        bool tooClose;
    };
    // The player stands at (px, py); the arrow points from there to (0, 0).
    const Case cases[] = {
        {0, -10, 0, false}, {10, -10, 1, false}, {10, 0, 2, false}, {10, 10, 3, false},
        {0, 10, 4, false},  {-10, 10, 5, false}, {-10, 0, 6, false}, {-10, -10, 7, false},
        {3, 0, 2, true},    {0, 0, -1, true},
    };
    for (const Case &c : cases) {
        // The starting values are ones a correct call must overwrite: no distance is -1, and a 2
        // left in place would read as true in the rows that expect false.
        double distance = -1;
        char tooClose = 2;
        EXPECT_EQ(mMarkers.getHomeDir({c.px, c.py}, &distance, &tooClose, NULL, NULL, NULL, 0),
                  c.dir)
            << c.px << "," << c.py;
        EXPECT_EQ((bool)tooClose, c.tooClose);
        EXPECT_DOUBLE_EQ(distance, sqrt(c.px * c.px + c.py * c.py));
    }
    EXPECT_EQ(mMarkers.getHomeDir({0, 0}, NULL, NULL, NULL, NULL, NULL, 1), -1);
}

TEST_F(HomeMarkerStack, HomeDirectionStaysInRangeAtTheBoundaryAngles) {
    mMarkers.addHomeLocation(0, 0);
    for (int k = 0; k < 16; k++) {
        // Arrows are 45 degrees wide, so their borders lie 22.5 degrees off the arrow centres: k =
        // 0 gives 112.5 degrees. Sixteen steps of 45 degrees go round twice.
        double boundary = M_PI / 2 + (2 * k + 1) * M_PI / 8;
        for (double eps : {-1e-12, -1e-15, 0.0, 1e-15, 1e-12}) {
            double angle = boundary + eps;
            // Standing at minus the vector puts home, at the origin, exactly along the angle.
            // Either neighbouring arrow is accepted at a border; an index of 8 or -1 is not.
            doublePair player = {-1000 * cos(angle), -1000 * sin(angle)};
            int dir = mMarkers.getHomeDir(player, NULL, NULL, NULL, NULL, NULL, 0);
            EXPECT_GE(dir, 0);
            EXPECT_LE(dir, 7);
        }
    }
}

class MonumentsAndHomelands : public HomeMarkerStack {
    protected:
        MonumentsAndHomelands() {
            LiveObject ours;
            ours.id = 1;
            mPeople.insertByAge(std::move(ours));
            mPeople.ourID = 1;
            // Object 70 is the one monument with a sound, and the fixture clears its own copy of
            // that sound once the bank has the object.
            HandMadeObject bell(70, 0);
            addSound(&bell->creationSound, 5, 1.0);
            bell.fileInBank();
            clearSoundUsage(&bell->creationSound);
        }
        ~MonumentsAndHomelands() override { freeObjectBank(); }

        GameObjects mPeople;
        RecordingMessageSounds mSounds;
        // Server positions become client ones by subtracting 100, so "133 100" in a message is
        // (33, 0) on the stack.
        ReceiveOffset mOffset = [](int *ioX, int *ioY) {
            *ioX -= 100;
            *ioY -= 100;
            return true;
        };
};

TEST_F(MonumentsAndHomelands, FarMonumentsRing) {
    mMarkers.addAncientHomeLocation(-5, -5);
    // The monument at (30, 0) neither moves the ancient marker nor rings, while the one at (33, 0)
    // does both.
    mMarkers.handleMonumentCall("MN\n130 100 70", &mPeople, mOffset, &mSounds);
    EXPECT_EQ(mMarkers.getHomeLocation(NULL, NULL, NULL, true)->x, -5);
    EXPECT_TRUE(mSounds.calls.empty());
    mMarkers.handleMonumentCall("MN\n133 100 70", &mPeople, mOffset, &mSounds);
    EXPECT_EQ(mMarkers.getHomeLocation(NULL, NULL, NULL, true)->x, 33);
    ASSERT_EQ(mSounds.calls.size(), 1u);
    EXPECT_EQ(mSounds.calls[0], "toward 33,0 at 4");
    // An unknown monument object marks the place but stays silent.
    mMarkers.handleMonumentCall("MN\n100 150 71", &mPeople, mOffset, &mSounds);
    EXPECT_EQ(mMarkers.getHomeLocation(NULL, NULL, NULL, true)->y, 50);
    EXPECT_EQ(mSounds.calls.size(), 1u);
    // A position that does not parse changes nothing. The size of 1 also shows that later
    // monuments replaced the ancient marker instead of piling up.
    mMarkers.handleMonumentCall("MN\n100 x 71", &mPeople, mOffset, &mSounds);
    EXPECT_EQ(mMarkers.homePosStack.size(), 1);
}

TEST_F(MonumentsAndHomelands, HomelandsAreNamedAndUnnamed) {
    mMarkers.handleHomeland("HL\n110 120 SMITH", mOffset);
    ASSERT_NE(mMarkers.getHomeland(10, 20), nullptr);
    EXPECT_STREQ(mMarkers.getHomeland(10, 20)->familyName.get(), "SMITH");
    // A family name of "0" means unnamed, and a repeated position updates its record, so the count
    // reaches 2 only with the new cell (11, 20).
    mMarkers.handleHomeland("HL\n110 120 0", mOffset);
    EXPECT_EQ(mMarkers.getHomeland(10, 20)->familyName, nullptr);
    mMarkers.handleHomeland("HL\n111 120 0", mOffset);
    EXPECT_EQ(mMarkers.homelands.size(), 2u);
    mMarkers.handleHomeland("HL\n110 120 A_NAME_LONGER_THAN_THIRTY_NINE_LETTERS_IS_REFUSED",
                            mOffset);
    EXPECT_EQ(mMarkers.getHomeland(10, 20)->familyName, nullptr);
    // Filling past the limit keeps the count at maxHomelands by dropping earlier records, and (10,
    // 20) is among those lost.
    for (int i = 0; i < maxHomelands + 3; i++) {
        mMarkers.handleHomeland(("HL\n" + std::to_string(1000 + i) + " 0 F").c_str(), mOffset);
    }
    EXPECT_EQ((int)mMarkers.homelands.size(), maxHomelands);
    EXPECT_EQ(mMarkers.getHomeland(10, 20), nullptr);
}

}  // namespace
