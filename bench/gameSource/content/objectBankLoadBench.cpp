// Loading and linking 5,000 and 20,000 synthetic objects (persons, food, multi-use and
// variable objects with their generated use and variable objects, triggers, tools, biome
// limits, tapouts), cold (the folder cache rebuilt and written) and from the cache. Beside
// each, its floor in the same run: for the cold load, listing the folder, reading every object
// file and compressing their texts; for the cached load, reading and inflating the cache file.

#include <benchmark/benchmark.h>

#include "bench/gameSource/content/syntheticBanks.h"
#include "gameSource/content/objectBank.h"

namespace {

syntheticBanks::SetSize objectsOnly(int inCount) {
    syntheticBanks::SetSize size = {inCount, 0, 0};
    return size;
}

bool enterSet(benchmark::State &inState) {
    if (!syntheticBanks::enter(objectsOnly((int)inState.range(0)))) {
        inState.SkipWithError("could not generate the synthetic objects");
        return false;
    }
    return true;
}

void runLoad(benchmark::State &inState, bool inCold) {
    if (!enterSet(inState)) {
        return;
    }
    // The cache exists before the first cached load.
    syntheticBanks::loadObjects();
    freeObjectBank();
    int loaded = 0;
    for (auto _ : inState) {
        if (inCold) {
            inState.PauseTiming();
            syntheticBanks::removeCache("objects");
            inState.ResumeTiming();
        }
        syntheticBanks::loadObjects();
        inState.PauseTiming();
        loaded = getMaxObjectID();
        freeObjectBank();
        inState.ResumeTiming();
    }
    inState.counters["maxID"] = loaded;
    inState.SetItemsProcessed(inState.iterations() * inState.range(0));
}

void BM_ObjectLoadCold(benchmark::State &inState) {
    runLoad(inState, true);
}

void BM_ObjectLoadColdReferenceReadAndDeflate(benchmark::State &inState) {
    if (!enterSet(inState)) {
        return;
    }
    int files = 0;
    for (auto _ : inState) {
        files = syntheticBanks::readAndDeflateFolder("objects");
    }
    inState.counters["files"] = files;
    inState.SetItemsProcessed(inState.iterations() * inState.range(0));
}

void BM_ObjectLoadFromCache(benchmark::State &inState) {
    runLoad(inState, false);
}

void BM_ObjectLoadFromCacheReferenceInflate(benchmark::State &inState) {
    if (!enterSet(inState)) {
        return;
    }
    syntheticBanks::loadObjects();
    freeObjectBank();
    long raw = 0;
    for (auto _ : inState) {
        raw = syntheticBanks::inflateTextCache("objects");
    }
    if (raw < 0) {
        inState.SkipWithError("the cache file does not parse");
    }
    inState.counters["rawBytes"] = (double)raw;
    inState.SetItemsProcessed(inState.iterations() * inState.range(0));
}

}  // namespace

BENCHMARK(BM_ObjectLoadCold)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ObjectLoadColdReferenceReadAndDeflate)
    ->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ObjectLoadFromCache)
    ->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ObjectLoadFromCacheReferenceInflate)
    ->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->MinTime(2);

int main(int argc, char **argv) {
    return syntheticBanks::runQuietly(argc, argv);
}
