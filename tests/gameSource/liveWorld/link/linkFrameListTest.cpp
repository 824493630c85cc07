#include "gameSource/liveWorld/link/serverLink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/gameSource/liveWorld/link/linkFixture.h"
#include "tests/support/ScriptedWorldServer.h"

namespace {

typedef std::vector<std::string> Messages;

}  // namespace

// A frame far longer than the list's first room, of messages in the buffer (gathered many at a
// time) and inflated ones (added one by one), each arriving in a read of its own so that the
// bytes still needed move to the front under the gathered list: every message comes out once,
// in order, only after the end marker, and the emptied list serves the next frame.
TEST_F(LinkTest, LongFrameOfBufferedAndInflatedMessagesGrowsItsList) {
    mLink.setWaitForFrameMessages(true);
    Messages sent;
    for (int i = 0; i < 300; i++) {
        sent.push_back("PU\n" + std::to_string(i) + " " + std::string((size_t)(i % 7), 'q'));
        bool inflated = i % 3 == 1;
        ASSERT_TRUE(feed(inflated ? buildCompressedMessage(sent.back()) : sent.back() + "#"));
        // An inflated message comes out of the call after its header's: two calls a read.
        ASSERT_EQ(mLink.getNextServerMessage(), nullptr);
        ASSERT_EQ(mLink.getNextServerMessage(), nullptr);
    }
    ASSERT_TRUE(feed("FM#"));
    EXPECT_EQ(drain(), sent);

    ASSERT_TRUE(feed("PU\n1000#FM#"));
    EXPECT_EQ(drain(), Messages({ "PU\n1000" }));
}
