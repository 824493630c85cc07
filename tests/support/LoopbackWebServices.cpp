/*
 * Plays the game's web services for tests by turning each received request into a script for the
 * loopback server to run. The server's callback enters reply, which parses the bytes, checks
 * signatures and photo, records the result and picks an answer by action or, without one, by path.
 * Rules, path answers and recorded requests are shared between the test's thread and the server's,
 * so mMutex guards them all. The parser itself uses no shared state and can be called without a
 * server.
 */
#include "tests/support/LoopbackWebServices.h"

#include <chrono>

#include <stb_image.h>

#include "brassLoom/crypto/hmac_sha1.h"
#include "brassLoom/crypto/sha1.h"
#include "brassLoom/formats/encodingUtils.h"
#include "tests/support/LoopbackHttpServer.h"

// Dropping the dashes and upper-casing the letters turns the first form into the second, which is
// the one checkHashes signs with.
const char *const LoopbackWebServices::testAccountKey = "tandr-elkey-fortx-tests";
const char *const LoopbackWebServices::pureTestAccountKey = "TANDRELKEYFORTXTESTS";

namespace {

// Returns -1 for a character that is no hex digit, which lets decode tell a real escape from a
// stray percent sign.
int hexValue(char inC) {
    if (inC >= '0' && inC <= '9') {
        return inC - '0';
    }
    if (inC >= 'A' && inC <= 'F') {
        return inC - 'A' + 10;
    }
    if (inC >= 'a' && inC <= 'f') {
        return inC - 'a' + 10;
    }
    return -1;
}

// Undoes form encoding: "%40" gives 4 * 16 + 0 = 64, the character "@". An escape that is cut
// short or has a wrong digit, such as "%zz", is kept as it stands.
std::string decode(const std::string &inText) {
    std::string out;
    for (size_t i = 0; i < inText.size(); i++) {
        char c = inText[i];
        if (c == '+') {
            out += ' ';
        }
        else if (c == '%' && i + 2 < inText.size() && hexValue(inText[i + 1]) >= 0 &&
                 hexValue(inText[i + 2]) >= 0) {
            out += (char)(hexValue(inText[i + 1]) * 16 + hexValue(inText[i + 2]));
            i += 2;
        }
        else {
            out += c;
        }
    }
    return out;
}

// Splits before decoding, so an encoded "&" or "=" stays part of its value. Empty pairs, as in
// "a=1&&b=2", are skipped.
void addParams(const std::string &inText, WebServiceRequest *ioRequest) {
    size_t at = 0;
    while (at < inText.size()) {
        size_t end = inText.find('&', at);
        if (end == std::string::npos) {
            end = inText.size();
        }
        std::string pair = inText.substr(at, end - at);
        if (!pair.empty()) {
            // Only the first "=" divides the pair, so later ones, such as base64 padding, stay in
            // the value. Without any, the whole pair is the name and the value is empty.
            size_t equals = pair.find('=');
            std::string name = pair.substr(0, equals);
            std::string value = (equals == std::string::npos) ? "" : pair.substr(equals + 1);
            ioRequest->params.push_back({ decode(name), decode(value) });
        }
        at = end + 1;
    }
}

std::string hmacHex(const std::string &inKey, const std::string &inData) {
    char *h = hmac_sha1(inKey.c_str(), inData.c_str());
    std::string result(h);
    // The digest arrives in an array that the caller must free, hence the copy into result first.
    delete [] h;
    return result;
}

std::string sha1Hex(const std::string &inText) {
    char *h = computeSHA1Digest(inText.c_str());
    std::string result(h);
    delete [] h;
    return result;
}

// What the action signs with its "hash_value"; "" for an action that signs nothing.
std::string signedText(const WebServiceRequest &inRequest) {
    const std::string &a = inRequest.action;
    if (a == "remove_review" || a == "get_client_score" || a == "get_client_score_details" ||
        a == "submit_photo") {
        return inRequest.param("sequence_number");
    }
    // Poll 12 with vote 1 signs "12v1".
    if (a == "poll_vote") {
        return inRequest.param("poll_id") + "v" + inRequest.param("vote_number");
    }
    // The score is signed as sent, but name and text go in as SHA-1 digests of their decoded
    // values.
    if (a == "submit_review") {
        return inRequest.param("review_score") + sha1Hex(inRequest.param("review_name")) +
               sha1Hex(inRequest.param("review_text"));
    }
    return "";
}

// Combines both signatures into one state. When a request carries both, both must match: a bad
// "hash_value" is final, and a bad "account_hmac" overrides a good one.
WebServiceRequest::HashState checkHashes(const WebServiceRequest &inRequest) {
    std::string key = LoopbackWebServices::pureTestAccountKey;
    WebServiceRequest::HashState state = WebServiceRequest::hashAbsent;
    if (inRequest.has("hash_value")) {
        std::string text = signedText(inRequest);
        // An empty text means the action signs nothing or its signed parameters are missing, so a
        // "hash_value" sent with it counts as bad.
        bool good = !text.empty() && inRequest.param("hash_value") == hmacHex(key, text);
        state = good ? WebServiceRequest::hashGood : WebServiceRequest::hashBad;
    }
    // The version is appended as a digit, not added: sequence number 3 signs "30".
    if (inRequest.has("account_hmac") && state != WebServiceRequest::hashBad) {
        // The signature's version number is 0 in this client.
        bool good = inRequest.param("account_hmac") ==
                    hmacHex(key, inRequest.param("sequence_number") + "0");
        state = good ? WebServiceRequest::hashGood : WebServiceRequest::hashBad;
    }
    return state;
}

// Needs params filled in, since both the image and the hash in its end marker come from there. The
// size is recorded for an image that decodes even if the marker is wrong.
void checkPhoto(WebServiceRequest *ioRequest) {
    ioRequest->photo = WebServiceRequest::photoAbsent;
    ioRequest->photoWidth = 0;
    ioRequest->photoHeight = 0;
    if (!ioRequest->has("jpg_base64")) {
        return;
    }
    int length = 0;
    unsigned char *jpeg = base64Decode(ioRequest->param("jpg_base64").c_str(), &length);
    // Keeps a copy of the file's bytes for the marker check below, because the decoded array is
    // freed before it.
    std::string bytes((const char *)jpeg, (size_t)length);
    int w = 0, h = 0, channels = 0;
    unsigned char *pixels = stbi_load_from_memory(jpeg, length, &w, &h, &channels, 1);
    delete [] jpeg;
    if (pixels != NULL) {
        ioRequest->photoWidth = w;
        ioRequest->photoHeight = h;
        stbi_image_free(pixels);
    }
    // The explicit length of 4 is needed because the third byte is zero; without it the string
    // would end after two bytes.
    std::string marker = std::string("\xFF\xEE\x00\x2A", 4) + ioRequest->param("hash_value") +
                         "\xFF\xD9";
    // The size is compared first because the unsigned subtraction would wrap around for a file
    // shorter than the marker.
    bool signedEnd = bytes.size() >= marker.size() &&
                     bytes.compare(bytes.size() - marker.size(), marker.size(), marker) == 0;
    ioRequest->photo = (pixels != NULL && signedEnd) ? WebServiceRequest::photoGood
                                                     : WebServiceRequest::photoBad;
}

}  // namespace

