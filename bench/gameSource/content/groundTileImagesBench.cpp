// Building one ragged ground tile (colour, noisy circle, square and cut, blur), against the
// 65536 fractal evaluations that a pixel-by-pixel build of its circle would make on their own.
#include "gameSource/content/groundTileImages.h"

#include <benchmark/benchmark.h>

#include "brassLoom/graphics/Image.h"
#include "commonSource/fractalNoise.h"

namespace {

Image *makeSheet() {
    Image *sheet = new Image(256, 256, 4, true);
    for (int c = 0; c < 4; c++) {
        double *channel = sheet->getChannel(c);
        for (int p = 0; p < 256 * 256; p++) {
            channel[p] = ((p * (c + 3)) & 255) / 255.0;
        }
    }
    return sheet;
}

}  // namespace

static void BM_MakeRaggedGroundTile(benchmark::State &state) {
    Image *sheet = makeSheet();
    for (auto _ : state) {
        Image *tile = makeRaggedGroundTile(sheet, 1, 1, 12);
        benchmark::DoNotOptimize(tile->getChannel(3)[0]);
        delete tile;
    }
    delete sheet;
}
BENCHMARK(BM_MakeRaggedGroundTile)->Unit(benchmark::kMillisecond);

static void BM_MakeRaggedGroundTileReferenceAllPixelsNoise(benchmark::State &state) {
    setXYRandomSeed(238, 0);
    for (auto _ : state) {
        double sum = 0;
        for (int j = 0; j < raggedGroundTileSize; j++) {
            for (int i = 0; i < raggedGroundTileSize; i++) {
                sum += getXYFractal(i, j, 0, 0.5);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_MakeRaggedGroundTileReferenceAllPixelsNoise)->Unit(benchmark::kMillisecond);
