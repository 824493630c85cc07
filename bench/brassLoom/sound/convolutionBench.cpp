// The block FFT convolution of a reverb-sized pair (a 2 s sound with a 3 s impulse response at
// 22050 Hz) beside direct convolution. Direct convolution of the full pair takes seconds per
// run, so it runs on a pair a tenth as long on each side; its counter "fullPairSeconds" scales
// the measured time by the ratio of multiply-adds (100x) to the full pair, for comparison with
// "fullPairSeconds" of the FFT run.

#include <chrono>
#include <vector>

#include <benchmark/benchmark.h>

#include "brassLoom/sound/convolution.h"
#include "tests/support/randomSignal.h"

namespace {

const int sampleRate = 22050;
const int soundLength = 2 * sampleRate;
const int responseLength = 3 * sampleRate;
const int shortSoundLength = soundLength / 10;
const int shortResponseLength = responseLength / 10;

void directConvolve(const double *inA, int inLengthA, const double *inB, int inLengthB,
                    double *inDest) {
    for (int i = 0; i < inLengthA; i++) {
        double a = inA[i];
        for (int j = 0; j < inLengthB; j++) {
            inDest[i + j] += a * inB[j];
        }
    }
}

}

static void BM_MultiConvolveTwoSecondsWithThreeSecondResponse(benchmark::State &state) {
    std::vector<double> sound = randomSignal(soundLength, 1);
    std::vector<double> response = randomSignal(responseLength, 2);
    std::vector<double> dest(soundLength + responseLength);
    MultiConvolution m = startMultiConvolution(response.data(), responseLength);

    for (auto _ : state) {
        multiConvolve(m, sound.data(), soundLength, dest.data());
        benchmark::DoNotOptimize(dest.data());
    }
    endMultiConvolution(&m);

    state.counters["fullPairSeconds"] =
        benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate |
                                                          benchmark::Counter::kInvert);
}
BENCHMARK(BM_MultiConvolveTwoSecondsWithThreeSecondResponse)->Unit(benchmark::kMillisecond);

static void BM_DirectConvolutionReferenceScaled(benchmark::State &state) {
    std::vector<double> sound = randomSignal(shortSoundLength, 3);
    std::vector<double> response = randomSignal(shortResponseLength, 4);
    std::vector<double> dest(shortSoundLength + shortResponseLength);

    for (auto _ : state) {
        directConvolve(sound.data(), shortSoundLength, response.data(), shortResponseLength,
                       dest.data());
        benchmark::DoNotOptimize(dest.data());
    }

    double scale = ((double)soundLength * responseLength) /
                   ((double)shortSoundLength * shortResponseLength);
    state.counters["fullPairSeconds"] =
        benchmark::Counter((double)state.iterations() / scale,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DirectConvolutionReferenceScaled)->Unit(benchmark::kMillisecond);
