// Loading a synthetic animations folder (6000 files) through the text folder cache: cold (the
// cache rebuilt from the files) and warm (read from "cache.fcz"), beside the floor of reading
// and inflating "cache.fcz" alone.

#include <stdio.h>
#include <stdlib.h>

#include <vector>

#include <benchmark/benchmark.h>

#include "brassLoom/formats/zipCompress.h"
#include "gameSource/content/animationBank.h"
#include "syntheticContent.h"

namespace {

const int numAnimations = 6000;

void loadAnimationBank() {
    char rebuilding;
    initAnimationBankStart(&rebuilding);
    while (initAnimationBankStep() < 1.0f) {
    }
    initAnimationBankFinish();
}

bool prepare(benchmark::State &inState) {
    if (!syntheticContent::enter(0, numAnimations)) {
        inState.SkipWithError("could not make the synthetic content");
        return false;
    }
    return true;
}

void BM_AnimationBankLoadCold(benchmark::State &inState) {
    if (!prepare(inState)) {
        return;
    }
    for (auto _ : inState) {
        inState.PauseTiming();
        remove("animations/cache.fcz");
        inState.ResumeTiming();
        loadAnimationBank();
        freeAnimationBank();
    }
    inState.counters["files"] = numAnimations;
}

void BM_AnimationBankLoadWarm(benchmark::State &inState) {
    if (!prepare(inState)) {
        return;
    }
    loadAnimationBank();
    freeAnimationBank();
    for (auto _ : inState) {
        loadAnimationBank();
        freeAnimationBank();
    }
    inState.counters["files"] = numAnimations;
}

// Reads "cache.fcz" and inflates it: what any load from the cache must at least do.
void BM_AnimationBankCacheReadFloor(benchmark::State &inState) {
    if (!prepare(inState)) {
        return;
    }
    loadAnimationBank();
    freeAnimationBank();
    int rawLength = 0;
    for (auto _ : inState) {
        std::vector<unsigned char> bytes = syntheticContent::readFile("animations/cache.fcz");
        bytes.push_back('\0');
        int compressed = 0;
        int used = 0;
        if (sscanf((const char *)bytes.data(), "%d %d %n", &rawLength, &compressed, &used) != 2) {
            inState.SkipWithError("cache.fcz did not parse");
            return;
        }
        unsigned char *raw = zipDecompress(bytes.data() + used, compressed, rawLength);
        benchmark::DoNotOptimize(raw);
        delete [] raw;
    }
    inState.counters["rawBytes"] = rawLength;
}

}  // namespace

BENCHMARK(BM_AnimationBankLoadCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnimationBankLoadWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnimationBankCacheReadFloor)->Unit(benchmark::kMillisecond);
