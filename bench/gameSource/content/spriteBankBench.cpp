// Loading a synthetic sprite folder of realistic size (3000 sprites, made at start by
// tools/makeSyntheticContent.py in a temporary folder): cold, with both folder caches rebuilt
// from the files, and warm, from the caches; beside the floor of reading and inflating the two
// cache files alone. The ratios to the floor are printed at the end. Needs a display (run under
// xvfb-run where there is none).
#include "gameSource/content/spriteBank.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "bench/support/RatioReporter.h"
#include "bench/support/benchFiles.h"
#include "bench/support/quietRun.h"
#include "brassLoom/formats/zipCompress.h"
#include "brassLoom/game/gameHooks.h"
#include "brassLoom/io/file/File.h"
#include "gameSource/content/binFolderCache.h"

namespace {

const int numSprites = 3000;

void loadBank() {
    char rebuilding = false;
    initSpriteBankStart(&rebuilding);
    while (initSpriteBankStep() < 1.0f) {
    }
    initSpriteBankFinish();
}

void removeCaches() {
    File folder(NULL, "sprites");
    File *textCache = folder.getChildFile("cache.fcz");
    textCache->remove();
    delete textCache;
    clearAllBinCacheFiles(&folder);
}

std::string binCacheName() {
    char name[64];
    snprintf(name, sizeof(name), "sprites/bin_v%d_cache.fcz", versionNumber);
    return name;
}

// Reads the whole file and inflates its one zlib body; returns the inflated size.
long inflateTextCache() {
    File f(NULL, "sprites/cache.fcz");
    int length = 0;
    unsigned char *bytes = f.readFileContents(&length, false);
    if (bytes == NULL) {
        return -1;
    }
    char *end = NULL;
    long raw = strtol((char *)bytes, &end, 10);
    long compressed = strtol(end + 1, &end, 10);
    unsigned char *text = zipDecompress((unsigned char *)end + 1, (int)compressed, (int)raw);
    delete[] bytes;
    delete[] text;
    return raw;
}

// Reads every record of the binary cache in turn and inflates it; returns the inflated total.
long inflateBinCache() {
    FILE *f = fopen(binCacheName().c_str(), "rb");
    if (f == NULL) {
        return -1;
    }
    long total = 0;
    int numFiles = 0;
    if (fscanf(f, "%d#", &numFiles) == 1) {
        char name[200];
        for (int i = 0; i < numFiles; i++) {
            int compressed = 0, raw = 0;
            if (fscanf(f, "%199s #", name) != 1 || fscanf(f, "%d %d#", &compressed, &raw) != 2) {
                break;
            }
            unsigned char *z = new unsigned char[compressed + 1];
            size_t numRead = fread(z, 1, (size_t)compressed, f);
            unsigned char *data =
                numRead == (size_t)compressed ? zipDecompress(z, compressed, raw) : NULL;
            total += data != NULL ? raw : 0;
            delete[] z;
            delete[] data;
        }
    }
    fclose(f);
    return total;
}

}  // namespace

static void BM_SpriteBankLoadCold(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        removeCaches();
        state.ResumeTiming();
        loadBank();
        state.PauseTiming();
        freeSpriteBank();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * numSprites);
}

static void BM_SpriteBankLoadWarm(benchmark::State &state) {
    loadBank();
    freeSpriteBank();
    for (auto _ : state) {
        loadBank();
        state.PauseTiming();
        freeSpriteBank();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * numSprites);
}

static void BM_CacheFilesReadAndInflate(benchmark::State &state) {
    loadBank();
    freeSpriteBank();
    for (auto _ : state) {
        benchmark::DoNotOptimize(inflateTextCache());
        benchmark::DoNotOptimize(inflateBinCache());
    }
    state.SetItemsProcessed(state.iterations() * numSprites);
}

BENCHMARK(BM_SpriteBankLoadCold)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SpriteBankLoadWarm)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CacheFilesReadAndInflate)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || SDL_SetVideoMode(256, 256, 0, SDL_OPENGL) == NULL) {
        printf("No GL window (%s): sprite bank benchmarks skipped\n", SDL_GetError());
        return 0;
    }
    std::string contentFolder = benchFiles::makeScratchFolder("/tmp/spriteBankBenchXXXXXX");
    if (contentFolder.empty()) {
        return 1;
    }
    char command[512];
    snprintf(command, sizeof(command),
             "/usr/bin/python3 %s/tools/makeSyntheticContent.py %s --sprites %d",
             TANDREL_SOURCE_DIR, contentFolder.c_str(), numSprites);
    if (system(command) != 0 || chdir(contentFolder.c_str()) != 0) {
        printf("Could not generate the synthetic content with: %s\n", command);
        return 1;
    }
    std::ofstream table;
    if (!quietRun::sendStdoutToNull(table)) {
        return 1;
    }
    RatioReporter reporter("BM_CacheFilesReadAndInflate",
                           "the floor of reading and inflating the caches", 32,
                           RatioReporter::realTime);
    quietRun::runReportingTo(reporter, table);
    SDL_Quit();
    return 0;
}
