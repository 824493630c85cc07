// The category step of the transition generation against the size of the category (25 to
// 400 members, doubling): one rule from the parent to an object, one from an object to the
// parent and one with the parent on both sides, which alone makes a rule for every pair of
// members. Beside it, the floor: adding the very same rules straight through addTrans into a
// bank holding only the three parent rules. The complexity fit shows the growth per doubling
// (a quadratic output gives 4x, a cubic cost 8x); the growth benchmark prints the ratio of
// each doubling itself, in processor time, beside its target of 4.5x.
//
// The key look-up: one million random getTrans calls on the rules of the largest category set,
// beside a std::unordered_map look-up of the same keys, with their ratio beside its target of
// 1.5x.
#include "gameSource/content/transitionGeneration.h"

#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/support/quietRun.h"

#include "gameSource/content/categoryBank.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/content/transitionBank.h"

namespace {

std::string benchFolder;
int loadedMembers = -1;
std::vector<TransRecord> generatedRules;

void removeFolder() {
    if (!benchFolder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(benchFolder, ignored);
    }
}

bool enterFolder() {
    if (benchFolder.empty()) {
        char pattern[] = "/tmp/tandrelGenerationXXXXXX";
        if (mkdtemp(pattern) == NULL) {
            return false;
        }
        benchFolder = pattern;
        atexit(removeFolder);
    }
    return chdir(benchFolder.c_str()) == 0;
}

void addBenchObject() {
    doublePair zero = {0, 0};
    addObject("Thing", false, 1, 0, true, false, false, 3, false, false, false, 0, 0, false,
              NULL, NULL, "0", 0, 0, 0, false, false, false, 0, false, false, false, false, 0,
              1, zero, 'n', zero, 0, 1, blankSoundUsage, blankSoundUsage, blankSoundUsage,
              blankSoundUsage, false, false, 0, 1, NULL, NULL, NULL, 1, false, 0, NULL, NULL,
              NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
              NULL, 1, 1, NULL, NULL, true, -1, 0);
}

// Members 1 .. inMembers, the parent inMembers + 1 and the other object inMembers + 2.
void loadBanks(int inMembers) {
    if (loadedMembers == inMembers) {
        return;
    }
    freeCategoryBank();
    freeObjectBank();
    for (int i = 0; i < inMembers + 2; i++) {
        addBenchObject();
    }
    std::filesystem::remove_all("categories");
    std::filesystem::create_directory("categories");
    int parent = inMembers + 1;
    FILE *f = fopen(("categories/" + std::to_string(parent) + ".txt").c_str(), "w");
    fprintf(f, "parentID=%d\nnumObjects=%d", parent, inMembers);
    for (int i = 1; i <= inMembers; i++) {
        fprintf(f, "\n%d", i);
    }
    fclose(f);
    char rebuilding;
    int n = initCategoryBankStart(&rebuilding);
    for (int i = 0; i <= n; i++) {
        initCategoryBankStep();
    }
    initCategoryBankFinish();
    loadedMembers = inMembers;
}

// An empty bank with maps, then the given rules.
void freshBank(const std::vector<TransRecord> &inRules) {
    freeTransBank();
    char rebuilding;
    initTransBankStart(&rebuilding, false, false, false, false);
    while (initTransBankStep() < 1.0f) {
    }
    initTransBankFinish();
    for (const TransRecord &t : inRules) {
        addTrans(t.actor, t.target, t.newActor, t.newTarget, t.lastUseActor, t.lastUseTarget,
                 t.reverseUseActor, t.reverseUseTarget, t.noUseActor, t.noUseTarget,
                 t.autoDecaySeconds, t.actorMinUseFraction, t.targetMinUseFraction, t.move,
                 t.desiredMoveDist, t.actorChangeChance, t.targetChangeChance,
                 t.newActorNoChange, t.newTargetNoChange, true);
    }
}

TransRecord plainRule(int inActor, int inTarget, int inNewActor, int inNewTarget) {
    TransRecord t = {};
    t.actor = inActor;
    t.target = inTarget;
    t.newActor = inNewActor;
    t.newTarget = inNewTarget;
    t.desiredMoveDist = 1;
    t.actorChangeChance = 1;
    t.targetChangeChance = 1;
    t.newActorNoChange = -1;
    t.newTargetNoChange = -1;
    return t;
}

std::vector<TransRecord> parentRules(int inMembers) {
    int parent = inMembers + 1;
    int other = inMembers + 2;
    return {plainRule(parent, other, 0, parent), plainRule(other, parent, other, parent),
            plainRule(parent, parent, parent, 0)};
}

// The rules the generation added (every rule naming a member), as plain copies, for the
// floor to add again.
void noteGeneratedRules(int inMembers) {
    generatedRules.clear();
    std::set<TransRecord *> seen;
    for (int id = 1; id <= inMembers; id++) {
        SimpleVector<TransRecord *> *uses = getAllUses(id);
        for (int i = 0; uses != NULL && i < uses->size(); i++) {
            TransRecord *t = uses->getElementDirect(i);
            if (seen.insert(t).second) {
                generatedRules.push_back(*t);
            }
        }
    }
}

void BM_CategoryGeneration(benchmark::State &inState) {
    int members = (int)inState.range(0);
    if (!enterFolder()) {
        inState.SkipWithError("no temporary folder");
        return;
    }
    loadBanks(members);
    int added = 0;
    for (auto _ : inState) {
        inState.PauseTiming();
        freshBank(parentRules(members));
        inState.ResumeTiming();
        added = generateCategoryTransitions();
    }
    noteGeneratedRules(members);
    inState.counters["rulesAdded"] = added;
    inState.SetComplexityN(members);
}

void BM_CategoryGenerationReferenceDirectAdds(benchmark::State &inState) {
    int members = (int)inState.range(0);
    if (!enterFolder()) {
        inState.SkipWithError("no temporary folder");
        return;
    }
    loadBanks(members);
    freshBank(parentRules(members));
    generateCategoryTransitions();
    noteGeneratedRules(members);
    std::vector<TransRecord> all = parentRules(members);
    for (auto _ : inState) {
        inState.PauseTiming();
        freshBank(all);
        inState.ResumeTiming();
        for (const TransRecord &t : generatedRules) {
            addTrans(t.actor, t.target, t.newActor, t.newTarget, false, false, false, false,
                     false, false, 0, 0, 0, 0, 1, 1, 1, -1, -1, true);
        }
    }
    inState.counters["rulesAdded"] = (double)generatedRules.size();
    inState.SetComplexityN(members);
}

double secondsSince(std::chrono::steady_clock::time_point inStart) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inStart).count();
}

