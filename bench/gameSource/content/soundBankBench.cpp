// Loading a synthetic sound folder (2000 sounds with their reverb copies) through the binary
// folder caches: cold (both caches rebuilt from the files) and warm (read from the caches),
// beside the floor of reading and inflating the two cache files alone.

#include <string>

#include <benchmark/benchmark.h>

#include "brassLoom/game/gameHooks.h"
#include "brassLoom/io/file/File.h"
#include "gameSource/content/binFolderCache.h"
#include "gameSource/content/soundBank.h"
#include "syntheticContent.h"

namespace {

const int numSounds = 2000;

void loadSoundBank() {
    char rebuilding;
    initSoundBankStart(&rebuilding);
    while (initSoundBankStep() < 1.0f) {
    }
    initSoundBankFinish();
}

void clearCaches() {
    File sounds(NULL, "sounds");
    File reverbs(NULL, "reverbCache");
    clearAllBinCacheFiles(&sounds);
    clearAllBinCacheFiles(&reverbs);
}

// The folder with every reverb copy made and both caches written.
bool prepare(benchmark::State &inState) {
    static bool prepared = false;
    if (!syntheticContent::enter(numSounds, 0)) {
        inState.SkipWithError("could not make the synthetic content");
        return false;
    }
    if (!prepared) {
        loadSoundBank();
        freeSoundBank();
        prepared = true;
    }
    return true;
}

std::string cacheName(const char *inFolder) {
    return std::string(inFolder) + "/bin_v" + std::to_string(versionNumber) + "_cache.fcz";
}

void BM_SoundBankLoadCold(benchmark::State &inState) {
    if (!prepare(inState)) {
        return;
    }
    for (auto _ : inState) {
        inState.PauseTiming();
        clearCaches();
        inState.ResumeTiming();
        loadSoundBank();
        benchmark::DoNotOptimize(getMaxSoundID());
        freeSoundBank();
    }
    inState.counters["sounds"] = numSounds;
}

void BM_SoundBankLoadWarm(benchmark::State &inState) {
    if (!prepare(inState)) {
        return;
    }
    // A cold load leaves both caches written.
    loadSoundBank();
    freeSoundBank();
    for (auto _ : inState) {
        loadSoundBank();
        benchmark::DoNotOptimize(getMaxSoundID());
        freeSoundBank();
    }
    inState.counters["sounds"] = numSounds;
}

void BM_SoundBankCacheReadFloor(benchmark::State &inState) {
    if (!prepare(inState)) {
        return;
    }
    loadSoundBank();
    freeSoundBank();
    long bytes = 0;
    for (auto _ : inState) {
        bytes = syntheticContent::inflateBinCache(cacheName("sounds")) +
                syntheticContent::inflateBinCache(cacheName("reverbCache"));
        benchmark::DoNotOptimize(bytes);
    }
    if (bytes < 0) {
        inState.SkipWithError("cache files did not parse");
    }
    inState.counters["rawBytes"] = (double)bytes;
}

}  // namespace

BENCHMARK(BM_SoundBankLoadCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoundBankLoadWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoundBankCacheReadFloor)->Unit(benchmark::kMillisecond);
