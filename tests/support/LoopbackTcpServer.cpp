/*
 * Plays scripted conversations over real loopback sockets. A script is just a queue of steps; the
 * accept thread gives each new connection an index and a thread, which runs the script chosen by
 * that index. Connection threads and test threads share mConnections under mMutex, and mChanged
 * wakes the waiting methods when bytes arrive, a script finishes or the server stops. Socket waits
 * are cut into short slices so that mStopping is noticed soon, which lets stop() join the threads
 * before it closes what is left.
 */
#include "tests/support/LoopbackTcpServer.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace {

// The longest single wait of any loop here, so that stop() is noticed quickly.
const int kSliceMs = 20;
// Upper bound for one send step, whatever the client does: long enough for a sanitizer build on
// a loaded machine to read tens of megabytes, since a send cut short ends a response early.
const int kSendLimitMs = 60000;

// A steady clock keeps deadlines right when the system time is changed.
typedef std::chrono::steady_clock Clock;

// Clamped at 0, because poll takes a negative time as "wait forever".
int msLeft(Clock::time_point inDeadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(inDeadline - Clock::now());
    return left.count() > 0 ? (int)left.count() : 0;
}

// With 50 ms left this gives 20, with 7 ms left it gives 7.
int sliceUntil(Clock::time_point inDeadline) {
    int left = msLeft(inDeadline);
    return left < kSliceMs ? left : kSliceMs;
}

// Also true when poll reports an error or hang-up, which the recv or send after it then finds. A
// time-out and an interrupted poll both give false, so the step loops simply check their deadline
// and try again.
bool waitReady(int inSocket, short inEvents, int inMs) {
    struct pollfd entry = { inSocket, inEvents, 0 };
    return poll(&entry, 1, inMs) > 0;
}

// Returns -1 on failure and leaves outPort untouched, so callers start it at 0.
int loopbackListener(int inBacklog, int inReceiveBufferBytes, int *outPort) {
    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) {
        return -1;
    }
    // Set before listen, because accepted sockets take their buffer size from the listening one.
    if (inReceiveBufferBytes > 0) {
        setsockopt(s, SOL_SOCKET, SO_RCVBUF, &inReceiveBufferBytes, sizeof(inReceiveBufferBytes));
    }
    struct sockaddr_in address;
    memset(&address, 0, sizeof(address));
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; getsockname below reads back which one it was.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (bind(s, (struct sockaddr *)&address, sizeof(address)) != 0 || listen(s, inBacklog) != 0 ||
        getsockname(s, (struct sockaddr *)&address, &length) != 0) {
        close(s);
        return -1;
    }
    *outPort = ntohs(address.sin_port);
    return s;
}

// Content-Length of the headers (case-blind), 0 when absent.
size_t httpContentLength(const std::string &inHeaders) {
    std::string lower = inHeaders;
    for (char &c : lower) {
        c = (char)tolower((unsigned char)c);
    }
    // The leading line break ties the match to the start of a header line, so a name such as
    // "X-Content-Length:" does not count. The request line comes first, so even the first header
    // has a line break before it.
    size_t at = lower.find("\r\ncontent-length:");
    if (at == std::string::npos) {
        return 0;
    }
    // strtoul skips the blank after the colon and stops at the line end; a value that is no number
    // gives 0.
    return (size_t)strtoul(lower.c_str() + at + strlen("\r\ncontent-length:"), NULL, 10);
}

// Counts matches that do not overlap: "aaaa" holds "aa" twice, not three times.
size_t occurrences(const std::string &inBytes, const std::string &inText) {
    size_t count = 0;
    // An empty text would be found again at the same place forever.
    if (inText.empty()) {
        return 0;
    }
    for (size_t at = inBytes.find(inText); at != std::string::npos;
         at = inBytes.find(inText, at + inText.size())) {
        count++;
    }
    return count;
}

