// A pointer move over a full map window: every cell holds an object, a tall tree every third
// cell, and 100 people stand around the middle. One hit test per move, at points spread over
// the view, as a share of a 60 frames-a-second frame (target: under 2%). Needs a display (run
// under xvfb-run where there is none).
#include "gameSource/liveWorld/input/pointerHitTest.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "bench/support/benchFiles.h"
#include "bench/support/frameShareReporter.h"
#include "bench/support/quietRun.h"
#include "brassLoom/util/random/JenkinsRandomSource.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/content/spriteBank.h"
#include "tests/support/HandMadePerson.h"

namespace {

enum { boxSpriteID = 1, trunkSpriteID };
enum { boxID = 10, treeID, personID = 20 };
const int kPeople = 100;

// An uncompressed 32-bit TGA, top row first, opaque but for a clear border of 2 pixels.
std::string framedPicture(int inW, int inH) {
    std::string t(18, '\0');
    t[2] = 2;
    t[12] = (char)(inW & 255);
    t[13] = (char)(inW >> 8);
    t[14] = (char)(inH & 255);
    t[15] = (char)(inH >> 8);
    t[16] = 32;
    t[17] = 0x28;
    for (int y = 0; y < inH; y++) {
        for (int x = 0; x < inW; x++) {
            bool in = x >= 2 && y >= 2 && x < inW - 2 && y < inH - 2;
            t += std::string{(char)200, (char)150, (char)100, (char)(in ? 255 : 0)};
        }
    }
    return t;
}

void writeSprite(int inID, int inW, int inH) {
    benchFiles::writeFile("sprites/" + std::to_string(inID) + ".txt", "Part 0");
    benchFiles::writeFile("sprites/" + std::to_string(inID) + ".tga", framedPicture(inW, inH));
}

void loadSprites() {
    mkdir("sprites", 0777);
    writeSprite(boxSpriteID, 40, 60);
    writeSprite(trunkSpriteID, 40, 300);
    for (int i = 0; i < numPersonSprites; i++) {
        writeSprite(personSpriteID(i), 8, 8);
    }
    char rebuilding = false;
    initSpriteBankStart(&rebuilding);
    while (initSpriteBankStep() < 1.0f) {
    }
    initSpriteBankFinish();
}

void fileObjects() {
    HandMadeObject box(boxID, 1);
    box.sprite(0, boxSpriteID, 0, 30);
    box.fileInBank();
    HandMadeObject tree(treeID, 1);
    tree.sprite(0, trunkSpriteID, 0, 150);
    tree.fileInBank();
    HandMadeObject person(personID, numPersonSprites);
    makePerson(&person);
    person.fileInBank();
}

void BM_PointerMoveHitTest(benchmark::State &state) {
    JenkinsRandomSource rand(340403);
    MapWindow map(&rand);
    for (int i = 0; i < map.numCells(); i++) {
        map.mMap[i] = (i % 3 == 0) ? treeID : boxID;
        map.mMapBiomes[i] = 0;
        map.mMapFloors[i] = 0;
    }
    GameObjects people;
    for (int i = 0; i < kPeople; i++) {
        LiveObject p;
        p.id = i + 1;
        p.displayID = personID;
        p.age = 20;
        p.xd = i % 10 - 5;
        p.yd = i / 10 - 5;
        p.currentPos = {(double)p.xd, (double)p.yd};
        people.insertByAge(std::move(p));
    }
    people.ourID = 1;
    CellHighlight highlight;
    PointerHitWorld world{&map, &people, &highlight};
    // The mouse sweeping the view: points 37 pixels apart over 12 x 8 cells.
    std::vector<doublePair> points;
    for (double y = -4 * 128; y < 4 * 128; y += 37) {
        for (double x = -6 * 128; x < 6 * 128; x += 37) {
            points.push_back({x, y});
        }
    }
    size_t next = 0;
    int hits = 0;
    for (auto _ : state) {
        PointerHitRecord r;
        const doublePair &p = points[next];
        checkForPointerHit(world, &r, (float)p.x, (float)p.y);
        hits += r.hit;
        next = (next + 1) % points.size();
        // Keep the highlight's fading list as short as the frame keeps it.
        if (highlight.mPrevMouseOverCells.size() > 20) {
            highlight.mPrevMouseOverCells.deleteAll();
            highlight.mPrevMouseOverCellFades.deleteAll();
        }
    }
    benchmark::DoNotOptimize(hits);
    people.clearLiveObjects();
}

}  // namespace

BENCHMARK(BM_PointerMoveHitTest)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || SDL_SetVideoMode(64, 64, 0, SDL_OPENGL) == NULL) {
        printf("No GL window (%s): hit test benchmarks skipped\n", SDL_GetError());
        return 0;
    }
    std::string contentFolder = benchFiles::makeScratchFolder("/tmp/pointerHitTestBenchXXXXXX");
    if (contentFolder.empty() || chdir(contentFolder.c_str()) != 0) {
        return 1;
    }
    std::ofstream table;
    if (!quietRun::sendStdoutToNull(table)) {
        return 1;
    }
    loadSprites();
    fileObjects();
    FrameShareReporter reporter(2);
    quietRun::runReportingTo(reporter, table);
    freeObjectBank();
    freeSpriteBank();
    SDL_Quit();
    return 0;
}
