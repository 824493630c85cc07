// One fractal evaluation, as the ground tiles and the live world call it per pixel or per cell,
// against its bare integer work: the 24 corner hashes that its six bilinear samples need.
#include "commonSource/fractalNoise.h"

#include <benchmark/benchmark.h>

static void BM_GetXYFractal(benchmark::State &state) {
    setXYRandomSeed(711, 0);
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(getXYFractal(i & 255, i >> 8 & 255, 0.55, 0.5));
        i++;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetXYFractal);

static void BM_GetXYFractalReference24Hashes(benchmark::State &state) {
    setXYRandomSeed(711, 0);
    int i = 0;
    for (auto _ : state) {
        uint32_t sum = 0;
        for (int k = 0; k < 24; k++) {
            sum += xxTweakedHash2D((uint32_t)(i + k), (uint32_t)(i >> 8));
        }
        benchmark::DoNotOptimize(sum);
        i++;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetXYFractalReference24Hashes);
