// The text area's layout per draw of a text at the review page's limit of 5,000 characters:
// wrapping, the cursor's line, the window and the slide for an unchanged text, and also the
// cursor targets of every line for a text that just changed; against the floor of measuring
// the same characters once.

#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/support/RatioReporter.h"
#include "brassLoom/game/FontMetrics.h"
#include "brassLoom/graphics/Image.h"
#include "brassLoom/graphics/RGBAImage.h"
#include "brassLoom/graphics/tgaFiles.h"
#include "brassLoom/io/file/File.h"
#include "gameSource/toolkit/textArea.h"

namespace {

const int textLength = 5000;
// The review text's area: 28 lines of the review font, 1000 units wide.
const double areaWidth = 1000;
const int linesShown = 28;

FontMetrics *reviewFontMetrics() {
    static std::unique_ptr<FontMetrics> metrics;
    if (metrics == nullptr) {
        metrics.reset(new FontMetrics(4, 8, false, 16));
        std::string path = std::string(TANDREL_SOURCE_DIR) + "/data/graphics/font_32_64.tga";
        File file(NULL, path.c_str());
        Image *sheet = readTGAFile(&file);
        if (sheet != NULL) {
            int w = sheet->getWidth(), h = sheet->getHeight();
            unsigned char *rgba = RGBAImage::getRGBABytes(sheet);
            unsigned char *alpha = new unsigned char[(size_t)w * h];
            for (size_t p = 0; p < (size_t)w * h; p++) {
                alpha[p] = rgba[p * 4];
            }
            metrics->analyseSheet(alpha, w, h, 0);
            delete [] alpha;
            delete [] rgba;
            delete sheet;
        }
    }
    return metrics.get();
}

// Words of 1 to 10 letters, a paragraph break every 400 characters or so.
const std::string &reviewText() {
    static std::string text;
    if (text.empty()) {
        unsigned int seed = 12345;
        while ((int)text.size() < textLength) {
            seed = seed * 1103515245u + 12345u;
            int letters = 1 + (seed >> 16) % 10;
            for (int i = 0; i < letters; i++) {
                seed = seed * 1103515245u + 12345u;
                text += (char)('a' + (seed >> 16) % 26);
            }
            text += (seed >> 8) % 70 == 0 ? '\r' : ' ';
        }
        text.resize(textLength);
    }
    return text;
}

void layOut(benchmark::State &inState, bool inJustChanged) {
    FontMetrics *m = reviewFontMetrics();
    const std::string &text = reviewText();
    int cursor = textLength / 2;
    AreaWrap wrap;
    AreaSlide slide = {0, false, false, 0, 0, 0};
    SimpleVector<int> targets, positions;
    for (auto _ : inState) {
        wrap.wrap(m, text.c_str(), textLength, areaWidth);
        int j = wrap.lineOf(cursor);
        AreaWindow window = chooseAreaWindow(wrap.getNumLines(), linesShown, j);
        updateAreaSlide(&slide, window, wrap.getNumLines(), linesShown, j, 32, inJustChanged);
        if (inJustChanged) {
            computeCursorTargets(&wrap, m, text.c_str(), textLength, cursor, &targets,
                                 &positions);
        }
        benchmark::DoNotOptimize(slide.offset);
    }
}

}  // namespace

static void BM_MeasureTextOnce(benchmark::State &inState) {
    FontMetrics *m = reviewFontMetrics();
    const std::string &text = reviewText();
    for (auto _ : inState) {
        benchmark::DoNotOptimize(m->measureString(text.c_str()));
    }
}

static void BM_LayoutUnchangedText(benchmark::State &inState) {
    layOut(inState, false);
}

static void BM_LayoutJustChangedText(benchmark::State &inState) {
    layOut(inState, true);
}

BENCHMARK(BM_MeasureTextOnce)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayoutUnchangedText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayoutJustChangedText)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter("BM_MeasureTextOnce",
                           "measuring the 5,000 characters once (target: at most 10 x)", 26,
                           RatioReporter::cpuTime);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
