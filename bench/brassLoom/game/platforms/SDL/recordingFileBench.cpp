// A recorded run of 100,000 frames of 10 events each: writing every frame's line as the window
// does, and reading the lines back event by event as playback does. The references move the
// same bytes with the plainest standard I/O (one fputs per frame; one fgets per frame), so the
// ratio shows what building and parsing the events cost.
#include "brassLoom/game/platforms/SDL/playbackBatchReader.h"
#include "brassLoom/game/platforms/SDL/recordingFile.h"

#include <benchmark/benchmark.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "brassLoom/util/SimpleVector.h"
#include "brassLoom/util/stringUtils.h"

namespace {

// Makes up frames of events, joins each frame into one line and times the writing and reading of
// such lines. fillFrame supplies the events, and makeEventBatchLine turns them into text both in
// the timed writer and in makeRecording, which prepares the whole recording in memory for the
// other three benchmarks. Reading hands the events to a CountingSink, whose total shows whether
// all of them came back. The item rates count frames, not events.
const int numFrames = 100000;

// One frame of a typical run: clocks, a web step, a socket read and mouse and key events.
void fillFrame(int inFrame, SimpleVector<char *> *outEngine, SimpleVector<char *> *outUser) {
    // Whole-number division, so this clock moves once every 60 frames, while the T event below
    // keeps the fraction: frame 90 gives 1700000001 here and 1700000001.5 there.
    outEngine->push_back(autoSprintf("t %d", 1700000000 + inFrame / 60));
    outEngine->push_back(stringDuplicate("r"));
    outEngine->push_back(autoSprintf("T %f", 1700000000.0 + inFrame / 60.0));
    outEngine->push_back(autoSprintf("F %lf", 59.94));
    outEngine->push_back(autoSprintf("wb %u %d", inFrame % 7, 0));
    const unsigned char bytes[8] = {'P', 'U', ' ', '1', '2', ' ', '3', '#'};
    // The 8 is the number of bytes in the array above and must change with it.
    outEngine->push_back(makeSocketEvent(0, 2, 8, bytes));
    // Six engine events and four user events make the ten per frame that BM_ReadRecording checks
    // for. Adding or removing one here means changing that check. The strings are allocated, and
    // the caller frees them with deallocateStringElements.
    outUser->push_back(autoSprintf("mm %d %d", inFrame % 1280, inFrame % 720));
    outUser->push_back(autoSprintf("md %d %d", inFrame % 1280, inFrame % 720));
    outUser->push_back(autoSprintf("kd %d %d %d", 'a' + inFrame % 26, 10, 20));
    outUser->push_back(autoSprintf("ku %d %d %d", 'a' + inFrame % 26, 10, 20));
}

std::string makeRecording() {
    std::string all;
    for (int f = 0; f < numFrames; f++) {
        SimpleVector<char *> engine, user;
        fillFrame(f, &engine, &user);
        int length;
        char *line = makeEventBatchLine(&engine, &user, &length);
        all.append(line, length);
        delete [] line;
        engine.deallocateStringElements();
        user.deallocateStringElements();
    }
    return all;
}

// Adds one to a single counter for any kind of event, so the total does not depend on how events
// are sorted into calls. The web body and the socket hex text arrive as arrays the sink owns, so
// it must delete them or every pass would leak.
class CountingSink : public PlaybackEventSink {
    public:
        void mouseButton(int, int, int, int) override { mCount++; }
        void mouseDragged(int, int) override { mCount++; }
        void mouseMoved(int, int) override { mCount++; }
        void key(bool, int, int, int) override { mCount++; }
        void specialKey(bool, int, int, int) override { mCount++; }
        void wholeSecondsTime(bool, double) override { mCount++; }
        void fractionalTime(bool, double) override { mCount++; }
        void frameRate(double) override { mCount++; }
        void minimized() override { mCount++; }
        void asyncFileDone(int) override { mCount++; }
        void webEvent(int, int, char *inBody, int) override {
            delete [] inBody;
            mCount++;
        }
        void socketEvent(int, int, int, char *inHex) override {
            delete [] inHex;
            mCount++;
        }
        long mCount = 0;
};

// The file position is left at the end, so readers must rewind first. tmpfile removes the file
// when it is closed.
FILE *openScratch(const std::string &inContents) {
    FILE *f = tmpfile();
    fwrite(inContents.data(), 1, inContents.size(), f);
    fflush(f);
    return f;
}

}  // namespace

static void BM_WriteRecording(benchmark::State &state) {
    for (auto _ : state) {
        FILE *f = tmpfile();
        for (int frame = 0; frame < numFrames; frame++) {
            SimpleVector<char *> engine, user;
            // Making the events is part of the measured time, as are joining them and freeing
            // them.
            fillFrame(frame, &engine, &user);
            int length;
            char *line = makeEventBatchLine(&engine, &user, &length);
            fwrite(line, 1, length, f);
            // One flush per frame, matched in the reference, so both sides make the same number of
            // flushes and the difference lies in building the lines.
            fflush(f);
            delete [] line;
            engine.deallocateStringElements();
            user.deallocateStringElements();
        }
        fclose(f);
    }
    state.SetItemsProcessed(state.iterations() * numFrames);
}

static void BM_WriteRecordingReference(benchmark::State &state) {
    std::string all = makeRecording();
    std::vector<std::string> lines;
    size_t start = 0;
    // Splits after each newline and keeps it with its line: "ab\ncd\n" becomes "ab\n" and "cd\n".
    // This happens before timing starts, so the reference measures output alone.
    for (size_t i = 0; i < all.size(); i++) {
        if (all[i] == '\n') {
            lines.push_back(all.substr(start, i + 1 - start));
            start = i + 1;
        }
    }
    for (auto _ : state) {
        FILE *f = tmpfile();
        for (const std::string &line : lines) {
            fputs(line.c_str(), f);
            fflush(f);
        }
        fclose(f);
    }
    state.SetItemsProcessed(state.iterations() * numFrames);
}

static void BM_ReadRecording(benchmark::State &state) {
    std::string all = makeRecording();
    FILE *f = openScratch(all);
    for (auto _ : state) {
        // Returns to the start and also clears the end-of-file mark left by the previous pass,
        // without which the next reads could stop at once.
        rewind(f);
        CountingSink sink;
        // The body is empty because each call reads one batch and passes its events to the sink,
        // until a call returns false.
        while (readPlaybackBatch(f, (long)all.size(), &sink)) {
        }
        benchmark::DoNotOptimize(sink.mCount);
        // 10 events x 100,000 frames = 1,000,000. The sink is new on every pass, so the count
        // starts from 0.
        if (sink.mCount != 10L * numFrames) {
            state.SkipWithError("events lost");
        }
    }
    fclose(f);
    state.SetItemsProcessed(state.iterations() * numFrames);
}

static void BM_ReadRecordingReference(benchmark::State &state) {
    std::string all = makeRecording();
    FILE *f = openScratch(all);
    // fgets takes at most 4095 characters a call, so a longer line would be read in several pieces
    // and no longer match one call per frame.
    char line[4096];
    for (auto _ : state) {
        rewind(f);
        long count = 0;
        while (fgets(line, sizeof(line), f) != NULL) {
            // Adding up the lengths makes the loop look at the bytes and gives a result the
            // compiler has to keep.
            count += (long)strlen(line);
        }
        benchmark::DoNotOptimize(count);
    }
    fclose(f);
    state.SetItemsProcessed(state.iterations() * numFrames);
}

BENCHMARK(BM_WriteRecording)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteRecordingReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRecording)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRecordingReference)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