// A time of the growth benchmark: the processor time of this thread, and the wall clock
// beside it. On a machine shared with many busy programs the wall clock charges a run with the
// slices the other programs get meanwhile, and a run of 15 ms is cut far more often than one
// of 3 ms, so that the wall clock's growth per doubling counts the load more than the code.
struct RunTime {
    double cpu;
    double wall;
};

double threadSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

struct RunClock {
    double cpuStart = threadSeconds();
    std::chrono::steady_clock::time_point wallStart = std::chrono::steady_clock::now();

    RunTime elapsed() const {
        return RunTime{threadSeconds() - cpuStart, secondsSince(wallStart)};
    }
};

void keepFastest(RunTime *ioBest, RunTime inRun) {
    ioBest->cpu = std::min(ioBest->cpu, inRun.cpu);
    ioBest->wall = std::min(ioBest->wall, inRun.wall);
}

// The fastest of a few generations of the category of inMembers members, in seconds.
RunTime bestGenerationSeconds(int inMembers, int inRepeats) {
    loadBanks(inMembers);
    RunTime best = {1e30, 1e30};
    for (int r = 0; r < inRepeats; r++) {
        freshBank(parentRules(inMembers));
        RunClock clock;
        generateCategoryTransitions();
        keepFastest(&best, clock.elapsed());
    }
    return best;
}

// The fastest of a few direct adds of the rules the generation makes for inMembers members
// (the floor of the generation, as BM_CategoryGenerationReferenceDirectAdds), in seconds.
RunTime bestDirectAddSeconds(int inMembers, int inRepeats) {
    loadBanks(inMembers);
    freshBank(parentRules(inMembers));
    generateCategoryTransitions();
    noteGeneratedRules(inMembers);
    RunTime best = {1e30, 1e30};
    for (int r = 0; r < inRepeats; r++) {
        freshBank(parentRules(inMembers));
        RunClock clock;
        for (const TransRecord &t : generatedRules) {
            addTrans(t.actor, t.target, t.newActor, t.newTarget, false, false, false, false,
                     false, false, 0, 0, 0, 0, 1, 1, 1, -1, -1, true);
        }
        keepFastest(&best, clock.elapsed());
    }
    return best;
}

