// The whole load of a synthetic content set of the game's size (10,000 objects, 2,000
// categories of up to a few hundred members, 30,000 hand-written transitions): objects with
// their linking, categories, then transitions with every generation step and the depth and
// human-made maps, from the caches and cold. Beside it, in the same run, its floor: reading
// and inflating the three cache files alone. The loading budget is a few seconds.

#include <benchmark/benchmark.h>

#include "bench/gameSource/content/syntheticBanks.h"
#include "gameSource/content/categoryBank.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/content/transitionBank.h"

namespace {

const syntheticBanks::SetSize gameSize = {10000, 2000, 30000};

bool enterSet(benchmark::State &inState) {
    if (!syntheticBanks::enter(gameSize)) {
        inState.SkipWithError("could not generate the synthetic content");
        return false;
    }
    return true;
}

void loadAll() {
    syntheticBanks::loadObjects();
    syntheticBanks::loadCategories();
    syntheticBanks::loadTransitions();
}

void runLoad(benchmark::State &inState, bool inCold) {
    if (!enterSet(inState)) {
        return;
    }
    loadAll();
    inState.counters["objects"] = getMaxObjectID();
    inState.counters["transitions"] = syntheticBanks::countTransitions();
    syntheticBanks::freeAll();
    for (auto _ : inState) {
        if (inCold) {
            inState.PauseTiming();
            for (const char *f : syntheticBanks::cacheFolders) {
                syntheticBanks::removeCache(f);
            }
            inState.ResumeTiming();
        }
        loadAll();
        inState.PauseTiming();
        syntheticBanks::freeAll();
        inState.ResumeTiming();
    }
}

void BM_ContentLoadFromCache(benchmark::State &inState) {
    runLoad(inState, false);
}

void BM_ContentLoadCold(benchmark::State &inState) {
    runLoad(inState, true);
}

void BM_ContentLoadReferenceInflateCaches(benchmark::State &inState) {
    if (!enterSet(inState)) {
        return;
    }
    loadAll();
    syntheticBanks::freeAll();
    syntheticBanks::timeInflatingCaches(inState);
}

}  // namespace

BENCHMARK(BM_ContentLoadFromCache)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_ContentLoadCold)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_ContentLoadReferenceInflateCaches)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    return syntheticBanks::runQuietly(argc, argv);
}
