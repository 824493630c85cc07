#include "gameSource/liveWorld/link/serverLink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/gameSource/liveWorld/link/linkFixture.h"
#include "tests/support/ScriptedWorldServer.h"

namespace {

typedef std::vector<std::string> Messages;

}  // namespace

// Without frames the quick way cuts plain messages until a payload header, which the long way
// takes, and the quick way goes on after its payload.
TEST_F(LinkTest, PlainMessagesAroundPayloadHeadersWithoutFrames) {
    std::string wire = "PU\n1#" + buildMapChunk(1, 1, 0, 0, "x") + "PU\n2#" +
                       buildCompressedMessage("PS\n3 hello") + "PU\n4#";
    ASSERT_TRUE(feed(wire));
    Messages got;
    int length;
    for (int call = 0; call < 8; call++) {
        char *m = mLink.getNextServerMessage(&length);
        if (m != NULL) {
            EXPECT_EQ((int)strlen(m), length);
            got.push_back(getMessageType(m) == MAP_CHUNK ? "MC" : std::string(m));
        }
    }
    EXPECT_EQ(got, Messages({ "PU\n1", "MC", "PU\n2", "PS\n3 hello", "PU\n4" }));
    EXPECT_EQ(mLink.getTrafficCounts().messagesIn, 5);
    EXPECT_EQ(mLink.getBufferedByteCount(), 0);
}

// A frame whose last message was inflated ends like any other: the next frame follows in order
// and the inflated text is freed.
TEST_F(LinkTest, FrameEndingInAnInflatedMessageGivesWayToTheNext) {
    mLink.setWaitForFrameMessages(true);
    ASSERT_TRUE(feed("PU\n1#" + buildCompressedMessage("PU\n2") + "FM#PU\n3#PU\n4#FM#"));
    // The compressed header ends the first call.
    Messages got;
    for (int call = 0; call < 3; call++) {
        Messages more = drain();
        got.insert(got.end(), more.begin(), more.end());
    }
    EXPECT_EQ(got, Messages({ "PU\n1", "PU\n2", "PU\n3", "PU\n4" }));
    EXPECT_FALSE(mLink.isServerFrameReady());
    EXPECT_EQ(mLink.getNextServerMessage(), nullptr);
}
