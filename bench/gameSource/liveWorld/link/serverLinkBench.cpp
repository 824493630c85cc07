// Cutting 1 MiB of world-server messages (20 to 400 bytes each, in frames of 20) and handing
// them out one by one with getNextServerMessage, against the floor of finding every "#" in the
// same bytes with repeated memchr. The link's target is at most twice the floor's time, and
// three times for reading the bytes and handing them out.
#include <benchmark/benchmark.h>

#include <string.h>

#include <chrono>
#include <fstream>
#include <string>

#include "bench/support/RatioReporter.h"
#include "bench/support/quietRun.h"
#include "gameSource/liveWorld/link/serverLink.h"
#include "tests/support/PipeWorldSocket.h"

namespace {

const size_t kStreamBytes = 1 << 20;

// Messages of 20 to 400 bytes (with their "#"), an "FM#" after every 20.
const std::string &stream() {
    static std::string bytes;
    if (bytes.empty()) {
        unsigned int seed = 12345;
        int inFrame = 0;
        while (true) {
            seed = seed * 1103515245u + 12345u;
            size_t length = 20 + (seed >> 8) % 381;
            std::string message = "PU\n" + std::string(length - 4, 'a' + (char)(seed % 26)) + "#";
            std::string marker = (inFrame == 19) ? "FM#" : "";
            if (bytes.size() + message.size() + marker.size() + 3 > kStreamBytes) {
                break;
            }
            bytes += message + marker;
            inFrame = (inFrame + 1) % 20;
        }
        bytes += "FM#";
    }
    return bytes;
}

// Loads the whole stream into the link's buffer (one read of at most 1 MiB).
void load(PipeWorldSocket *ioPipe, ServerLink *ioLink) {
    ioPipe->toClient(stream());
    ioLink->readServerSocketFull();
}

}  // namespace

static void handOutAll(benchmark::State &state, bool inFrames) {
    PipeWorldSocket pipe;
    ServerLink link(&pipe);
    link.openServerSocket("127.0.0.1", 1);
    link.setWaitForFrameMessages(inFrames);
    int64_t messages = 0;
    for (auto _ : state) {
        // Only the handing out is timed; loading the buffer is the read's business.
        load(&pipe, &link);
        auto start = std::chrono::steady_clock::now();
        int length;
        for (char *m = link.getNextServerMessage(&length); m != NULL;
             m = link.getNextServerMessage(&length)) {
            benchmark::DoNotOptimize(m);
            messages++;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    if (link.getBufferedByteCount() != 0) {
        state.SkipWithError("the stream was not cut whole");
    }
    state.counters["messages"] = (double)messages / (double)state.iterations();
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)stream().size());
}

static void BM_GetNextServerMessageFrames(benchmark::State &state) {
    handOutAll(state, true);
}

static void BM_GetNextServerMessageNoFrames(benchmark::State &state) {
    handOutAll(state, false);
}

static void BM_ReadAndGetNextServerMessageFrames(benchmark::State &state) {
    PipeWorldSocket pipe;
    ServerLink link(&pipe);
    link.openServerSocket("127.0.0.1", 1);
    link.setWaitForFrameMessages(true);
    for (auto _ : state) {
        // The bytes wait in the pipe as they would in the socket: putting them there is the
        // server's side of the wire, so only the link's reading and handing out is timed.
        pipe.toClient(stream());
        auto start = std::chrono::steady_clock::now();
        link.readServerSocketFull();
        int length;
        for (char *m = link.getNextServerMessage(&length); m != NULL;
             m = link.getNextServerMessage(&length)) {
            benchmark::DoNotOptimize(m);
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)stream().size());
}

// The floor over the link's own buffer, loaded the same way just before the count.
static void BM_MemchrAfterLoad(benchmark::State &state) {
    PipeWorldSocket pipe;
    pipe.openConnection("127.0.0.1", 1);
    std::string copy(stream().size(), ' ');
    for (auto _ : state) {
        pipe.toClient(stream());
        unsigned char chunk[512];
        size_t at = 0;
        for (int n = pipe.readBytes(pipe.openResult, chunk, 512); n > 0;
             n = pipe.readBytes(pipe.openResult, chunk, 512)) {
            memcpy(&copy[at], chunk, (size_t)n);
            at += (size_t)n;
        }
        auto start = std::chrono::steady_clock::now();
        const char *p = copy.data();
        const char *end = p + copy.size();
        int64_t found = 0;
        while (p < end) {
            const char *hash = (const char *)memchr(p, '#', (size_t)(end - p));
            if (hash == NULL) {
                break;
            }
            found++;
            p = hash + 1;
        }
        benchmark::DoNotOptimize(found);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

static void BM_MemchrFloor(benchmark::State &state) {
    const std::string &bytes = stream();
    for (auto _ : state) {
        const char *at = bytes.data();
        const char *end = at + bytes.size();
        int64_t found = 0;
        while (at < end) {
            const char *hash = (const char *)memchr(at, '#', (size_t)(end - at));
            if (hash == NULL) {
                break;
            }
            found++;
            at = hash + 1;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)bytes.size());
}

BENCHMARK(BM_GetNextServerMessageFrames)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_GetNextServerMessageNoFrames)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_ReadAndGetNextServerMessageFrames)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_MemchrAfterLoad)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_MemchrFloor)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    std::ofstream table;
    if (!quietRun::sendStdoutToNull(table)) {
        return 1;
    }
    RatioReporter reporter("BM_MemchrFloor",
                           "memchr for every \"#\" (target: at most 2 x, reading too 3 x)", 40,
                           RatioReporter::realTime);
    quietRun::runReportingTo(reporter, table);
    return 0;
}
