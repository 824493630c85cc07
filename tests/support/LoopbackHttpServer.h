#ifndef TANDREL_TESTS_SUPPORT_LOOPBACKHTTPSERVER_H
#define TANDREL_TESTS_SUPPORT_LOOPBACKHTTPSERVER_H

// An HTTP server on 127.0.0.1 for tests, built on LoopbackTcpServer (see there for ports,
// bounds and stopping). On each connection it first reads one whole request (headers and the
// Content-Length body) and records its exact bytes, then plays the reply script, then closes
// unless the script already did.
//
//     LoopbackHttpServer server(LoopbackScript().send(httpResponse("200 OK", "hello")));
//     WebRequest request("GET", server.url("/a").c_str(), NULL, NULL);
//     ... step until done ...
//     EXPECT_EQ(server.request(0), "GET /a HTTP/1.0\r\nHost: 127.0.0.1:...\r\n\r\n");
//
// A reply script can answer in delayed chunks (sendInChunks), hold the connection open
// (holdWithoutReading), reset it, or be empty with neverAnswer() in it.

#include <string>

#include "tests/support/LoopbackTcpServer.h"

// "HTTP/1.0 <inStatus>\r\nContent-Length: <n>\r\n\r\n<inBody>"; the body may hold any bytes.
std::string httpResponse(const std::string &inStatus, const std::string &inBody);

class LoopbackHttpServer {
    public:
        explicit LoopbackHttpServer(const LoopbackScript &inReply, int inMaxConnections = 1);

        bool isListening() const { return mServer.isListening(); }
        int port() const { return mServer.port(); }

        // "127.0.0.1:<port>", the host part of this server's URLs.
        std::string hostAndPort() const;

        // "http://127.0.0.1:<port>" followed by the path.
        std::string url(const std::string &inPath) const;

        // The bytes received on connection inIndex: the request (and anything sent after it).
        std::string request(int inIndex = 0) { return mServer.received(inIndex); }

        // Waits until inCount connections played their whole reply.
        bool waitForFinished(int inCount, int inTimeoutMs = 5000) {
            return mServer.waitForFinished(inCount, inTimeoutMs);
        }

        LoopbackTcpServer &tcp() { return mServer; }

    private:
        static LoopbackScript withRequestRead(const LoopbackScript &inReply);

        LoopbackTcpServer mServer;
};

#endif
