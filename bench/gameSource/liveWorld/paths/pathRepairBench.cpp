// Loop removal on a path of 4,096 cells, against the search over all pairs of cells that it
// replaces (kept here as the reference). Both must give the same path; the target is a
// hundredth of the pair search's time or less.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <vector>

#include "bench/support/RatioReporter.h"
#include "bench/support/quietRun.h"
#include "gameSource/liveWorld/paths/pathRepair.h"

namespace {

const int kCells = 4096;

// A walk that wanders within a small square, so it crosses itself often.
const std::vector<GridPos> &wanderingPath() {
    static std::vector<GridPos> path;
    if (path.empty()) {
        unsigned int seed = 4242;
        GridPos at = {0, 0};
        for (int i = 0; i < kCells; i++) {
            path.push_back(at);
            seed = seed * 1103515245u + 12345u;
            int dx = (int)((seed >> 8) % 3) - 1;
            int dy = (int)((seed >> 12) % 3) - 1;
            at.x = (at.x + dx + 40) % 40;
            at.y = (at.y + dy + 40) % 40;
        }
    }
    return path;
}

void pairSearch(const std::vector<GridPos> &inPath, int *outFirst, int *outLast) {
    int bestE = 0;
    int bestSpan = 0;
    int n = (int)inPath.size();
    for (int e = 0; e < n; e++) {
        for (int i = e; i < n; i++) {
            if (inPath[e].x == inPath[i].x && inPath[e].y == inPath[i].y && i - e > bestSpan) {
                bestSpan = i - e;
                bestE = e;
            }
        }
    }
    *outFirst = bestE;
    *outLast = bestE + bestSpan;
}

}  // namespace

static void BM_RemoveDoubleBacksLinear(benchmark::State &state) {
    const std::vector<GridPos> &path = wanderingPath();
    int first = 0;
    int last = 0;
    pairSearch(path, &first, &last);
    int length = 0;
    for (auto _ : state) {
        length = (int)path.size();
        std::unique_ptr<GridPos[]> copy(new GridPos[length]);
        for (int i = 0; i < length; i++) {
            copy[i] = path[i];
        }
        removeDoubleBacksFromPath(&copy, &length);
        benchmark::DoNotOptimize(copy.get());
    }
    if (length != (int)path.size() - (last - first)) {
        state.SkipWithError("not the pair search's loop");
    }
}

static void BM_PairSearchReference(benchmark::State &state) {
    const std::vector<GridPos> &path = wanderingPath();
    for (auto _ : state) {
        int first, last;
        pairSearch(path, &first, &last);
        benchmark::DoNotOptimize(first);
        benchmark::DoNotOptimize(last);
    }
}

BENCHMARK(BM_RemoveDoubleBacksLinear)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PairSearchReference)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    std::ofstream table;
    if (!quietRun::sendStdoutToNull(table)) {
        return 1;
    }
    RatioReporter reporter("BM_PairSearchReference",
                           "the search over all pairs (target: at most 0.01 x)", 32,
                           RatioReporter::cpuTime);
    quietRun::runReportingTo(reporter, table);
    return 0;
}
