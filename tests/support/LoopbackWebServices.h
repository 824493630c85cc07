#ifndef TANDREL_TESTS_SUPPORT_LOOPBACKWEBSERVICES_H
#define TANDREL_TESTS_SUPPORT_LOOPBACKWEBSERVICES_H

// Every web service of the game, played on 127.0.0.1 by one LoopbackTcpServer (port from the
// system, every wait bounded). Each connection carries one HTTP/1.0 request; the request is
// routed by its "action" (from the query or a form body, "+" and "%XX" decoded) or, without
// one, by its path (mirrors serving update bundles), and recorded whole. A "hash_value" or
// "account_hmac" is checked under the fixed test key, as the action signs it.
//
//     LoopbackWebServices services;
//     services.setAnswer("reflect", "1.2.3.4\n8005\n20\nhttp://x/u\nOK");
//     services.setBehaviour("get_token_count", LoopbackWebServices::neverAnswer);
//     ... client requests services.url() ...
//     EXPECT_EQ(services.requests("reflect")[0].param("email"), "a@b.c");
//
// Unknown actions and paths answer "404 Not Found". Any thread may call any method.

#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/LoopbackTcpServer.h"

struct WebServiceRequest {
    enum HashState { hashAbsent, hashGood, hashBad };
    // A "jpg_base64" decodes to a JPEG image whose file ends with the signed marker:
    // FF EE 00 2A, the request's "hash_value", FF D9.
    enum PhotoState { photoAbsent, photoGood, photoBad };

    std::string method;
    // The path of the request target, without the query.
    std::string path;
    std::string action;
    // Decoded, in the order sent: the query's first, then the form body's.
    std::vector<std::pair<std::string, std::string>> params;
    // The request's exact bytes.
    std::string raw;
    HashState hash;
    PhotoState photo;
    // The decoded photo's size (0 when it does not decode).
    int photoWidth, photoHeight;

    bool has(const std::string &inName) const;
    // The first value of the parameter, "" when absent.
    std::string param(const std::string &inName) const;
    // How often the parameter was sent.
    int count(const std::string &inName) const;
};

class LoopbackWebServices {
    public:
        // The key the services sign with, as a player types it, and its pure form.
        static const char *const testAccountKey;
        static const char *const pureTestAccountKey;

        enum Behaviour {
            // 200 with the action's answer.
            answer,
            // Waits the given milliseconds, then answers.
            holdThenAnswer,
            // Reads and never answers (until the client goes or the server stops).
            neverAnswer,
            // Closes without sending anything.
            closeWithoutHeaders,
            // "404 Not Found".
            notFound,
            // The answer in pieces of the given size, the given milliseconds apart.
            slowChunks,
            // "DENIED".
            denied,
            // "SHUTDOWN", then the notice on the second line.
            shutdown,
            // "PERMADEAD".
            permadead
        };

        explicit LoopbackWebServices(int inMaxRequests = 64, int inLifetimeMs = 60000);

        bool isListening() const { return mServer.isListening(); }

        // "http://127.0.0.1:<port>" and the path.
        std::string url(const std::string &inPath = "/server.php") const;

        // The body of the action's 200 answer (every action has a plausible default).
        void setAnswer(const std::string &inAction, const std::string &inBody);

        // How the action answers from now on. inMs is the hold or the chunk delay; inChunkSize
        // the chunk size; inNotice the shutdown notice.
        void setBehaviour(const std::string &inAction, Behaviour inBehaviour, int inMs = 0,
                          size_t inChunkSize = 1, const std::string &inNotice = "");

        // The bytes served for a path that carries no action (a mirror's bundle).
        void setPathAnswer(const std::string &inPath, const std::string &inBody);

        int numRequests();
        // Request inIndex in arrival order (an empty one when there is none).
        WebServiceRequest request(int inIndex);
        std::vector<WebServiceRequest> requests(const std::string &inAction);

        // Waits up to inTimeoutMs until inCount requests arrived.
        bool waitForRequests(int inCount, int inTimeoutMs = 5000);

        // Waits up to inTimeoutMs until inCount connections were answered and closed.
        bool waitForAnswered(int inCount, int inTimeoutMs = 5000) {
            return mServer.waitForFinished(inCount, inTimeoutMs);
        }

        // Stops serving and joins every thread (also done by the destructor).
        void stop() { mServer.stop(); }

    private:
        struct ActionRule {
            std::string action;
            std::string body;
            Behaviour behaviour;
            int ms;
            size_t chunkSize;
            std::string notice;
        };

        LoopbackScript reply(const std::string &inReceived);
        ActionRule *findRule(const std::string &inAction);
        ActionRule ruleFor(const std::string &inAction);

        std::mutex mMutex;
        std::condition_variable mArrived;
        std::vector<ActionRule> mRules;
        std::vector<std::pair<std::string, std::string>> mPathAnswers;
        std::vector<WebServiceRequest> mRequests;
        LoopbackTcpServer mServer;
};

// The parsed form of a request's bytes (exposed for the services' own test).
WebServiceRequest parseWebServiceRequest(const std::string &inBytes);

#endif
