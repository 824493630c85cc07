// Applying a difference bundle of 200 files and 50 MB (inflating, temporaries, backups,
// renames, clean-up) against writing the same files plainly; and reading and checking the
// bundle against inflating its data alone.
#include "brassLoom/game/diffBundle/client/bundleApply.h"
#include "brassLoom/game/diffBundle/client/bundleFormat.h"

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/support/benchFiles.h"
#include "bench/support/patternedBytes.h"
#include "bench/support/quietRun.h"
#include "brassLoom/formats/zipCompress.h"

namespace {

// Builds one bundle in memory and times four jobs on it: applying it, writing files of the same
// sizes, parsing it and only inflating it. The two jobs that touch the disk run inside a scratch
// folder, since the file names are relative. RatioTable records the times while the benchmarks
// run, and main then prints applying against writing and parsing against inflating.
const int numFiles = 200;
// 50,000,000 / 200 gives 250,000 bytes a file.
const int fileLength = 50 * 1000 * 1000 / numFiles;

struct Bundle {
    std::vector<std::string> names;
    // The uncompressed stream: directory list, file count, then each file's entry text followed by
    // its contents. body is what the project's functions receive: a short text header followed by
    // the compressed form of raw.
    std::vector<unsigned char> raw;
    std::vector<unsigned char> body;
    int compressedOffset;
    int compressedLength;
};

// The last digit of the index picks the folder, so 37 becomes "dir7/file37.dat" and each of the
// ten folders gets 20 files.
std::string nameOf(int inIndex) {
    return "dir" + std::to_string(inIndex % 10) + "/file" + std::to_string(inIndex) + ".dat";
}

const Bundle &bundle() {
    static Bundle b = [] {
        Bundle made;
        // The extra numFiles bytes leave room for the shifted starts below: file 199 reads from
        // byte 199 and still finds fileLength bytes.
        std::vector<unsigned char> content = patternedBytes(fileLength + numFiles);
        // The 10 is the number of directory names that follow, so it must agree with the loop.
        // Each name is preceded by its length, as in "4 dir0 ".
        std::string head = "0 0 10 ";
        for (int d = 0; d < 10; d++) {
            std::string dir = "dir" + std::to_string(d);
            head += std::to_string(dir.size()) + " " + dir + " ";
        }
        head += std::to_string(numFiles) + " ";
        made.raw.assign(head.begin(), head.end());
        for (int i = 0; i < numFiles; i++) {
            std::string name = nameOf(i);
            made.names.push_back(name);
            // For index 37 this is "15 dir7/file37.dat 250000 ". The contents follow straight
            // after the last space, with no separator behind them, so the lengths alone tell where
            // the next entry begins.
            std::string entry = std::to_string(name.size()) + " " + name + " " +
                                std::to_string(fileLength) + " ";
            made.raw.insert(made.raw.end(), entry.begin(), entry.end());
            // Every file differs: the pattern from another start.
            made.raw.insert(made.raw.end(), content.begin() + i, content.begin() + i + fileLength);
        }
        int compressedLength = 0;
        unsigned char *compressed =
            zipCompress(made.raw.data(), (int)made.raw.size(), &compressedLength);
        // Uncompressed size, then compressed size, each followed by one space.
        std::string header =
            std::to_string(made.raw.size()) + " " + std::to_string(compressedLength) + " ";
        made.body.assign(header.begin(), header.end());
        // Taken while body holds only the header, so it is the position where the compressed bytes
        // will start. BM_InflateOnly uses it to skip the header.
        made.compressedOffset = (int)made.body.size();
        made.compressedLength = compressedLength;
        made.body.insert(made.body.end(), compressed, compressed + compressedLength);
        delete[] compressed;
        return made;
    }();
    return b;
}

// Each benchmark works in a scratch folder of its own, entered for its run.
class InFolder {
  public:
    explicit InFolder(const char *inPattern) {
        // With a null buffer getcwd allocates the path itself, which is why the destructor
        // releases it with free and not delete.
        mOld = getcwd(NULL, 0);
        std::string folder = benchFiles::makeScratchFolder(inPattern);
        // An empty name means no folder was made, and chdir is then not tried. The object can
        // therefore exist without having changed folder, which entered() reports.
        mEntered = !folder.empty() && chdir(folder.c_str()) == 0;
    }
    // Runs on early returns as well, so the next benchmark starts from the original folder.
    ~InFolder() {
        if (chdir(mOld) != 0) {
            fprintf(stderr, "Could not return to %s\n", mOld);
        }
        free(mOld);
    }
    bool entered() const { return mEntered; }

