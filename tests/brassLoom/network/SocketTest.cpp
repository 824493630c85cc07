/*
 * Exercises client and server sockets over the loopback interface against scripted peers, from
 * connecting through sending and receiving to failure. The helpers wrap the calls so that a test
 * sees both the text and the raw result: a byte count, -1 for a failed or closed connection, -2
 * for an operation that would have to wait longer than allowed. Connection state is polled
 * separately, with 0 for pending, 1 for connected and -1 for failed. The fixture repeats each test
 * with high descriptor numbers.
 */
#include "brassLoom/network/Socket.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "brassLoom/network/SocketClient.h"
#include "brassLoom/network/SocketServer.h"
#include "brassLoom/util/stringUtils.h"
#include "tests/support/LoopbackTcpServer.h"

namespace {

// A steady clock keeps the measured waits right when the system time is changed during a test.
typedef std::chrono::steady_clock Clock;

long msSince(Clock::time_point inStart) {
    return (long)std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - inStart)
        .count();
}

// A time-out of 0 returns without waiting for the connection, a positive one waits that many
// milliseconds, and -1 sets no limit. The address lives only for the duration of this call.
Socket *connectLoopback(int inPort, long inTimeoutMs, char *outTimedOut) {
    HostAddress address(stringDuplicate("127.0.0.1"), inPort);
    return SocketClient::connectToServer(&address, inTimeoutMs, outTimedOut);
}

// Polls isConnected for up to about two seconds; returns its last answer.
int waitForConnectResult(Socket *inSocket) {
    int state = 0;
    for (int i = 0; i < 400 && state == 0; i++) {
        state = inSocket->isConnected();
        if (state == 0) {
            usleep(5000);
        }
    }
    return state;
}

// Text comes back empty for -1 and -2 alike, so the caller has to look at outResult to tell a
// closed connection from a time-out.
std::string receiveText(Socket *inSocket, int inNumBytes, long inTimeout, int *outResult) {
    std::vector<unsigned char> buffer(inNumBytes + 1);
    *outResult = inSocket->receive(buffer.data(), inNumBytes, inTimeout);
    return *outResult > 0 ? std::string((char *)buffer.data(), *outResult) : "";
}

int sendText(Socket *inSocket, const std::string &inText, bool inAllowedToBlock) {
    return inSocket->send((unsigned char *)inText.data(), (int)inText.size(), inAllowedToBlock,
                          false);
}

// Every socket test runs twice: as it is, and with 1,100 descriptors open, so that every
// socket it makes has a number above 1023 (where select-based waits break).
class SocketTest : public ::testing::TestWithParam<bool> {
    protected:
        // Uses up low descriptor numbers before the test body runs. A fatal assertion here makes
        // gtest skip the body but still call TearDown, so descriptors opened up to that point are
        // closed.
        void SetUp() override {
            if (!GetParam()) {
                return;
            }
            struct rlimit limit;
            getrlimit(RLIMIT_NOFILE, &limit);
            // Raises only the soft limit, and only if the hard limit permits it. With 1,100
            // fillers, a limit of 1,400 leaves just under 300 descriptors for the test and the
            // process itself.
            if (limit.rlim_cur < 1400 && limit.rlim_max >= 1400) {
                limit.rlim_cur = 1400;
                setrlimit(RLIMIT_NOFILE, &limit);
            }
            for (int i = 0; i < 1100; i++) {
                int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
                ASSERT_GE(fd, 0) << "descriptor limit too low";
                mFillers.push_back(fd);
            }
            // The platform hands out the lowest free number, so a probe above 1023 proves that no
            // lower one is left. Closing it frees that number for the test's first descriptor.
            int probe = open("/dev/null", O_RDONLY | O_CLOEXEC);
            ASSERT_GT(probe, 1023);
            close(probe);
        }

        void TearDown() override {
            for (int fd : mFillers) {
                close(fd);
            }
        }

        std::vector<int> mFillers;
};

