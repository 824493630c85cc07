#include "gameSource/sound/musicPlayer.h"

#include <gtest/gtest.h>
#include <SDL/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "brassLoom/game/platforms/SDL/asyncFileReads.h"
#include "brassLoom/game/platforms/SDL/audioDevice.h"
#include "brassLoom/sound/soundMixer.h"
#include "gameSource/sound/ogg.h"
#include "tests/support/TempDir.h"

namespace {

// The committed tracks are 3 s at the mixer's default rate; odd blocks mono, even stereo.
const int rate = 22050;
const int trackFrames = 66150;
const int bufferFrames = 512;

std::string readAll(const std::string &inPath) {
    std::ifstream in(inPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string committedTrack(int inBlock) {
    char name[32];
    snprintf(name, sizeof(name), "data/music/music_%02d.ogg", inBlock);
    return readAll(sourcePath(name));
}

// A track decoded straight from its file, the right channel a copy of the left for mono.
struct Reference {
    std::vector<float> left, right;
};

Reference referenceOf(int inBlock) {
    std::string bytes = committedTrack(inBlock);
    OGGHandle ogg = openOGG((unsigned char *)&bytes[0], (int)bytes.size());
    Reference r;
    r.left.resize(trackFrames + 1);
    r.right.resize(trackFrames + 1);
    int n = readNextSamplesOGG(ogg, trackFrames + 1, r.left.data(), r.right.data());
    r.left.resize(n);
    r.right.resize(n);
    if (getOGGChannels(ogg) == 1) {
        r.right = r.left;
    }
    closeOGG(ogg);
    return r;
}

int expectedSample(double inValue) {
    double v = std::round(inValue * 32767);
    return (int)std::min(32767.0, std::max(-32768.0, v));
}

// One buffer from the hook, as interleaved left/right values.
std::vector<int> pull(int inFrames) {
    std::vector<uint8_t> bytes(4 * inFrames, 0xAB);
    getSoundSamples(bytes.data(), (int)bytes.size());
    std::vector<int> values(2 * inFrames);
    for (int i = 0; i < 2 * inFrames; i++) {
        values[i] = (int16_t)(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
    return values;
}

bool silent(const std::vector<int> &inValues) {
    return std::all_of(inValues.begin(), inValues.end(), [](int v) { return v == 0; });
}

// Reads complete in queue order, so once a read queued after the player's is done, the
// player's is done too.
void waitForBackgroundReads(const TempDir &inDir) {
    int probe = startAsyncFileRead(inDir.file("probe").c_str());
    for (int i = 0; i < 10000 && !checkAsyncFileReadDone(probe); i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    int length = 0;
    delete [] getAsyncFileData(probe, &length);
}

class MusicPlayer : public testing::Test {
    protected:
        TempDir mDir;
        ScopedChdir mChdir{mDir.path()};

        void SetUp() override {
            ASSERT_EQ(getSampleRate(), rate);
            ASSERT_TRUE(mDir.write("probe", "x"));
            initMusicPlayer();
            setMusicLoudness(1, true);
        }

        void TearDown() override {
            instantStopMusic();
            freeMusicPlayer();
        }

        void addTrack(int inBlock, const std::string &inName) {
            ASSERT_TRUE(mDir.write("music/" + inName, committedTrack(inBlock)));
        }

        void addAllTracks() {
            for (int b = 1; b <= 12; b++) {
                char name[32];
                snprintf(name, sizeof(name), "music_%02d.ogg", b);
                addTrack(b, name);
            }
        }

        // The frame loop's part: the read completes and the next step opens the track.
        void loadTrack() {
            waitForBackgroundReads(mDir);
            stepMusicPlayer();
        }

        void restartQuietly(double inAge, double inRate, bool inForceNow) {
            testing::internal::CaptureStdout();
            restartMusic(inAge, inRate, inForceNow);
            std::string printed = testing::internal::GetCapturedStdout();
            char expected[64];
            snprintf(expected, sizeof(expected), "Starting music at age %f\n", inAge);
            // The clock may print its epoch lines on first use, before the player's line.
            EXPECT_NE(printed.find(expected), std::string::npos) << printed;
        }

        // Pulls buffers until a whole track's frames have come, and returns them; outTail
        // gets the values after them in the last buffer.
        std::vector<int> playToEnd(std::vector<int> *outTail) {
            std::vector<int> all;
            for (int i = 0; i < 1000; i++) {
                std::vector<int> b = pull(bufferFrames);
                all.insert(all.end(), b.begin(), b.end());
                if ((int)all.size() >= 2 * trackFrames) {
                    outTail->assign(all.begin() + 2 * trackFrames, all.end());
                    all.resize(2 * trackFrames);
                    return all;
                }
            }
            return all;
        }
};

void expectFramesMatch(const std::vector<int> &inValues, const Reference &inRef,
                       int inFirstFrame, double inGain) {
    int frames = (int)inValues.size() / 2;
    int mismatches = 0;
    for (int i = 0; i < frames && mismatches < 5; i++) {
        int l = expectedSample(inRef.left[inFirstFrame + i] * inGain);
        int r = expectedSample(inRef.right[inFirstFrame + i] * inGain);
        if (inValues[2 * i] != l || inValues[2 * i + 1] != r) {
            ADD_FAILURE() << "frame " << inFirstFrame + i << ": got " << inValues[2 * i] << ","
                          << inValues[2 * i + 1] << " expected " << l << "," << r;
            mismatches++;
        }
    }
}

}  // namespace


TEST_F(MusicPlayer, ChoosesTheTrackOfTheComingAgeBlock) {
    addAllTracks();
    struct Case { double age; double ageRate; int block; };  // block 0: nothing plays
    const Case cases[] = {
        {12.3, 1.0 / 60, 3},
        // The boundary at 15 is less than a minute away.
        {14.9, 1.0 / 60, 4},
        {0.0, 1.0 / 60, 1},
        {5.0, 1.0 / 60, 2},
        {55.0, 1.0 / 60, 12},
        {4.0, 0.5, 2},
        // Past the last block, and no "_13.ogg" in the folder.
        {59.5, 1.0 / 60, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "age " << c.age << " rate " << c.ageRate);
        restartQuietly(c.age, c.ageRate, true);
        loadTrack();
        std::vector<int> b = pull(bufferFrames);
        if (c.block == 0) {
            EXPECT_TRUE(silent(b));
        }
        else {
            expectFramesMatch(b, referenceOf(c.block), 0, 1.0);
        }
    }

    // A thirteenth block plays when a file names it.
    addTrack(1, "bonus_13.ogg");
    restartQuietly(59.5, 1.0 / 60, true);
    loadTrack();
    expectFramesMatch(pull(bufferFrames), referenceOf(1), 0, 1.0);
}

TEST_F(MusicPlayer, StaysSilentWithoutAPlayableTrack) {
    struct Case { const char *name; const char *contents; };
    const Case cases[] = {
        {nullptr, nullptr},                       // no "music" folder
        {"music_07.ogg", "not the block wanted"},  // no matching name
        {"broken_03.ogg", "not an ogg stream at all"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name ? c.name : "no folder");
        if (c.name != nullptr) {
            ASSERT_TRUE(mDir.write(std::string("music/") + c.name, c.contents));
        }
        restartQuietly(12.3, 1.0 / 60, true);
        for (int i = 0; i < 3; i++) {
            loadTrack();
            EXPECT_TRUE(silent(pull(bufferFrames)));
        }
    }
}

// The track starts in the first buffer whose audio-clock age is past the end age minus the
// track's length in age, so that it ends as the age crosses the block boundary.
TEST_F(MusicPlayer, StartsOnTheAudioClockToEndAtTheBoundary) {
    addAllTracks();
    struct Case { double age; double ageRate; int block; double endAge; };
    const Case cases[] = {
        {4.0, 0.5, 2, 10.0},
        // The last block rings on for ten seconds past 60.
        {58.0, 1.0 / 60, 12, 60.0 + 10.0 / 60},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.age);
        restartQuietly(c.age, c.ageRate, false);
        loadTrack();
        double startAge = c.endAge - (double)trackFrames / rate * c.ageRate;

        int buffer = 0;
        std::vector<int> b;
        for (;; buffer++) {
            double bufferAge = c.age + c.ageRate * buffer * bufferFrames / rate;
            b = pull(bufferFrames);
            if (bufferAge > startAge) {
                break;
            }
            ASSERT_TRUE(silent(b)) << "buffer " << buffer << " at age " << bufferAge;
            ASSERT_LT(buffer, 100000);
        }
        expectFramesMatch(b, referenceOf(c.block), 0, 1.0);

        double lastFrameAge =
            c.age + c.ageRate * ((double)buffer * bufferFrames + trackFrames) / rate;
        EXPECT_NEAR(lastFrameAge, c.endAge, c.ageRate * bufferFrames / rate);
    }
}

TEST_F(MusicPlayer, PlaysMonoOnBothChannelsToTheEndAndThenTheNextTrack) {
    addAllTracks();
    struct Case { double age; double ageRate; int block; };
    const Case cases[] = { {0.0, 1.0 / 60, 1}, {6.0, 1.0 / 60, 2} };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.block);
        restartQuietly(c.age, c.ageRate, true);
        loadTrack();
        std::vector<int> tail;
        std::vector<int> track = playToEnd(&tail);
        Reference ref = referenceOf(c.block);
        ASSERT_EQ(track.size(), 2 * ref.left.size());
        expectFramesMatch(track, ref, 0, 1.0);
        bool differs = false;
        for (int i = 0; i < trackFrames; i++) {
            differs = differs || track[2 * i] != track[2 * i + 1];
        }
        EXPECT_EQ(differs, c.block % 2 == 0);
        // The rest of the last buffer, and what follows until the next step, is silence.
        EXPECT_TRUE(silent(tail));
        EXPECT_TRUE(silent(pull(bufferFrames)));
    }

    // The stereo track ended; the next step closes it and reads the coming block's track,
    // which starts again at its timed moment.
    stepMusicPlayer();
    loadTrack();
    std::vector<int> again;
    for (int i = 0; i < 100000 && silent(again); i++) {
        again = pull(bufferFrames);
    }
    expectFramesMatch(again, referenceOf(2), 0, 1.0);

    instantStopMusic();
    EXPECT_TRUE(silent(pull(bufferFrames)));
}

TEST_F(MusicPlayer, LoudnessRampsOneStepPerFrameAndJumpsWhenForced) {
    addAllTracks();
    restartQuietly(4.0, 0.5, true);
    loadTrack();
    Reference ref = referenceOf(2);

    setMusicLoudness(0.5, false);
    EXPECT_EQ(getMusicLoudness(), 1.0);
    // Half a second of output brings it from 1 to 0.5.
    const int half = rate / 2;
    std::vector<int> ramp = pull(half);
    EXPECT_NEAR(getMusicLoudness(), 0.5, 1e-9);
    for (int i = 0; i < half; i += 101) {
        double gain = 1.0 - (double)i / rate;
        EXPECT_NEAR(ramp[2 * i], ref.left[i] * gain * 32767, 1.0) << i;
        EXPECT_NEAR(ramp[2 * i + 1], ref.right[i] * gain * 32767, 1.0) << i;
    }
    pull(half);
    EXPECT_EQ(getMusicLoudness(), 0.5);

    setMusicLoudness(0.25, true);
    EXPECT_EQ(getMusicLoudness(), 0.25);
    expectFramesMatch(pull(bufferFrames), ref, 2 * half, 0.25);
}

// Loudness above 1 saturates at the ends of the sample range instead of wrapping around.
TEST_F(MusicPlayer, ClampsLoudSamplesToTheSampleRange) {
    addAllTracks();
    restartQuietly(4.0, 0.5, true);
    loadTrack();
    setMusicLoudness(4.0, true);
    std::vector<int> tail;
    std::vector<int> track = playToEnd(&tail);
    Reference ref = referenceOf(2);
    ASSERT_EQ(track.size(), 2 * ref.left.size());
    expectFramesMatch(track, ref, 0, 4.0);
    EXPECT_EQ(*std::max_element(track.begin(), track.end()), 32767);
    EXPECT_EQ(*std::min_element(track.begin(), track.end()), -32768);
    for (int i = 0; i < trackFrames; i++) {
        ASSERT_GE(track[2 * i] * ref.left[i], 0) << i;
    }
}

// The real device through SDL's dummy driver: the audio thread runs the hook while the main
// thread steps the player and changes the loudness.
TEST_F(MusicPlayer, PlaysOnTheAudioThreadOfARealDevice) {
    addAllTracks();
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    testing::internal::CaptureStdout();
    openAudioDevice();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(isSoundRunning());
    initMusicPlayer();

    setMusicLoudness(0, true);
    setMusicLoudness(1, false);
    restartQuietly(4.0, 0.5, true);
    setSoundLoudness(1.0f);
    setSoundPlaying(true);

    // The loudness ramps only while track frames are decoded, so its rise shows playback.
    for (int i = 0; i < 10000 && getMusicLoudness() < 0.2; i++) {
        stepMusicPlayer();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_GE(getMusicLoudness(), 0.2);

    // A restart while the track plays replaces it safely.
    restartQuietly(12.3, 1.0 / 60, true);
    for (int i = 0; i < 50; i++) {
        stepMusicPlayer();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    setSoundPlaying(false);
    testing::internal::CaptureStdout();
    closeAudioDevice();
    freeHintedMusicBuffers();
    freeAudioMixingBuffers();
    testing::internal::GetCapturedStdout();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
