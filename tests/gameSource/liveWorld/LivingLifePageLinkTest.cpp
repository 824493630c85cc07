#include "gameSource/liveWorld/LivingLifePage.h"

#include <gtest/gtest.h>

#include <string>

#include "brassLoom/util/TranslationManager.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/appFlow/gameState.h"
#include "tests/support/FakeGameClock.h"
#include "tests/support/PipeWorldSocket.h"
#include "tests/support/RecordingLiveWorldSound.h"
#include "tests/support/ScriptedWorldServer.h"
#include "tests/support/TempDir.h"

namespace {

// A page logged in over an in-memory connection, its player (id 12) standing at (5, -3).
class LivingLifePageLinkTest : public testing::Test {
    protected:
        TempDir mDir;
        ScopedChdir mChdir{mDir.path()};
        FakeGameClock mClock;
        PipeWorldSocket mPipe;
        RecordingLiveWorldSound mSound;

        LivingLifePageLinkTest() {
            TranslationManager::setLanguageData("", true);
            setServerIP("127.0.0.1");
            setServerPort(8005);
            setUserEmail("a@b.c");
            setAccountKey("abcd-ef12");
            getGameState()->userReconnect = false;
            getGameState()->frameRateFactor = 1;
            setUserTwinCode(NULL);
        }
        ~LivingLifePageLinkTest() override {
            setAccountKey(NULL);
            setServerIP(NULL);
            setUserEmail(NULL);
        }

        void SetUp() override { ASSERT_TRUE(mDir.write("settings/.keep", "")); }

        void run(LivingLifePage *ioPage, double inSeconds) {
            for (double t = 0; t < inSeconds - 1e-9; t += 0.1) {
                mClock.advance(0.1);
                ioPage->base_step();
            }
        }

        void logInAndArrive(LivingLifePage *ioPage) {
            ioPage->base_makeActive(true);
            ioPage->base_step();
            mPipe.toClient(buildSN(1, 10, "challenge42", 361));
            run(ioPage, 1.1);
            mPipe.toClient("ACCEPTED\n#");
            run(ioPage, 0.1);
            PersonLine person;
            person.id = 12;
            person.xd = 5;
            person.yd = -3;
            mPipe.toClient(buildMapChunk(2, 2, 0, 0, "0 0 0 0 "));
            mPipe.toClient(buildPlayerUpdate({person}) + "FM#");
            run(ioPage, 0.1);
            ASSERT_NE(ioPage->getContext().people->getOurLiveObject(), nullptr);
        }
};

}  // namespace

// A quiet spell before the action does not lend the server more time to answer it: the action
// starts the largest gap between messages again, so with messages flowing the PING goes out
// five seconds after the action, not five seconds after the old gap.
TEST_F(LivingLifePageLinkTest, TheWatchdogMeasuresTheGapFromTheAction) {
    LivingLifePage page(&mPipe, &mSound);
    logInAndArrive(&page);
    const LiveWorldContext &c = page.getContext();
    run(&page, 4);
    mPipe.toClient("FM#");
    run(&page, 0.1);
    ASSERT_GE(c.link->getLargestPendingMessageTimeGap(), 4);

    DeferredActionState *deferred = page.getDeferredActionState();
    deferred->playerActionTargetX = 6;
    deferred->playerActionTargetY = -3;
    c.action->nextActionMessageToSend = stringDuplicate("USE 6 -3#");
    mPipe.sent.clear();
    run(&page, 0.3);
    ASSERT_EQ(mPipe.sent, "USE 6 -3#");
    EXPECT_LT(c.link->getLargestPendingMessageTimeGap(), 1);

    // The server speaks every half second but never answers the action.
    for (int i = 0; i < 12; i++) {
        mPipe.toClient("FM#");
        run(&page, 0.5);
    }
    EXPECT_EQ(mPipe.sent, "USE 6 -3#PING 0 0 1#");
}
