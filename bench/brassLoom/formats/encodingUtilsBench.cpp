// base64 of 10 MB (as photos are sent), with and without line breaks, against the system's
// OpenSSL block encoder and decoder on the same bytes.
#include "brassLoom/formats/encodingUtils.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <string.h>

#include <vector>

#include "bench/support/patternedBytes.h"

namespace {

// Times base64 in both directions on one shared 10 MB buffer, pairing the project's calls with
// OpenSSL's. Both decoders read the same unbroken text from the project's encoder, prepared before
// the timed loop. Rates count the unencoded bytes even when decoding, so all figures share one
// unit.
const int kLength = 10 * 1024 * 1024;

const std::vector<unsigned char> &input() {
    static std::vector<unsigned char> data = patternedBytes(kLength);
    return data;
}

}  // namespace

static void BM_Base64Encode(benchmark::State &state) {
    const std::vector<unsigned char> &data = input();
    char breakLines = (char)state.range(0);
    for (auto _ : state) {
        char *text = base64Encode(data.data(), kLength, breakLines);
        benchmark::DoNotOptimize(text[0]);
        delete[] text;
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)kLength);
}

static void BM_Base64EncodeReference(benchmark::State &state) {
    const std::vector<unsigned char> &data = input();
    for (auto _ : state) {
        // Four characters for every started group of three bytes, plus the terminating zero that
        // EVP_EncodeBlock writes: 10485760 bytes make 3495254 groups, so 13981016 characters and
        // 13981017 allocated.
        unsigned char *text = new unsigned char[(kLength + 2) / 3 * 4 + 1];
        EVP_EncodeBlock(text, data.data(), kLength);
        benchmark::DoNotOptimize(text[0]);
        delete[] text;
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)kLength);
}

static void BM_Base64Decode(benchmark::State &state) {
    const std::vector<unsigned char> &data = input();
    char *text = base64Encode(data.data(), kLength, false);
    for (auto _ : state) {
        int length = 0;
        unsigned char *bytes = base64Decode(text, &length);
        benchmark::DoNotOptimize(bytes[0]);
        delete[] bytes;
    }
    delete[] text;
    state.SetBytesProcessed(state.iterations() * (int64_t)kLength);
}

static void BM_Base64DecodeReference(benchmark::State &state) {
    const std::vector<unsigned char> &data = input();
    // EVP_DecodeBlock rejects line breaks inside the text, so it must be encoded without them.
    char *text = base64Encode(data.data(), kLength, false);
    int textLength = (int)strlen(text);
    for (auto _ : state) {
        // EVP_DecodeBlock writes three bytes for every four characters and turns padding into zero
        // bytes. Here it writes 10485762 bytes, two more than were encoded, so kLength alone would
        // be too small.
        unsigned char *bytes = new unsigned char[textLength / 4 * 3 + 3];
        EVP_DecodeBlock(bytes, (const unsigned char *)text, textLength);
        benchmark::DoNotOptimize(bytes[0]);
        delete[] bytes;
    }
    delete[] text;
    state.SetBytesProcessed(state.iterations() * (int64_t)kLength);
}

// The argument becomes breakLines: 0 encodes without line breaks, 1 with them.
BENCHMARK(BM_Base64Encode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Base64EncodeReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Base64Decode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Base64DecodeReference)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
