// Rebuilding the live object set over a full map window (a floor and an object with two
// contained objects in every cell) and 300 people, each holding an object, as a share of a
// 60 frames-a-second frame (target: under 3%).
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <vector>

#include "bench/support/frameShareReporter.h"
#include "bench/support/quietRun.h"
#include "brassLoom/util/random/JenkinsRandomSource.h"
#include "gameSource/content/liveObjectSet.h"
#include "gameSource/liveWorld/frame/objectSet.h"
#include "tests/support/HandMadeObject.h"

namespace {

const int kPeople = 300;
const int kKinds = 400;

void BM_RebuildLiveObjectSet(benchmark::State &state) {
    std::vector<std::unique_ptr<HandMadeObject>> objects;
    for (int id = 1; id <= kKinds; id++) {
        objects.emplace_back(new HandMadeObject(id, 2));
        objects.back()->sprite(0, id, 0, 0);
        objects.back()->fileInBank();
    }
    initLiveObjectSet();
    JenkinsRandomSource rand(5);
    MapWindow map(&rand);
    for (int i = 0; i < map.numCells(); i++) {
        map.mMapFloors[i] = 1 + i % 20;
        map.mMap[i] = 21 + i % 300;
        map.mMapContainedStacks[i].push_back(321 + i % 40);
        map.mMapContainedStacks[i].push_back(361 + i % 40);
    }
    GameObjects people;
    for (int i = 0; i < kPeople; i++) {
        LiveObject o;
        o.id = i + 1;
        o.displayID = 1 + i % 10;
        o.holdingID = 21 + i % 50;
        o.allSpritesLoaded = true;
        people.insertByAge(std::move(o));
    }
    for (auto _ : state) {
        rebuildLiveObjectSet(&people, &map);
    }
    state.counters["objects"] = (double)getLiveObjectIDs()->size();
    freeLiveObjectSet();
    freeObjectBank();
}

}  // namespace

BENCHMARK(BM_RebuildLiveObjectSet)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    std::ofstream table;
    if (!quietRun::sendStdoutToNull(table)) {
        return 1;
    }
    FrameShareReporter reporter(3);
    quietRun::runReportingTo(reporter, table);
    return 0;
}
