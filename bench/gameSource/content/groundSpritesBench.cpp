// Loading the ground tiles of eight 1024 x 1024 sheets (64 cells each): cold, building and
// caching every tile, against a later start that reads them all from the cache. Needs a
// display for the GL context of the sprites; without one both are skipped.
#include "gameSource/content/groundSprites.h"

#include <benchmark/benchmark.h>

#include <SDL/SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "brassLoom/graphics/Image.h"
#include "brassLoom/graphics/tgaFiles.h"
#include "tests/gameSource/content/objectFixture.h"

namespace {

const int kNumSheets = 8;
const int kSheetSize = 1024;
// 1024 / 128 gives 8 cells along each side, so 8 x 8 = 64 cells per sheet. clearCache counts on
// this to name every cached tile.
const int kCells = kSheetSize / 128;

// The window is tried for once and the outcome kept in the statics, so both benchmarks share one
// context and a failed attempt is not repeated.
bool openGLContext() {
    static bool tried = false, open = false;
    if (!tried) {
        tried = true;
        open = SDL_Init(SDL_INIT_VIDEO) == 0 && SDL_SetVideoMode(64, 64, 32, SDL_OPENGL) != NULL;
    }
    return open;
}

// A folder of its own with the eight sheets in "ground"; removed with everything in it.
class SheetFolder {
    public:
        SheetFolder() {
            char name[] = "/tmp/groundSpritesBenchXXXXXX";
            mPath = mkdtemp(name);
            // The old working directory must be noted before the chdir, because the destructor
            // returns to it. Every path from here on is relative to the new folder.
            getcwd(mOld, sizeof(mOld));
            chdir(mPath.c_str());
            mkdir("ground", 0755);
            Image sheet(kSheetSize, kSheetSize, 4, true);
            for (int b = 0; b < kNumSheets; b++) {
                for (int c = 0; c < 3; c++) {
                    double *channel = sheet.getChannel(c);
                    for (int p = 0; p < kSheetSize * kSheetSize; p++) {
                        // The mask wraps the pattern to 0..255 and the division brings it into
                        // 0..1. For p = 100, c = 0, b = 1 it is (300 + 40) & 255 = 84, so about
                        // 0.33. The b * 40 term makes each sheet differ from the others.
                        channel[p] = ((p * (c + 3) + b * 40) & 255) / 255.0;
                    }
                }
                char file[64];
                snprintf(file, sizeof(file), "ground/ground_%d.tga", b);
                writeTGAFile(file, &sheet);
            }
            // The biomes to load come from the object bank: one object that names them all.
            mkdir("objects", 0755);
            std::string biomes;
            for (int b = 0; b < kNumSheets; b++) {
                biomes += (b > 0 ? "," : "") + std::to_string(b);
            }
            FILE *object = fopen("objects/1.txt", "w");
            if (object != NULL) {
                fputs(objectFixture::fileText(objectFixture::Obj(1, "ground", biomes)).c_str(),
                      object);
                fclose(object);
            }
            // Loaded last, once the object file is written and the working directory is set, and
            // held until the destructor so the biome list is there for every ground load.
            mObjects = new objectFixture::LoadedBank(false);
        }

        // The order matters: rmdir only takes empty folders, so the sheets and tiles go before the
        // folders that hold them. The relative paths need the working directory to stay inside
        // until chdir(mOld), and the outer folder goes last.
        ~SheetFolder() {
            delete mObjects;
            std::error_code ignored;
            std::filesystem::remove_all("objects", ignored);
            clearCache();
            for (int b = 0; b < kNumSheets; b++) {
                char file[64];
                snprintf(file, sizeof(file), "ground/ground_%d.tga", b);
                remove(file);
            }
            rmdir("ground");
            rmdir("groundTileCache");
            chdir(mOld);
            rmdir(mPath.c_str());
        }

        // Tries both names of each cell, 8 x 8 x 8 x 2 = 1024 files in all. A file that is not
        // there just makes remove fail, so this also works before the first load.
        void clearCache() {
            for (int b = 0; b < kNumSheets; b++) {
                for (int y = 0; y < kCells; y++) {
                    for (int x = 0; x < kCells; x++) {
                        char file[96];
                        snprintf(file, sizeof(file), "groundTileCache/biome_%d_x%d_y%d.tga", b, x,
                                 y);
                        remove(file);
                        snprintf(file, sizeof(file),
                                 "groundTileCache/biome_%d_x%d_y%d_square.tga", b, x, y);
                        remove(file);
                    }
                }
            }
        }

    private:
        std::string mPath;
        char mOld[4096];
        objectFixture::LoadedBank *mObjects;
};

void loadAllGroundSprites() {
    // The start call returns how many steps are needed; each is run once before the finish call.
    int steps = initGroundSpritesStart(false);
    for (int i = 0; i < steps; i++) {
        initGroundSpritesStep();
    }
    initGroundSpritesFinish();
}

}  // namespace

static void BM_GroundSpritesCold(benchmark::State &state) {
    if (!openGLContext()) {
        state.SkipWithError("no GL context (no display)");
        return;
    }
    SheetFolder folder;
    for (auto _ : state) {
        state.PauseTiming();
        // Emptied before every iteration, outside the timing, since the load just before has
        // filled the cache again.
        folder.clearCache();
        state.ResumeTiming();
        loadAllGroundSprites();
        freeGroundSprites();
    }
}
BENCHMARK(BM_GroundSpritesCold)->Unit(benchmark::kMillisecond);

static void BM_GroundSpritesFromCache(benchmark::State &state) {
    if (!openGLContext()) {
        state.SkipWithError("no GL context (no display)");
        return;
    }
    SheetFolder folder;
    // An untimed load fills the cache, so even the first timed iteration finds its tiles there.
    // Freeing is timed here as in the cold benchmark, which keeps the two comparable.
    loadAllGroundSprites();
    freeGroundSprites();
    for (auto _ : state) {
        loadAllGroundSprites();
        freeGroundSprites();
    }
}
BENCHMARK(BM_GroundSpritesFromCache)->Unit(benchmark::kMillisecond);
