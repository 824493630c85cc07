// A 50 MB download over loopback through WebRequest, stepped as fast as possible, against
// reading the same bytes with a plain blocking socket.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

#include <benchmark/benchmark.h>

#include "brassLoom/network/web/WebRequest.h"

namespace {

// Each timed iteration starts a one-connection server on its own thread, fetches one canned
// response from it over loopback and compares the length received with the length expected. One
// benchmark drives the project's request object by polling, the other reads a blocking socket
// until end of stream. Both share the response string, which is built before timing begins and
// before a server thread can read it. Creating the server and joining its thread fall inside the
// measured time of both.
const size_t kBodyBytes = 50 * 1024 * 1024;

// Built on the first call and then returned by reference. The header is 45 bytes, so the whole
// string is 52428800 + 45 = 52428845 bytes.
const std::string &response() {
    static std::string bytes;
    if (bytes.empty()) {
        bytes = "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(kBodyBytes) + "\r\n\r\n";
        bytes.reserve(bytes.size() + kBodyBytes);
        for (size_t i = 0; i < kBodyBytes; i++) {
            bytes.push_back((char)('a' + i % 26));
        }
    }
    return bytes;
}

// Serves one connection: reads the request up to its empty line, sends the response, closes.
class OneShotServer {
    public:
        OneShotServer() : mListen(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)), mPort(0) {
            struct sockaddr_in address;
            memset(&address, 0, sizeof(address));
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            socklen_t length = sizeof(address);
            if (bind(mListen, (struct sockaddr *)&address, sizeof(address)) == 0 &&
                listen(mListen, 4) == 0 &&
                getsockname(mListen, (struct sockaddr *)&address, &length) == 0) {
                mPort = ntohs(address.sin_port);
            }
            // Started last, because serve() uses the listening socket that is set up above. A
            // client may connect before accept() runs, since listen() already queues connections.
            mThread = std::thread(&OneShotServer::serve, this);
        }

        ~OneShotServer() {
            // The join comes before the close, so the listening socket stays open for as long as
            // serve() may use it. Destroying a thread that is still joinable would end the
            // program.
            mThread.join();
            close(mListen);
        }

        int port() const { return mPort; }

    private:
        void serve() {
            int s = accept(mListen, NULL, NULL);
            if (s < 0) {
                return;
            }
            std::string request;
            char buffer[4096];
            // Searching the accumulated text finds the empty line even when its four bytes arrive
            // split over two reads.
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t count = recv(s, buffer, sizeof(buffer), 0);
                if (count <= 0) {
                    break;
                }
                request.append(buffer, (size_t)count);
            }
            const std::string &bytes = response();
            size_t sent = 0;
            while (sent < bytes.size()) {
                // A send may take just part of the remaining bytes, so the loop resumes at the
                // offset reached. MSG_NOSIGNAL turns a client that hung up into an error return
                // instead of a SIGPIPE that would kill the process.
                ssize_t count = send(s, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
                if (count <= 0) {
                    break;
                }
                sent += (size_t)count;
            }
            shutdown(s, SHUT_WR);
            close(s);
        }

        int mListen;
        int mPort;
        std::thread mThread;
};

void BM_DownloadThroughWebRequest(benchmark::State &state) {
    response();
    double totalSteps = 0;
    for (auto _ : state) {
        OneShotServer server;
        std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/big";
        WebRequest request("GET", url.c_str(), NULL, NULL);
        int result = 0;
        long steps = 0;
        // A result of 0 means still in progress, and 1 is the value accepted as success below.
        // There is no wait between steps, so the "steps" counter shows the average number of polls
        // per download.
        while (result == 0) {
            result = request.step();
            steps++;
        }
        int size = 0;
        unsigned char *body = request.getResult(&size);
        if (result != 1 || (size_t)size != kBodyBytes) {
            state.SkipWithError("download failed");
        }
        delete [] body;
        totalSteps += steps;
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)response().size());
    state.counters["steps"] = totalSteps / (double)state.iterations();
}

void BM_DownloadThroughWebRequestReference(benchmark::State &state) {
    response();
    for (auto _ : state) {
        OneShotServer server;
        int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        struct sockaddr_in address;
        memset(&address, 0, sizeof(address));
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons((unsigned short)server.port());
        if (connect(s, (struct sockaddr *)&address, sizeof(address)) != 0) {
            state.SkipWithError("connect failed");
        }
        const char request[] = "GET /big HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
        send(s, request, sizeof(request) - 1, MSG_NOSIGNAL);
        std::string received;
        char buffer[65536];
        ssize_t count;
        // The server closes after the response, so a return of 0 marks its end and Content-Length
        // needs no parsing. Header bytes are kept too, hence the comparison with the full response
        // size rather than kBodyBytes.
        while ((count = recv(s, buffer, sizeof(buffer), 0)) > 0) {
            received.append(buffer, (size_t)count);
        }
        close(s);
        if (received.size() != response().size()) {
            state.SkipWithError("download failed");
        }
        benchmark::DoNotOptimize(received.data());
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)response().size());
}

}

// Wall-clock time is used because the sending happens on another thread and the client may sleep
// in recv(), neither of which the main thread's CPU time would show.
BENCHMARK(BM_DownloadThroughWebRequest)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DownloadThroughWebRequestReference)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
