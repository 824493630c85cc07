// The project's SHA-1 against the system's OpenSSL EVP SHA-1 on the same 64 MB.
#include "brassLoom/crypto/sha1.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <vector>

#include "bench/support/patternedBytes.h"

namespace {

const int kLength = 64 * 1024 * 1024;

const std::vector<unsigned char> &input() {
    static std::vector<unsigned char> data = patternedBytes(kLength);
    return data;
}

}  // namespace

static void BM_Sha1(benchmark::State &state) {
    const std::vector<unsigned char> &data = input();
    for (auto _ : state) {
        unsigned char *digest = computeRawSHA1Digest(data.data(), kLength);
        benchmark::DoNotOptimize(digest[0]);
        delete[] digest;
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)kLength);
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
BENCHMARK(BM_Sha1Reference)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