bool httpRequestComplete(const std::string &inBytes) {
    size_t end = inBytes.find("\r\n\r\n");
    if (end == std::string::npos) {
        return false;
    }
    // The headers are passed with their last line break (end + 2), and the body starts after the
    // empty line (end + 4). For "GET / HTTP/1.0" with "Content-Length: 5", end is 33, so the
    // request is complete at 33 + 4 + 5 = 42 bytes.
    return inBytes.size() >= end + 4 + httpContentLength(inBytes.substr(0, end + 2));
}

}

LoopbackScript &LoopbackScript::readAtLeast(size_t inCount, int inTimeoutMs) {
    mSteps.push_back({ kReadAtLeast, "", inCount, inTimeoutMs, nullptr });
    return *this;
}

LoopbackScript &LoopbackScript::readUntil(const std::string &inText, int inTimeoutMs,
                                          size_t inOccurrences) {
    // The count field holds occurrences here, where readAtLeast keeps a number of bytes in it.
    mSteps.push_back({ kReadUntil, inText, inOccurrences, inTimeoutMs, nullptr });
    return *this;
}

LoopbackScript &LoopbackScript::readHttpRequest(int inTimeoutMs) {
    mSteps.push_back({ kReadHttpRequest, "", 0, inTimeoutMs, nullptr });
    return *this;
}

LoopbackScript &LoopbackScript::send(const std::string &inBytes) {
    mSteps.push_back({ kSend, inBytes, 0, 0, nullptr });
    return *this;
}

LoopbackScript &LoopbackScript::sendInChunks(const std::string &inBytes, size_t inChunkSize,
                                             int inDelayMs) {
    // A chunk size of 0 would never advance the loop, so it becomes 1. Seven bytes in chunks of 3
    // give sends of 3, 3 and 1 with two pauses between them; empty input adds no step.
    size_t chunk = inChunkSize > 0 ? inChunkSize : 1;
    for (size_t at = 0; at < inBytes.size(); at += chunk) {
        if (at > 0) {
            pause(inDelayMs);
        }
        send(inBytes.substr(at, chunk));
    }
    return *this;
}

LoopbackScript &LoopbackScript::pause(int inMs) {
    mSteps.push_back({ kPause, "", 0, inMs, nullptr });
    return *this;
}

LoopbackScript &LoopbackScript::holdWithoutReading(int inMaxMs) {
    mSteps.push_back({ kHold, "", 0, inMaxMs, nullptr });
    return *this;
}

LoopbackScript &LoopbackScript::neverAnswer(int inMaxMs) {
    mSteps.push_back({ kNeverAnswer, "", 0, inMaxMs, nullptr });
    return *this;
}

LoopbackScript &LoopbackScript::close() {
    mSteps.push_back({ kClose, "", 0, 0, nullptr });
    return *this;
}

LoopbackScript &LoopbackScript::reset() {
    mSteps.push_back({ kReset, "", 0, 0, nullptr });
    return *this;
}

LoopbackScript &LoopbackScript::respond(Responder inResponder) {
    mSteps.push_back({ kRespond, "", 0, 0, inResponder });
    return *this;
}

LoopbackTcpServer::LoopbackTcpServer(const LoopbackScript &inScript, int inMaxConnections,
                                     int inReceiveBufferBytes, int inLifetimeMs)
    : mScripts({inScript}),
      mReceiveBufferBytes(inReceiveBufferBytes),
      mListenSocket(-1),
      mPort(0),
      mStopping(false) {
    startListening(inMaxConnections, inLifetimeMs);
}

LoopbackTcpServer::LoopbackTcpServer(const std::vector<LoopbackScript> &inScripts,
                                     int inMaxConnections, int inLifetimeMs)
    : mScripts(inScripts),
      mReceiveBufferBytes(0),
      mListenSocket(-1),
      mPort(0),
      mStopping(false) {
    // play() picks a script by size() - 1, which would wrap around on an empty list. The empty
    // script added here makes a connection close at once.
    if (mScripts.empty()) {
        mScripts.push_back(LoopbackScript());
    }
    startListening(inMaxConnections, inLifetimeMs);
}

