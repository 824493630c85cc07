#include "gameSource/liveWorld/LivingLifePage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gameSource/appState/gameState.h"
#include "gameSource/content/objectBank.h"
#include "tests/gameSource/liveWorld/pageOverPipe.h"
#include "tests/support/FakeGameClock.h"
#include "tests/support/HandMadeObject.h"
#include "tests/support/PipeWorldSocket.h"
#include "tests/support/ScriptedWorldServer.h"
#include "tests/support/SilentLiveWorldSound.h"
#include "tests/support/TempDir.h"

namespace {

const int ourID = 12;
const int bodyID = 19;

// A page over an in-memory connection, logged in with the player (id 12) in the world, and a
// server that names crowds of people in "PU" lines: each person stands in a cell of its own,
// 40 cells apart in a row, so that nearly all are out of view.
class LivingLifePageHostileCrowdTest : public testing::Test {
    protected:
        TempDir mDir;
        ScopedChdir mChdir{mDir.path()};
        FakeGameClock mClock;
        PipeWorldSocket mPipe;
        SilentLiveWorldSound mSound;
        std::unique_ptr<LivingLifePage> mPage;

        void SetUp() override {
            ASSERT_TRUE(mDir.write("settings/.keep", ""));
            setLogInState();
            HandMadeObject body(bodyID, 0);
            body.fileInBank();
        }

        void TearDown() override {
            mPage.reset();
            clearLogInState();
            freeObjectBank();
        }

        void frame() {
            mClock.advance(0.1);
            mPage->base_step();
        }

        // Up to inFrames frames, until the server's bytes are all taken.
        void frames(int inFrames) {
            for (int i = 0; i < inFrames; i++) {
                frame();
            }
        }

        PersonLine person(int inID) {
            PersonLine p;
            p.id = inID;
            p.displayID = bodyID;
            p.xd = inID == ourID ? 0 : (inID % 1000) * 40;
            p.yd = inID == ourID ? 0 : inID / 1000;
            return p;
        }

        std::vector<PersonLine> crowd(int inFirstID, int inCount) {
            std::vector<PersonLine> lines;
            for (int id = inFirstID; id < inFirstID + inCount; id++) {
                lines.push_back(person(id));
            }
            return lines;
        }

        void receive(const std::string &inMessage) { mPipe.toClient(inMessage + "FM#"); }

        // Logs in with the people's cap at inMaxPeople; the player arrives first.
        void arrive(int inMaxPeople) {
            ASSERT_TRUE(mDir.write("settings/maxKnownPeople.ini", std::to_string(inMaxPeople)));
            mPage.reset(new LivingLifePage(&mPipe, &mSound));
            mPage->base_makeActive(true);
            mPage->base_step();
            mPipe.toClient(buildSN(1, 10, "challenge42", 361));
            frames(11);
            mPipe.toClient("ACCEPTED\n#");
            frame();
            mPipe.toClient(buildMapChunk(2, 2, 0, 0, "0 0 0 0 "));
            receive(buildPlayerUpdate({person(ourID)}));
            frame();
            ASSERT_EQ(people()->ourID, ourID);
            ASSERT_EQ(people()->size(), 1);
        }

        GameObjects *people() { return mPage->getContext().people; }
        LiveObject *get(int inID) { return people()->getGameObject(inID); }
};

int countLines(const std::string &inText, const std::string &inPart) {
    int n = 0;
    for (size_t at = inText.find(inPart); at != std::string::npos;
         at = inText.find(inPart, at + 1)) {
        n++;
    }
    return n;
}

}  // namespace

