// The substring index against a brute-force strstr scan over the same 5,000 names, as the
// object picker searches them: count every match and take the first page of 20.
#include <benchmark/benchmark.h>

#include <string.h>

#include <random>
#include <string>
#include <vector>

#include "brassLoom/util/StringTree.h"

namespace {

const int numNames = 5000;
const int pageSize = 20;

// Lower-case names of a few words each, like object descriptions.
const std::vector<std::string> &names() {
    static std::vector<std::string> result;
    if (result.empty()) {
        const char *syllables[] = {
            "sto", "ne", "wal", "l", "ber", "ry", "bu", "sh", "ro", "pe", "ax", "e", "fl",
            "int", "clay", "bo", "wl", "wa", "ter", "sk", "in", "goo", "se", "kin", "dl",
        };
        std::mt19937 rng(99);
        for (int i = 0; i < numNames; i++) {
            std::string name;
            int words = 1 + rng() % 4;
            for (int w = 0; w < words; w++) {
                if (w > 0) {
                    name += ' ';
                }
                int parts = 1 + rng() % 3;
                for (int p = 0; p < parts; p++) {
                    name += syllables[rng() % (sizeof(syllables) / sizeof(syllables[0]))];
                }
            }
            result.push_back(name);
        }
    }
    return result;
}

const char *searches[] = {"stone", "wa", "berry", "e", "xyz", "bowl"};
const int numSearches = sizeof(searches) / sizeof(searches[0]);

std::vector<int> &values() {
    static std::vector<int> result(numNames);
    return result;
}

void fill(StringTree *inTree) {
    const std::vector<std::string> &n = names();
    for (int i = 0; i < numNames; i++) {
        inTree->insert(n[i].c_str(), &values()[i]);
    }
}

}


static void BM_StringTreeBuild(benchmark::State &state) {
    names();
    for (auto _ : state) {
        StringTree tree;
        fill(&tree);
        benchmark::ClobberMemory();
    }
}


// The brute-force scan's only preparation: a copy of the names.
static void BM_StringTreeBuildReference(benchmark::State &state) {
    const std::vector<std::string> &n = names();
    for (auto _ : state) {
        std::vector<std::string> copy(n);
        benchmark::DoNotOptimize(copy.data());
    }
}


// One run per search text: a broad one ("e") visits most of the tree, a narrow one
// only a small subtree.
static void BM_StringTreeSearch(benchmark::State &state) {
    StringTree tree;
    fill(&tree);
    const char *search = searches[state.range(0)];
    void *page[pageSize];
    int count = 0;
    for (auto _ : state) {
        count = tree.countMatches(search);
        int got = tree.getMatches(search, 0, pageSize, page);
        benchmark::DoNotOptimize(count);
        benchmark::DoNotOptimize(got);
    }
    state.SetLabel(std::string("\"") + search + "\" " + std::to_string(count) + " matches");
}


static void BM_StringTreeSearchReference(benchmark::State &state) {
    const std::vector<std::string> &n = names();
    const char *search = searches[state.range(0)];
    void *page[pageSize];
    int count = 0;
    for (auto _ : state) {
        count = 0;
        for (int i = 0; i < numNames; i++) {
            if (strstr(n[i].c_str(), search) != NULL) {
                if (count < pageSize) {
                    page[count] = &values()[i];
                }
                count++;
            }
        }
        benchmark::DoNotOptimize(count);
        benchmark::DoNotOptimize(page[0]);
    }
    state.SetLabel(std::string("\"") + search + "\" " + std::to_string(count) + " matches");
}


BENCHMARK(BM_StringTreeBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StringTreeBuildReference)->Unit(benchmark::kMillisecond);
// Each search beside its reference.
static void searchArgs(benchmark::internal::Benchmark *inBench) {
    for (int s = 0; s < numSearches; s++) {
        inBench->Arg(s);
    }
}
BENCHMARK(BM_StringTreeSearch)->Apply(searchArgs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StringTreeSearchReference)->Apply(searchArgs)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
