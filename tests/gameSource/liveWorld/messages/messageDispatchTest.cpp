/*
 * Puts raw server bytes into the link and checks what dispatchServerMessages makes of them in one
 * step: its return value, the page hooks it calls and the people it adds. Player updates serve as
 * markers here, since a person in mPeople shows that dispatch got as far as that message and
 * handled it.
 */
#include "gameSource/liveWorld/messages/messageDispatch.h"

#include "tests/gameSource/liveWorld/messages/messagesFixture.h"
#include "tests/support/ScriptedWorldServer.h"

namespace {

PersonLine personLine(int inID) {
    PersonLine p;
    p.id = inID;
    return p;
}

}  // namespace

TEST_F(MessagesTest, TheAnswersToTheLogInEndTheStepAndOthersGoOn) {
    struct Case {
        const char *wire;
        bool endsStep;
        const char *call;
    };
    const Case cases[] = {
        { "SN\n1/2\nc\n361\n#", true, "" },
        { "ACCEPTED\n#", true, "" },
        { "REJECTED\n#", true, "signal loginFailed" },
        { "NO_LIFE_TOKENS\n#", true, "signal noLifeTokens" },
        { "SERVER_FULL\n#", true, "signal serverFull" },
        { "SHUTDOWN\n#", true, "signal serverShutdown" },
        { "SD\n#", true, "signal serverShutdown" },
        { "PONG\n3#", false, "" },
        { "ZZZ\n1 2#", false, "" },
        { "no line break#", false, "" },
        { "MX\n1 1 5 0#", false, "" },
    };
    // The cases share one fixture, so hooks, people, page state and link go back to a fresh start
    // before each. Otherwise a person or a signal left by one case could pass or fail the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.wire);
        mHooks = RecordingPageHooks();
        mPeople.clearLiveObjects();
        mState.mFirstServerMessagesReceived = 0;
        mLink.resetForFreshStart();
        if (mLink.getServerSocket() < 0) {
            ASSERT_TRUE(mLink.openServerSocket("127.0.0.1", 8005));
        }
        receive(std::string(c.wire) + buildPlayerUpdate({ personLine(5) }));
        EXPECT_EQ(dispatchServerMessages(mContext), !c.endsStep);
        // What follows an answer that ends the step waits for the next step.
        EXPECT_EQ(mPeople.size(), c.endsStep ? 0 : 1);
        // An empty call means the hooks go unchecked, not that none was called.
        if (c.call[0] != '\0') {
            ASSERT_FALSE(mHooks.calls.empty());
            EXPECT_EQ(mHooks.calls.back(), c.call);
        }
    }
}

TEST_F(MessagesTest, EveryMessageIsCountedOnce) {
    receive("ZZZ\n1#PONG\n1#" + buildPlayerUpdate({ personLine(5) }));
    // Taken after receive, so the difference covers dispatch alone: three messages at 52 bytes
    // each give 156, the unknown ZZZ included.
    int64_t before = mLink.getOverheadServerBytesRead();
    EXPECT_TRUE(dispatchServerMessages(mContext));
    EXPECT_EQ(mLink.getOverheadServerBytesRead() - before, 3 * 52);
    EXPECT_EQ(mLink.getTrafficCounts().messagesIn, 3);
    EXPECT_EQ(mConnection.getPingState()->lastPongReceived, 1);
    // With nothing new received, a second step must not count the same messages again.
    EXPECT_TRUE(dispatchServerMessages(mContext));
    EXPECT_EQ(mLink.getOverheadServerBytesRead() - before, 3 * 52);
}

TEST_F(MessagesTest, MapPullModeHandlesOnlyMapChunks) {
    mMapPullMode = true;
    receive(buildPlayerUpdate({ personLine(5) }) + "SERVER_FULL\n#" +
            buildMapChunk(2, 2, 0, 0, "0 0 0 0 ") + buildPlayerUpdate({ personLine(6) }));
    EXPECT_TRUE(dispatchServerMessages(mContext));
    EXPECT_EQ(mPeople.size(), 0);
    EXPECT_TRUE(mHooks.calls.empty());
    // The checks above show that the updates and SERVER_FULL left no trace; this one shows that
    // the map chunk between them did get through.
    EXPECT_EQ(mState.mFirstServerMessagesReceived, 1);
    // Messages passed over in this mode are still taken out of the buffer.
    EXPECT_EQ(mLink.getBufferedByteCount(), 0);
}
