/*
 * Drives the sprite mixer with no sound device by calling its audio callback directly and checking
 * the exact samples that come out. The fixture writes the settings into a temporary working
 * folder, opens the mixer and decodes each callback buffer into left and right pairs. Tests create
 * sprites, start instances of them and pull frames, so time passes only as frames are requested.
 * Mixer state is global, which is why teardown puts settings back. The last tests read back the
 * AIFF recording and load sprites from files.
 */
#include "brassLoom/sound/soundMixer.h"

#include <math.h>
#include <string.h>

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "brassLoom/game/platforms/SDL/audioDevice.h"
#include "brassLoom/sound/formats/aiff.h"
#include "tests/support/TempDir.h"

namespace {

// Left and right sample of one stereo frame, widened to int so that comparisons need no casts.
typedef std::pair<int, int> Frame;

// The mixer without a device: "recordAudio" 2 fakes the open, and the test calls the audio
// callback itself as the frame loop does while recording.
class SoundMixerTest : public testing::Test {
    protected:
        // Members are built in declaration order, so mDir has its path by the time mChdir takes
        // it.
        SoundMixerTest() : mChdir(mDir.path()) {}

        void SetUp() override {
            openWith("2", "0");
        }

        // The setters act on state that outlives the fixture, so a cap, range or fade left by one
        // test would reach the next one run in this process. The volume ceiling and the loudness
        // are not reset here because openWith sets both.
        void TearDown() override {
            closeAudioRecording();
            freeAllSoundSprites();
            freeAudioMixingBuffers();
            // The flag is a local variable of the pause test, so the mixer must not keep its
            // address for later callbacks.
            setAudioPauseFlag(nullptr);
            setMaxSimultaneousSoundSprites(-1);
            setSoundSpriteRateRange(1, 1);
            setSoundSpriteVolumeRange(1, 1);
            resumePlayingSoundSprites();
        }

        // The settings must be on disk before openAudioDevice runs. Calling this a second time to
        // change the recording mode needs closeAudioRecording first, as the recording tests do.
        void openWith(const char *inRecordAudio, const char *inSeconds) {
            mDir.write("settings/soundSampleRate.ini", "22050");
            mDir.write("settings/recordAudio.ini", inRecordAudio);
            mDir.write("settings/recordAudioLengthInSeconds.ini", inSeconds);
            openAudioDevice();
            // run() keeps to this size and passes the callback at most this many frames at a time.
            prepareAudioBuffers(bufferFrames);
            setMaxTotalSoundSpriteVolume(1.0, 0.0);
            setSoundLoudness(1.0f);
            resumePlayingSoundSprites();
        }

        // Runs the callback over inFrames frames in device-sized blocks.
        std::vector<Frame> run(int inFrames) {
            std::vector<Frame> frames;
            std::vector<Uint8> buffer(4 * bufferFrames);
            while ((int)frames.size() < inFrames) {
                int n = inFrames - (int)frames.size();
                if (n > bufferFrames) {
                    n = bufferFrames;
                }
                // A frame is two 16-bit samples, so 4 bytes. The last block may be short: run(600)
                // makes one call for 512 frames and one for 88.
                audioCallback(nullptr, buffer.data(), 4 * n);
                for (int f = 0; f < n; f++) {
                    frames.push_back(Frame(sampleAt(buffer, 4 * f), sampleAt(buffer, 4 * f + 2)));
                }
            }
            return frames;
        }

        // Joins two little-endian bytes. The cast brings the sign back: FF FF is 65535 as an int
        // and -1 as a sample.
        static int sampleAt(const std::vector<Uint8> &inBuffer, int inOffset) {
            return (int16_t)(inBuffer[inOffset] | inBuffer[inOffset + 1] << 8);
        }

        // The sample vector ends with this call, so only the returned handle is left to the test.
        // A constant value makes the expected output a plain product of value, volume and pan.
        static SoundSpriteHandle constantSprite(int inLength, int16_t inValue) {
            std::vector<int16_t> samples(inLength, inValue);
            return setSoundSprite(samples.data(), inLength);
        }

        static const int bufferFrames = 512;

        TempDir mDir;
        ScopedChdir mChdir;
};

}

// The gains are the cosine and sine of the position times 90 degrees, which keeps the power
// constant across the arc. At 0.25 the angle is 22.5 degrees: 0.924 on the left and 0.383 on the
// right.
TEST_F(SoundMixerTest, PansByTheQuarterCircle) {
    struct Case { double position; Frame expected; };
    const Case cases[] = {
        {0.0, {1000, 0}},
        {0.5, {707, 707}},
        {1.0, {0, 1000}},
        {0.25, {924, 383}},
    };
    SoundSpriteHandle s = constantSprite(10, 1000);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.position);
        playSoundSprite(s, 1.0, c.position);
        EXPECT_EQ(run(1)[0], c.expected);
        // Plays out the other nine samples, or they would be added to the next case's first frame.
        run(20);
    }
}