// The processor time of each doubling of the category over the time before it, and the worst
// of them, beside the same growth of the direct adds of the same rules (floorX...) and the
// worst growth by the wall clock (wallWorstGrowth).
// The sizes take turns in every round and each keeps its fastest time, so that a burst of
// load from elsewhere on the machine does not fall on one size only.
void BM_CategoryGenerationGrowthPerDoubling(benchmark::State &inState) {
    if (!enterFolder()) {
        inState.SkipWithError("no temporary folder");
        return;
    }
    const int sizes[] = {25, 50, 100, 200, 400};
    RunTime seconds[5];
    RunTime floorSeconds[5];
    for (auto _ : inState) {
        for (int k = 0; k < 5; k++) {
            seconds[k] = {1e30, 1e30};
            floorSeconds[k] = {1e30, 1e30};
        }
        for (int round = 0; round < 5; round++) {
            for (int k = 0; k < 5; k++) {
                // Small sizes run in microseconds: more repeats steady them. Every size runs
                // at least twice in a row, so that its time is not that of the heap growing
                // after a smaller size (a page fault for every page touched first).
                int repeats = k < 3 ? 10 : 3;
                keepFastest(&seconds[k], bestGenerationSeconds(sizes[k], repeats));
                keepFastest(&floorSeconds[k], bestDirectAddSeconds(sizes[k], repeats));
            }
        }
    }
    for (int k = 0; k < 5; k++) {
        inState.counters["ms" + std::to_string(sizes[k])] = seconds[k].cpu * 1000;
    }
    double worst = 0;
    double wallWorst = 0;
    for (int k = 1; k < 5; k++) {
        double growth = seconds[k].cpu / seconds[k - 1].cpu;
        worst = std::max(worst, growth);
        wallWorst = std::max(wallWorst, seconds[k].wall / seconds[k - 1].wall);
        std::string step = std::to_string(sizes[k - 1]) + "to" + std::to_string(sizes[k]);
        inState.counters["x" + step] = growth;
        inState.counters["floorX" + step] = floorSeconds[k].cpu / floorSeconds[k - 1].cpu;
    }
    inState.counters["worstGrowth"] = worst;
    inState.counters["wallWorstGrowth"] = wallWorst;
    inState.counters["target"] = 4.5;
}

// Packs a key for the reference map; unique for the ids a bank holds.
uint64_t referenceKey(const TransRecord &inT) {
    return (((uint64_t)(uint32_t)inT.actor << 32) | (uint32_t)inT.target) * 4 +
           (inT.lastUseActor ? 2 : 0) + (inT.lastUseTarget ? 1 : 0);
}

// One million look-ups of random keys of the bank's rules (one in ten absent), through getTrans
// and through a std::unordered_map holding the same rules; nanoseconds per look-up of each and
// their ratio.
void BM_GetTransVsUnorderedMap(benchmark::State &inState) {
    const int members = 400;
    if (!enterFolder()) {
        inState.SkipWithError("no temporary folder");
        return;
    }
    loadBanks(members);
    freshBank(parentRules(members));
    generateCategoryTransitions();
    noteGeneratedRules(members);
    std::unordered_map<uint64_t, TransRecord *> reference;
    for (const TransRecord &t : generatedRules) {
        reference[referenceKey(t)] = getTrans(t.actor, t.target, t.lastUseActor,
                                              t.lastUseTarget);
    }
    std::mt19937 rng(1234);
    std::vector<TransRecord> keys;
    const int numLookUps = 1000000;
    for (int i = 0; i < numLookUps; i++) {
        TransRecord k = generatedRules[rng() % generatedRules.size()];
        if (rng() % 10 == 0) {
            k.lastUseActor = true;
        }
        keys.push_back(k);
    }
    // The two take turns and each keeps its fastest pass.
    double bankSeconds = 1e30;
    double referenceSeconds = 1e30;
    size_t found = 0;
    for (auto _ : inState) {
        auto start = std::chrono::steady_clock::now();
        for (const TransRecord &k : keys) {
            found += getTrans(k.actor, k.target, k.lastUseActor, k.lastUseTarget) != NULL;
        }
        bankSeconds = std::min(bankSeconds, secondsSince(start));
        start = std::chrono::steady_clock::now();
        for (const TransRecord &k : keys) {
            auto f = reference.find(referenceKey(k));
            found += f != reference.end() && f->second != NULL;
        }
        referenceSeconds = std::min(referenceSeconds, secondsSince(start));
    }
    benchmark::DoNotOptimize(found);
    inState.counters["getTransNs"] = bankSeconds / numLookUps * 1e9;
    inState.counters["unorderedMapNs"] = referenceSeconds / numLookUps * 1e9;
    inState.counters["ratio"] = bankSeconds / referenceSeconds;
    inState.counters["target"] = 1.5;
}

}  // namespace

BENCHMARK(BM_CategoryGenerationGrowthPerDoubling)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetTransVsUnorderedMap)->Iterations(9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CategoryGeneration)
    ->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Arg(400)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_CategoryGenerationReferenceDirectAdds)
    ->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Arg(400)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// The loaders print a line per load; those go to /dev/null, the table to the terminal.
int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    std::ofstream table;
    if (!quietRun::sendStdoutToNull(table)) {
        return 1;
    }
    benchmark::ConsoleReporter reporter;
    quietRun::runReportingTo(reporter, table);
    return 0;
}
