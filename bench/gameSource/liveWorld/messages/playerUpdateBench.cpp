// A "PU" of 200 lines about people already known (each line a full update), against the floor
// of scanning the same lines' fields alone. The target is under 1 ms a message.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "bench/support/RatioReporter.h"
#include "bench/support/quietRun.h"
#include "gameSource/liveWorld/messages/playerUpdate.h"
#include "tests/support/LiveWorldUnits.h"

namespace {

// Every message names the same 200 ids, so after one untimed message the handler only meets people
// it has already added. Two messages that differ in one field then alternate in the timed loop.
// The floor benchmark splits such a message at its newlines and parses each line into a throwaway
// struct, and the reporter compares the two by CPU time.
const int kPeople = 200;

// Odd rounds write 0 and even rounds 5 in the one field that varies by round. Person 31 gets 1 and
// 1 from i % 30 and i / 30, and 51 from 20 + i % 40.
std::string update(int inRound) {
    std::string m = "PU";
    for (int i = 1; i <= kPeople; i++) {
        m += "\n" + std::to_string(i) + " 19 0 0 0 0 " + std::to_string(inRound % 2 ? 0 : 5) +
             " 0 0 0 -1 0.5 0 0 " + std::to_string(i % 30) + " " + std::to_string(i / 30) + " " +
             std::to_string(20 + i % 40) + " 60 3.75 0;0;0;0;0;0 0 0 -1 0 1";
    }
    return m;
}

}  // namespace

static void BM_PlayerUpdate200Known(benchmark::State &state) {
    LiveWorldUnits units;
    std::string first = update(0);
    // Round 0 carries a 5 and the loop starts with round 1's 0, so each timed message differs from
    // the one before it.
    handlePlayerUpdate(units.context, first.c_str());
    std::string lines[2] = {update(1), update(2)};
    int round = 0;
    for (auto _ : state) {
        handlePlayerUpdate(units.context, lines[round++ % 2].c_str());
    }
    // A repeated id must update its person, not add another, so the count stays at 200.
    if (units.people.size() != kPeople) {
        state.SkipWithError("not every person was known");
    }
}

static void BM_ScanLinesAlone(benchmark::State &state) {
    std::string m = update(1);
    for (auto _ : state) {
        // Starting at the first newline skips the "PU" tag. The last line has no newline after it,
        // so end is npos: substr takes the rest and the loop stops.
        size_t at = m.find('\n');
        while (at != std::string::npos) {
            size_t end = m.find('\n', at + 1);
            std::string line = m.substr(at + 1, end == std::string::npos ? std::string::npos
                                                                         : end - at - 1);
            PersonUpdateLine parsed;
            parsePersonLine(line.c_str(), &parsed);
            benchmark::DoNotOptimize(parsed.id);
            at = end;
        }
    }
}

BENCHMARK(BM_PlayerUpdate200Known)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScanLinesAlone)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    std::ofstream table;
    if (!quietRun::sendStdoutToNull(table)) {
        return 1;
    }
    RatioReporter reporter("BM_ScanLinesAlone", "reading the lines alone (target: under 1 ms)", 26,
                           RatioReporter::cpuTime);
    quietRun::runReportingTo(reporter, table);
    return 0;
}
