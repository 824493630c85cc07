// One frame of the live world's drawing as the frame composition drives it: every cell of the
// 64 x 64 map window filled with objects (some containers with contents, some highlighted), and
// 100 people, half of them holding an object whose draw comes back packed and is replayed. The
// draw calls go through the draw-state seam into a recorder and are never rasterised. The
// counters give heap allocations per steady-state cell draw and per person draw (the project's
// target is 0); beside it, the floor of handing the same sprites to the seam. Needs a display
// for the sprite bank's textures (run under xvfb-run where there is none).

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "brassLoom/util/random/JenkinsRandomSource.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/content/spriteBank.h"
#include "gameSource/drawing/drawStateSeam.h"
#include "gameSource/liveWorld/draw/cellDrawing.h"
#include "gameSource/liveWorld/draw/personDrawing.h"

#include "bench/support/allocationCounter.h"
#include "bench/support/benchFiles.h"

using allocationCounter::numAllocations;

namespace {

// World writes 0 into holdingID for a person with empty hands, so the ids filed here start at 1.
const int thingID = 1, boxID = 2, personID = 3;
const int numPeople = 100;
// Starts empty; main copies the mkdtemp template in, mkdtemp replaces its X's in place, and the
// finished path is needed again at the end to remove the folder.
char contentFolder[64] = "";

// Writes its files by relative path, so the working directory must already be the scratch folder.
// The four sprites share one picture and differ only in id, which is enough for fileObject to
// cycle through them.
void loadSprites() {
    mkdir("sprites", 0777);
    std::string picture = benchFiles::squarePicture(16);
    for (int id = 1; id <= 4; id++) {
        benchFiles::writeFile("sprites/" + std::to_string(id) + ".txt", "Part 0");
        benchFiles::writeFile("sprites/" + std::to_string(id) + ".tga", picture);
    }
    char rebuilding = false;
    initSpriteBankStart(&rebuilding);
    // Loading is spread over steps that return the progress so far; the bank is finished only once
    // that reaches 1.
    while (initSpriteBankStep() < 1.0f) {
    }
    initSpriteBankFinish();
}

// Files an object built from plain defaults and returns true only if the bank gave it exactly the
// id asked for, since World refers to the objects by those fixed ids.
bool fileObject(int inID, int inNumSprites, int inNumSlots, char inPerson) {
    std::vector<int> sprites(inNumSprites), parent(inNumSprites, -1), invisWorn(inNumSprites, 0);
    std::vector<doublePair> pos(inNumSprites, {0, 0});
    std::vector<double> rot(inNumSprites, 0), ageStart(inNumSprites, -1),
        ageEnd(inNumSprites, -1);
    std::vector<FloatRGB> color(inNumSprites, {1, 1, 1});
    // One zeroed array stands in for many per-sprite flag parameters of addObject, which works
    // because they are all off. Setting an element for one of them would set it for the others
    // too.
    std::vector<char> hFlip(inNumSprites, 0), flags(inNumSprites, 0);
    for (int i = 0; i < inNumSprites; i++) {
        // Ids run 1 to 4 and wrap, so the six sprites of the person are 1, 2, 3, 4, 1, 2.
        sprites[i] = 1 + i % 4;
        pos[i] = {(double)i, 10.0 * i};
    }
    // At least one element is kept so that data() points at a real slot even for an object without
    // slots; the count handed to addObject is still inNumSlots.
    std::vector<doublePair> slotPos(inNumSlots > 0 ? inNumSlots : 1, {0, 0});
    std::vector<char> slotVert(slotPos.size(), 0);
    std::vector<int> slotParent(slotPos.size(), -1);
    SoundUsage noSound = {0, NULL, NULL};
    return addObject("bench", false, 1, 0, false, false, false, 0, false, false, false, 0, 0,
                     false, flags.data(), flags.data(), "", 0, 0, 0, inPerson, false, false, 0,
                     false, false, false, false, 0, 1, {0, 0}, 'n', {0, 0}, 0, 1, noSound,
                     noSound, noSound, noSound, false, false, 0, inNumSlots, slotPos.data(),
                     slotVert.data(), slotParent.data(), 1, false, inNumSprites, sprites.data(),
                     pos.data(), rot.data(), hFlip.data(), color.data(), ageStart.data(),
                     ageEnd.data(), parent.data(), flags.data(), invisWorn.data(), flags.data(),
                     flags.data(), flags.data(), flags.data(), flags.data(), flags.data(), 0, 0,
                     flags.data(), flags.data(), true, inID, -1) == inID;
}

// The arguments of one drawSprite call that BM_RecordingFloor needs to repeat it. The double
// between position and rotation is not kept; the replay passes 1.0 there.
struct RecordedDraw {
    SpriteHandle sprite;
    doublePair pos;
    double rot;
    bool flip;
};

// Shared by the benchmarks. Clearing it keeps its capacity, so refilling it in each frame costs no
// allocation.
std::vector<RecordedDraw> recorded;

void recordColor(float, float, float, float) {}
void recordFade(float) {}
float totalFade() {
    return 1;
}
void recordToggle(bool) {}
void recordSprite(SpriteHandle inSprite, doublePair inCenter, double, double inRotation,
                  bool inFlipH) {
    recorded.push_back({inSprite, inCenter, inRotation, inFlipH});
}
void recordStencilAdd(bool, bool, float) {}
void recordStencilThrough(bool) {}
void recordStencilStop() {}
void recordSquare(doublePair, double) {}

// Starts from the real calls and replaces only those listed, so any other call in the table stays
// real.
void useRecorder() {
    DrawStateCalls c = getRealDrawStateCalls();
    c.setDrawColor = recordColor;
    c.setDrawFade = recordFade;
    c.getTotalGlobalFade = totalFade;
    c.toggleMultiplicativeBlend = recordToggle;
    c.toggleAdditiveTextureColoring = recordToggle;
    c.toggleAdditiveBlend = recordToggle;
    c.drawSprite = recordSprite;
    c.startAddingToStencil = recordStencilAdd;
    c.startDrawingThroughStencil = recordStencilThrough;
    c.stopStencil = recordStencilStop;
    c.drawSquare = recordSquare;
    setDrawStateCalls(&c);
    // Room for 131072 records, or 32 for each of the 4096 cells, so that the recorder's own growth
    // is not counted as an allocation of the drawing.
    recorded.reserve(1 << 17);
}

// The draw contexts and highlights hold pointers to sibling members, so a World must stay where it
// was built and not be copied or moved. The random source is declared before the map because the
// map's constructor takes its address.
struct World {
    JenkinsRandomSource rand{5};
    MapWindow map{&rand};
    PageState state;
    GameObjects people;
    CellHighlights highlights;
    SimpleVector<GridPos> prevSpots;
    SimpleVector<bool> prevBehind;
    SimpleVector<float> prevFades;
    CellDrawContext cells;
    PersonDrawContext persons;

