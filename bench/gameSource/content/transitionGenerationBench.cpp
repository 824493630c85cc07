// The category step of the transition generation against the size of the category (25 to
// 400 members, doubling): one rule from the parent to an object, one from an object to the
// parent and one with the parent on both sides, which alone makes a rule for every pair of
// members. Beside it, the floor: adding the very same rules straight through addTrans into a
// bank holding only the three parent rules. The complexity fit shows the growth per doubling
// (a quadratic output gives 4x, a cubic cost 8x).
#include "gameSource/content/transitionGeneration.h"

#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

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

}  // namespace

BENCHMARK(BM_CategoryGeneration)
    ->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Arg(400)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_CategoryGenerationReferenceDirectAdds)
    ->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Arg(400)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