void LoopbackTcpServer::startListening(int inMaxConnections, int inLifetimeMs) {
    mListenSocket = loopbackListener(16, mReceiveBufferBytes, &mPort);
    // Without a listener no accept thread starts, and stop() then finds nothing to join.
    if (mListenSocket >= 0) {
        mAcceptThread = std::thread(&LoopbackTcpServer::acceptLoop, this, inMaxConnections,
                                    inLifetimeMs);
    }
}

LoopbackTcpServer::~LoopbackTcpServer() {
    stop();
}

void LoopbackTcpServer::stop() {
    mStopping = true;
    mChanged.notify_all();
    if (mAcceptThread.joinable()) {
        mAcceptThread.join();
    }
    // No thread is added once the accept thread has ended.
    for (std::thread &t : mConnectionThreads) {
        if (t.joinable()) {
            t.join();
        }
    }
    // Sockets are closed after the joins, so no thread can still be using a descriptor number that
    // the system may hand out again. Setting them to -1 lets a second stop() pass over them.
    std::lock_guard<std::mutex> guard(mMutex);
    for (Connection &c : mConnections) {
        if (c.socket >= 0) {
            ::close(c.socket);
            c.socket = -1;
        }
    }
    if (mListenSocket >= 0) {
        ::close(mListenSocket);
        mListenSocket = -1;
    }
}

void LoopbackTcpServer::acceptLoop(int inMaxConnections, int inLifetimeMs) {
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(inLifetimeMs);
    int accepted = 0;
    // Once the loop ends, the listening socket stays open until stop(), so a further client may
    // still connect but gets no script.
    while (accepted < inMaxConnections && !mStopping && msLeft(deadline) > 0) {
        if (!waitReady(mListenSocket, POLLIN, sliceUntil(deadline))) {
            continue;
        }
        int s = accept4(mListenSocket, NULL, NULL, SOCK_CLOEXEC);
        if (s < 0) {
            continue;
        }
        int index;
        {
            std::lock_guard<std::mutex> guard(mMutex);
            // The entry must exist before its thread starts, because play() looks it up by index.
            // Entries are never removed, so an index stays valid.
            mConnections.push_back({ s, "", false });
            index = (int)mConnections.size() - 1;
        }
        mChanged.notify_all();
        mConnectionThreads.emplace_back(&LoopbackTcpServer::play, this, index);
        accepted++;
    }
}

bool LoopbackTcpServer::sleepUnlessStopped(int inMs) {
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(inMs);
    std::unique_lock<std::mutex> lock(mMutex);
    // The predicate covers a stop that came before the wait and wake-ups meant for other waiters,
    // such as newly received bytes.
    mChanged.wait_until(lock, deadline, [this] { return mStopping.load(); });
    return !mStopping;
}