bool WebServiceRequest::has(const std::string &inName) const {
    return count(inName) > 0;
}

std::string WebServiceRequest::param(const std::string &inName) const {
    for (const auto &p : params) {
        if (p.first == inName) {
            return p.second;
        }
    }
    return "";
}

int WebServiceRequest::count(const std::string &inName) const {
    int n = 0;
    for (const auto &p : params) {
        n += (p.first == inName) ? 1 : 0;
    }
    return n;
}

// Accepts incomplete input: missing parts leave empty fields rather than an error. The order at
// the end matters, since checkHashes chooses the signed text by r.action, which in turn is looked
// up in params.
WebServiceRequest parseWebServiceRequest(const std::string &inBytes) {
    WebServiceRequest r;
    r.raw = inBytes;
    r.hash = WebServiceRequest::hashAbsent;
    // Without a line break lineEnd is npos, and substr then takes all the bytes as the request
    // line.
    size_t lineEnd = inBytes.find("\r\n");
    std::string line = inBytes.substr(0, lineEnd);
    size_t space = line.find(' ');
    r.method = line.substr(0, space);
    std::string target;
    if (space != std::string::npos) {
        size_t secondSpace = line.find(' ', space + 1);
        target = line.substr(space + 1, secondSpace == std::string::npos
                                            ? std::string::npos : secondSpace - space - 1);
    }
    // Through a proxy the target is the whole URL.
    if (target.compare(0, 7, "http://") == 0) {
        size_t slash = target.find('/', 7);
        target = (slash == std::string::npos) ? "/" : target.substr(slash);
    }
    size_t question = target.find('?');
    r.path = target.substr(0, question);
    if (question != std::string::npos) {
        addParams(target.substr(question + 1), &r);
    }
    // Everything after the blank line is taken as form data; Content-Length is not consulted.
    // Because the body is added after the query, param prefers the query's value when a name is in
    // both.
    size_t headersEnd = inBytes.find("\r\n\r\n");
    if (headersEnd != std::string::npos) {
        addParams(inBytes.substr(headersEnd + 4), &r);
    }
    r.action = r.param("action");
    r.hash = checkHashes(r);
    checkPhoto(&r);
    return r;
}

