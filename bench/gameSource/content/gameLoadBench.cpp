// The whole content load of a synthetic set the size of a real game (10,000 sprites, 1,000
// sounds, 1,000 animations, 5,000 objects, 1,000 categories, 30,000 transitions), bank after
// bank in the order the loading page runs them, with the sprites uploaded into a real GL
// context: warm (every folder cache present) with the game's texture options (mipmaps,
// cropping to the coloured box) and with plain textures, and cold (every folder cache rebuilt
// from the files; the reverb copies of the sounds are kept, as after any first start). Beside
// them, in the same run, the floor: reading the same cache files and inflating every zlib body
// in them, single-threaded and again with every hardware thread inflating. Each bank's share is
// given in milliseconds per load, and the ratios to both floors are printed at the end. The set is made at start by the project's generators in a temporary
// folder (about ten seconds); a folder made before with the same generators may be named as
// the one argument instead, for profiling. Needs a display (run under xvfb-run where there is
// none).
//
// The ground tiles, the last loading phase, have no folder cache and are left out; see
// groundSpritesBench.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/gameSource/content/syntheticBanks.h"
#include "bench/gameSource/content/syntheticContent.h"
#include "bench/support/RatioReporter.h"
#include "bench/support/benchFiles.h"
#include "bench/support/quietRun.h"
#include "brassLoom/game/gameGraphics.h"
#include "brassLoom/formats/zipCompress.h"
#include "brassLoom/game/gameHooks.h"
#include "brassLoom/io/file/File.h"
#include "gameSource/content/animationBank.h"
#include "gameSource/content/binFolderCache.h"
#include "gameSource/content/categoryBank.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/content/soundBank.h"
#include "gameSource/content/spriteBank.h"
#include "gameSource/content/transitionBank.h"

