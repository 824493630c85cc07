// The content of the game's size (bench/gameSource/content: 10,000 objects, 2,000 categories,
// 30,000 transitions, from their caches) loaded through the loading phases as the running
// client does, one batch of bank steps per frame without any pacing, and the frames that
// takes (at 60 frames a second each phase is spread over about 20 frames). Beside it, in the
// same run, its floor: reading and inflating the same cache files (target: at most 1.5 x),
// and the same three banks loaded straight through, without phases or frames.

#include <benchmark/benchmark.h>

#include "bench/gameSource/content/syntheticBanks.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/appFlow/loadingPhases.h"
#include "gameSource/pages/LoadingPage.h"

namespace {

const syntheticBanks::SetSize gameSize = {10000, 2000, 30000};

// The phases of the text banks: objects, categories and transitions.
LoadingPlan textBankPlan() {
    const LoadingPlan *content = getContentLoadingPlan();
    LoadingPlan plan = {content->banks + 3, 3, NULL, NULL};
    return plan;
}

void BM_LoadingPhasesFrameByFrame(benchmark::State &inState) {
    if (!syntheticBanks::enter(gameSize)) {
        inState.SkipWithError("could not generate the synthetic content");
        return;
    }
    // Caches made once beforehand, as a second start of the client finds them.
    syntheticBanks::loadObjects();
    syntheticBanks::loadCategories();
    syntheticBanks::loadTransitions();
    syntheticBanks::freeAll();
    applyTargetFrameRate(60);
    LoadingPlan plan = textBankPlan();
    LoadingPage page;
    int frames = 0;
    for (auto _ : inState) {
        frames = 0;
        startLoading(&plan, &page);
        while (!stepLoading(&page) && frames < 10000000) {
            frames++;
        }
        inState.PauseTiming();
        syntheticBanks::freeAll();
        inState.ResumeTiming();
    }
    inState.counters["framesAt60"] = frames;
}

void BM_LoadingPhasesReferenceBanksStraight(benchmark::State &inState) {
    if (!syntheticBanks::enter(gameSize)) {
        inState.SkipWithError("could not generate the synthetic content");
        return;
    }
    for (auto _ : inState) {
        syntheticBanks::loadObjects();
        syntheticBanks::loadCategories();
        syntheticBanks::loadTransitions();
        inState.PauseTiming();
        syntheticBanks::freeAll();
        inState.ResumeTiming();
    }
}

void BM_LoadingPhasesReferenceInflateCaches(benchmark::State &inState) {
    if (!syntheticBanks::enter(gameSize)) {
        inState.SkipWithError("could not generate the synthetic content");
        return;
    }
    syntheticBanks::timeInflatingCaches(inState);
}

}  // namespace

BENCHMARK(BM_LoadingPhasesFrameByFrame)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_LoadingPhasesReferenceBanksStraight)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_LoadingPhasesReferenceInflateCaches)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    return syntheticBanks::runQuietly(argc, argv);
}