  private:
    char *mOld;
    bool mEntered;
};

class RatioTable : public benchmark::ConsoleReporter {
  public:
    // Time per iteration by bare function name, without suffixes such as the one UseRealTime adds.
    // If a name is reported more than once, the last report stays.
    std::map<std::string, double> mTimes;
    void ReportRuns(const std::vector<Run> &inRuns) override {
        for (const Run &r : inRuns) {
            mTimes[r.run_name.function_name] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(inRuns);
    }
    void ratio(const char *inProject, const char *inFloor, const char *inText) {
        // Looking up a name that did not run yields 0, so a ratio is left out when a filter
        // excluded either side, and there is no division by zero.
        if (mTimes[inProject] > 0 && mTimes[inFloor] > 0) {
            char line[200];
            snprintf(line, sizeof(line), "%-34s %6.2f x %s\n", inProject,
                     mTimes[inProject] / mTimes[inFloor], inText);
            GetOutputStream() << line;
        }
    }
};

}  // namespace


static void BM_ApplyBundle(benchmark::State &state) {
    const Bundle &b = bundle();
    InFolder in("/tmp/bundleApplyBenchXXXXXX");
    if (!in.entered()) {
        state.SkipWithError("no scratch folder");
        return;
    }
    for (auto _ : state) {
        char writeError;
        // The folder stays the same between passes, so the bundle is applied again where the
        // previous pass applied it. Any result but 1 ends the benchmark with an error.
        if (applyDiffBundle(b.body.data(), (int)b.body.size(), true, &writeError) != 1) {
            state.SkipWithError("the bundle did not apply");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)numFiles * fileLength);
}

static void BM_WriteFilesPlainly(benchmark::State &state) {
    const Bundle &b = bundle();
    InFolder in("/tmp/bundlePlainBenchXXXXXX");
    // fopen does not create folders, so they are made beforehand, outside the timed loop.
    for (int d = 0; d < 10; d++) {
        mkdir(("dir" + std::to_string(d)).c_str(), 0755);
    }
    for (auto _ : state) {
        const unsigned char *content = b.raw.data();
        for (int i = 0; i < numFiles; i++) {
            FILE *f = fopen(b.names[i].c_str(), "wb");
            // Counting back from the end keeps every slice inside raw: file 0 starts 50,000,000
            // bytes before the end and file 199 starts 250,000 before it.
            size_t offset = b.raw.size() - (size_t)(numFiles - i) * fileLength;
            fwrite(content + offset, 1, fileLength, f);
            fclose(f);
        }
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)numFiles * fileLength);
}

static void BM_ParseBundle(benchmark::State &state) {
    const Bundle &b = bundle();
    for (auto _ : state) {
        unsigned char *raw;
        int rawLength;
        BundlePlan *plan = parseDiffBundle(b.body.data(), (int)b.body.size(), &raw, &rawLength);
        benchmark::DoNotOptimize(plan->files.size());
        freeBundlePlan(plan);
    }
}

static void BM_InflateOnly(benchmark::State &state) {
    const Bundle &b = bundle();
    for (auto _ : state) {
        unsigned char *raw = zipDecompress(b.body.data() + b.compressedOffset, b.compressedLength,
                                           (int)b.raw.size());
        benchmark::DoNotOptimize(raw[0]);
        delete[] raw;
    }
}

// Time spent waiting for the disk does not appear in processor time, so wall-clock time is
// measured. RatioTable reads the real time as well.
BENCHMARK(BM_ApplyBundle)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteFilesPlainly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ParseBundle)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InflateOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    std::ofstream table;
    if (!quietRun::sendStdoutToNull(table)) {
        return 1;
    }
    // Keeps a pointer to table once the streams are set, so table is declared first and outlives
    // it.
    RatioTable reporter;
    reporter.SetOutputStream(&table);
    reporter.SetErrorStream(&table);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The ratios need the times that ReportRuns collected, so they can only come after the run.
    reporter.ratio("BM_ApplyBundle", "BM_WriteFilesPlainly",
                   "writing the same 200 files plainly (target at most 2)");
    reporter.ratio("BM_ParseBundle", "BM_InflateOnly",
                   "inflating the bundle's data alone (target at most 1.2)");
    table.flush();
    benchmark::Shutdown();
    return 0;
}
