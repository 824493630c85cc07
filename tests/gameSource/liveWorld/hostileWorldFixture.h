/*
 * Brings a whole page into the world without a network, so that tests can feed it bytes and watch
 * the people it holds. SetUp prepares settings, log-in state and one body object, but makes no
 * page: a test calls arrive() first, as the other helpers work on mPage. After that, frame()
 * queues bytes with an end mark and runs one step of 0.1 s.
 */
#ifndef TANDREL_TESTS_GAMESOURCE_LIVEWORLD_HOSTILEWORLDFIXTURE_H
#define TANDREL_TESTS_GAMESOURCE_LIVEWORLD_HOSTILEWORLDFIXTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "brassLoom/util/TranslationManager.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/liveWorld/LivingLifePage.h"
#include "tests/gameSource/liveWorld/pageOverPipe.h"
#include "tests/support/FakeGameClock.h"
#include "tests/support/HandMadeObject.h"
#include "tests/support/PipeWorldSocket.h"
#include "tests/support/SilentLiveWorldSound.h"
#include "tests/support/ScriptedWorldServer.h"
#include "tests/support/TempDir.h"

// A page logged in over an in-memory connection, with the player (id 12 at cell (5, -3)) and
// another person (id 40 at cell (8, -3)) in the world; what a hostile server sends goes
// through the page's step.
class HostileWorldTest : public testing::Test {
    protected:
        static const int ourID = 12;
        static const int otherID = 40;
        static const int bodyID = 19;

        // mDir comes before mChdir, which needs its path, and mPage after the pipe and the sound,
        // whose addresses it is given.
        TempDir mDir;
        ScopedChdir mChdir{mDir.path()};
        FakeGameClock mClock;
        PipeWorldSocket mPipe;
        SilentLiveWorldSound mSound;
        std::unique_ptr<LivingLifePage> mPage;

        void SetUp() override {
            ASSERT_TRUE(mDir.write("settings/.keep", ""));
            TranslationManager::setLanguageData("", true);
            setLogInState();
            HandMadeObject body(bodyID, 0);
            body.fileInBank();
        }

        void TearDown() override {
            mPage.reset();
            clearLogInState();
            freeObjectBank();
        }

        void run(double inSeconds) {
            // The small tolerance keeps rounding from adding a step: eleven additions of 0.1 fall
            // just short of 1.1, which would otherwise give a twelfth.
            for (double t = 0; t < inSeconds - 1e-9; t += 0.1) {
                mClock.advance(0.1);
                mPage->base_step();
            }
        }

        PersonLine person(int inID) {
            PersonLine p;
            p.id = inID;
            p.displayID = bodyID;
            p.xd = inID == ourID ? 5 : 8;
            p.yd = -3;
            return p;
        }

        // The bytes, then a frame's end, and one step of the page.
        void frame(const std::string &inBytes) {
            mPipe.toClient(inBytes + "FM#");
            run(0.1);
        }

        void arrive() {
            // The old page goes before its pipe is replaced, so arrive() can be called again
            // within a test.
            mPage.reset();
            mPipe = PipeWorldSocket();
            mPage.reset(new LivingLifePage(&mPipe, &mSound));
            mPage->base_makeActive(true);
            mPage->base_step();
            mPipe.toClient(buildSN(1, 10, "challenge42", 361));
            run(1.1);
            mPipe.toClient("ACCEPTED\n#");
            run(0.1);
            // Queued without a step, so the map is already waiting when the first player update is
            // handled.
            mPipe.toClient(buildMapChunk(2, 2, 0, 0, "0 0 0 0 "));
            frame(buildPlayerUpdate({person(ourID)}));
            frame(buildPlayerUpdate({person(otherID)}));
            ASSERT_EQ(context().people->size(), 2);
        }

        const LiveWorldContext &context() { return mPage->getContext(); }
        LiveObject *ours() { return context().people->getGameObject(ourID); }
        LiveObject *other() { return context().people->getGameObject(otherID); }
};

#endif
