#ifndef TANDREL_TESTS_GAMESOURCE_LIVEWORLD_PAGEOVERPIPE_H
#define TANDREL_TESTS_GAMESOURCE_LIVEWORLD_PAGEOVERPIPE_H

// The live-world page over an in-memory connection, logged in and arrived, with the clock,
// the settings folder and the application state in the test's hands. Header only.
//
//     class MyTest : public PageOverPipe {};
//     TEST_F(MyTest, Something) {
//         logIn();
//         arrive();
//         frame("...");
//         EXPECT_EQ(context().people->ourID, ourID);
//     }
//
// A test may make pages of its own and hand them to run, logIn and arrive; the fixture's own
// page, mPage, is made on first use and deleted before the application state is cleared. A
// fixture that overrides TearDown calls PageOverPipe::TearDown first, so that the page goes
// before anything it draws with.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gameSource/appState/gameState.h"
#include "gameSource/liveWorld/LivingLifePage.h"
#include "tests/support/FakeGameClock.h"
#include "tests/support/PipeWorldSocket.h"
#include "tests/support/RecordingLiveWorldSound.h"
#include "tests/support/ScriptedWorldServer.h"
#include "tests/support/TempDir.h"

// The application state a log-in reads: the world server at inServerIP:8005, the account
// "a@b.c" with inAccountKey, no twin code and no reconnect, and the frame-rate factor of 60
// frames a second.
inline void setLogInState(const char *inServerIP = "127.0.0.1",
                          const char *inAccountKey = "abcd-ef12") {
    setServerIP(inServerIP);
    setServerPort(8005);
    setUserEmail("a@b.c");
    setAccountKey(inAccountKey);
    setUserTwinCode(NULL);
    getGameState()->userReconnect = false;
    getGameState()->frameRateFactor = 1;
}

inline void clearLogInState() {
    setAccountKey(NULL);
    setServerIP(NULL);
    setUserEmail(NULL);
}

// A person of 20 years, inID, standing at cell (inX, inY).
inline PersonLine personAt(int inID, int inX, int inY) {
    PersonLine p;
    p.id = inID;
    p.xd = inX;
    p.yd = inY;
    return p;
}

// The cells of a map chunk, inCount of bare ground with nothing on it.
inline std::string bareCells(int inCount) {
    std::string cells;
    for (int i = 0; i < inCount; i++) {
        cells += "0:0:0 ";
    }
    return cells;
}

// How often inPart stands in inText, overlapping places each counted: the messages sent, say.
inline int count(const std::string &inText, const std::string &inPart) {
    int n = 0;
    for (size_t at = inText.find(inPart); at != std::string::npos;
         at = inText.find(inPart, at + 1)) {
        n++;
    }
    return n;
}

// For a test that steps the page itself: activates inPage afresh and queues at once the
// greeting, the acceptance, a 2 x 2 chunk of bare ground and the first update of inPeople, the
// last of them the player.
inline void arriveAtOnce(LivingLifePage *inPage, PipeWorldSocket *ioPipe,
                         const std::vector<PersonLine> &inPeople) {
    inPage->base_makeActive(true);
    inPage->base_step();
    ioPipe->toClient(buildSN(1, 10, "c", 361) + "ACCEPTED\n#");
    ioPipe->toClient(buildMapChunk(2, 2, 0, 0, "0:0:0 0:0:0 0:0:0 0:0:0") +
                     buildPlayerUpdate(inPeople) + "FM#");
}

class PageOverPipe : public testing::Test {
    protected:
        // The player's person and the cell it arrives on.
        static constexpr int ourID = 12;
        static constexpr int ourX = 5;
        static constexpr int ourY = -3;

        TempDir mDir;
        ScopedChdir mChdir{ mDir.path() };
        FakeGameClock mClock;
        PipeWorldSocket mPipe;
        RecordingLiveWorldSound mSound;
        std::unique_ptr<LivingLifePage> mPage;

        PageOverPipe() { setLogInState(); }
        ~PageOverPipe() override {
            mPage.reset();
            clearLogInState();
        }

        void SetUp() override { ASSERT_TRUE(mDir.write("settings/.keep", "")); }
        void TearDown() override { mPage.reset(); }

        LivingLifePage *page() {
            if (mPage == NULL) {
                mPage.reset(new LivingLifePage(&mPipe, &mSound));
            }
            return mPage.get();
        }
        const LiveWorldContext &context() { return page()->getContext(); }

        // Steps the page for inSeconds of game time, inStep at a time.
        void run(LivingLifePage *ioPage, double inSeconds, double inStep = 0.1) {
            for (double t = 0; t < inSeconds - 1e-9; t += inStep) {
                mClock.advance(inStep);
                ioPage->base_step();
            }
        }
        void run(double inSeconds, double inStep = 0.1) { run(page(), inSeconds, inStep); }

        // Activates the page afresh and logs in: greeting, log-in line, ACCEPTED.
        void logIn(LivingLifePage *ioPage) {
            size_t lifeStart = mPipe.sent.size();
            ioPage->base_makeActive(true);
            ioPage->base_step();
            mPipe.toClient(buildSN(1, 10, "challenge42", 361));
            run(ioPage, 1.1);
            ASSERT_EQ(mPipe.sent.compare(lifeStart, 6, "LOGIN "), 0) << mPipe.sent;
            mPipe.toClient("ACCEPTED\n#");
            run(ioPage, 0.1);
            ASSERT_TRUE(ioPage->getContext().link->getWaitForFrameMessages());
        }
        void logIn() { logIn(page()); }

        // The map chunk and inPlayer, by default the player's person of 20 years at
        // (ourX, ourY), as the first frame of the life.
        void arrive(LivingLifePage *ioPage, const PersonLine &inPlayer = personAt(ourID, ourX,
                                                                                  ourY)) {
            mPipe.toClient(buildMapChunk(2, 2, 0, 0, "0 0 0 0 "));
            mPipe.toClient(buildPlayerUpdate({ inPlayer }) + "FM#");
            run(ioPage, 0.1);
        }
        void arrive() { arrive(page()); }

        // Steps the fixture's page inCount frames of a 60th of a second.
        void frames(int inCount) {
            for (int i = 0; i < inCount; i++) {
                mClock.advance(1.0 / 60);
                page()->base_step();
            }
        }

        // A fresh activation and log-in frame by frame, then inPlayer on a 10 x 10 chunk of
        // bare ground at (0, 0), until the first object set is loaded.
        void arriveOnBareGround(const PersonLine &inPlayer) {
            page()->base_makeActive(true);
            mPage->base_step();
            mPipe.toClient(buildSN(1, 10, "challenge42", 361));
            frames(70);
            mPipe.toClient("ACCEPTED\n#");
            frames(2);
            mPipe.toClient(buildMapChunk(10, 10, 0, 0, bareCells(100)));
            mPipe.toClient(buildPlayerUpdate({ inPlayer }) + "FM#");
            frames(2);
            ASSERT_EQ(context().people->ourID, inPlayer.id);
            ASSERT_TRUE(context().state->mDoneLoadingFirstObjectSet);
        }

        // The messages as one frame from the server, handled in the next step.
        void frame(const std::string &inMessages) {
            mPipe.toClient(inMessages + "FM#");
            run(0.1);
        }
};

#endif
