// A map chunk of 32 x 32 cells, handed out by the link and applied (inflate, tokenise,
// re-centre by 8 cells, write), beside inflating the same payload alone. The target is under 0.5 ms a
// chunk, 3% of a 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>

#include "bench/support/RatioReporter.h"
#include "bench/support/quietRun.h"
#include "brassLoom/formats/zipCompress.h"
#include "gameSource/liveWorld/messages/mapMessages.h"
#include "tests/support/LiveWorldUnits.h"

namespace {

// Two cached texts, the raw chunk and its compressed form, feed both benchmarks, so they inflate
// the same bytes. The chunk benchmark wraps the compressed text in two messages that differ only
// in corner, sends them in turn through the units' pipe and link, and times just the hand-out and
// the handler. The other benchmark inflates the payload directly, and the reporter prints the
// ratio.
const int kSide = 32;

// Built on the first call and kept in a static. Cell 0 meets every condition and reads
// "0:30:400,12:13,14 ", while cell 1 reads "1:0:0 ".
const std::string &rawChunk() {
    static std::string raw;
    if (raw.empty()) {
        for (int i = 0; i < kSide * kSide; i++) {
            raw += std::to_string(i % 7) + ":" + std::to_string(i % 5 == 0 ? 30 : 0) + ":" +
                   std::to_string(i % 3 == 0 ? 400 + i % 50 : 0);
            if (i % 11 == 0) {
                raw += ",12:13,14";
            }
            raw += " ";
        }
    }
    return raw;
}

const std::string &packedChunk() {
    static std::string packed;
    if (packed.empty()) {
        int length = 0;
        // zipCompress hands back a new[] array and its length. The bytes are copied with that
        // length because compressed data may hold zeros, then the array is freed.
        unsigned char *p = zipCompress((const unsigned char *)rawChunk().data(),
                                       (int)rawChunk().size(), &length);
        packed.assign((const char *)p, (size_t)length);
        delete [] p;
    }
    return packed;
}

// The chunk with its corner at (inX, 0).
std::string chunkMessage(int inX) {
    // The header gives the raw size before the packed size, and the payload follows the '#' as
    // binary.
    return "MC\n" + std::to_string(kSide) + " " + std::to_string(kSide) + " " +
           std::to_string(inX) + " 0\n" +
           std::to_string(rawChunk().size()) + " " + std::to_string(packedChunk().size()) +
           "\n#" + packedChunk();
}

}  // namespace

static void BM_MapChunk32(benchmark::State &state) {
    LiveWorldUnits units;
    // The player walks to and fro: every chunk moves the window by 8 cells.
    std::string messages[2] = {chunkMessage(0), chunkMessage(8)};
    int round = 0;
    for (auto _ : state) {
        // Sending and reading the socket stay outside the timed span.
        units.pipe.toClient(messages[round++ % 2]);
        units.link.readServerSocketFull();
        auto start = std::chrono::steady_clock::now();
        int length;
        char *m = units.link.getNextServerMessage(&length);
        handleMapChunk(units.context, m);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    // round has already moved past the last message: after 3 iterations it is 3, so message 0 came
    // last and the corner is 0. Cell 0 of the chunk carries 400.
    int corner = (round - 1) % 2 == 0 ? 0 : 8;
    if (units.map.mMap[units.map.getMapIndex(corner, 0)] != 400) {
        state.SkipWithError("the chunk was not written");
    }
}

static void BM_InflateAlone(benchmark::State &state) {
    const std::string &packed = packedChunk();
    for (auto _ : state) {
        unsigned char *raw = zipDecompress((const unsigned char *)packed.data(), (int)packed.size(),
                                           (int)rawChunk().size());
        benchmark::DoNotOptimize(raw);
        delete [] raw;
    }
}

// UseManualTime makes the library use the times given to SetIterationTime instead of the whole
// loop body.
BENCHMARK(BM_MapChunk32)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_InflateAlone)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    std::ofstream table;
    if (!quietRun::sendStdoutToNull(table)) {
        return 1;
    }
    RatioReporter reporter("BM_InflateAlone", "inflating the payload alone (target: under 0.5 ms)",
                           24, RatioReporter::realTime);
    quietRun::runReportingTo(reporter, table);
    return 0;
}