    World() {
        for (int i = 0; i < map.numCells(); i++) {
            // Cells 0, 7, 14 and so on hold a box, 586 of the 4096; the others hold the plain
            // object.
            map.mMap[i] = (i % 7 == 0) ? boxID : thingID;
            if (map.mMap[i] == boxID) {
                map.mMapContainedStacks[i].push_back(thingID);
                // The sub-contained stack runs parallel to the contained one, so the single
                // contained object gets one entry, an empty list.
                map.mMapSubContainedStacks[i].push_back(SimpleVector<int>());
            }
        }
        // The three lists are matched by index, so each round adds one element to all of them.
        for (int k = 0; k < 20; k++) {
            prevSpots.push_back({k, k});
            prevBehind.push_back(false);
            prevFades.push_back(0.5f);
        }
        highlights.curMouseOverID = thingID;
        highlights.curMouseOverSpot = {10, 11};
        highlights.curMouseOverFade = 1;
        highlights.prevMouseOverSpots = &prevSpots;
        highlights.prevMouseOverSpotsBehind = &prevBehind;
        highlights.prevMouseOverSpotFades = &prevFades;
        cells = {&map, false, &highlights, true, &people, &state, NULL, {NULL, &map, NULL, -1}};
        for (int k = 0; k < numPeople; k++) {
            LiveObject p;
            p.id = k + 1;
            p.displayID = personID;
            p.allSpritesLoaded = true;
            p.age = 20 + k % 30;
            // People stand on a 10 x 10 grid: k = 37 is at (7, 3).
            p.currentPos = {(double)(k % 10), (double)(k / 10)};
            p.holdingID = (k % 2) ? thingID : 0;
            // Every third person is partway through an action and every second one holds
            // something, so the mix covers all four combinations: k = 3 does both, k = 2 neither.
            p.pendingActionAnimationProgress = (k % 3 == 0) ? 0.3f : 0;
            people.insertByAge(std::move(p));
        }
        persons = {&people, &state, NULL, 0, 0};
    }
};

// Benchmark functions receive only their State, so the scene reaches them through this pointer.
// main sets it before running them, and they do not check it for NULL.
World *world = NULL;

// Turns the index into a column and row, 128 units per cell: in the 64-wide map, i = 130 is column
// 2, row 2, drawn at (256, 256).
void drawCells() {
    MapWindow &map = world->map;
    for (int i = 0; i < map.numCells(); i++) {
        drawMapCell(world->cells, i, (i % map.mMapD) * 128, (i / map.mMapD) * 128, false,
                    false);
    }
}

void drawPeople(SimpleVector<LiveObject *> *ioSpeakers, SimpleVector<doublePair> *ioPos) {
    for (int k = 0; k < world->people.size(); k++) {
        ObjectAnimPack pack =
            drawLiveObject(world->persons, world->people.getByIndex(k), ioSpeakers, ioPos);
        // A positive id means the draw handed back an object still to be drawn, so it is replayed
        // here and counted as part of the person's cost.
        if (pack.inObjectID > 0) {
            drawObjectAnim(pack);
        }
    }
}

void BM_MapCellsFrame(benchmark::State &inState) {
    // An uncounted first frame lets buffers that grow on first use do so before the allocation
    // count is read.
    drawCells();
    long before = numAllocations;
    for (auto _ : inState) {
        recorded.clear();
        drawCells();
    }
    double perFrame = (double)(numAllocations - before) / inState.iterations();
    inState.counters["allocsPerCellDraw"] = perFrame / world->map.numCells();
    // The recorder is cleared at the start of each frame, so what remains is the sprite count of
    // the last frame alone.
    inState.counters["sprites"] = (double)recorded.size();
}

void BM_PeopleFrame(benchmark::State &inState) {
    SimpleVector<LiveObject *> speakers(numPeople);
    SimpleVector<doublePair> speakersPos(numPeople);
    drawPeople(&speakers, &speakersPos);
    long before = numAllocations;
    for (auto _ : inState) {
        recorded.clear();
        // Without emptying both lists, speakers from earlier frames would pile up and their growth
        // would show as allocations.
        speakers.deleteAll();
        speakersPos.deleteAll();
        drawPeople(&speakers, &speakersPos);
    }
    double perFrame = (double)(numAllocations - before) / inState.iterations();
    inState.counters["allocsPerPersonDraw"] = perFrame / numPeople;
    inState.counters["sprites"] = (double)recorded.size();
}

// The floor: handing the cells' sprites to the seam, and nothing else.
void BM_RecordingFloor(benchmark::State &inState) {
    recorded.clear();
    drawCells();
    // A copy is needed because the timed loop clears and refills the recorder while reading the
    // frame.
    std::vector<RecordedDraw> frame = recorded;
    for (auto _ : inState) {
        recorded.clear();
        for (const RecordedDraw &d : frame) {
            drawCalls().drawSprite(d.sprite, d.pos, 1.0, d.rot, d.flip);
        }
        // Makes the compiler treat the recorded entries as read, so the writes cannot be optimised
        // away.
        benchmark::ClobberMemory();
    }
    inState.counters["sprites"] = (double)frame.size();
}

}  // namespace

