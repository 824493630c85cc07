#ifndef TANDREL_TESTS_SUPPORT_LOOPBACKTCPSERVER_H
#define TANDREL_TESTS_SUPPORT_LOOPBACKTCPSERVER_H

// Loopback servers for tests that need a real peer.
//
// A LoopbackTcpServer listens on 127.0.0.1 on a port the system chooses (port()), accepts up
// to a given number of connections on a thread of its own and plays the same LoopbackScript
// on each of them, each on its own thread. Everything a connection receives is recorded
// (received(i), i counting connections in the order they were accepted).
//
//     LoopbackTcpServer server(LoopbackScript().readUntil("#").send("OK#").close());
//     ... connect to 127.0.0.1:server.port(), send "HELLO#", read "OK#" ...
//     EXPECT_EQ(server.received(0), "HELLO#");
//
// Script steps run in order; a connection whose script ends without close() or reset() is
// closed in order (FIN) after its last step. Every wait is bounded: each step has a time
// limit, the server stops accepting after its lifetime (30 s by default), and the destructor
// (or stop()) cuts every step short, closes every connection and joins every thread. Nothing
// here fails a test by itself; check what was received and what the client saw.
//
// LoopbackFullBacklog is a listener that never accepts and whose connection queue is full, so
// that a further connect neither succeeds nor is refused (for connect time-outs).
// unusedLoopbackPort() gives a port on which nothing listens (connects are refused).
//
// The HTTP flavour is in LoopbackHttpServer.h.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackScript {
    public:
        // Reads until at least inCount bytes arrived on the connection in total.
        LoopbackScript &readAtLeast(size_t inCount, int inTimeoutMs = 5000);

        // Reads until the bytes received so far contain the text (inOccurrences times).
        LoopbackScript &readUntil(const std::string &inText, int inTimeoutMs = 5000,
                                  size_t inOccurrences = 1);

        // Reads one whole HTTP request: the headers up to the empty line, then as many body
        // bytes as its Content-Length says.
        LoopbackScript &readHttpRequest(int inTimeoutMs = 5000);

        // Sends the bytes (blocking, as far as the client reads them within 10 s).
        LoopbackScript &send(const std::string &inBytes);

        // Sends the bytes in pieces of inChunkSize with a pause of inDelayMs before each
        // piece after the first.
        LoopbackScript &sendInChunks(const std::string &inBytes, size_t inChunkSize,
                                     int inDelayMs);

        LoopbackScript &pause(int inMs);

        // Keeps the connection open without reading from it, for at most inMaxMs or until
        // the server stops. Data the client sends piles up in the buffers.
        LoopbackScript &holdWithoutReading(int inMaxMs = 10000);

        // Reads and records everything but never answers, until the client closes, inMaxMs
        // ran out or the server stops.
        LoopbackScript &neverAnswer(int inMaxMs = 10000);

        // Closes the connection in order (the client reads the end of the stream).
        LoopbackScript &close();

        // Closes the connection abortively: the client gets a reset.
        LoopbackScript &reset();

        // Builds the rest of the script from everything the connection received so far (on
        // the connection's thread) and plays it: a reply that depends on the request.
        typedef std::function<LoopbackScript(const std::string &inReceived)> Responder;
        LoopbackScript &respond(Responder inResponder);

        enum Kind { kReadAtLeast, kReadUntil, kReadHttpRequest, kSend, kPause, kHold,
                    kNeverAnswer, kClose, kReset, kRespond };
        struct Step {
            Kind kind;
            std::string bytes;
            size_t count;
            int ms;
            Responder responder;
        };
        std::vector<Step> mSteps;
};

class LoopbackTcpServer {
    public:
        // Listens at once. inReceiveBufferBytes > 0 sets the receive buffer of the accepted
        // connections (small buffers make a client's send buffer fill quickly).
        explicit LoopbackTcpServer(const LoopbackScript &inScript, int inMaxConnections = 1,
                                   int inReceiveBufferBytes = 0,
                                   int inLifetimeMs = 30000);
        // Connection i plays script i; the last one plays on every later connection.
        LoopbackTcpServer(const std::vector<LoopbackScript> &inScripts, int inMaxConnections,
                          int inLifetimeMs);
        ~LoopbackTcpServer();
        LoopbackTcpServer(const LoopbackTcpServer &) = delete;
        LoopbackTcpServer &operator=(const LoopbackTcpServer &) = delete;

        // False when the server could not listen (then port() is 0).
        bool isListening() const { return mListenSocket >= 0; }
        int port() const { return mPort; }

        // Connections accepted so far.
        int numConnections();

        // Bytes received so far on connection inIndex ("" for one not accepted).
        std::string received(int inIndex = 0);

        // Waits up to inTimeoutMs until connection inIndex received at least inCount bytes.
        bool waitForReceived(int inIndex, size_t inCount, int inTimeoutMs = 5000);

        // Waits up to inTimeoutMs until inCount connections have played their whole script.
        bool waitForFinished(int inCount, int inTimeoutMs = 5000);

        // Cuts every step short, closes everything and joins the threads. Idempotent.
        void stop();

    private:
        struct Connection {
            int socket;
            std::string received;
            bool finished;
        };

        void startListening(int inMaxConnections, int inLifetimeMs);
        void acceptLoop(int inMaxConnections, int inLifetimeMs);
        void play(int inIndex);
        // Plays the steps; false once the connection was closed or reset.
        bool playSteps(int inIndex, const std::vector<LoopbackScript::Step> &inSteps);
        bool readStep(int inIndex, const LoopbackScript::Step &inStep);
        bool sendBytes(int inSocket, const std::string &inBytes);
        // Sleeps up to inMs; false when the server stops meanwhile.
        bool sleepUnlessStopped(int inMs);
        void closeConnection(int inIndex, bool inReset);

        std::vector<LoopbackScript> mScripts;
        int mReceiveBufferBytes;
        int mListenSocket;
        int mPort;
        std::atomic<bool> mStopping;
        std::mutex mMutex;
        std::condition_variable mChanged;
        std::vector<Connection> mConnections;
        std::vector<std::thread> mConnectionThreads;
        std::thread mAcceptThread;
};

class LoopbackFullBacklog {
    public:
        // Listens with the shortest queue, never accepts, and fills the queue with
        // connections of its own.
        LoopbackFullBacklog();
        ~LoopbackFullBacklog();
        LoopbackFullBacklog(const LoopbackFullBacklog &) = delete;
        LoopbackFullBacklog &operator=(const LoopbackFullBacklog &) = delete;

        // True when a connect to port() now stalls (the queue is full).
        bool isFull() const { return mFull; }
        int port() const { return mPort; }

    private:
        int mListenSocket;
        int mPort;
        bool mFull;
        std::vector<int> mFillers;
};

// A port on 127.0.0.1 on which nothing listens right now.
int unusedLoopbackPort();

#endif
