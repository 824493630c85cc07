// 1,000 whole-file reads of 64 KB files: queued to the background reader and polled as the game
// does, against reading the same files one after the other on the calling thread.
#include "brassLoom/game/platforms/SDL/asyncFileReads.h"

#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "brassLoom/io/file/File.h"

namespace {

// Both benchmarks read one set of temporary files, which files() creates on first use and whose
// paths it keeps for the rest of the run. An empty list tells the callers that the files could not
// be made. Each pass adds up the lengths it received and compares them with the expected total,
// and main deletes the files once the benchmarks are over.
const int numFiles = 1000;
const int fileSize = 64 * 1024;

std::vector<std::string> &files() {
    static std::vector<std::string> paths;
    // Empty means either not made yet or failed, so a call after a failure tries again.
    if (paths.empty()) {
        // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to
        // a literal.
        char folder[] = "/tmp/asyncFileReadsBench.XXXXXX";
        if (mkdtemp(folder) == NULL) {
            return paths;
        }
        std::string bytes(fileSize, 'x');
        for (int i = 0; i < numFiles; i++) {
            std::string path = std::string(folder) + "/f" + std::to_string(i) + ".bin";
            FILE *f = fopen(path.c_str(), "wb");
            if (f == NULL) {
                // A partial list would look like success to the callers, which only test for
                // empty.
                paths.clear();
                return paths;
            }
            fwrite(bytes.data(), 1, bytes.size(), f);
            fclose(f);
            paths.push_back(path);
        }
    }
    return paths;
}

void removeFiles() {
    std::vector<std::string> &paths = files();
    for (const std::string &p : paths) {
        unlink(p.c_str());
    }
    if (!paths.empty()) {
        // The folder name is not stored, so it is cut from the first path. rmdir only removes an
        // empty folder, hence the files go first.
        std::string folder = paths[0].substr(0, paths[0].rfind('/'));
        rmdir(folder.c_str());
    }
}

}  // namespace

static void BM_BackgroundReads(benchmark::State &state) {
    std::vector<std::string> &paths = files();
    if (paths.empty()) {
        state.SkipWithError("could not make the files");
        return;
    }
    std::vector<int> handles(numFiles);
    for (auto _ : state) {
        // All reads are queued before the first poll, so the background reader has work waiting
        // while this thread collects results.
        for (int i = 0; i < numFiles; i++) {
            handles[i] = startAsyncFileRead(paths[i].c_str());
        }
        long total = 0;
        for (int i = 0; i < numFiles; i++) {
            // Handles are polled in the order they were started. A later read that finishes early
            // simply waits its turn, and the short sleep gives up the processor between polls.
            while (!checkAsyncFileReadDone(handles[i])) {
                usleep(50);
            }
            int length = 0;
            unsigned char *data = getAsyncFileData(handles[i], &length);
            total += length;
            // The caller owns the returned bytes.
            delete [] data;
        }
        // 1000 x 65536 = 65,536,000 bytes; any other total means a read came back incomplete.
        if (total != (long)numFiles * fileSize) {
            state.SkipWithError("short read");
        }
    }
    state.SetBytesProcessed(state.iterations() * (long)numFiles * fileSize);
}

static void BM_BackgroundReadsReference(benchmark::State &state) {
    std::vector<std::string> &paths = files();
    if (paths.empty()) {
        state.SkipWithError("could not make the files");
        return;
    }
    for (auto _ : state) {
        long total = 0;
        for (int i = 0; i < numFiles; i++) {
            File file(NULL, paths[i].c_str());
            int length = 0;
            unsigned char *data = file.readFileContents(&length, false);
            total += length;
            delete [] data;
        }
        if (total != (long)numFiles * fileSize) {
            state.SkipWithError("short read");
        }
    }
    state.SetBytesProcessed(state.iterations() * (long)numFiles * fileSize);
}

// Wall-clock time: the work happens on another thread.
BENCHMARK(BM_BackgroundReads)->Unit(benchmark::kMillisecond)->UseRealTime();
// Measured by the same clock as the background reads, so the two can be compared.
BENCHMARK(BM_BackgroundReadsReference)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    removeFiles();
    return 0;
}