INSTANTIATE_TEST_SUITE_P(Descriptors, SocketTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &inInfo) {
                             return std::string(inInfo.param ? "Above1023" : "Few");
                         });

TEST_P(SocketTest, ZeroTimeOutConnectCompletesInBackgroundAndCarriesData) {
    LoopbackTcpServer server(LoopbackScript().readAtLeast(5).send("world").close());
    ASSERT_TRUE(server.isListening());

    // Starts at 2, which is neither valid answer, so the check below shows that the call really
    // wrote the flag.
    char timedOut = 2;
    Socket *sock = connectLoopback(server.port(), 0, &timedOut);
    ASSERT_NE(sock, nullptr);
    // A loopback connection may complete at once or still be pending, so both answers are right.
    EXPECT_TRUE(timedOut == 0 || timedOut == 1);
    EXPECT_EQ(waitForConnectResult(sock), 1);
    EXPECT_EQ(sock->isConnected(), 1);

    EXPECT_EQ(sendText(sock, "hello", true), 5);
    int result;
    EXPECT_EQ(receiveText(sock, 5, -1, &result), "world");
    EXPECT_EQ(result, 5);
    // The server closed after its answer.
    receiveText(sock, 10, 2000, &result);
    EXPECT_EQ(result, -1);
    // After the close, even a zero time-out must report -1; a -2 would make a caller keep waiting
    // for a peer that is gone.
    receiveText(sock, 10, 0, &result);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(server.received(0), "hello");

    HostAddress *remote = sock->getRemoteHostAddress();
    HostAddress *local = sock->getLocalHostAddress();
    ASSERT_NE(remote, nullptr);
    ASSERT_NE(local, nullptr);
    EXPECT_STREQ(remote->mAddressString, "127.0.0.1");
    EXPECT_EQ(remote->mPort, server.port());
    EXPECT_STREQ(local->mAddressString, "127.0.0.1");
    // The local address is reported with port 0, not with the port the platform chose for the
    // connection.
    EXPECT_EQ(local->mPort, 0);
    delete remote;
    delete local;
    delete sock;
}

TEST_P(SocketTest, ReceiveWithZeroAndShortTimeOuts) {
    LoopbackTcpServer server(LoopbackScript().readUntil("go").send("abc").holdWithoutReading());
    Socket *sock = connectLoopback(server.port(), 2000, NULL);
    ASSERT_NE(sock, nullptr);
    int result;

    Clock::time_point start = Clock::now();
    receiveText(sock, 10, 0, &result);
    EXPECT_EQ(result, -2);

    start = Clock::now();
    receiveText(sock, 10, 150, &result);
    EXPECT_EQ(result, -2);
    // Ten milliseconds of slack below the requested 150 allow for timer rounding.
    EXPECT_GE(msSince(start), 140);

    ASSERT_EQ(sendText(sock, "go", true), 2);
    // Waits until both bytes of "go" have reached the server, the point from which its script may
    // answer.
    ASSERT_TRUE(server.waitForReceived(0, 2));
    // Three bytes waiting, ten asked for: the three come back.
    EXPECT_EQ(receiveText(sock, 10, 5000, &result), "abc");
    EXPECT_EQ(result, 3);
    receiveText(sock, 10, 0, &result);
    EXPECT_EQ(result, -2);
    delete sock;
}

TEST_P(SocketTest, BlockingReceiveReturnsTheBytesSoFarWhenThePeerCloses) {
    LoopbackTcpServer server(LoopbackScript().send("abc").close());
    Socket *sock = connectLoopback(server.port(), 2000, NULL);
    ASSERT_NE(sock, nullptr);
    int result;
    // With no time-out the call waits for all ten bytes, but the close ends the wait. The three
    // bytes already read take precedence over reporting the close as -1.
    EXPECT_EQ(receiveText(sock, 10, -1, &result), "abc");
    EXPECT_EQ(result, 3);
    delete sock;
}