namespace {

const int kSprites = 10000;
const int kSounds = 1000;
const int kAnimations = 1000;
const int kObjects = 5000;
const int kCategories = 1000;
const int kTransitions = 30000;

const int kNumBanks = 6;
const char *const kBankNames[kNumBanks] = {"sprites", "sounds", "animations",
                                           "objects", "categories", "transitions"};

// The cache files each bank reads: text caches, then binary ones.
const std::vector<std::vector<const char *>> kBankTextCaches = {
    {"sprites"}, {}, {"animations"}, {"objects"}, {"categories"}, {"transitions"}};
const std::vector<std::vector<const char *>> kBankBinCaches = {
    {"sprites"}, {"sounds", "reverbCache"}, {}, {}, {}, {}};

// Seconds spent in each bank's load (or in reading its caches), summed since the last report.
double sBankSeconds[kNumBanks];

// Start, every step, finish: what the loading page does over many frames.
template <typename Start, typename Step, typename Finish>
void loadBank(int inBank, Start inStart, Step inStep, Finish inFinish) {
    auto start = std::chrono::steady_clock::now();
    inStart();
    while (inStep() < 1.0f) {
    }
    inFinish();
    sBankSeconds[inBank] +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void loadGame() {
    char rebuilding = false;
    loadBank(0, [&] { initSpriteBankStart(&rebuilding); }, initSpriteBankStep,
             initSpriteBankFinish);
    loadBank(1, [&] { initSoundBankStart(&rebuilding); }, initSoundBankStep,
             initSoundBankFinish);
    loadBank(2, [&] { initAnimationBankStart(&rebuilding); }, initAnimationBankStep,
             initAnimationBankFinish);
    loadBank(3, [&] { initObjectBankStart(&rebuilding, true, true); }, initObjectBankStep,
             initObjectBankFinish);
    loadBank(4, [&] { initCategoryBankStart(&rebuilding); }, initCategoryBankStep,
             initCategoryBankFinish);
    loadBank(5, [&] { initTransBankStart(&rebuilding, true, true, true, true); },
             initTransBankStep, initTransBankFinish);
}

// Each bank's share of the timed loads, in milliseconds per load.
void reportBankTimes(benchmark::State &inState) {
    for (int b = 0; b < kNumBanks; b++) {
        double perLoad = inState.iterations() > 0 ? sBankSeconds[b] / inState.iterations() : 0;
        inState.counters[std::string(kBankNames[b]) + "Ms"] = perLoad * 1000;
        sBankSeconds[b] = 0;
    }
}

// In the order the game frees them at exit.
void freeGame() {
    freeAnimationBank();
    freeObjectBank();
    freeSpriteBank();
    freeTransBank();
    freeCategoryBank();
    freeSoundBank();
}

void removeCaches() {
    for (int b = 0; b < kNumBanks; b++) {
        for (const char *f : kBankTextCaches[b]) {
            syntheticBanks::removeCache(f);
        }
        for (const char *f : kBankBinCaches[b]) {
            File folder(NULL, f);
            clearAllBinCacheFiles(&folder);
        }
    }
}

std::string binCachePath(const char *inFolder) {
    return std::string(inFolder) + "/bin_v" + std::to_string(versionNumber) + "_cache.fcz";
}

// Every cache file read and every zlib body in it inflated, bank by bank (the time of each
// bank's share summed into sBankSeconds); the raw bytes, or -1 when a cache file does not
// parse.
long readAndInflateCaches() {
    long total = 0;
    for (int b = 0; b < kNumBanks; b++) {
        auto start = std::chrono::steady_clock::now();
        for (const char *f : kBankTextCaches[b]) {
            long n = syntheticBanks::inflateTextCache(f);
            total = (total < 0 || n < 0) ? -1 : total + n;
        }
        for (const char *f : kBankBinCaches[b]) {
            long n = syntheticContent::inflateBinCache(binCachePath(f));
            total = (total < 0 || n < 0) ? -1 : total + n;
        }
        sBankSeconds[b] +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return total;
}

// One zlib body of a cache file and what it inflates to.
struct Body {
    const unsigned char *bytes;
    int compressed, raw;
};

// The bodies of a binary cache held in inBytes (NUL-terminated); false when it does not parse.
bool binCacheBodies(const std::vector<unsigned char> &inBytes, std::vector<Body> *outBodies) {
    const char *p = (const char *)inBytes.data();
    const char *end = p + inBytes.size() - 1;
    int numFiles, used;
    if (sscanf(p, "%d#%n", &numFiles, &used) != 1) {
        return false;
    }
    p += used;
    for (int i = 0; i < numFiles; i++) {
        char name[200];
        int compressed, raw;
        if (sscanf(p, "%199s #%d %d#%n", name, &compressed, &raw, &used) != 3 ||
            compressed > end - p - used) {
            return false;
        }
        p += used;
        outBodies->push_back({(const unsigned char *)p, compressed, raw});
        p += compressed;
    }
    return true;
}

// The body of a text cache held in inBytes (NUL-terminated); false when it does not parse.
bool textCacheBody(const std::vector<unsigned char> &inBytes, std::vector<Body> *outBodies) {
    int raw, compressed, used;
    if (sscanf((const char *)inBytes.data(), "%d %d %n", &raw, &compressed, &used) != 2 ||
        compressed > (int)inBytes.size() - 1 - used) {
        return false;
    }
    outBodies->push_back({inBytes.data() + used, compressed, raw});
    return true;
}

// The floor again with every hardware thread inflating: the same cache files read whole one
// after another, then all their zlib bodies inflated side by side. The raw bytes, or -1.
long readAndInflateCachesOnAllCores() {
    std::vector<std::vector<unsigned char>> files;
    std::vector<Body> bodies;
    bool parsed = true;
    for (int b = 0; b < kNumBanks; b++) {
        for (const char *f : kBankTextCaches[b]) {
            files.push_back(benchFiles::readFile(std::string(f) + "/cache.fcz"));
            files.back().push_back('\0');
            parsed = textCacheBody(files.back(), &bodies) && parsed;
        }
        for (const char *f : kBankBinCaches[b]) {
            files.push_back(benchFiles::readFile(binCachePath(f)));
            files.back().push_back('\0');
            parsed = binCacheBodies(files.back(), &bodies) && parsed;
        }
    }
    std::atomic<size_t> next(0);
    std::atomic<long> total(0);
    std::atomic<bool> failed(!parsed);
    auto inflateBodies = [&] {
        for (size_t i = next++; i < bodies.size(); i = next++) {
            unsigned char *data = zipDecompress(bodies[i].bytes, bodies[i].compressed,
                                                bodies[i].raw);
            if (data == NULL) {
                failed = true;
            }
            delete[] data;
            total += bodies[i].raw;
        }
    };
    std::vector<std::thread> threads;
    for (unsigned int t = 0; t < std::max(1u, std::thread::hardware_concurrency()); t++) {
        threads.emplace_back(inflateBodies);
    }
    for (std::thread &t : threads) {
        t.join();
    }
    return failed ? -1 : total.load();
}

// The game's texture options, which it turns on before it loads anything; off, sprites are
// uploaded without mipmaps and without cropping to their coloured box.
void setGameTextureOptions(bool inOn) {
    toggleLinearMagFilter(inOn);
    toggleMipMapGeneration(inOn);
    toggleMipMapMinFilter(inOn);
    toggleTransparentCropping(inOn);
}

void runWarm(benchmark::State &inState) {
    loadGame();
    freeGame();
    for (double &t : sBankSeconds) {
        t = 0;
    }
    for (auto _ : inState) {
        loadGame();
        inState.PauseTiming();
        freeGame();
        inState.ResumeTiming();
    }
    reportBankTimes(inState);
}

void BM_GameLoadWarm(benchmark::State &inState) {
    runWarm(inState);
}

void BM_GameLoadWarmPlainTextures(benchmark::State &inState) {
    setGameTextureOptions(false);
    runWarm(inState);
    setGameTextureOptions(true);
}

void BM_GameLoadCold(benchmark::State &inState) {
    for (double &t : sBankSeconds) {
        t = 0;
    }
    for (auto _ : inState) {
        inState.PauseTiming();
        removeCaches();
        inState.ResumeTiming();
        loadGame();
        inState.PauseTiming();
        freeGame();
        inState.ResumeTiming();
    }
    reportBankTimes(inState);
}

void BM_GameLoadFloorReadAndInflate(benchmark::State &inState) {
    loadGame();
    freeGame();
    for (double &t : sBankSeconds) {
        t = 0;
    }
    long raw = 0;
    for (auto _ : inState) {
        raw = readAndInflateCaches();
        benchmark::DoNotOptimize(raw);
    }
    if (raw < 0) {
        inState.SkipWithError("a cache file does not parse");
    }
    reportBankTimes(inState);
}

void BM_GameLoadFloorReadAndInflateAllCores(benchmark::State &inState) {
    loadGame();
    freeGame();
    long raw = 0;
    for (auto _ : inState) {
        raw = readAndInflateCachesOnAllCores();
        benchmark::DoNotOptimize(raw);
    }
    if (raw < 0) {
        inState.SkipWithError("a cache file does not parse");
    }
}

// Each load beside both floors, with its target against the single-threaded one.
void printRatiosToBothFloors(RatioReporter &inReporter, std::ostream &inOut) {
    const char *const rows[3][2] = {{"BM_GameLoadWarm", "1.5"},
                                    {"BM_GameLoadWarmPlainTextures", "1.2"},
                                    {"BM_GameLoadCold", "4"}};
    double floor = inReporter.getTime("BM_GameLoadFloorReadAndInflate");
    double allCores = inReporter.getTime("BM_GameLoadFloorReadAndInflateAllCores");
    for (const auto &row : rows) {
        double t = inReporter.getTime(row[0]);
        if (t <= 0 || floor <= 0 || allCores <= 0) {
            continue;
        }
        char line[200];
        snprintf(line, sizeof(line),
                 "%-40s %6.2f x the floor (target at most %s), %6.2f x the floor on all %u "
                 "hardware threads\n",
                 row[0], t / floor, row[1], t / allCores,
                 std::max(1u, std::thread::hardware_concurrency()));
        inOut << line;
    }
    inOut.flush();
}

// Makes the set in its own folder and enters it.
bool makeSet() {
    std::string folder = benchFiles::makeScratchFolder("/tmp/gameLoadBenchXXXXXX");
    if (folder.empty()) {
        return false;
    }
    std::string tools = "/usr/bin/python3 '" + std::string(TANDREL_SOURCE_DIR) + "/tools/";
    std::string q = "'" + folder + "'";
    const std::string commands[] = {
        tools + "makeSyntheticContent.py' " + q + " --sprites " + std::to_string(kSprites),
        tools + "makeSoundsAndAnimations.py' --synthetic " + q + " " +
            std::to_string(kSounds) + " " + std::to_string(kAnimations),
        tools + "makeSyntheticObjectsAndRules.py' " + q + " --objects " +
            std::to_string(kObjects) + " --categories " + std::to_string(kCategories) +
            " --transitions " + std::to_string(kTransitions),
    };
    for (const std::string &c : commands) {
        if (system((c + " >&2").c_str()) != 0) {
            fprintf(stderr, "Could not generate the synthetic content with: %s\n", c.c_str());
            return false;
        }
    }
    return chdir(folder.c_str()) == 0;
}

}  // namespace

BENCHMARK(BM_GameLoadWarm)->Unit(benchmark::kMillisecond)->MinTime(5)->UseRealTime();
BENCHMARK(BM_GameLoadWarmPlainTextures)->Unit(benchmark::kMillisecond)->MinTime(5)
    ->UseRealTime();
BENCHMARK(BM_GameLoadCold)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_GameLoadFloorReadAndInflate)->Unit(benchmark::kMillisecond)->MinTime(5)
    ->UseRealTime();
BENCHMARK(BM_GameLoadFloorReadAndInflateAllCores)->Unit(benchmark::kMillisecond)->MinTime(5)
    ->UseRealTime();

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || SDL_SetVideoMode(256, 256, 0, SDL_OPENGL) == NULL) {
        printf("No GL window (%s): the game load benchmarks are skipped\n", SDL_GetError());
        return 0;
    }
    setGameTextureOptions(true);
    if (argc > 1 ? chdir(argv[1]) != 0 : !makeSet()) {
        return 1;
    }
    std::ofstream table;
    if (!quietRun::sendStdoutToNull(table)) {
        return 1;
    }
    RatioReporter reporter("BM_GameLoadFloorReadAndInflate",
                           "the floor of reading and inflating the caches", 40,
                           RatioReporter::realTime);
    quietRun::runReportingTo(reporter, table);
    printRatiosToBothFloors(reporter, table);
    SDL_Quit();
    return 0;
}
