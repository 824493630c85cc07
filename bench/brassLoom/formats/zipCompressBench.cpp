// The zip wrappers against direct zlib calls on the same data: what the wrappers' extra
// allocation and copy cost.
#include "brassLoom/formats/zipCompress.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <vector>

namespace {

// Compares compression and decompression through the wrappers with plain zlib calls that also
// allocate a fresh output array on each pass. The input is 8 MB of generated words, built once and
// shared. Both decompression runs start from data packed by zlib itself, so they inflate identical
// bytes, and all rates count uncompressed bytes.
const int kLength = 8 * 1024 * 1024;

// Text-like content, compressible the way cache files are.
const std::vector<unsigned char> &input() {
    // The generator starts from a fixed state, so every run of the program compresses the same
    // bytes.
    static std::vector<unsigned char> data = [] {
        const char *words[] = {"sprite ", "object ", "=12,", "#", "0.500000 ", "\n", "pos=",
                               "heat="};
        std::vector<unsigned char> d;
        unsigned int state = 1;
        while ((int)d.size() < kLength) {
            state = state * 1103515245u + 12345u;
            // The low bits of such a generator repeat after short periods, so the choice uses bits
            // 16 and up. The first state is 1103527590, which shifted is 16838, and modulo 8 that
            // is 6: "pos=".
            const char *w = words[(state >> 16) % 8];
            // The length is tested for every character too, so the last word is cut where needed
            // and the result is exactly kLength bytes.
            for (const char *c = w; *c != '\0' && (int)d.size() < kLength; c++) {
                d.push_back((unsigned char)*c);
            }
        }
        return d;
    }();
    return data;
}

std::vector<unsigned char> compressedInput() {
    const std::vector<unsigned char> &data = input();
    // compressBound gives the worst-case size, so compress has enough room. It then overwrites
    // length with the size really used, and the resize drops the unused tail.
    uLongf length = compressBound(kLength);
    std::vector<unsigned char> packed(length);
    compress(packed.data(), &length, data.data(), kLength);
    packed.resize(length);
    return packed;
}

}  // namespace

static void BM_ZipCompress(benchmark::State &state) {
    const std::vector<unsigned char> &data = input();
    for (auto _ : state) {
        int length = 0;
        unsigned char *packed = zipCompress(data.data(), kLength, &length);
        benchmark::DoNotOptimize(packed[0]);
        delete[] packed;
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)kLength);
}

static void BM_ZipCompressReference(benchmark::State &state) {
    const std::vector<unsigned char> &data = input();
    for (auto _ : state) {
        // Set anew on every pass, because compress reads length as the room available and replaces
        // it with the packed size.
        uLongf length = compressBound(kLength);
        unsigned char *packed = new unsigned char[length];
        compress(packed, &length, data.data(), kLength);
        benchmark::DoNotOptimize(packed[0]);
        delete[] packed;
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)kLength);
}

static void BM_ZipDecompress(benchmark::State &state) {
    std::vector<unsigned char> packed = compressedInput();
    for (auto _ : state) {
        unsigned char *data = zipDecompress(packed.data(), (int)packed.size(), kLength);
        benchmark::DoNotOptimize(data[0]);
        delete[] data;
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)kLength);
}

static void BM_ZipDecompressReference(benchmark::State &state) {
    std::vector<unsigned char> packed = compressedInput();
    for (auto _ : state) {
        // Room available on entry, bytes written on return, so it too must be reset on every pass.
        uLongf length = kLength;
        unsigned char *data = new unsigned char[kLength];
        uncompress(data, &length, packed.data(), packed.size());
        benchmark::DoNotOptimize(data[0]);
        delete[] data;
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)kLength);
}

BENCHMARK(BM_ZipCompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZipCompressReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZipDecompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZipDecompressReference)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