BENCHMARK(BM_MapCellsFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeopleFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordingFloor)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || SDL_SetVideoMode(64, 64, 0, SDL_OPENGL) == NULL) {
        printf("No GL window (%s): drawing benchmarks skipped\n", SDL_GetError());
        // A machine without a display counts as a skip, not a failure, hence the zero exit code.
        return 0;
    }
    snprintf(contentFolder, sizeof(contentFolder), "/tmp/cellAndPersonDrawBenchXXXXXX");
    if (mkdtemp(contentFolder) == NULL || chdir(contentFolder) != 0) {
        return 1;
    }
    fflush(stdout);
    char tablePath[32];
    // The duplicate descriptor keeps the original output reachable after freopen points stdout at
    // /dev/null. Results go through table, while anything printed to stdout during loading and
    // drawing is dropped.
    snprintf(tablePath, sizeof(tablePath), "/dev/fd/%d", dup(fileno(stdout)));
    std::ofstream table(tablePath);
    if (freopen("/dev/null", "w", stdout) == NULL) {
        return 1;
    }
    getGameState()->frameRateFactor = 1;
    // Order matters from here: sprites first, then the objects that use their ids, then the World
    // built from those objects.
    loadSprites();
    if (!fileObject(thingID, 2, 0, false) || !fileObject(boxID, 3, 1, false) ||
        !fileObject(personID, 6, 0, true)) {
        table << "Could not file the benchmark's objects\n";
        return 1;
    }
    useRecorder();
    world = new World();
    benchmark::ConsoleReporter reporter;
    reporter.SetOutputStream(&table);
    reporter.SetErrorStream(&table);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The world goes first and the banks after it; the sprite bank is freed before SDL_Quit, while
    // the GL context that owns its textures still exists.
    delete world;
    setDrawStateCalls(NULL);
    freeObjectBank();
    freeSpriteBank();
    SDL_Quit();
    char command[128];
    // The path is absolute, so the removal works although the process is still inside the folder.
    snprintf(command, sizeof(command), "rm -rf %s", contentFolder);
    return system(command) == 0 ? 0 : 1;
}