// Reads until the step's condition holds (never, for kNeverAnswer), the client closes, the
// step's time runs out or the server stops.
bool LoopbackTcpServer::readStep(int inIndex, const LoopbackScript::Step &inStep) {
    int s;
    {
        std::lock_guard<std::mutex> guard(mMutex);
        // Copied once, since during the script no other thread closes this socket: stop() joins
        // this thread first.
        s = mConnections[inIndex].socket;
    }
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(inStep.ms);
    char buffer[65536];
    while (!mStopping && msLeft(deadline) > 0) {
        {
            std::lock_guard<std::mutex> guard(mMutex);
            // The reference is used under the lock alone, because a newly accepted connection can
            // move the vector's elements. The test runs before each read, so bytes left over from
            // earlier steps count: after 8 bytes have arrived, readAtLeast(5) returns at once.
            const std::string &got = mConnections[inIndex].received;
            if ((inStep.kind == LoopbackScript::kReadAtLeast && got.size() >= inStep.count) ||
                (inStep.kind == LoopbackScript::kReadUntil &&
                 occurrences(got, inStep.bytes) >= inStep.count) ||
                (inStep.kind == LoopbackScript::kReadHttpRequest && httpRequestComplete(got))) {
                return true;
            }
        }
        if (!waitReady(s, POLLIN, sliceUntil(deadline))) {
            continue;
        }
        // MSG_DONTWAIT keeps a false ready signal from blocking the thread beyond its slice.
        ssize_t count = recv(s, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (count == 0 || (count < 0 && errno != EAGAIN && errno != EINTR)) {
            // The client closed or reset its end; nothing more will come.
            return false;
        }
        if (count > 0) {
            std::lock_guard<std::mutex> guard(mMutex);
            mConnections[inIndex].received.append(buffer, (size_t)count);
            mChanged.notify_all();
        }
    }
    return false;
}

bool LoopbackTcpServer::sendBytes(int inSocket, const std::string &inBytes) {
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kSendLimitMs);
    size_t sent = 0;
    while (sent < inBytes.size() && !mStopping && msLeft(deadline) > 0) {
        // MSG_NOSIGNAL turns a send to a closed connection into an error; otherwise SIGPIPE could
        // end the whole test process. One call may take just part of the bytes, so sent marks
        // where the next one goes on.
        ssize_t count = ::send(inSocket, inBytes.data() + sent, inBytes.size() - sent,
                               MSG_NOSIGNAL | MSG_DONTWAIT);
        if (count > 0) {
            sent += (size_t)count;
        }
        else if (count < 0 && (errno == EAGAIN || errno == EINTR)) {
            // The send buffer is full: wait until the client has read some, but no longer than a
            // slice.
            waitReady(inSocket, POLLOUT, sliceUntil(deadline));
        }
        else {
            return false;
        }
    }
    return sent == inBytes.size();
}

void LoopbackTcpServer::closeConnection(int inIndex, bool inReset) {
    std::lock_guard<std::mutex> guard(mMutex);
    int &s = mConnections[inIndex].socket;
    // Already closed; a second close could hit an unrelated descriptor with the same number.
    if (s < 0) {
        return;
    }
    if (inReset) {
        // Linger switched on with a time of 0 makes close drop unsent data and send a reset
        // instead of an orderly end.
        struct linger abortive = { 1, 0 };
        setsockopt(s, SOL_SOCKET, SO_LINGER, &abortive, sizeof(abortive));
    }
    else {
        shutdown(s, SHUT_WR);
    }
    ::close(s);
    s = -1;
}

bool LoopbackTcpServer::playSteps(int inIndex,
                                  const std::vector<LoopbackScript::Step> &inSteps) {
    int s;
    {
        std::lock_guard<std::mutex> guard(mMutex);
        s = mConnections[inIndex].socket;
    }
    for (const LoopbackScript::Step &step : inSteps) {
        if (mStopping) {
            break;
        }
        switch (step.kind) {
            case LoopbackScript::kReadAtLeast:
            case LoopbackScript::kReadUntil:
            case LoopbackScript::kReadHttpRequest:
            case LoopbackScript::kNeverAnswer:
                // The result is not used: after a time-out or the client's close, the script goes
                // on with its next step.
                readStep(inIndex, step);
                break;
            case LoopbackScript::kSend:
                sendBytes(s, step.bytes);
                break;
            case LoopbackScript::kPause:
            case LoopbackScript::kHold:
                sleepUnlessStopped(step.ms);
                break;
            case LoopbackScript::kClose:
                closeConnection(inIndex, false);
                // False also ends the scripts around this one when the step came from a responder,
                // since the socket is gone for them too.
                return false;
            case LoopbackScript::kReset:
                closeConnection(inIndex, true);
                return false;
            case LoopbackScript::kRespond:
                // received() returns a copy and releases the lock, so the responder runs without
                // holding up other connections. The script it returns is a temporary that lives
                // until this nested call is over.
                if (!playSteps(inIndex, step.responder(received(inIndex)).mSteps)) {
                    return false;
                }
                break;
        }
    }
    return true;
}

