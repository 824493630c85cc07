#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "brassLoom/sound/formats/wav.h"
#include "brassLoom/sound/soundMixer.h"
#include "brassLoom/system/Thread.h"
#include "tests/support/TempDir.h"

namespace {

const int rate = 8000;
// Ten seconds: more than any test records, so every sample read back has its fixture sample.
const int fixtureSamples = 10 * rate;

int16_t fixtureSample(int inIndex) {
    return (int16_t)((inIndex * 7919) % 65536 - 32768);
}

std::string rawFixture() {
    std::string bytes;
    for (int i = 0; i < fixtureSamples; i++) {
        uint16_t v = (uint16_t)fixtureSample(i);
        bytes.push_back((char)(v & 0xFF));
        bytes.push_back((char)(v >> 8));
    }
    return bytes;
}

// Points ALSA at a configuration of its own for the test's lifetime: with a fixture, the
// default device is ALSA's file plugin over the null device, whose capture reads the raw
// fixture; without one, there is no default device at all.
class RecorderConfig {
    public:
        RecorderConfig(const TempDir &inDir, bool inWithDevice) {
            std::string config = "pcm.null {\n    type null\n}\n";
            if (inWithDevice) {
                inDir.write("fixture.raw", rawFixture());
                config += "pcm.!default {\n"
                          "    type file\n"
                          "    slave.pcm null\n"
                          "    infile \"" + inDir.file("fixture.raw") + "\"\n"
                          "    file \"/dev/null\"\n"
                          "    format raw\n"
                          "}\n";
            }
            inDir.write("asound.conf", config);
            setenv("ALSA_CONFIG_PATH", inDir.file("asound.conf").c_str(), 1);
        }
        ~RecorderConfig() { unsetenv("ALSA_CONFIG_PATH"); }
};

}  // namespace

TEST(SoundRecorder, RecordsTheCaptureDeviceAndReadsTheSavedFileBack) {
    TempDir dir;
    ScopedChdir chdir(dir.path());
    RecorderConfig config(dir, true);

    EXPECT_TRUE(isSoundRecordingSupported());
    ASSERT_TRUE(startRecording16BitMonoSound(rate));
    EXPECT_TRUE(isSoundRecordingSupported());
    EXPECT_FALSE(startRecording16BitMonoSound(rate)) << "one recording at a time";
    Thread::staticSleep(300);
    int numSamples = -1;
    int16_t *samples = stopRecording16BitMonoSound(&numSamples);
    ASSERT_NE(samples, nullptr);

    // The null device never waits, so only the recorder's own pacing bounds the count.
    EXPECT_GT(numSamples, rate / 10);
    ASSERT_LE(numSamples, fixtureSamples);
    int mismatches = 0;
    for (int i = 0; i < numSamples; i++) {
        mismatches += samples[i] != fixtureSample(i);
    }
    EXPECT_EQ(mismatches, 0);

    // The saved file holds exactly what came back.
    std::string file = dir.read("inputSound.wav");
    ASSERT_EQ(file.size(), (size_t)wavHeaderLength + 2 * numSamples);
    EXPECT_EQ(memcmp(file.data() + wavHeaderLength, samples, 2 * numSamples), 0);
    EXPECT_EQ((unsigned char)file[24] | (unsigned char)file[25] << 8, rate);
    delete [] samples;

    // Stopped: a stop without a recording gives nothing, and a new recording may start.
    samples = stopRecording16BitMonoSound(&numSamples);
    EXPECT_EQ(samples, nullptr);
    EXPECT_EQ(numSamples, 0);
    ASSERT_TRUE(startRecording16BitMonoSound(rate));
    samples = stopRecording16BitMonoSound(&numSamples);
    delete [] samples;
}

TEST(SoundRecorder, WithoutACaptureDeviceNothingStarts) {
    TempDir dir;
    ScopedChdir chdir(dir.path());
    dir.write("inputSound.wav", "an older recording");
    RecorderConfig config(dir, false);

    EXPECT_FALSE(isSoundRecordingSupported());
    EXPECT_FALSE(startRecording16BitMonoSound(rate));
    int numSamples = -1;
    EXPECT_EQ(stopRecording16BitMonoSound(&numSamples), nullptr);
    EXPECT_EQ(numSamples, 0);
    EXPECT_EQ(dir.read("inputSound.wav"), "an older recording");
}

TEST(SoundRecorder, RefusesARateThatIsNotAboveZero) {
    TempDir dir;
    ScopedChdir chdir(dir.path());
    RecorderConfig config(dir, true);
    EXPECT_FALSE(startRecording16BitMonoSound(0));
    EXPECT_FALSE(startRecording16BitMonoSound(-8000));
}
