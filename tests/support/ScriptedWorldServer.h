#ifndef TANDREL_TESTS_SUPPORT_SCRIPTEDWORLDSERVER_H
#define TANDREL_TESTS_SUPPORT_SCRIPTEDWORLDSERVER_H

// A world server for tests, on 127.0.0.1: it plays a script on the first connection and keeps
// every message the client sent. Every step is bounded in time (see LoopbackTcpServer).
//
//     ScriptedWorldServer server(WorldServerScript().greet("challenge", 361)
//                                    .expectMessage().send("ACCEPTED").stall(5000));
//     ... let the client connect to server.port() and log in ...
//     EXPECT_TRUE(checkLoginHashes(server.receivedMessages()[0], "x", key, "challenge", &why));
//
// The builders make the server's messages as they go on the wire, "#" included.

#include <string>
#include <vector>

#include "tests/support/LoopbackTcpServer.h"

class WorldServerScript {
    public:
        // "SN" with the player counts, the challenge and (when inVersion >= 0) the version.
        WorldServerScript &greet(const std::string &inChallenge, int inVersion,
                                 int inCurrentPlayers = 3, int inMaxPlayers = 100);
        // Waits until the client sent one more message (a "#") and records it.
        WorldServerScript &expectMessage(int inTimeoutMs = 5000);
        // Waits until the client sent the inOccurrence-th message (after its first) that
        // begins with inPrefix; a client that closes ends the wait at once.
        WorldServerScript &awaitMessage(const std::string &inPrefix, int inTimeoutMs = 60000,
                                        size_t inOccurrence = 1);
        // A text message; the "#" is added.
        WorldServerScript &send(const std::string &inMessage);
        // The messages, then "FM".
        WorldServerScript &sendFrame(const std::vector<std::string> &inMessages);
        // Bytes exactly as given (built messages, payloads, garbage), in pieces of inChunk
        // with inDelayMs between them when inChunk > 0.
        WorldServerScript &sendRaw(const std::string &inBytes, size_t inChunk = 0,
                                   int inDelayMs = 0);
        WorldServerScript &stall(int inMs);
        WorldServerScript &close();
        WorldServerScript &reset();

        LoopbackScript mScript;
        size_t mExpected = 0;
};

class ScriptedWorldServer {
    public:
        explicit ScriptedWorldServer(const WorldServerScript &inScript);
        // Connection i plays script i (a client that logs in again after a lost connection),
        // each accepted within inLifetimeMs of the start.
        ScriptedWorldServer(const std::vector<WorldServerScript> &inScripts, int inLifetimeMs);

        bool isListening() const { return mServer.isListening(); }
        int port() const { return mServer.port(); }

        // What the client sent on connection inConnection, cut into messages without their
        // "#".
        std::vector<std::string> receivedMessages(int inConnection = 0);
        // Waits up to inTimeoutMs until the client sent at least inCount messages there.
        bool waitForMessages(size_t inCount, int inTimeoutMs = 5000, int inConnection = 0);
        int numConnections() { return mServer.numConnections(); }
        void stop() { mServer.stop(); }

    private:
        LoopbackTcpServer mServer;
};

// "SN\n%d/%d\n%s\n%d\n#" (without the version line when inVersion < 0).
std::string buildSN(int inCurrentPlayers, int inMaxPlayers, const std::string &inChallenge,
                    int inVersion);

// "MC" with its sizes, "#", then the compressed payload of inRaw.
std::string buildMapChunk(int inSizeX, int inSizeY, int inX, int inY, const std::string &inRaw);

// "CM" with its sizes, "#", then the compressed message (its text without "#").
std::string buildCompressedMessage(const std::string &inMessage);

// zlib-format bytes of the data.
std::string compressBytes(const std::string &inData);

// One line of a "PU" message with the fields a person line carries.
struct PersonLine {
    int id = 1;
    int displayID = 19;
    int facingOverride = 0;
    int actionAttempt = 0;
    int actionTargetX = 0, actionTargetY = 0;
    std::string holding = "0";
    int heldOriginValid = 0;
    int heldOriginX = 0, heldOriginY = 0;
    int heldTransitionSourceID = -1;
    double heat = 0.5;
    int doneMoving = 0;
    int forced = 0;
    int xd = 0, yd = 0;
    double age = 20;
    double invAgeRate = 60;
    double lastSpeed = 3.75;
    std::string clothing = "0;0;0;0;0;0";
    int justAte = 0;
    int justAteID = 0;
    int responsiblePlayerID = -1;
    int heldYum = 0;
    int heldLearned = 1;
};
std::string buildPersonLine(const PersonLine &inLine);
// "PU\n" with the lines, "#".
std::string buildPlayerUpdate(const std::vector<PersonLine> &inLines);

// True when the log-in line carries HMAC-SHA1 of the challenge under the password as its
// fourth word and under the pure key as its fifth; otherwise false with *outWhy.
bool checkLoginHashes(const std::string &inLoginLine, const char *inPassword,
                      const char *inPureKey, const char *inChallenge, std::string *outWhy);

#endif
