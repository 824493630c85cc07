#include "gameSource/liveWorld/link/serverLink.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/gameSource/liveWorld/link/linkFixture.h"
#include "tests/support/ScriptedWorldServer.h"

namespace {

typedef std::vector<std::string> Messages;

// A stream of text messages of 0 to 300 bytes, runs of empty ones, and map chunks whose
// compressed payloads hold "#"s, with what the link must hand out for it (a chunk as its
// header, then "payload:" and its bytes).
struct Stream {
    std::string wire;
    Messages expected;
};

Stream randomStream(unsigned int inSeed, int inMessages) {
    std::mt19937 rng(inSeed);
    Stream s;
    for (int i = 0; i < inMessages; i++) {
        int pick = (int)(rng() % 100);
        if (pick < 3) {
            std::string raw;
            int rawLength = 1 + (int)(rng() % 2000);
            for (int k = 0; k < rawLength; k++) {
                raw += (char)(rng() % 256);
            }
            std::string chunk = buildMapChunk(4, 4, (int)(rng() % 9), 0, raw);
            size_t hash = chunk.find('#');
            s.wire += chunk;
            s.expected.push_back(chunk.substr(0, hash));
            s.expected.push_back("payload:" + chunk.substr(hash + 1));
        } else if (pick < 5) {
            int run = 50 + (int)(rng() % 500);
            s.wire += std::string((size_t)run, '#');
            s.expected.insert(s.expected.end(), (size_t)run, "");
        } else {
            std::string text = "PU\n";
            int length = (int)(rng() % 300);
            for (int k = 0; k < length; k++) {
                text += (char)('a' + rng() % 26);
            }
            s.wire += text + "#";
            s.expected.push_back(text);
        }
    }
    return s;
}

}  // namespace

// Whatever the reads' sizes, however many messages are taken between reads (so that the bytes
// still needed move to the front while "#"s found ahead are kept), and past the room of the
// places found ahead, every message is cut at its own "#" and none inside a payload.
TEST_F(LinkTest, EveryMessageIsCutAtItsOwnHashAcrossReadsAndMoves) {
    for (unsigned int seed = 1; seed <= 6; seed++) {
        SCOPED_TRACE(seed);
        Stream stream = randomStream(seed, 4000);
        std::mt19937 rng(seed * 7919);
        mLink.resetForFreshStart();
        ASSERT_TRUE(mLink.openServerSocket("127.0.0.1", 8005));
        Messages got;
        size_t sent = 0;
        for (int round = 0; round < 100000 && got.size() < stream.expected.size(); round++) {
            if (sent < stream.wire.size()) {
                size_t piece = 1 + rng() % (seed % 2 == 0 ? 40000 : 3000);
                mPipe.maxRead = 1 + (int)(rng() % 700);
                mPipe.toClient(stream.wire.substr(sent, piece));
                sent += piece;
                ASSERT_TRUE(mLink.readServerSocketFull());
            }
            int take = sent >= stream.wire.size() ? 100000 : (int)(rng() % 400);
            Messages more = drain(take, true);
            got.insert(got.end(), more.begin(), more.end());
        }
        ASSERT_EQ(got.size(), stream.expected.size());
        for (size_t i = 0; i < got.size(); i++) {
            ASSERT_EQ(got[i], stream.expected[i]) << "message " << i;
        }
        EXPECT_EQ(mLink.getBufferedByteCount(), 0);
    }
}

// More "#"s in one read than the places kept ahead: the rest are found when asked for.
TEST_F(LinkTest, AReadOfMoreMessagesThanThePlacesKeptAheadLosesNone) {
    mPipe.maxRead = 512;
    ASSERT_TRUE(feed(std::string(20000, '#') + "PU\nlast#"));
    Messages got = drain();
    ASSERT_EQ(got.size(), 20001u);
    EXPECT_EQ(got.front(), "");
    EXPECT_EQ(got.back(), "PU\nlast");
    EXPECT_EQ(mLink.getBufferedByteCount(), 0);
}
