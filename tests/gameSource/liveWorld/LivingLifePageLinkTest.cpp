#include "gameSource/liveWorld/LivingLifePage.h"

#include <gtest/gtest.h>

#include <string>

#include "brassLoom/util/TranslationManager.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/appState/gameState.h"
#include "tests/gameSource/liveWorld/pageOverPipe.h"

namespace {

// A page logged in over an in-memory connection, its player (id 12) standing at (5, -3).
class LivingLifePageLinkTest : public PageOverPipe {
    protected:
        LivingLifePageLinkTest() { TranslationManager::setLanguageData("", true); }

        void logInAndArrive(LivingLifePage *ioPage) {
            logIn(ioPage);
            arrive(ioPage);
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

// The waiting screen fades the connection's own "connecting" fade: once connected it goes out,
// and the next life's connection shows it whole again until that socket connects.
TEST_F(LivingLifePageLinkTest, TheConnectingMessageFadesOutAndComesBackForTheNextConnection) {
    LivingLifePage page(&mPipe, &mSound);
    logIn(&page);
    float *fade = page.getContext().connection->getConnectionMessageFade();
    ASSERT_TRUE(page.getContext().link->isServerSocketConnected());
    for (int i = 0; i < 30; i++) {
        page.draw({0, 0}, 1);
    }
    EXPECT_EQ(*fade, 0);

    page.base_makeActive(true);
    for (int i = 0; i < 5; i++) {
        page.draw({0, 0}, 1);
    }
    EXPECT_EQ(*fade, 1);
}
