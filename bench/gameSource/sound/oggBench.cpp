// Decoding a music track the way the audio hook does (one device buffer of floats at a time)
// against the decoder library's own plain decode of the whole file to 16-bit samples (read
// through a standard file stream over the same bytes), both on the same committed stereo track. "xRealTime" is seconds of music decoded per second of work.
#include "gameSource/sound/ogg.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <vector>

#include <vorbis/vorbisfile.h>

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
    std::vector<char> output(4 * kBufferFrames * 2);
    int64_t frames = 0;
    for (auto _ : state) {
        FILE *f = fmemopen(bytes.data(), bytes.size(), "rb");
        OggVorbis_File vf;
        if (f == NULL || ov_open_callbacks(f, &vf, NULL, 0, OV_CALLBACKS_DEFAULT) != 0) {
            if (f != NULL) {
                fclose(f);
            }
            state.SkipWithError("track missing or unreadable");
            break;
        }
        int channels = ov_info(&vf, -1)->channels;
        int link = 0;
        long n;
        while ((n = ov_read(&vf, output.data(), (int)output.size(), 0, 2, 1, &link)) > 0) {
            frames += n / (2 * channels);
        }
        benchmark::DoNotOptimize(output[0]);
        // Closes the file stream too.
        ov_clear(&vf);
    }
    reportRealTime(state, frames);
}

BENCHMARK(BM_DecodeTrackInDeviceBuffers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeTrackReference)->Unit(benchmark::kMillisecond);
