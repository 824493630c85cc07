// One audio callback with 20 playing sprites (half at rate 1, half interpolated), against the
// real-time budget of one 512-frame buffer at 22050 Hz. The counter "budgetFraction" is the
// share of the buffer's playing time the callback takes; the reference run is the same buffer
// with nothing playing (the music hook and the master loudness alone).

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "brassLoom/game/platforms/SDL/audioDevice.h"
#include "brassLoom/sound/soundMixer.h"
#include "brassLoom/util/SettingsManager.h"

namespace {

const int sampleRate = 22050;
const int bufferFrames = 512;
const int numSprites = 20;
const int spriteLength = 1 << 20;
// Callbacks after which the sprites are started again, well before the shortest ends.
const int replayEvery = 1000;

// A faked device (no output) in a fresh folder, so that the settings it reads are ours.
void openFakedDevice() {
    static bool opened = false;
    if (opened) {
        return;
    }
    opened = true;
    char folder[] = "/tmp/tandrelAudioBench.XXXXXX";
    if (mkdtemp(folder) == NULL || chdir(folder) != 0) {
        abort();
    }
    std::string settings = std::string(folder) + "/settings";
    mkdir(settings.c_str(), 0700);
    SettingsManager::setSetting("recordAudio", 2);
    SettingsManager::setSetting("soundSampleRate", sampleRate);
    openAudioDevice();
    prepareAudioBuffers(bufferFrames);
    setSoundLoudness(0.8f);
}

void startSprites(std::vector<SoundSpriteHandle> *ioSprites) {
    for (SoundSpriteHandle s : *ioSprites) {
        freeSoundSprite(s);
    }
    ioSprites->clear();
    std::vector<int16_t> samples(spriteLength);
    for (int i = 0; i < spriteLength; i++) {
        samples[i] = (int16_t)((i * 37) % 20000 - 10000);
    }
    for (int i = 0; i < numSprites; i++) {
        SoundSpriteHandle s = setSoundSprite(samples.data(), spriteLength);
        setSoundSpriteRateRange(i % 2 == 0 ? 1.0 : 0.8, i % 2 == 0 ? 1.0 : 0.8);
        playSoundSprite(s, 0.5, i / (double)numSprites);
        ioSprites->push_back(s);
    }
    setSoundSpriteRateRange(1.0, 1.0);
}

// Times one callback into *ioSeconds.
void timedCallback(Uint8 *inBuffer, double *ioSeconds) {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    audioCallback(NULL, inBuffer, 4 * bufferFrames);
    benchmark::DoNotOptimize(inBuffer);
    *ioSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
                      .count();
}

void setBudgetCounter(benchmark::State &state, double inSeconds) {
    double budgetSeconds = (double)bufferFrames / sampleRate;
    state.counters["budgetFraction"] = inSeconds / state.iterations() / budgetSeconds;
}

}

static void BM_AudioCallbackTwentySprites(benchmark::State &state) {
    openFakedDevice();
    std::vector<SoundSpriteHandle> sprites;
    startSprites(&sprites);
    std::vector<Uint8> buffer(4 * bufferFrames);

    int callbacks = 0;
    double seconds = 0;
    for (auto _ : state) {
        timedCallback(buffer.data(), &seconds);
        if (++callbacks % replayEvery == 0) {
            state.PauseTiming();
            startSprites(&sprites);
            state.ResumeTiming();
        }
    }
    for (SoundSpriteHandle s : sprites) {
        freeSoundSprite(s);
    }
    setBudgetCounter(state, seconds);
}
BENCHMARK(BM_AudioCallbackTwentySprites)->Unit(benchmark::kMicrosecond);

static void BM_AudioCallbackNothingPlayingReference(benchmark::State &state) {
    openFakedDevice();
    std::vector<Uint8> buffer(4 * bufferFrames);
    double seconds = 0;
    for (auto _ : state) {
        timedCallback(buffer.data(), &seconds);
    }
    setBudgetCounter(state, seconds);
}
BENCHMARK(BM_AudioCallbackNothingPlayingReference)->Unit(benchmark::kMicrosecond);
