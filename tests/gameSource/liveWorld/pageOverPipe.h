#ifndef TANDREL_TESTS_GAMESOURCE_LIVEWORLD_PAGEOVERPIPE_H
#define TANDREL_TESTS_GAMESOURCE_LIVEWORLD_PAGEOVERPIPE_H

// The live-world page over an in-memory connection, logged in and arrived, with the clock,
// the settings folder and the application state in the test's hands. Header only.
//
//     class MyTest : public PageOverPipe {};
//     TEST_F(MyTest, Something) {
//         LivingLifePage page(&mPipe, &mSound);
//         logIn(&page);
//         arrive(&page);
//         mPipe.toClient("...#FM#");
//         run(&page, 0.1);
//     }

#include <gtest/gtest.h>

#include <string>

#include "gameSource/appFlow/gameState.h"
#include "gameSource/liveWorld/LivingLifePage.h"
#include "tests/support/FakeGameClock.h"
#include "tests/support/PipeWorldSocket.h"
#include "tests/support/RecordingLiveWorldSound.h"
#include "tests/support/ScriptedWorldServer.h"
#include "tests/support/TempDir.h"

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

        PageOverPipe() {
            setServerIP("127.0.0.1");
            setServerPort(8005);
            setUserEmail("a@b.c");
            setAccountKey("abcd-ef12");
            getGameState()->userReconnect = false;
            getGameState()->frameRateFactor = 1;
            setUserTwinCode(NULL);
        }
        ~PageOverPipe() override {
            setAccountKey(NULL);
            setServerIP(NULL);
            setUserEmail(NULL);
        }

        void SetUp() override { ASSERT_TRUE(mDir.write("settings/.keep", "")); }

        void run(LivingLifePage *ioPage, double inSeconds, double inStep = 0.1) {
            for (double t = 0; t < inSeconds - 1e-9; t += inStep) {
                mClock.advance(inStep);
                ioPage->base_step();
            }
        }

        // Activates the page afresh and logs in: greeting, log-in line, ACCEPTED.
        void logIn(LivingLifePage *ioPage) {
            ioPage->base_makeActive(true);
            ioPage->base_step();
            mPipe.toClient(buildSN(1, 10, "challenge42", 361));
            run(ioPage, 1.1);
            ASSERT_EQ(mPipe.sent.compare(0, 6, "LOGIN "), 0) << mPipe.sent;
            mPipe.toClient("ACCEPTED\n#");
            run(ioPage, 0.1);
            ASSERT_TRUE(ioPage->getContext().link->getWaitForFrameMessages());
        }

        // The player's person, 20 years old at (ourX, ourY), and a map chunk.
        void arrive(LivingLifePage *ioPage) {
            PersonLine person;
            person.id = ourID;
            person.xd = ourX;
            person.yd = ourY;
            mPipe.toClient(buildMapChunk(2, 2, 0, 0, "0 0 0 0 "));
            mPipe.toClient(buildPlayerUpdate({ person }) + "FM#");
            run(ioPage, 0.1);
        }
};

#endif
