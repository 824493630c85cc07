// The two whole-population passes of the live world as a share of a 60 Hz frame (16.7 ms):
// the leadership levels, badges and tags of 500 people in chains up to 20 deep, and the
// lineages of 500 people of 200 ancestors each with every relation name (target: under 5%
// each).
#include <stdio.h>

#include <map>
#include <ostream>
#include <string>

#include <benchmark/benchmark.h>

#include "gameSource/liveWorld/messages/leadership.h"
#include "gameSource/liveWorld/messages/lineage.h"

namespace {

const int numPeople = 500;
const double frameSeconds = 1.0 / 60;

void addPeople(GameObjects *ioPeople) {
    for (int id = 1; id <= numPeople; id++) {
        LiveObject p;
        p.id = id;
        p.age = id % 60;
        // Chains of 20: each person follows the next one up to the chain's top.
        p.followingID = id % 20 == 0 ? -1 : id + 1;
        if (id % 7 == 0) {
            p.exiledByIDs.push_back(id - 1);
        }
        ioPeople->insertByAge(std::move(p));
    }
    ioPeople->ourID = 3;
}

void BM_UpdateLeadership(benchmark::State &state) {
    GameObjects people;
    addPeople(&people);
    Leadership leadership;
    for (auto _ : state) {
        leadership.updateLeadership(&people);
        benchmark::DoNotOptimize(people.getByIndex(0)->leadershipLevel);
    }
}

// One "LN" message for every person: 200 ancestors, 20 families sharing their eldest ones.
std::string lineageMessage() {
    std::string m = "LN\n";
    for (int id = 1; id <= numPeople; id++) {
        m += std::to_string(id);
        for (int a = 0; a < 200; a++) {
            int ancestor = a < 150 ? 100000 + (id % 20) * 1000 + a : 900000 + a;
            m += " " + std::to_string(ancestor);
        }
        m += " eve=9\n";
    }
    return m;
}

void BM_LineageWithRelationNames(benchmark::State &state) {
    std::string message = lineageMessage();
    GameObjects people;
    addPeople(&people);
    for (auto _ : state) {
        for (int i = 0; i < people.size(); i++) {
            people.getByIndex(i)->relationName.reset();
        }
        handleLineageMessage(message.c_str(), &people);
        benchmark::DoNotOptimize(people.getByIndex(1)->relationName.get());
    }
}

// The console table, then each benchmark's time as a share of the frame.
class FrameShareReporter : public benchmark::ConsoleReporter {
    public:
        void ReportRuns(const std::vector<Run> &inRuns) override {
            for (const Run &r : inRuns) {
                mSeconds[r.run_name.function_name] =
                    r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
            }
            ConsoleReporter::ReportRuns(inRuns);
        }
        void Finalize() override {
            ConsoleReporter::Finalize();
            for (auto &t : mSeconds) {
                char line[160];
                snprintf(line, sizeof(line), "%-32s %6.2f %% of a 16.7 ms frame (target: < 5 %%)\n",
                         t.first.c_str(), 100 * t.second / frameSeconds);
                GetOutputStream() << line;
            }
            GetOutputStream().flush();
        }

    private:
        std::map<std::string, double> mSeconds;
};

}  // namespace

BENCHMARK(BM_UpdateLeadership)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LineageWithRelationNames)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    // The handlers print a line for refused input; none is expected here.
    FrameShareReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return 0;
}