TEST_P(SocketTest, NonBlockingSendWouldBlockWhenThePeerDoesNotRead) {
    LoopbackTcpServer server(LoopbackScript().holdWithoutReading(), 1, 4096);
    Socket *sock = connectLoopback(server.port(), 2000, NULL);
    ASSERT_NE(sock, nullptr);

    std::vector<unsigned char> block(65536, 'x');
    int result = 0;
    long total = 0;
    // Fills the buffers between the two ends. A send may accept part of a block, so the accepted
    // counts are summed; at most 4,000 blocks of 65,536 bytes, about 262 MB, are offered before
    // the test gives up.
    for (int i = 0; i < 4000 && result != -2; i++) {
        result = sock->send(block.data(), (int)block.size(), false, false);
        ASSERT_NE(result, -1);
        if (result > 0) {
            total += result;
        }
    }
    ASSERT_EQ(result, -2) << "send buffer never filled after " << total << " bytes";
    // Once the buffer is full, a small send of 100 bytes must be turned away as well.
    EXPECT_EQ(sock->send(block.data(), 100, false, true), -2);
    delete sock;
}

TEST_P(SocketTest, SendAfterResetFailsAndTheProcessSurvives) {
    LoopbackTcpServer server(LoopbackScript().readAtLeast(1).reset());
    Socket *sock = connectLoopback(server.port(), 2000, NULL);
    ASSERT_NE(sock, nullptr);
    ASSERT_EQ(sendText(sock, "a", true), 1);
    // Lets the server finish its reset first; a send made earlier could still be accepted into the
    // local buffer.
    ASSERT_TRUE(server.waitForFinished(1));

    int result;
    receiveText(sock, 10, 2000, &result);
    EXPECT_EQ(result, -1);
    // Without a guard, a send on a reset connection raises SIGPIPE, which ends the process.
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(sendText(sock, "0123456789", true), -1);
        EXPECT_EQ(sendText(sock, "0123456789", false), -1);
    }
    delete sock;
}

TEST_P(SocketTest, TimedConnectToAFullBacklogTimesOut) {
    LoopbackFullBacklog backlog;
    ASSERT_TRUE(backlog.isFull());

    char timedOut = 0;
    Clock::time_point start = Clock::now();
    Socket *sock = connectLoopback(backlog.port(), 500, &timedOut);
    EXPECT_EQ(sock, nullptr);
    // The flag is what separates this null result from a refused connection, which leaves it at 0.
    EXPECT_EQ(timedOut, 1);
    EXPECT_GE(msSince(start), 450);

    delete sock;
}

TEST_P(SocketTest, ZeroTimeOutConnectThatFailsLaterStaysFailed) {
    // Held by pointer so that the listener can be destroyed in the middle of the test, while the
    // socket is still connecting.
    std::unique_ptr<LoopbackFullBacklog> backlog(new LoopbackFullBacklog());
    ASSERT_TRUE(backlog->isFull());

    // With a zero time-out the socket comes back at once, still connecting.
    char timedOut = 0;
    Socket *sock = connectLoopback(backlog->port(), 0, &timedOut);
    ASSERT_NE(sock, nullptr);
    EXPECT_EQ(timedOut, 1);
    EXPECT_EQ(sock->isConnected(), 0);

    // Nothing listens any more, so the next connection attempt is refused.
    backlog.reset();
    // Allows about five seconds, more than waitForConnectResult does, because the refusal arrives
    // only when the platform repeats its connection attempt.
    int state = 0;
    for (int i = 0; i < 1000 && state == 0; i++) {
        state = sock->isConnected();
        usleep(5000);
    }
    EXPECT_EQ(state, -1);
    // Reading the failure clears it in the platform; the answer must not turn into 1.
    EXPECT_EQ(sock->isConnected(), -1);
    delete sock;
}

