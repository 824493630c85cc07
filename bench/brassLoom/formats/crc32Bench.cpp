// The project's CRC-32 against zlib's on the same buffer.
#include "brassLoom/formats/crc32.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <vector>

#include "bench/support/patternedBytes.h"

namespace {

// Both checksums run over one shared 16 MB pattern buffer, built on first use and kept for the
// whole run. Results are reported as bytes per second, so the two rates compare directly.
const int kLength = 16 * 1024 * 1024;

const std::vector<unsigned char> &input() {
    static std::vector<unsigned char> data = patternedBytes(kLength);
    return data;
}

}  // namespace

static void BM_Crc32(benchmark::State &state) {
    const std::vector<unsigned char> &data = input();
    for (auto _ : state) {
        benchmark::DoNotOptimize(crc32(data.data(), kLength));
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)kLength);
}

static void BM_Crc32Reference(benchmark::State &state) {
    const std::vector<unsigned char> &data = input();
    for (auto _ : state) {
        // zlib's function takes the running checksum first, and 0 starts a new one; the extra
        // argument sets it apart from the project's crc32.
        benchmark::DoNotOptimize(::crc32(0L, data.data(), (uInt)kLength));
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)kLength);
}

BENCHMARK(BM_Crc32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crc32Reference)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
