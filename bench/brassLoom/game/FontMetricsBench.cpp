// Measuring text, per character, on a proportional font with kerning, beside the floor of the
// same work: one table lookup and addition per character.
#include "brassLoom/game/FontMetrics.h"

#include <benchmark/benchmark.h>

#include <string.h>

#include <string>
#include <vector>

namespace {

const int cellW = 32, cellH = 64;

// A sheet whose glyphs are ink blocks of varied width and height, so that kerning tables hold
// a mix of entries.
std::vector<unsigned char> sheetAlpha() {
    int w = cellW * 16;
    std::vector<unsigned char> a((size_t)w * cellH * 16, 0);
    for (int c = 33; c < 256; c++) {
        int left = c % 7, right = 12 + c % 17, top = 16 + c % 13, bottom = 40 + c % 11;
        for (int y = top; y <= bottom; y++) {
            for (int x = left; x <= right; x++) {
                if ((x + y + c) % 5 != 0) {
                    a[(size_t)((c / 16) * cellH + y) * w + (c % 16) * cellW + x] = 255;
                }
            }
        }
    }
    return a;
}

std::string sampleText() {
    const char *sentence = "Gr\xFC\xDF" "e aus der H\xFCtte, sagte die Gro\xDFmutter. ";
    std::string t;
    while (t.size() < 1000) {
        t += sentence;
    }
    return t;
}

}  // namespace

static void BM_MeasureString(benchmark::State &state) {
    std::vector<unsigned char> alpha = sheetAlpha();
    FontMetrics f(2, 12, false, 16);
    f.analyseSheet(alpha.data(), cellW * 16, cellH * 16, 0);
    std::string text = sampleText();
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.measureString(text.c_str()));
    }
    state.SetItemsProcessed(state.iterations() * (int64_t)text.size());
}

static void BM_MeasureStringReference(benchmark::State &state) {
    double widths[256];
    for (int i = 0; i < 256; i++) {
        widths[i] = 8 + i % 17;
    }
    std::string text = sampleText();
    for (auto _ : state) {
        const unsigned char *p = (const unsigned char *)text.c_str();
        size_t n = strlen(text.c_str());
        double sum = 0;
        for (size_t i = 0; i < n; i++) {
            sum += widths[p[i]];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * (int64_t)text.size());
}

BENCHMARK(BM_MeasureString);
BENCHMARK(BM_MeasureStringReference);

BENCHMARK_MAIN();
