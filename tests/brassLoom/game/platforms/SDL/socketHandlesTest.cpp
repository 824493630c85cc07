#include "brassLoom/game/platforms/SDL/socketHandles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brassLoom/system/Thread.h"
#include "tests/brassLoom/game/platforms/SDL/shellWindowFixture.h"
#include "tests/support/LoopbackTcpServer.h"

namespace {

// The game's side of one connection: connects, sends a message until all of it is out, reads
// whatever comes until the peer closes, and notes every answer it gets.
struct Client {
    int port = 0;
    // Subtracted from the handle this client is given (see the replay below).
    int handleBase = 0;
    int handle = -1;
    std::string message = "HELLO#";
    size_t sent = 0;
    bool closed = false;
    std::vector<std::string> answers;

    void frame() {
        if (closed) {
            return;
        }
        if (handle < 0) {
            handle = openSocketConnection("127.0.0.1", port) - handleBase;
            answers.push_back("open " + std::to_string(handle));
            return;
        }
        if (sent < message.size()) {
            int n = sendToSocket(handle, (unsigned char *)message.data() + sent,
                                 (int)(message.size() - sent));
            answers.push_back("send " + std::to_string(n));
            if (n > 0) {
                sent += n;
            }
        }
        unsigned char buffer[64];
        int n = readFromSocket(handle, buffer, sizeof(buffer));
        if (n != 0) {
            answers.push_back("read " + std::to_string(n) +
                              (n > 0 ? " " + std::string((char *)buffer, n) : ""));
        }
        if (n < 0) {
            closeSocket(handle);
            closed = true;
        }
    }
};

}  // namespace

class SocketHandles : public ShellWindowTest {
    protected:
        void runUntilClosed(Client *inClient, int inMaxFrames, bool inSleep) {
            mScene.mOnFrame = [inClient]() { inClient->frame(); };
            for (int i = 0; i < inMaxFrames && !inClient->closed; i++) {
                runFrames(1);
                if (inSleep) {
                    Thread::staticSleep(2);
                }
            }
        }
};

TEST_F(SocketHandles, RecordedConnectionPlaysBackTheSameAnswers) {
    Client live;
    {
        LoopbackTcpServer server(LoopbackScript().readUntil("HELLO#").send("OK then#").close());
        ASSERT_TRUE(server.isListening());
        live.port = server.port();
        openWindow(true);
        runUntilClosed(&live, 3000, true);
        ASSERT_TRUE(live.closed);
        EXPECT_EQ(server.received(0), "HELLO#");
    }
    ASSERT_GE(live.answers.size(), 3u);
    EXPECT_EQ(live.answers.front(), "open 0");
    EXPECT_EQ(live.answers.back(), "read -1");
    std::string reads;
    for (const std::string &a : live.answers) {
        if (a.rfind("read ", 0) == 0 && a != "read -1") {
            reads += a.substr(a.find(' ', 5) + 1);
        }
    }
    EXPECT_EQ(reads, "OK then#");

    std::string all;
    closeWindow();
    for (const std::string &f : recordedFrames()) {
        all += f + "\n";
    }
    EXPECT_NE(all.find("xs 0 0 6"), std::string::npos) << all;
    EXPECT_NE(all.find("xs 0 3 0"), std::string::npos) << all;

    // Played back with nothing listening: the same answers, frame for frame. This process's
    // socket counter has moved on to 1, where a new run would start at 0 again.
    replayRecording();
    Client played;
    played.port = live.port;
    played.handleBase = 1;
    runUntilClosed(&played, (int)all.size(), false);
    EXPECT_EQ(played.answers, live.answers);
}

TEST_F(SocketHandles, PlaybackAnswersFromCraftedQueues) {
    openPlayback("4 xs 0 2 0 xs 0 2 0 xs 0 0 12 xs 0 2 5 68656C6C6F\n"
                 "1 xs 0 1 0\n"
                 "2 xs 0 2 50 00 xs 0 3 0\n");
    EXPECT_EQ(openSocketConnection("127.0.0.1", 1), 0);
    unsigned char buffer[16];
    runFrames(1);
    // Empty reads before the send are skipped.
    EXPECT_EQ(sendToSocket(0, buffer, 12), 12);
    // A buffer too small for the recorded bytes: an error, and the bytes stay queued.
    EXPECT_EQ(readFromSocket(0, buffer, 4), -1);
    EXPECT_EQ(readFromSocket(0, buffer, 16), 5);
    EXPECT_EQ(std::string((char *)buffer, 5), "hello");
    // Nothing queued.
    EXPECT_EQ(readFromSocket(0, buffer, 16), -1);
    EXPECT_EQ(sendToSocket(0, buffer, 1), -1);

    runFrames(1);
    // A recorded send error is an error here too.
    EXPECT_EQ(sendToSocket(0, buffer, 3), -1);

    runFrames(1);
    ASSERT_TRUE(mScreen->isPlayingBack());
    // Fifty bytes recorded but the file holds no body for them.
    EXPECT_EQ(readFromSocket(0, buffer, 16), -1);
    EXPECT_EQ(readFromSocket(0, buffer, 16), -1);
    closeSocket(0);
}

TEST_F(SocketHandles, SendErrorReturnsMinusOneAndIsRecorded) {
    // The reset comes a moment after the accept: at once, it could land before the zero-wait
    // connect has looked at its socket, and the connect itself would fail.
    LoopbackTcpServer server(LoopbackScript().holdWithoutReading(100).reset());
    ASSERT_TRUE(server.isListening());
    openWindow(true);
    int h = openSocketConnection("127.0.0.1", server.port());
    ASSERT_GE(h, 0);
    ASSERT_TRUE(server.waitForFinished(1));
    unsigned char bytes[1000] = {0};
    int result = 0;
    for (int i = 0; i < 500 && result >= 0; i++) {
        result = sendToSocket(h, bytes, sizeof(bytes));
        Thread::staticSleep(2);
    }
    EXPECT_EQ(result, -1);
    closeSocket(h);
    runFrames(1);
    std::vector<std::string> frames = recordedFrames();
    ASSERT_FALSE(frames.empty());
    EXPECT_NE(frames.back().find("xs 0 1 0"), std::string::npos) << frames.back();
}

TEST_F(SocketHandles, UnknownHandles) {
    unsigned char buffer[4];
    EXPECT_EQ(sendToSocket(55, buffer, 4), -1);
    EXPECT_EQ(readFromSocket(55, buffer, 4), -1);
    closeSocket(55);
}

TEST_F(SocketHandles, HandlesCountInPlaybackWithoutConnecting) {
    openPlayback("0  \n");
    EXPECT_EQ(openSocketConnection("127.0.0.1", 1), 0);
    EXPECT_EQ(openSocketConnection("127.0.0.1", 1), 1);
    EXPECT_EQ(openSocketConnection("127.0.0.1", 1), 2);
}

TEST_F(SocketHandles, PortsOutsideTheirRangeAreRefusedWithoutAHandle) {
    openPlayback("0  \n");
    for (int port : {0, -1, 65536, 65535 + 8005}) {
        EXPECT_EQ(openSocketConnection("127.0.0.1", port), -1) << port;
    }
    EXPECT_EQ(openSocketConnection("127.0.0.1", 65535), 0);
}
