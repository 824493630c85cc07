// The project's SHA-1 against the system's OpenSSL EVP SHA-1 on the same 64 MB: on the engine
// chosen for this processor, and on the portable engine. The ratios to the reference are
// printed at the end (the target is at most 2 x, half the reference's throughput).
#include "brassLoom/crypto/sha1.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <stdio.h>

#include <vector>

#include "bench/support/RatioReporter.h"
#include "bench/support/patternedBytes.h"

namespace {

const int kLength = 64 * 1024 * 1024;

const std::vector<unsigned char> &input() {
    static std::vector<unsigned char> data = patternedBytes(kLength);
    return data;
}

void hashOnEngine(benchmark::State &state, Sha1Engine inEngine) {
    const std::vector<unsigned char> &data = input();
    Sha1Engine before = sha1CurrentEngine();
    if (!sha1UseEngine(inEngine)) {
        state.SkipWithError("this processor has no SHA-1 instructions");
        return;
    }
    for (auto _ : state) {
        unsigned char *digest = computeRawSHA1Digest(data.data(), kLength);
        benchmark::DoNotOptimize(digest[0]);
        delete[] digest;
    }
    sha1UseEngine(before);
    state.SetBytesProcessed(state.iterations() * (int64_t)kLength);
}

}  // namespace

static void BM_Sha1(benchmark::State &state) {
    hashOnEngine(state, sha1CurrentEngine());
}

static void BM_Sha1Portable(benchmark::State &state) {
    hashOnEngine(state, sha1PortableEngine);
}

static void BM_Sha1Reference(benchmark::State &state) {
    const std::vector<unsigned char> &data = input();
    const EVP_MD *sha1 = EVP_sha1();
    for (auto _ : state) {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int digestLength = 0;
        EVP_Digest(data.data(), kLength, digest, &digestLength, sha1, NULL);
        benchmark::DoNotOptimize(digest[0]);
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)kLength);
}

BENCHMARK(BM_Sha1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sha1Portable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sha1Reference)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    printf("SHA-1 engine chosen for this processor: %s\n",
           sha1CurrentEngine() == sha1HardwareEngine ? "hash instructions" : "portable");
    RatioReporter reporter("BM_Sha1Reference", "OpenSSL EVP SHA-1", 20, RatioReporter::cpuTime);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
