// Building a photo from a 400 x 400 piece of the screen (grey, the two blurs, glow, vignette,
// frame, JPEG and the signed marker), against encoding the same grey picture alone with the
// JPEG encoder. The photo is built within one frame, so the whole build should cost at most
// about twice the encoding. After the runs the ratio of the mean times (photo / encoding alone)
// is printed beside that target.
//
// The photo prints the time of each blur; those lines go to /dev/null, and the report to the
// error stream.
#include "gameSource/online/photos.h"

#include <benchmark/benchmark.h>
#include <stb_image_write.h>

#include <stdio.h>

#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

const char *hash40 = "0123456789ABCDEF0123456789ABCDEF01234567";

// A busy screen piece: stripes and a gradient, so that the JPEG has detail to encode.
Image *screenPiece() {
    Image *image = new Image(photoSize, photoSize, 3, false);
    for (int c = 0; c < 3; c++) {
        double *channel = image->getChannel(c);
        for (int p = 0; p < photoSize * photoSize; p++) {
            int x = p % photoSize;
            int y = p / photoSize;
            channel[p] = ((x / 7 + y / 11 + c) % 5) / 5.0 * 0.6 + 0.4 * x / photoSize;
        }
    }
    return image;
}

Image *border() {
    Image *image = new Image(photoSize, photoSize, 4, true);
    double *alpha = image->getChannel(3);
    for (int p = 0; p < photoSize * photoSize; p++) {
        int x = p % photoSize;
        int y = p / photoSize;
        alpha[p] = (x < 12 || y < 12 || x >= photoSize - 12 || y >= photoSize - 12) ? 1 : 0;
    }
    return image;
}

void countBytes(void *inContext, void *, int inSize) {
    *(long *)inContext += inSize;
}

}


static void BM_BuildPhoto(benchmark::State &state) {
    Image *piece = screenPiece();
    Image *frame = border();
    for (auto _ : state) {
        Image *picture = makePhotoPicture(piece, frame);
        int length = 0;
        unsigned char *jpeg = encodeSignedPhotoJPEG(picture, hash40, &length);
        if (jpeg == NULL) {
            state.SkipWithError("the photo was not encoded");
            delete picture;
            break;
        }
        benchmark::DoNotOptimize(jpeg[length - 1]);
        delete [] jpeg;
        delete picture;
    }
    delete frame;
    delete piece;
}


static void BM_EncodeJPEGAlone(benchmark::State &state) {
    Image *piece = screenPiece();
    Image *frame = border();
    Image *picture = makePhotoPicture(piece, frame);
    std::vector<unsigned char> grey(photoSize * photoSize);
    for (int p = 0; p < photoSize * photoSize; p++) {
        grey[p] = (unsigned char)(picture->getChannel(0)[p] * 255 + 0.5);
    }
    for (auto _ : state) {
        long bytes = 0;
        if (!stbi_write_jpg_to_func(countBytes, &bytes, photoSize, photoSize, 1, grey.data(),
                                    90)) {
            state.SkipWithError("the encoder failed");
            break;
        }
        benchmark::DoNotOptimize(bytes);
    }
    delete picture;
    delete frame;
    delete piece;
}


BENCHMARK(BM_BuildPhoto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeJPEGAlone)->Unit(benchmark::kMillisecond);


namespace {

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
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    if (freopen("/dev/null", "w", stdout) == NULL) {
        fprintf(stderr, "could not silence the blur timings\n");
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto project = reporter.mTimes.find("BM_BuildPhoto");
    auto reference = reporter.mTimes.find("BM_EncodeJPEGAlone");
    if (project != reporter.mTimes.end() && reference != reporter.mTimes.end()) {
        fprintf(stderr, "Photo build time ratio, whole photo / JPEG alone: %.2f (target 2.00)\n",
                project->second / reference->second);
    }
    benchmark::Shutdown();
    return 0;
}