// mServer is the last member declared, so the mutex and lists that its callback uses exist before
// it starts and outlive it on destruction. Keep it last.
LoopbackWebServices::LoopbackWebServices(int inMaxRequests, int inLifetimeMs)
    : mServer(LoopbackScript().readHttpRequest().respond(
                  [this](const std::string &inReceived) { return reply(inReceived); }),
              inMaxRequests, 0, inLifetimeMs) {
    // The port is known only once mServer is built, so the default answers containing this URL are
    // made here.
    std::string updateURL = url("/update.php");
    const std::pair<const char *, std::string> defaults[] = {
        { "reflect", "127.0.0.1\n8005\n20\n" + updateURL + "\nOK" },
        { "get_token_count", "3\n3600\n5\n120\nOK" },
        { "get_client_sequence_number", "7" },
        { "get_client_score", "TEST_PLAYER\n12.5\n3\nOK" },
        { "get_client_score_details",
          "TEST_PLAYER\n12.5\n3\nKID_ONE,DAUGHTER,19,90,30.5,10.0,12.5\nOK" },
        { "get_sequence_number", "5\nOK" },
        { "submit_photo", "OK" },
        { "submit_review", "OK" },
        { "remove_review", "OK" },
        { "check_for_poll", "12\nWhich season is best?\nSpring\nAutumn\nOK" },
        { "poll_vote", "OK" },
        { "is_update_available", "0" },
        { "get_update", "" },
    };
    // The server is already running at this point, and reply may be reading the rules on another
    // thread.
    std::lock_guard<std::mutex> guard(mMutex);
    for (const auto &d : defaults) {
        mRules.push_back({ d.first, d.second, answer, 0, 1, "" });
    }
}

std::string LoopbackWebServices::url(const std::string &inPath) const {
    return "http://127.0.0.1:" + std::to_string(mServer.port()) + inPath;
}

// The caller must hold mMutex, which this does not lock itself. The pointer leads into mRules, so
// it must not be kept past the lock or past a push_back, which may move the rules.
LoopbackWebServices::ActionRule *LoopbackWebServices::findRule(const std::string &inAction) {
    for (ActionRule &r : mRules) {
        if (r.action == inAction) {
            return &r;
        }
    }
    return NULL;
}

// Replaces the body alone. An action set to denied, for example, stays denied, and the new body
// shows only under a behaviour that sends it.
void LoopbackWebServices::setAnswer(const std::string &inAction, const std::string &inBody) {
    std::lock_guard<std::mutex> guard(mMutex);
    ActionRule *r = findRule(inAction);
    if (r == NULL) {
        mRules.push_back({ inAction, inBody, answer, 0, 1, "" });
        return;
    }
    r->body = inBody;
}

