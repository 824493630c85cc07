#ifndef TANDREL_TESTS_GAMESOURCE_LIVEWORLD_LINK_LINKFIXTURE_H
#define TANDREL_TESTS_GAMESOURCE_LIVEWORLD_LINK_LINKFIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameSource/liveWorld/link/serverLink.h"
#include "tests/support/PipeWorldSocket.h"

// A link over an in-memory pipe that is open from the start.
class LinkTest : public testing::Test {
    protected:
        PipeWorldSocket mPipe;
        ServerLink mLink{ &mPipe };

        void SetUp() override {
            ASSERT_TRUE(mLink.openServerSocket("127.0.0.1", 8005));
        }

        // Puts bytes on the wire and lets the link read them; the read's result.
        bool feed(const std::string &inBytes) {
            mPipe.toClient(inBytes);
            return mLink.readServerSocketFull();
        }

        // Every message handed out now (at most inMost), in order; with inWithPayloads, a map
        // chunk's payload is taken after its header and follows it as "payload:" and its bytes.
        std::vector<std::string> drain(int inMost = 100000, bool inWithPayloads = false) {
            std::vector<std::string> out;
            int length;
            for (int i = 0; i < inMost; i++) {
                char *m = mLink.getNextServerMessage(&length);
                if (m == NULL) {
                    break;
                }
                EXPECT_EQ((int)strlen(m), length);
                out.push_back(std::string(m, (size_t)length));
                int payloadLength;
                const unsigned char *payload =
                    inWithPayloads ? mLink.takeMapChunkPayload(&payloadLength) : NULL;
                if (payload != NULL) {
                    out.push_back("payload:" +
                                  std::string((const char *)payload, (size_t)payloadLength));
                }
            }
            return out;
        }
};

#endif