TEST_F(SoundMixerTest, PlaysExactLengthsAtRateOneAndHalf) {
    std::vector<int16_t> ramp(100);
    for (int i = 0; i < 100; i++) {
        ramp[i] = (int16_t)(10 * i);
    }
    SoundSpriteHandle s = setSoundSprite(ramp.data(), 100);

    // Position 0.0 puts the whole signal on the left, so only the first of each pair needs
    // checking.
    playSoundSprite(s, 1.0, 0.0);
    std::vector<Frame> out = run(150);
    for (int f = 0; f < 150; f++) {
        ASSERT_EQ(out[f].first, f < 100 ? 10 * f : 0) << f;
    }

    // At half rate the position steps by 0.5 and stops once it reaches 99: 198 frames, each
    // interpolated between two samples.
    setSoundSpriteRateRange(0.5, 0.5);
    playSoundSprite(s, 1.0, 0.0);
    out = run(300);
    for (int f = 0; f < 300; f++) {
        ASSERT_EQ(out[f].first, f < 198 ? 5 * f : 0) << f;
    }

    // The instance has ended: nothing is left to play.
    EXPECT_EQ(run(10)[0].first, 0);
}

// Equal range ends make the random pick certain. The varied sprite plays at 1000 * 0.8 * 0.5 = 400
// and lasts 99 / 0.5 = 198 frames, while the fixed one keeps 800 and its 100 frames.
TEST_F(SoundMixerTest, NoVarianceIgnoresRandomAndForcedFactors) {
    setSoundSpriteVolumeRange(0.5, 0.5);
    setSoundSpriteRateRange(0.5, 0.5);
    SoundSpriteHandle varied = constantSprite(100, 1000);
    SoundSpriteHandle fixed = constantSprite(100, 1000);
    toggleVariance(fixed, true);

    struct Case { const char *name; bool multi; SoundSpriteHandle s; int level, length; };
    const Case cases[] = {
        {"varied", false, varied, 400, 198},
        {"fixed", false, fixed, 800, 100},
        {"varied, multi", true, varied, 400, 198},
        {"fixed, multi", true, fixed, 800, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // In the multi cases the second handle is null, and the first must still play as it does
        // alone.
        SoundSpriteHandle handles[2] = {c.s, nullptr};
        double tweaks[2] = {0.8, 1.0};
        double positions[2] = {0.0, 0.0};
        if (c.multi) {
            playSoundSprite(2, handles, tweaks, positions);
        }
        else {
            playSoundSprite(c.s, tweaks[0], positions[0]);
        }
        std::vector<Frame> out = run(250);
        EXPECT_EQ(out[0].first, c.level);
        // The last audible frame and the silent one after it pin the length exactly.
        EXPECT_EQ(out[c.length - 1].first, c.level);
        EXPECT_EQ(out[c.length].first, 0);
    }
}

TEST_F(SoundMixerTest, DropsPlaysBeyondTheCapUntilAnInstanceEnds) {
    setMaxSimultaneousSoundSprites(20);
    SoundSpriteHandle s = constantSprite(100, 100);

    // The 21st play is dropped without replacing an older one: 20 instances of 100 add up to 2000,
    // where 21 would give 2100.
    for (int i = 0; i < 21; i++) {
        playSoundSprite(s, 1.0, 0.0);
    }
    std::vector<Frame> out = run(100);
    EXPECT_EQ(out[0].first, 2000);
    EXPECT_EQ(out[99].first, 2000);

    // All twenty ended with the 100 frames above, so there is room for one again.
    playSoundSprite(s, 1.0, 0.0);
    EXPECT_EQ(run(1)[0].first, 100);
}

TEST_F(SoundMixerTest, RefusesNullHandlesAndRatesAtOrBelowZero) {
    // There is no result to check here; the calls only have to return.
    playSoundSprite(nullptr, 1.0, 0.5);
    toggleVariance(nullptr, true);
    freeSoundSprite(nullptr);

    SoundSpriteHandle s = constantSprite(100, 1000);
    for (double rate : {0.0, -0.5}) {
        SCOPED_TRACE(rate);
        // A rate of zero would never move through the sprite and a negative one would step back
        // before its first sample, so the play has to be refused up front.
        setSoundSpriteRateRange(rate, rate);
        testing::internal::CaptureStdout();
        playSoundSprite(s, 1.0, 0.0);
        std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_NE(printed.find("Refusing to play sound sprite"), std::string::npos);
        EXPECT_EQ(run(5)[0], Frame(0, 0));
    }
}

TEST_F(SoundMixerTest, FreeingASpriteStopsItsInstances) {
    SoundSpriteHandle s = constantSprite(1000, 1000);
    SoundSpriteHandle other = constantSprite(1000, 10);
    // The other sprite starts between the two instances of s, so freeing s has to remove instances
    // on both sides of it and leave it playing: 1000 + 10 + 1000 becomes 10.
    playSoundSprite(s, 1.0, 0.0);
    playSoundSprite(other, 1.0, 0.0);
    playSoundSprite(s, 1.0, 0.0);
    EXPECT_EQ(run(1)[0].first, 2010);

    freeSoundSprite(s);
    EXPECT_EQ(run(1)[0].first, 10);
}

TEST_F(SoundMixerTest, FadeSilencesSpritesAndRefusesPlaysUntilResumed) {
    // At 60000 samples the sprite outlasts the 46000 frames run below, so the silence can only
    // come from the fade.
    SoundSpriteHandle s = constantSprite(60000, 10000);
    playSoundSprite(s, 1.0, 0.0);
    fadeSoundSprites(2.0);

    std::vector<Frame> out = run(46000);
    int firstSilent = -1;
    for (int f = 1; f < (int)out.size(); f++) {
        ASSERT_LE(out[f].first, out[f - 1].first) << f;
        if (firstSilent == -1 && out[f].first == 0) {
            firstSilent = f;
        }
    }
    // Two seconds at 22050 Hz.
    EXPECT_NEAR(firstSilent, 44100, 100);
    // The fade is linear, so half the level is left after one of the two seconds.
    EXPECT_NEAR(out[22050].first, 5000, 10);

    // Dropped, and refused while the fade stands.
    playSoundSprite(s, 1.0, 0.0);
    EXPECT_EQ(run(1)[0].first, 0);

    // The first instance still had about 14000 samples to go. Silence after the resume shows that
    // the fade dropped it and did not just mute it.
    resumePlayingSoundSprites();
    EXPECT_EQ(run(1)[0].first, 0);
    playSoundSprite(s, 1.0, 0.0);
    EXPECT_EQ(run(1)[0].first, 10000);
}

TEST_F(SoundMixerTest, PauseRampsTheMasterLoudnessDownAndBackUp) {
    std::atomic<bool> paused(false);
    setAudioPauseFlag(&paused);
    SoundSpriteHandle s = constantSprite(60000, 10000);
    // Position 1.0 is fully right, hence the checks on the second of each pair. Three instances of
    // 10000 add up to 30000.
    playSoundSprite(s, 1.0, 1.0);
    playSoundSprite(s, 1.0, 1.0);
    playSoundSprite(s, 1.0, 1.0);
    EXPECT_EQ(run(1)[0].second, 30000);

    paused = true;
    std::vector<Frame> down = run(23000);
    // The ramp takes one second, 22050 frames, so it is halfway at 11025 and finished by 22100.
    // The way back up is timed the same.
    EXPECT_NEAR(down[11025].second, 15000, 10);
    EXPECT_EQ(down[22100].second, 0);
    EXPECT_EQ(down[22999].second, 0);

    paused = false;
    std::vector<Frame> up = run(23000);
    EXPECT_NEAR(up[11025].second, 15000, 10);
    EXPECT_EQ(up[22100].second, 30000);
}

TEST_F(SoundMixerTest, LimitsALoudSpriteMixBelowFullScale) {
    SoundSpriteHandle s = constantSprite(2000, 30000);
    // The four add up to 120000, far beyond 16 bits, and must be held at full scale from the first
    // frame to the last.
    for (int i = 0; i < 4; i++) {
        playSoundSprite(s, 1.0, 0.0);
    }
    std::vector<Frame> out = run(2000);
    EXPECT_EQ(out[0].first, 32767);
    EXPECT_EQ(out[1999].first, 32767);

    // A ceiling of half scale with a quarter of it given to compression: limited to 3/8 of
    // full scale and scaled back by 4/3.
    setMaxTotalSoundSpriteVolume(0.5, 0.25);
    SoundSpriteHandle quiet = constantSprite(10, 3000);
    playSoundSprite(quiet, 1.0, 0.0);
    EXPECT_EQ(run(1)[0].first, 4000);
    // The quiet sprite is still playing, so 33000 goes into the limiter. It is cut to 3/8 of full
    // scale, about 12288, and 4/3 of that is 16384.
    playSoundSprite(s, 1.0, 0.0);
    EXPECT_EQ(run(1)[0].first, 16384);
}

TEST_F(SoundMixerTest, RecordsTheOutputToAnAIFFFileAndStopsByItself) {
    closeAudioRecording();
    openWith("1", "10");
    ASSERT_TRUE(isRecordingAudioToFile());

    // The two bytes of 0x1234 differ, so a swapped byte order would show in the file.
    SoundSpriteHandle s = constantSprite(10, 0x1234);
    playSoundSprite(s, 1.0, 0.0);
    // Each call yields 22050 / 60 = 367 frames in whole numbers, so ten seconds take 601 calls.
    // The bound of 700 only keeps a recording that fails to stop from looping forever.
    for (int i = 0; i < 700 && isRecordingAudioToFile(); i++) {
        runRecordedAudioFrame(60);
    }
    EXPECT_FALSE(isRecordingAudioToFile());

    std::string file = mDir.read("recordedAudio.aiff");
    int frames = 10 * 22050;
    ASSERT_EQ(file.size(), 54u + 4u * frames);

    int headerLength;
    unsigned char *header = getAIFFHeader(2, 16, 22050, frames, &headerLength);
    EXPECT_EQ(file.substr(0, 54), std::string((char *)header, headerLength));
    delete [] header;

    // Big-endian, left then right.
    EXPECT_EQ((unsigned char)file[54], 0x12);
    EXPECT_EQ((unsigned char)file[55], 0x34);
    EXPECT_EQ(file[56], 0);
    EXPECT_EQ(file[57], 0);
    // Ten frames of 4 bytes fill the first 40 bytes, so this is the first byte after the sprite.
    EXPECT_EQ(file[54 + 40], 0);
}

TEST_F(SoundMixerTest, RecordingClosedEarlyTellsItsRealLength) {
    closeAudioRecording();
    openWith("1", "10");
    for (int i = 0; i < 3; i++) {
        runRecordedAudioFrame(60);
    }
    EXPECT_TRUE(closeAudioRecording());
    EXPECT_FALSE(isRecordingAudioToFile());
    EXPECT_FALSE(closeAudioRecording());

    // The division is cut to 367, giving 1101 frames. The header must state these and not the ten
    // seconds asked for.
    int frames = 3 * (22050 / 60);
    std::string file = mDir.read("recordedAudio.aiff");
    ASSERT_EQ(file.size(), 54u + 4u * frames);
    int headerLength;
    unsigned char *header = getAIFFHeader(2, 16, 22050, frames, &headerLength);
    EXPECT_EQ(file.substr(0, 54), std::string((char *)header, headerLength));
    delete [] header;
}

TEST_F(SoundMixerTest, FakedOpenWithoutRecordingWritesNothing) {
    EXPECT_TRUE(isSoundRunning());
    EXPECT_FALSE(isAudioDeviceOpen());
    EXPECT_FALSE(isRecordingAudioToFile());
    runRecordedAudioFrame(60);
    EXPECT_EQ(mDir.read("recordedAudio.aiff"), "");
    EXPECT_EQ(getSampleRate(), 22050);
}

TEST_F(SoundMixerTest, LoadsSpritesFromAIFFFilesAndReportsBadOnes) {
    int headerLength;
    unsigned char *header = getAIFFHeader(1, 16, 22050, 2, &headerLength);
    std::string good((char *)header, headerLength);
    delete [] header;
    good += std::string("\x03\xE8\x03\xE8", 4);   // two samples of 1000
    mDir.write("sounds/good.aiff", good);
    // Sixty zero bytes are longer than a 54-byte header, but the channel count in them is not 1.
    mDir.write("sounds/stereo.aiff", std::string(60, '\0'));
    mDir.write("otherSounds/good.aiff", good);

    SoundSpriteHandle s = loadSoundSprite("good.aiff");
    ASSERT_NE(s, nullptr);
    playSoundSprite(s, 1.0, 0.0);
    EXPECT_EQ(run(3), std::vector<Frame>({{1000, 0}, {1000, 0}, {0, 0}}));
    EXPECT_NE(loadSoundSprite("otherSounds", "good.aiff"), nullptr);

    struct Case { const char *file; const char *message; };
    const Case cases[] = {
        {"missing.aiff", "File does not exist in sounds folder: missing.aiff\n"},
        {"stereo.aiff", "AIFF not mono\nFailed to parse AIFF sound file: stereo.aiff\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        testing::internal::CaptureStdout();
        SoundSpriteHandle bad = loadSoundSprite(c.file);
        // The whole output is compared, so a missing or an extra line fails too.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
        EXPECT_EQ(bad, nullptr);
    }
}
