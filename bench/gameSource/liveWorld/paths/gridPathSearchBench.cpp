// One click's path search on the 32 x 32 grid around the player, on five grids (empty, 30%
// random blocks, a winding maze, a walled-in goal, the far corner through 20% blocks), against
// a textbook binary-heap A* with the same Manhattan estimate on the same grids. Target: no
// slower. The counter "expansions" is the number of cells finished per search.
#include <benchmark/benchmark.h>

#include <stdio.h>

#include <map>
#include <string>
#include <vector>

#include "bench/support/quietRun.h"
#include "gameSource/liveWorld/paths/gridPathSearch.h"
#include "tests/support/gridSearchModels.h"

namespace {

// A fixed set of named grids is built once and shared by the searches and the reporter. For each
// grid main registers a pair of benchmarks, "PathFind/" and "TextbookAStar/" plus the grid's name.
// The reporter stores their CPU times under those names and joins each pair again at the end, so
// the prefixes must match in both places.
const int kSide = 32;

// Cells are stored row by row, at y * kSide + x, with 1 for blocked and 0 for open. A new grid is
// fully open, with start and goal on the same cell.
struct BenchGrid {
    std::vector<char> blocked = std::vector<char>(kSide * kSide, 0);
    GridPos start = {16, 16};
    GridPos goal = {16, 16};
};

// A linear congruential generator with a fixed seed gives the same blocks on every run. The number
// is taken from bit 16 up because the low bits of such a generator repeat after short periods.
// Start and goal are reopened last, so they must be set before the call.
void randomBlocks(BenchGrid *ioGrid, int inPercent, unsigned int inSeed) {
    for (char &b : ioGrid->blocked) {
        inSeed = inSeed * 1103515245u + 12345u;
        b = (inSeed >> 16) % 100 < (unsigned int)inPercent ? 1 : 0;
    }
    ioGrid->blocked[ioGrid->start.y * kSide + ioGrid->start.x] = 0;
    ioGrid->blocked[ioGrid->goal.y * kSide + ioGrid->goal.x] = 0;
}

std::map<std::string, BenchGrid> makeGrids() {
    std::map<std::string, BenchGrid> grids;
    BenchGrid empty;
    empty.goal = {29, 3};
    grids["empty"] = empty;

    BenchGrid random = empty;
    randomBlocks(&random, 30, 99);
    grids["random30"] = random;

    // Walls on every other row with one gap, at alternating ends.
    BenchGrid maze;
    maze.start = {0, 0};
    maze.goal = {0, 31};
    for (int y = 1; y < kSide; y += 2) {
        for (int x = 0; x < kSide; x++) {
            maze.blocked[y * kSide + x] = 1;
        }
        // The gap is at x = 31 in row 1, x = 0 in row 3, x = 31 in row 5, and so on, which forces
        // a walk across the full width between walls. Row 31 has its gap at x = 0, which is the
        // goal's own cell, so the goal stays open.
        maze.blocked[y * kSide + ((y / 2) % 2 == 0 ? kSide - 1 : 0)] = 0;
    }
    grids["maze"] = maze;

    BenchGrid walled = empty;
    walled.goal = {24, 8};
    for (int dy = -1; dy <= 1; dy++) {
        for (int dx = -1; dx <= 1; dx++) {
            // The eight cells around (24, 8) are blocked but the goal itself is open, so a search
            // learns that it cannot be reached only by running out of cells.
            if (dx != 0 || dy != 0) {
                walled.blocked[(8 + dy) * kSide + 24 + dx] = 1;
            }
        }
    }
    grids["walledGoal"] = walled;

    BenchGrid corner;
    corner.start = {0, 0};
    corner.goal = {31, 31};
    randomBlocks(&corner, 20, 7);
    grids["farCorner"] = corner;
    return grids;
}

// The map is static, so the grid addresses passed to the registered benchmarks stay valid until
// the program ends.
const std::map<std::string, BenchGrid> &grids() {
    static std::map<std::string, BenchGrid> g = makeGrids();
    return g;
}

void ourSearch(benchmark::State &state, const BenchGrid *inGrid) {
    // The count comes from one untimed run of the model, not from pathFind, which reports no such
    // number.
    gridSearchModels::SearchResult model =
        gridSearchModels::literalPathFind(kSide, kSide, inGrid->blocked.data(), inGrid->start, inGrid->goal);
    for (auto _ : state) {
        // Starting from NULL keeps the delete[] below harmless when a search sets no path.
        GridPos *path = NULL;
        int length = 0;
        GridPos closest;
        bool found = pathFind(kSide, kSide, inGrid->blocked.data(), inGrid->start, inGrid->goal,
                              &length, &path, &closest);
        benchmark::DoNotOptimize(found);
        benchmark::DoNotOptimize(closest);
        delete[] path;
    }
    state.counters["expansions"] = (double)model.expansions;
}

void textbookSearch(benchmark::State &state, const BenchGrid *inGrid) {
    long expansions = 0;
    for (auto _ : state) {
        gridSearchModels::SearchResult r = gridSearchModels::textbookAStar(
            kSide, kSide, inGrid->blocked.data(), inGrid->start, inGrid->goal,
            gridSearchModels::manhattan, false);
        expansions = r.expansions;
        benchmark::DoNotOptimize(r.found);
    }
    state.counters["expansions"] = (double)expansions;
}

// Prints each grid's search time as a multiple of the textbook search's on the same grid.
class PairReporter : public benchmark::ConsoleReporter {
    public:
        // OO_Tabular without the colour flag keeps colour codes out of the table.
        PairReporter() : benchmark::ConsoleReporter(OO_Tabular) {}

        void ReportRuns(const std::vector<Run> &inRuns) override {
            for (const Run &r : inRuns) {
                // The unit is not converted: both benchmarks of a pair use microseconds, so it
                // cancels in the ratio.
                mTimes[r.run_name.function_name] = r.GetAdjustedCPUTime();
            }
            ConsoleReporter::ReportRuns(inRuns);
        }

        void Finalize() override {
            ConsoleReporter::Finalize();
            std::ostream &out = GetOutputStream();
            for (auto &g : grids()) {
                double ours = mTimes["PathFind/" + g.first];
                double textbook = mTimes["TextbookAStar/" + g.first];
                // Looking up a missing name adds a 0, so a grid whose pair was not fully run, for
                // example under a filter, prints no line and causes no division by zero.
                if (ours > 0 && textbook > 0) {
                    char line[160];
                    snprintf(line, sizeof(line), "%-12s %6.2f x textbook heap A* (target: at most 1 x)\n",
                             g.first.c_str(), ours / textbook);
                    out << line;
                }
            }
            out.flush();
        }

    private:
        std::map<std::string, double> mTimes;
};

}  // namespace

int main(int argc, char **argv) {
    for (auto &g : grids()) {
        benchmark::RegisterBenchmark(("PathFind/" + g.first).c_str(), ourSearch, &g.second)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("TextbookAStar/" + g.first).c_str(), textbookSearch, &g.second)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    std::ofstream table;
    if (!quietRun::sendStdoutToNull(table)) {
        return 1;
    }
    PairReporter reporter;
    quietRun::runReportingTo(reporter, table);
    return 0;
}