void LoopbackTcpServer::play(int inIndex) {
    // With two scripts, connection 0 plays script 0, while connections 1 and 5 both play script 1.
    const LoopbackScript &script = mScripts[std::min((size_t)inIndex, mScripts.size() - 1)];
    // The socket is closed before finished is set, so a test woken by waitForFinished knows that
    // the close has been done.
    if (playSteps(inIndex, script.mSteps)) {
        closeConnection(inIndex, false);
    }
    {
        std::lock_guard<std::mutex> guard(mMutex);
        mConnections[inIndex].finished = true;
    }
    mChanged.notify_all();
}

int LoopbackTcpServer::numConnections() {
    std::lock_guard<std::mutex> guard(mMutex);
    return (int)mConnections.size();
}

// Returns a copy, because the connection's thread may still be appending.
std::string LoopbackTcpServer::received(int inIndex) {
    std::lock_guard<std::mutex> guard(mMutex);
    if (inIndex < 0 || inIndex >= (int)mConnections.size()) {
        return "";
    }
    return mConnections[inIndex].received;
}

bool LoopbackTcpServer::waitForReceived(int inIndex, size_t inCount, int inTimeoutMs) {
    std::unique_lock<std::mutex> lock(mMutex);
    return mChanged.wait_for(lock, std::chrono::milliseconds(inTimeoutMs), [&] {
        // A connection not accepted yet counts as not ready, so a test may wait for it before the
        // client connects.
        return inIndex < (int)mConnections.size() &&
               mConnections[inIndex].received.size() >= inCount;
    });
}

bool LoopbackTcpServer::waitForFinished(int inCount, int inTimeoutMs) {
    std::unique_lock<std::mutex> lock(mMutex);
    // Counts finished connections whatever their order. At the time limit, wait_for returns what
    // this test gives at that moment.
    return mChanged.wait_for(lock, std::chrono::milliseconds(inTimeoutMs), [&] {
        int finished = 0;
        for (const Connection &c : mConnections) {
            finished += c.finished ? 1 : 0;
        }
        return finished >= inCount;
    });
}

LoopbackFullBacklog::LoopbackFullBacklog() : mListenSocket(-1), mPort(0), mFull(false) {
    mListenSocket = loopbackListener(0, 0, &mPort);
    if (mListenSocket < 0) {
        return;
    }
    struct sockaddr_in target;
    memset(&target, 0, sizeof(target));
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    target.sin_port = htons((unsigned short)mPort);
    // The queue takes one or a few connections; the first that stalls shows it is full.
    for (int attempt = 0; attempt < 64 && !mFull; attempt++) {
        int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (s < 0) {
            break;
        }
        // Kept open until the destructor, because closing a filler could free its place in the
        // queue.
        mFillers.push_back(s);
        if (connect(s, (struct sockaddr *)&target, sizeof(target)) == 0) {
            continue;
        }
        if (errno != EINPROGRESS) {
            break;
        }
        // A loopback connect normally completes at once, so 300 ms without becoming writable is
        // taken as a stall.
        if (!waitReady(s, POLLOUT, 300)) {
            mFull = true;
        }
    }
}

LoopbackFullBacklog::~LoopbackFullBacklog() {
    for (int s : mFillers) {
        ::close(s);
    }
    if (mListenSocket >= 0) {
        ::close(mListenSocket);
    }
}

// Takes a port the system just gave out and closes its listener again. Nothing reserves the port
// afterwards, so use it soon; 0 means no listener could be made.
int unusedLoopbackPort() {
    int port = 0;
    int s = loopbackListener(1, 0, &port);
    if (s < 0) {
        return 0;
    }
    ::close(s);
    return port;
}
