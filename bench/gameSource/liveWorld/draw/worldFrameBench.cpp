// One world frame's composition at 1280 x 720 without rasterising: the ground window with
// tile-by-tile biome edges, the floors' bookkeeping, the overlay blocks, the outlines, and
// the rows of a full object window with sliding objects and 100 people, each drawn through
// seams that do nothing. Prints the frame's CPU time as a fraction of the 16.7 ms budget of a
// 60 Hz frame (target under 25%) and the heap allocations per steady-state frame.

#include <benchmark/benchmark.h>


#include "bench/support/allocationCounter.h"
#include "brassLoom/util/random/JenkinsRandomSource.h"
#include "gameSource/drawing/drawStateSeam.h"
#include "gameSource/liveWorld/draw/frameComposition.h"
#include "gameSource/liveWorld/draw/ground.h"
#include "gameSource/liveWorld/draw/worldOverlays.h"
#include "tests/support/HandMadeObject.h"

namespace {

void noColor(float, float, float, float) {}
void noFade(float) {}
float fullFade() { return 1; }
void noToggle(bool) {}
void noSprite(SpriteHandle, doublePair, double, double, bool) {}
void noStencilAdd(bool, bool, float) {}
void noStencilThrough(bool) {}
void noStop() {}
void noSquare(doublePair, double) {}

class CountingRows : public WorldRowCalls {
    public:
        void drawMapCell(int, int, int, char, char) override { calls++; }
        ObjectAnimPack drawLiveObject(LiveObject *inObj, SimpleVector<LiveObject *> *,
                                      SimpleVector<doublePair> *) override {
            inObj->onScreen = true;
            calls++;
            ObjectAnimPack p;
            p.inObjectID = -1;
            return p;
        }
        void drawObjectAnim(const ObjectAnimPack &) override { calls++; }
        long calls = 0;
};

struct Scene {
    JenkinsRandomSource rand{7};
    MapWindow map{&rand};
    SlidingObjects sliding;
    GameObjects people;
    HandMadeObject still{100, 1}, wall{101, 1}, behind{102, 1};
    SpriteHandle cells[2][2];
    SpriteHandle *rows[2] = {cells[0], cells[1]};
    GroundSpriteSet set = {-1, 2, 2, rows, rows, NULL};
    GroundSpriteSet *sets[3] = {&set, &set, &set};
    // The culvert stones' sprite ids, kept from frame to frame as the page keeps them.
    SimpleVector<int> noStones;

    Scene() {
        still.fileInBank();
        wall.fileInBank();
        behind.fileInBank();
        getObject(101)->wallLayer = true;
        getObject(101)->permanent = true;
        getObject(102)->drawBehindPlayer = true;
        for (int r = 0; r < 2; r++) {
            for (int c = 0; c < 2; c++) {
                cells[r][c] = (SpriteHandle)(intptr_t)(0x10 + 2 * r + c);
            }
        }
        set.wholeSheet = (SpriteHandle)(intptr_t)0x40;
        groundSprites = sets;
        groundSpritesArraySize = 3;
        for (int i = 0; i < map.numCells(); i++) {
            int x = i % map.mMapD;
            int y = i / map.mMapD;
            map.mMap[i] = 100 + (x + y) % 3;
            map.mMapBiomes[i] = (x / 3 + y / 2) % 2;
            map.mMapFloors[i] = 0;
            map.mMapMoveSpeeds[i] = (x + 2 * y) % 11 == 0 ? 2 : 0;
            map.mMapMoveOffsets[i] = {0.3, -0.4};
        }
        for (int p = 0; p < 100; p++) {
            LiveObject o;
            o.id = p + 1;
            o.xd = p % 15 - 7;
            o.yd = p / 15 - 5;
            o.currentPos = {o.xd + (p % 4) * 0.25, o.yd + (p % 3) * 0.3};
            o.currentSpeed = p % 2;
            o.age = 10 + p % 50;
            people.insertByAge(std::move(o));
        }
    }
    ~Scene() {
        groundSprites = NULL;
        groundSpritesArraySize = 0;
        freeObjectBank();
    }
};

void frame(Scene *inScene, CountingRows *inRows, CellHighlight *inCells,
           SimpleVector<LiveObject *> *ioSpeakers, SimpleVector<doublePair> *ioPos) {
    FrameWindows w = computeFrameWindows({0, 0}, inScene->map);
    for (int i = 0; i < inScene->map.numCells(); i++) {
        inScene->map.mMapCellDrawnFlags[i] = false;
    }
    drawGroundTiles(w, &inScene->map, &inScene->noStones);
    OverlaySprites sprites;
    drawCellHighlights(inScene->map, inCells, sprites);
    while (ioSpeakers->size() > 0) {
        ioSpeakers->deleteLastElement();
        ioPos->deleteLastElement();
    }
    drawWorldRows(w, &inScene->map, &inScene->sliding, &inScene->people, inRows, NULL, false,
                  ioSpeakers, ioPos);
}

void BM_WorldFrame(benchmark::State &inState) {
    // The calls the composition makes are silenced; the rest stay real.
    DrawStateCalls quiet = getRealDrawStateCalls();
    quiet.setDrawColor = noColor;
    quiet.setDrawFade = noFade;
    quiet.getTotalGlobalFade = fullFade;
    quiet.toggleMultiplicativeBlend = noToggle;
    quiet.toggleAdditiveTextureColoring = noToggle;
    quiet.toggleAdditiveBlend = noToggle;
    quiet.drawSprite = noSprite;
    quiet.startAddingToStencil = noStencilAdd;
    quiet.startDrawingThroughStencil = noStencilThrough;
    quiet.stopStencil = noStop;
    quiet.drawSquare = noSquare;
    setDrawStateCalls(&quiet);
    Scene scene;
    CountingRows rows;
    CellHighlight cells;
    cells.mCurMouseOverCell = {32, 32};
    cells.mCurMouseOverCellFade = 1;
    SimpleVector<LiveObject *> speakers;
    SimpleVector<doublePair> pos;
    frame(&scene, &rows, &cells, &speakers, &pos);
    long before = allocationCounter::numAllocations;
    long frames = 0;
    for (auto _ : inState) {
        frame(&scene, &rows, &cells, &speakers, &pos);
        frames++;
    }
    long allocations = allocationCounter::numAllocations - before;
    inState.counters["allocsPerFrame"] = frames > 0 ? (double)allocations / frames : 0;
    // The frame's CPU time over the 16.7 ms of a 60 Hz frame.
    inState.counters["budgetFraction"] = benchmark::Counter(
        (double)frames * 0.0167, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    inState.counters["drawsPerFrame"] = frames > 0 ? (double)rows.calls / (frames + 1) : 0;
    setDrawStateCalls(NULL);
}
BENCHMARK(BM_WorldFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