// Overwrites every setting but the body, so an omitted argument resets an earlier delay, chunk
// size or notice to its default. An action without a rule gets one with the body "OK".
void LoopbackWebServices::setBehaviour(const std::string &inAction, Behaviour inBehaviour,
                                       int inMs, size_t inChunkSize,
                                       const std::string &inNotice) {
    std::lock_guard<std::mutex> guard(mMutex);
    ActionRule *r = findRule(inAction);
    if (r == NULL) {
        mRules.push_back({ inAction, "OK", answer, 0, 1, "" });
        r = &mRules.back();
    }
    r->behaviour = inBehaviour;
    r->ms = inMs;
    r->chunkSize = inChunkSize;
    r->notice = inNotice;
}

void LoopbackWebServices::setPathAnswer(const std::string &inPath, const std::string &inBody) {
    std::lock_guard<std::mutex> guard(mMutex);
    // Entries are appended, not replaced; reply searches from the back, so the latest answer for a
    // path wins.
    mPathAnswers.push_back({ inPath, inBody });
}

// Runs on the server's side for each request. Parsing, with its image decoding, is done before the
// lock is taken, so it does not hold up other threads.
LoopbackScript LoopbackWebServices::reply(const std::string &inReceived) {
    WebServiceRequest request = parseWebServiceRequest(inReceived);
    LoopbackScript script;
    std::lock_guard<std::mutex> guard(mMutex);
    // Recorded before an answer is chosen, so refused and unknown requests count too. A test woken
    // by waitForRequests may therefore run before the client has its answer.
    mRequests.push_back(request);
    mArrived.notify_all();

    // The path matters only here: a request with an action is routed by that action, whatever its
    // path.
    if (request.action.empty()) {
        for (auto it = mPathAnswers.rbegin(); it != mPathAnswers.rend(); ++it) {
            if (it->first == request.path) {
                return script.send(httpResponse("200 OK", it->second));
            }
        }
        return script.send(httpResponse("404 Not Found", "no such path"));
    }
    ActionRule *rule = findRule(request.action);
    if (rule == NULL) {
        return script.send(httpResponse("404 Not Found", "no such action"));
    }
    std::string ok = httpResponse("200 OK", rule->body);
    switch (rule->behaviour) {
        case answer:
            return script.send(ok);
        case holdThenAnswer:
            return script.pause(rule->ms).send(ok);
        case neverAnswer:
            return script.neverAnswer(30000);
        case closeWithoutHeaders:
            return script.close();
        case notFound:
            return script.send(httpResponse("404 Not Found", "not found"));
        case slowChunks:
            return script.sendInChunks(ok, rule->chunkSize, rule->ms);
        // This refusal and the two below carry status 200, so a client can recognise them only by
        // the body.
        case denied:
            return script.send(httpResponse("200 OK", "DENIED"));
        case shutdown:
            return script.send(httpResponse("200 OK", "SHUTDOWN\n" + rule->notice));
        case permadead:
            return script.send(httpResponse("200 OK", "PERMADEAD"));
    }
    // Each listed behaviour returns above, so this is reached only by a value outside the enum.
    return script;
}

int LoopbackWebServices::numRequests() {
    std::lock_guard<std::mutex> guard(mMutex);
    return (int)mRequests.size();
}

// Returns a copy, which stays valid while new requests make mRequests grow.
WebServiceRequest LoopbackWebServices::request(int inIndex) {
    std::lock_guard<std::mutex> guard(mMutex);
    if (inIndex < 0 || inIndex >= (int)mRequests.size()) {
        return WebServiceRequest{ "", "", "", {}, "", WebServiceRequest::hashAbsent,
                                  WebServiceRequest::photoAbsent, 0, 0 };
    }
    return mRequests[inIndex];
}

std::vector<WebServiceRequest> LoopbackWebServices::requests(const std::string &inAction) {
    std::lock_guard<std::mutex> guard(mMutex);
    std::vector<WebServiceRequest> found;
    for (const WebServiceRequest &r : mRequests) {
        if (r.action == inAction) {
            found.push_back(r);
        }
    }
    return found;
}

// Counts from construction, not from this call, so it returns true at once if enough requests have
// already arrived. The wait releases mMutex, which lets reply record more; false means the time
// ran out.
bool LoopbackWebServices::waitForRequests(int inCount, int inTimeoutMs) {
    std::unique_lock<std::mutex> lock(mMutex);
    return mArrived.wait_for(lock, std::chrono::milliseconds(inTimeoutMs),
                             [&] { return (int)mRequests.size() >= inCount; });
}