TEST_P(SocketTest, RefusedConnectionFailsAndStaysFailed) {
    int port = unusedLoopbackPort();
    // Starts at 1 so that the 0 expected below must have been written by the call: a refusal is
    // not a time-out.
    char timedOut = 1;
    EXPECT_EQ(connectLoopback(port, 500, &timedOut), nullptr);
    EXPECT_EQ(timedOut, 0);
    EXPECT_EQ(connectLoopback(port, -1, &timedOut), nullptr);

    // The refusal shows either at once or on a later poll.
    Socket *sock = connectLoopback(port, 0, &timedOut);
    if (sock != NULL) {
        EXPECT_EQ(waitForConnectResult(sock), -1);
        delete sock;
    }
}

TEST_P(SocketTest, FailedHostLookupPrintsTheAddress) {
    HostAddress address(stringDuplicate("nothing.invalid"), 4321);
    testing::internal::CaptureStdout();
    Socket *sock = SocketClient::connectToServer(&address, 500, NULL);
    fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Host name lookup failed:  nothing.invalid:4321\n");
    EXPECT_EQ(sock, nullptr);
}

TEST_P(SocketTest, BrokenConnectionRefusesFurtherUse) {
    LoopbackTcpServer server(LoopbackScript().neverAnswer());
    Socket *sock = connectLoopback(server.port(), 2000, NULL);
    ASSERT_NE(sock, nullptr);
    // Breaking the connection twice must be harmless. The object itself stays usable for calls,
    // which then fail, until it is deleted.
    sock->breakConnection();
    sock->breakConnection();
    int result;
    receiveText(sock, 4, 0, &result);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(sendText(sock, "x", false), -1);
    EXPECT_EQ(sock->getRemoteHostAddress(), nullptr);
    // The server's side must come to its end while sock still exists, so it is breakConnection,
    // not the destructor, that ends the connection.
    ASSERT_TRUE(server.waitForFinished(1));
    delete sock;
}

TEST_P(SocketTest, EverySocketIsCloseOnExec) {
    int port = unusedLoopbackPort();
    SocketServer listener(port, 4);
    // Connecting before anyone accepts works on a single thread, because the platform completes
    // the connection and queues it in the listener's backlog.
    Socket *client = connectLoopback(port, 2000, NULL);
    ASSERT_NE(client, nullptr);
    char timedOut;
    Socket *accepted = listener.acceptConnection(2000, &timedOut);
    ASSERT_NE(accepted, nullptr);

    int numSockets = 0;
    DIR *fds = opendir("/proc/self/fd");
    ASSERT_NE(fds, nullptr);
    for (struct dirent *entry = readdir(fds); entry != NULL; entry = readdir(fds)) {
        int fd = atoi(entry->d_name);
        struct stat info;
        // Skips the "." and ".." entries, the descriptor of the directory listing itself, and
        // anything that is not a socket, such as the fixture's /dev/null fillers.
        if (entry->d_name[0] == '.' || fd == dirfd(fds) || fstat(fd, &info) != 0 ||
            !S_ISSOCK(info.st_mode)) {
            continue;
        }
        numSockets++;
        EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC) << "descriptor " << fd;
    }
    closedir(fds);
    // The listener, the client and the accepted socket must be among those seen; without this
    // count, a listing that found no sockets would pass.
    EXPECT_GE(numSockets, 3);
    delete accepted;
    delete client;
}

TEST_P(SocketTest, ServerAcceptTimesOutThenAccepts) {
    int port = unusedLoopbackPort();
    SocketServer listener(port, 4);
    char timedOut = 0;
    EXPECT_EQ(listener.acceptConnection(100, &timedOut), nullptr);
    EXPECT_EQ(timedOut, 1);

    Socket *client = connectLoopback(port, 2000, NULL);
    ASSERT_NE(client, nullptr);
    Socket *accepted = listener.acceptConnection(2000, &timedOut);
    ASSERT_NE(accepted, nullptr);
    // The flag still holds 1 from the call that timed out, so a successful accept has to reset it.
    EXPECT_EQ(timedOut, 0);
    ASSERT_EQ(sendText(client, "ping", true), 4);
    int result;
    EXPECT_EQ(receiveText(accepted, 4, -1, &result), "ping");
    delete accepted;
    delete client;
}

}
