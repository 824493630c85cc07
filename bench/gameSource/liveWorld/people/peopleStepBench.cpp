// The per-frame update of 300 people, every one walking a long path, speaking and showing an
// emotion, as a share of a 60 frames-a-second frame (target: under 5%). The counter
// "allocations" is the number of heap allocations per frame, which the walking must not make.
#include <benchmark/benchmark.h>

#include <string.h>

#include <fstream>

#include "bench/support/allocationCounter.h"
#include "bench/support/frameShareReporter.h"
#include "bench/support/quietRun.h"
#include "gameSource/liveWorld/people/peopleStep.h"

namespace {

const int kPeople = 300;
// 300 people at 4000 cells each means 1.2 million path cells, filled in once before the timed loop
// starts.
const int kPathCells = 4000;

// The callbacks do nothing, so the time and the allocation count are those of stepPeople alone. As
// continueWalk is empty too, a walk can only begin again through startWalks.
class QuietHooks : public PeopleStepHooks {
    public:
        void addNewAnim(LiveObject *, AnimType) override {}
        void addNewAnimDirect(LiveObject *, AnimType) override {}
        void addNewHeldAnimDirect(LiveObject *, AnimType) override {}
        void handleAnimSound(int, int, double, AnimType, int, int, doublePair) override {}
        void playSoundAtCell(SoundUsage, int, int) override {}
        void playPendingReceivedMessages(LiveObject *) override {}
        void continueWalk(LiveObject *, doublePair *) override {}
        const char *getTemporaryHomeLabelKey(int *, double *) override { return NULL; }
};

// All the people point at this one emotion, so it has static lifetime and outlives them.
Emotion sEmotion = {NULL, 0, 0, 0, 0, 0, 0};

// Every person on a path that zigzags along x, 20 cells apart in y, at 4 cells a second.
void startWalks(GameObjects *ioPeople) {
    for (int i = 0; i < ioPeople->size(); i++) {
        LiveObject *o = ioPeople->getByIndex(i);
        o->pathLength = kPathCells;
        o->pathToDest.reset(new GridPos[kPathCells]);
        for (int c = 0; c < kPathCells; c++) {
            // The y shifts by one every three cells: cells 0 to 2 lie on the person's row, 3 to 5
            // one above it, 6 to 8 on it again. The rows repeat after 17 people, so person 17 gets
            // the same path as person 0.
            o->pathToDest[c] = GridPos{c, (c / 3) % 2 + (i % 17)};
        }
        o->currentPos = {0, (double)(i % 17)};
        o->currentPathStep = 0;
        o->numFramesOnCurrentStep = 0;
        o->currentSpeed = 4.0 / 60;
        o->currentGridSpeed = 4;
        o->lastSpeed = 4;
        o->currentMoveDirection = {1, 0};
    }
}

void BM_StepPeople(benchmark::State &state) {
    GameObjects people;
    for (int i = 0; i < kPeople; i++) {
        LiveObject o;
        o.id = i + 1;
        const char *words = "a sentence that stays up";
        o.currentSpeech.reset(new char[strlen(words) + 1]);
        strcpy(o.currentSpeech.get(), words);
        o.speechFade = 1;
        // A time this far ahead keeps the speech from running out during the run, so every frame
        // carries the same work; the emotion's time below does the same.
        o.speechFadeETATime = 1e18;
        o.currentEmot = &sEmotion;
        o.emotClearETATime = 1e18;
        people.insertByAge(std::move(o));
    }
    people.ourID = 1;
    startWalks(&people);
    QuietHooks hooks;
    PeopleStepFrame frame = {1, false, false};
    long frames = 0;
    long allocations = 0;
    for (auto _ : state) {
        // At 4 / 60 of a cell a frame, 40000 frames cover about 2667 of the 4000 cells, so the
        // walks restart before anyone arrives. The restart allocates new paths, and therefore sits
        // outside both the timing and the count.
        if (frames > 0 && frames % 40000 == 0) {
            state.PauseTiming();
            startWalks(&people);
            state.ResumeTiming();
        }
        long before = allocationCounter::numAllocations;
        stepPeople(&people, &hooks, frame);
        allocations += allocationCounter::numAllocations - before;
        frames++;
    }
    // An average over the frames: 300 allocations in 1000 frames would show as 0.3, so even a rare
    // allocation leaves a value above zero.
    state.counters["allocations"] = (double)allocations / (double)frames;
}

}  // namespace

BENCHMARK(BM_StepPeople)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    std::ofstream table;
    if (!quietRun::sendStdoutToNull(table)) {
        return 1;
    }
    FrameShareReporter reporter(5);
    quietRun::runReportingTo(reporter, table);
    return 0;
}
