/*
 * Checks the scripted loopback server from the client's side, over real sockets. One test keeps
 * two clients connected at once and compares what each receives with what the server recorded; the
 * other interrupts a long hold. In both, receive gives -1 once the peer has closed, while a wait
 * that ends without data gives -2 and leaves the connection usable.
 */
#include "tests/support/LoopbackTcpServer.h"

#include <string>

#include <gtest/gtest.h>

#include "brassLoom/network/SocketClient.h"
#include "brassLoom/util/stringUtils.h"

namespace {

Socket *connectTo(int inPort) {
    HostAddress address(stringDuplicate("127.0.0.1"), inPort);
    return SocketClient::connectToServer(&address, 2000, NULL);
}

// Reads until the peer closes, at most about five seconds.
std::string readAll(Socket *inSocket) {
    std::string all;
    unsigned char buffer[256];
    for (int i = 0; i < 100; i++) {
        int count = inSocket->receive(buffer, sizeof(buffer), 50);
        if (count == -1) {
            break;
        }
        if (count > 0) {
            all.append((char *)buffer, count);
        }
    }
    return all;
}

TEST(LoopbackTcpServer, PlaysTheScriptOnEachConnectionAndRecordsEach) {
    LoopbackTcpServer server(
        LoopbackScript().readUntil("#").sendInChunks("one two", 3, 10).close(), 2);
    ASSERT_TRUE(server.isListening());
    Socket *first = connectTo(server.port());
    Socket *second = connectTo(server.port());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Sending in the reverse order of connecting shows that the records follow acceptance, not the
    // arrival of data.
    second->send((unsigned char *)"B#", 2, true, true);
    first->send((unsigned char *)"A#", 2, true, true);
    EXPECT_EQ(readAll(second), "one two");
    EXPECT_EQ(readAll(first), "one two");
    ASSERT_TRUE(server.waitForFinished(2));
    EXPECT_EQ(server.numConnections(), 2);
    // Connections count in the order they were accepted.
    EXPECT_EQ(server.received(0), "A#");
    EXPECT_EQ(server.received(1), "B#");
    EXPECT_EQ(server.received(2), "");
    delete first;
    delete second;
}

TEST(LoopbackTcpServer, StopCutsAHoldShortAndClosesTheConnection) {
    LoopbackTcpServer server(LoopbackScript().holdWithoutReading(60000));
    Socket *client = connectTo(server.port());
    ASSERT_NE(client, nullptr);
    unsigned char byte;
    EXPECT_EQ(client->receive(&byte, 1, 50), -2);
    server.stop();
    // With a zero timeout this passes only if stop has already ended the connection when it
    // returns.
    EXPECT_TRUE(server.waitForFinished(1, 0));
    EXPECT_EQ(client->receive(&byte, 1, 2000), -1);
    delete client;
}

}
