// Decoding a music track the way the audio hook does (one device buffer of floats at a time)
// against the decoder's own one-call decode of the whole file to 16-bit samples, both on the
// same committed stereo track. "xRealTime" is seconds of music decoded per second of work.
#include "gameSource/sound/ogg.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <stdlib.h>
#include <string>
#include <vector>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace {

const int kRate = 22050;
const int kBufferFrames = 512;

const std::vector<unsigned char> &trackBytes() {
    static std::vector<unsigned char> bytes = [] {
        std::ifstream in(std::string(TANDREL_SOURCE_DIR) + "/data/music/music_02.ogg",
                         std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>());
    }();
    return bytes;
}

void reportRealTime(benchmark::State &state, int64_t inFramesDecoded) {
    state.counters["xRealTime"] =
        benchmark::Counter((double)inFramesDecoded / kRate, benchmark::Counter::kIsRate);
}

}  // namespace

static void BM_DecodeTrackInDeviceBuffers(benchmark::State &state) {
    std::vector<unsigned char> bytes = trackBytes();
    std::vector<float> left(kBufferFrames), right(kBufferFrames);
    int64_t frames = 0;
    for (auto _ : state) {
        OGGHandle ogg = openOGG(bytes.data(), (int)bytes.size());
        if (ogg == NULL) {
            state.SkipWithError("track missing or unreadable");
            break;
        }
        int n;
        do {
            n = readNextSamplesOGG(ogg, kBufferFrames, left.data(), right.data());
            frames += n;
        } while (n == kBufferFrames);
        benchmark::DoNotOptimize(left[0]);
        closeOGG(ogg);
    }
    reportRealTime(state, frames);
}

static void BM_DecodeTrackReference(benchmark::State &state) {
    std::vector<unsigned char> bytes = trackBytes();
    int64_t frames = 0;
    for (auto _ : state) {
        int channels = 0, rate = 0;
        short *output = NULL;
        int n = stb_vorbis_decode_memory(bytes.data(), (int)bytes.size(), &channels, &rate,
                                         &output);
        if (n < 0) {
            state.SkipWithError("track missing or unreadable");
            break;
        }
        frames += n;
        benchmark::DoNotOptimize(output[0]);
        free(output);
    }
    reportRealTime(state, frames);
}

BENCHMARK(BM_DecodeTrackInDeviceBuffers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeTrackReference)->Unit(benchmark::kMillisecond);
