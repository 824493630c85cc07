// Decoding a 1024 x 1024 32-bit TGA file from memory into interleaved RGBA bytes, against the
// well-known single-file image loader on the same bytes. After the runs the ratio of the mean
// times (project / reference) is printed; below 1 means the project's reader is faster.
#include "brassLoom/graphics/converters/TGAImageConverter.h"

#include <benchmark/benchmark.h>
#include <stb_image.h>

#include <stdio.h>

#include <map>
#include <string>
#include <vector>

#include "brassLoom/graphics/tgaFiles.h"
#include "brassLoom/util/StringBufferOutputStream.h"

namespace {

const int SIDE = 1024;

// The file as the project writes it: top row first, blue-green-red-alpha.
const std::vector<unsigned char> &tgaBytes() {
    static std::vector<unsigned char> bytes;
    if (bytes.empty()) {
        Image image(SIDE, SIDE, 4, false);
        for (int c = 0; c < 4; c++) {
            double *channel = image.getChannel(c);
            for (int p = 0; p < SIDE * SIDE; p++) {
                channel[p] = ((p * 7 + c * 61) % 256) / 255.0;
            }
        }
        StringBufferOutputStream out;
        TGAImageConverter().formatImage(&image, &out);
        int length = 0;
        unsigned char *written = out.getBytes(&length);
        bytes.assign(written, written + length);
        delete [] written;
    }
    return bytes;
}

}


static void BM_DecodeTGA(benchmark::State &state) {
    std::vector<unsigned char> bytes = tgaBytes();
    for (auto _ : state) {
        RawRGBAImage *raw = readTGAFileRawFromBuffer(bytes.data(), (int)bytes.size());
        if (raw == NULL) {
            state.SkipWithError("the project's reader refused the file");
            break;
        }
        benchmark::DoNotOptimize(raw->mRGBABytes[0]);
        delete raw;
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)bytes.size());
}


static void BM_DecodeTGAReference(benchmark::State &state) {
    std::vector<unsigned char> bytes = tgaBytes();
    for (auto _ : state) {
        int w, h, n;
        unsigned char *pixels = stbi_load_from_memory(bytes.data(), (int)bytes.size(), &w, &h,
                                                      &n, 0);
        if (pixels == NULL || w != SIDE || n != 4) {
            state.SkipWithError("the reference loader refused the file");
            break;
        }
        benchmark::DoNotOptimize(pixels[0]);
        stbi_image_free(pixels);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)bytes.size());
}


BENCHMARK(BM_DecodeTGA)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeTGAReference)->Unit(benchmark::kMicrosecond);


namespace {

// The console report, plus the mean time per iteration of every run by name.
class RatioReporter : public benchmark::ConsoleReporter {
    public:
        std::map<std::string, double> mTimes;

        virtual void ReportRuns(const std::vector<Run> &inRuns) override {
            ConsoleReporter::ReportRuns(inRuns);
            for (const Run &run : inRuns) {
                if (!run.error_occurred && run.iterations > 0) {
                    mTimes[run.benchmark_name()] = run.GetAdjustedRealTime();
                }
            }
        }
};

}


int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto project = reporter.mTimes.find("BM_DecodeTGA");
    auto reference = reporter.mTimes.find("BM_DecodeTGAReference");
    if (project != reporter.mTimes.end() && reference != reporter.mTimes.end()) {
        printf("TGA decode time ratio, project / reference: %.2f\n",
               project->second / reference->second);
    }
    benchmark::Shutdown();
    return 0;
}