// Ten thousand people chained by one "FW" to the player, an exile half-way up, then twenty of
// them leaving: each answer comes out as a walk up each chain gives it, and (at one pass over
// the people per message) the whole script runs in a few frames.
TEST_F(LivingLifePageHostileCrowdTest, LeadershipOfTenThousandChainedPeople) {
    const int first = 1000;
    const int count = 10000;
    const int last = first + count - 1;
    arrive(count + 1);
    receive(buildPlayerUpdate(crowd(first, count)));
    frames(3);
    ASSERT_EQ(people()->size(), count + 1);

    std::string follow = "FW\n";
    for (int id = first; id < last; id++) {
        follow += std::to_string(id) + " " + std::to_string(id + 1) + " 3\n";
    }
    follow += std::to_string(last) + " " + std::to_string(ourID) + " 3\n";
    receive(follow + "#");
    frame();
    EXPECT_EQ(get(first)->leadershipLevel, 0);
    EXPECT_EQ(get(last)->leadershipLevel, count - 1);
    EXPECT_EQ(get(ourID)->leadershipLevel, count);
    for (int id : {first, first + 4321, last}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(get(id)->highestLeaderID, ourID);
        EXPECT_TRUE(get(id)->followingUs);
        EXPECT_TRUE(get(id)->hasBadge);
    }

    // We exile one half-way up: it is exiled, those below it dubious, those above neither.
    const int exiled = 6000;
    receive("EX\n" + std::to_string(exiled) + " " + std::to_string(ourID) + "\n#");
    frame();
    EXPECT_TRUE(get(exiled)->isExiled);
    EXPECT_TRUE(get(first)->isDubious);
    EXPECT_TRUE(get(exiled - 1)->isDubious);
    EXPECT_FALSE(get(exiled)->isDubious);
    EXPECT_FALSE(get(exiled + 1)->isDubious);

    // Twenty leave from 5000 up: the chain below ends at 4999, whose leader is gone.
    std::string leaving = "PU\n";
    for (int id = 5000; id < 5020; id++) {
        leaving += std::to_string(id) + " X X\n";
    }
    receive(leaving + "#");
    frame();
    EXPECT_EQ(people()->size(), count + 1 - 20);
    EXPECT_EQ(get(4999)->leadershipLevel, 4999 - first);
    EXPECT_EQ(get(4999)->highestLeaderID, -1);
    EXPECT_EQ(get(first)->highestLeaderID, 4999);
    EXPECT_FALSE(get(first)->followingUs);
    EXPECT_FALSE(get(first)->isDubious);
    EXPECT_EQ(get(5020)->highestLeaderID, ourID);
    EXPECT_EQ(get(ourID)->leadershipLevel, last - 5020 + 1);
}

// A cap on the people kept: new people beyond it are refused with one printed line a message,
// while the people known go on being updated, and one who leaves makes room for another.
TEST_F(LivingLifePageHostileCrowdTest, NewPeopleBeyondTheCapAreRefusedWithOneLineAMessage) {
    arrive(100);
    testing::internal::CaptureStdout();
    receive(buildPlayerUpdate(crowd(1000, 300)));
    frame();
    std::vector<PersonLine> more = crowd(2000, 300);
    PersonLine ours = person(ourID);
    ours.xd = 3;
    more.push_back(ours);
    receive(buildPlayerUpdate(more));
    frame();
    fflush(stdout);
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(countLines(printed, "PU refused"), 2);
    EXPECT_EQ(people()->size(), 100);
    EXPECT_NE(get(1098), nullptr);
    EXPECT_EQ(get(1099), nullptr);
    EXPECT_EQ(get(2000), nullptr);
    EXPECT_EQ(get(ourID)->xServer, 3);

    receive("PU\n1050 X X\n#");
    receive(buildPlayerUpdate({person(3000)}));
    frame();
    EXPECT_EQ(get(1050), nullptr);
    EXPECT_NE(get(3000), nullptr);
    EXPECT_EQ(people()->size(), 100);
}

// The game clock is read a few times a frame however many people a message names or the page
// steps: a recording keeps every reading, so reading it per person (or per comparison while
// placing a person by age) grew a frame's record without bound.
TEST_F(LivingLifePageHostileCrowdTest, AFrameReadsTheClockAsOftenWhateverTheCrowd) {
    arrive(defaultMaxKnownPeople);
    auto readsOfFrame = [&](const std::string &inMessage) {
        if (!inMessage.empty()) {
            receive(inMessage);
        }
        long before = mClock.reads();
        frame();
        return mClock.reads() - before;
    };
    long fewNew = readsOfFrame(buildPlayerUpdate(crowd(1000, 3)));
    long fewStep = readsOfFrame("");
    long manyNew = readsOfFrame(buildPlayerUpdate(crowd(2000, 2000)));
    long manyStep = readsOfFrame("");
    ASSERT_EQ(people()->size(), 1 + 3 + 2000);
    EXPECT_EQ(manyNew, fewNew);
    EXPECT_EQ(manyStep, fewStep);

    // Lines about known people read it no more often either.
    long manyKnown = readsOfFrame(buildPlayerUpdate(crowd(2000, 2000)));
    long fewKnown = readsOfFrame(buildPlayerUpdate(crowd(1000, 3)));
    EXPECT_EQ(manyKnown, fewKnown);
}
