/*
 * Builds small AIFF files in a temporary game folder, loads them through the sound bank and checks
 * records, caches, reverb copies and played output. The audio device is opened in a mode without
 * real playback, so a test calls the audio callback itself and reads the first mixed frame. Sound
 * files and settings must be written before the load that is to see them, and the bank is freed
 * before it is loaded again. Reverb results are compared with a direct convolution computed here.
 * Mute, loudness and volume scaling are shared state, so tests that change them care about order.
 */
#include "gameSource/content/soundBank.h"

#include <math.h>
#include <stdio.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "brassLoom/game/platforms/SDL/audioDevice.h"
#include "brassLoom/sound/formats/aiff.h"
#include "brassLoom/game/gameHooks.h"
#include "gameSource/content/animationBank.h"
#include "tests/support/TempDir.h"

namespace {

typedef std::vector<int16_t> Samples;

// Builds a mono 16 bit file: the header followed by the samples with the high byte first, as AIFF
// requires. The cast to unsigned keeps the bit pattern of negative samples, so -700 becomes the
// bytes FD 44.
std::string aiffBytes(const Samples &inSamples, int inRate = 22050) {
    int headerLength;
    unsigned char *header = getAIFFHeader(1, 16, inRate, (int)inSamples.size(), &headerLength);
    std::string bytes((const char *)header, headerLength);
    delete [] header;
    for (int16_t s : inSamples) {
        bytes += (char)((uint16_t)s >> 8);
        bytes += (char)((uint16_t)s & 0xFF);
    }
    return bytes;
}

// The inverse of aiffBytes. Bytes that cannot be read give an empty list and leave outRate
// untouched, so a missing file fails a later size comparison instead of crashing.
Samples samplesOf(const std::string &inBytes, int *outRate = nullptr) {
    int n = 0;
    int rate = 0;
    int16_t *s = readMono16AIFFData((unsigned char *)inBytes.data(), (int)inBytes.size(), &n,
                                    &rate);
    if (s == nullptr) {
        return Samples();
    }
    Samples out(s, s + n);
    delete [] s;
    if (outRate != nullptr) {
        *outRate = rate;
    }
    return out;
}

// The reverb copy as the bank must make it: the full convolution, scaled to a peak of 32767.
Samples expectedReverb(const Samples &inSound, const Samples &inImpulse) {
    // The length is the plain sum of both, one more than a convolution fills, so the last sample
    // is 0. A sound of 300 samples with an impulse of 40 gives 340.
    std::vector<double> wet(inSound.size() + inImpulse.size(), 0.0);
    for (size_t i = 0; i < inSound.size(); i++) {
        for (size_t j = 0; j < inImpulse.size(); j++) {
            wet[i + j] += (inSound[i] / 32768.0) * (inImpulse[j] / 32768.0);
        }
    }
    double peak = 0;
    for (double v : wet) {
        peak = fmax(peak, fabs(v));
    }
    Samples out;
    for (double v : wet) {
        // A silent sound has peak 0; the test on peak avoids dividing by it and writes zeros.
        out.push_back((int16_t)lrint(peak > 0 ? v / peak * 32767 : 0));
    }
    return out;
}

// A sine that starts at amplitude 12000 and fades in a straight line towards zero at its end.
Samples sineBurst(int inLength, double inFrequency) {
    Samples s;
    for (int i = 0; i < inLength; i++) {
        s.push_back((int16_t)lrint(12000 * sin(i * inFrequency) * (1.0 - i / (double)inLength)));
    }
    return s;
}

// Forty samples falling by a factor e every eight, with samples 1, 4, 7 and so on negative, so
// that the convolution has to handle both signs.
Samples decayingImpulse() {
    Samples s;
    for (int i = 0; i < 40; i++) {
        s.push_back((int16_t)lrint(20000 * exp(-i / 8.0) * (i % 3 == 1 ? -1 : 1)));
    }
    return s;
}

// The sizes are asserted first because the loop indexes both lists by the length of the first. A
// failed assertion leaves only this helper, not the calling test.
void expectSamplesNear(const Samples &inActual, const Samples &inExpected) {
    ASSERT_EQ(inActual.size(), inExpected.size());
    for (size_t i = 0; i < inActual.size(); i++) {
        // FFT and direct sums round differently in the last bit.
        ASSERT_NEAR(inActual[i], inExpected[i], 1) << "sample " << i;
    }
}

// A game folder in a temporary folder, with the mixer faked open ("recordAudio" 2) so that
// the test runs the audio callback itself.
class SoundBankTest : public testing::Test {
    protected:
        SoundBankTest() : mChdir(mDir.path()) {}

        void SetUp() override {
            // The settings have to be on disk before openAudioDevice reads them.
            mDir.write("settings/soundSampleRate.ini", "22050");
            mDir.write("settings/recordAudio.ini", "2");
            mDir.write("settings/recordAudioLengthInSeconds.ini", "0");
            openAudioDevice();
            // The mixing buffers are sized for bufferFrames, so firstFrame must ask the callback
            // for exactly that many frames.
            prepareAudioBuffers(bufferFrames);
            setMaxTotalSoundSpriteVolume(1.0, 0.0);
            setSoundLoudness(1.0f);
            resumePlayingSoundSprites();
        }

        void TearDown() override {
            // The bank goes first, while the mixer that plays its sounds still exists. Reverb is
            // switched back on because that flag outlives a test.
            freeSoundBank();
            closeAudioRecording();
            freeAllSoundSprites();
            freeAudioMixingBuffers();
            disableReverb(false);
            freeAnimationBank();
        }

        void writeSound(const std::string &inName, const Samples &inSamples) {
            ASSERT_TRUE(mDir.write(inName, aiffBytes(inSamples)));
        }

        // Start, every Step, Finish; returns whether a cache was rebuilt.
        char load() {
            char rebuilding = false;
            int steps = initSoundBankStart(&rebuilding);
            EXPECT_GE(steps, 0);
            // The reverb files made during the load add steps to those counted at start.
            int calls = 0;
            // The cap on calls ends the test if progress never reaches 1.0, where an open loop
            // would hang.
            while (initSoundBankStep() < 1.0f && calls < 100000) {
                calls++;
            }
            initSoundBankFinish();
            return rebuilding;
        }

        void reload() {
            // The bank must be emptied before it is filled again. The result of the load is
            // dropped, so callers look for other signs of a rebuild.
            freeSoundBank();
            load();
        }

        // The first frame's left and right output after the plays made so far.
        std::pair<int, int> firstFrame() {
            // A frame takes four bytes: two for left, then two for right, low byte first. The cast
            // to int16_t brings back the sign.
            std::vector<Uint8> buffer(4 * bufferFrames);
            audioCallback(nullptr, buffer.data(), 4 * bufferFrames);
            int left = (int16_t)(buffer[0] | buffer[1] << 8);
            int right = (int16_t)(buffer[2] | buffer[3] << 8);
            // Let every instance finish.
            for (int i = 0; i < 4; i++) {
                audioCallback(nullptr, buffer.data(), 4 * bufferFrames);
            }
            return {left, right};
        }

        static const int bufferFrames = 512;

        TempDir mDir;
        ScopedChdir mChdir;
};

}  // namespace

TEST_F(SoundBankTest, MakesReverbCopiesEqualToThePeakNormalisedConvolution) {
    Samples impulse = decayingImpulse();
    Samples a = sineBurst(300, 0.05);
    Samples b = sineBurst(120, 0.4);
    // Silence is the case without a peak to scale by; its copy must be 50 + 40 zeros exactly, with
    // no rounding allowance.
    Samples silent(50, 0);
    writeSound("reverbImpulseResponse.aiff", impulse);
    writeSound("sounds/1.aiff", a);
    writeSound("sounds/4.aiff", b);
    writeSound("sounds/9.aiff", silent);

    EXPECT_TRUE(load());

    int rate = 0;
    expectSamplesNear(samplesOf(mDir.read("reverbCache/1.aiff"), &rate),
                      expectedReverb(a, impulse));
    // The rate of the setting the fixture wrote, not the response's.
    EXPECT_EQ(rate, 22050);
    expectSamplesNear(samplesOf(mDir.read("reverbCache/4.aiff")), expectedReverb(b, impulse));
    EXPECT_EQ(samplesOf(mDir.read("reverbCache/9.aiff")), Samples(50 + impulse.size(), 0));

    EXPECT_EQ(getMaxSoundID(), 9);
    for (int id : {1, 4, 9}) {
        SCOPED_TRACE(id);
        ASSERT_NE(getSoundRecord(id), nullptr);
        EXPECT_NE(getSoundRecord(id)->sound, nullptr);
        EXPECT_NE(getSoundRecord(id)->reverbSound, nullptr);
    }
    // Ids may have gaps: 2 lies below the highest id but has no record.
    EXPECT_EQ(getSoundRecord(2), nullptr);
    EXPECT_EQ(getSoundBankLoadFailure(), nullptr);
}

TEST_F(SoundBankTest, OnlyMissingReverbCopiesAreMadeAgain) {
    Samples impulse = decayingImpulse();
    Samples a = sineBurst(200, 0.1);
    Samples b = sineBurst(150, 0.2);
    writeSound("reverbImpulseResponse.aiff", impulse);
    writeSound("sounds/1.aiff", a);
    writeSound("sounds/2.aiff", b);
    EXPECT_TRUE(load());

    // A copy that is present stays as it is, even when it is not what convolution gives.
    Samples marker(30, 1234);
    writeSound("reverbCache/1.aiff", marker);
    // If the removal failed, copy 2 would not be missing and the rest would test nothing.
    ASSERT_EQ(remove(mDir.file("reverbCache/2.aiff").c_str()), 0);

    freeSoundBank();
    EXPECT_TRUE(load());
    EXPECT_EQ(samplesOf(mDir.read("reverbCache/1.aiff")), marker);
    expectSamplesNear(samplesOf(mDir.read("reverbCache/2.aiff")), expectedReverb(b, impulse));
    ASSERT_NE(getSoundRecord(2), nullptr);
    EXPECT_NE(getSoundRecord(2)->reverbSound, nullptr);

    // Nothing missing and both caches written: a plain load from the caches.
    freeSoundBank();
    EXPECT_FALSE(load());
    EXPECT_NE(getSoundRecord(1)->reverbSound, nullptr);
    EXPECT_NE(getSoundRecord(2)->reverbSound, nullptr);
}

TEST_F(SoundBankTest, SkipsFilesWithBadIdsOrContents) {
    Samples s(20, 500);
    writeSound("sounds/2.aiff", s);
    writeSound("sounds/-3.aiff", s);
    writeSound("sounds/1000000.aiff", s);
    writeSound("sounds/2147483647.aiff", s);
    // The highest id accepted; 1000000, one above it, is refused along with negative ids.
    writeSound("sounds/999999.aiff", s);
    ASSERT_TRUE(mDir.write("sounds/7.aiff", "not a sound at all, just some text here"));
    // A valid file cut off at 60 bytes, so that its header announces more samples than follow.
    ASSERT_TRUE(mDir.write("sounds/8.aiff", aiffBytes(s).substr(0, 60)));

    EXPECT_TRUE(load());
    EXPECT_NE(getSoundRecord(2), nullptr);
    EXPECT_NE(getSoundRecord(999999), nullptr);
    EXPECT_EQ(getMaxSoundID(), 999999);
    for (int id : {-3, 7, 8, 1000000, 2147483647}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(getSoundRecord(id), nullptr);
    }
    // Plays and marks of ids without a record do nothing.
    playSound(-3, 1.0, 0.5, 0.0);
    playSound(1000000, 1.0, 0.5, 0.0);
    EXPECT_TRUE(markSoundLive(7));

    // The same from the cache written by that load.
    freeSoundBank();
    // No rebuild is reported, so the unreadable files 7 and 8 do not force the cache to be made
    // again at every start.
    EXPECT_FALSE(load());
    EXPECT_NE(getSoundRecord(2), nullptr);
    EXPECT_EQ(getSoundRecord(7), nullptr);
    EXPECT_EQ(getMaxSoundID(), 999999);
}

TEST_F(SoundBankTest, ADamagedSoundsCacheIsRebuilt) {
    Samples s1(40, 100), s2 = sineBurst(300, 0.3), s3(25, -700);
    writeSound("sounds/1.aiff", s1);
    writeSound("sounds/2.aiff", s2);
    writeSound("sounds/3.aiff", s3);
    EXPECT_TRUE(load());
    std::string cacheName = "sounds/bin_v" + std::to_string(versionNumber) + "_cache.fcz";
    std::string good = mDir.read(cacheName);
    ASSERT_FALSE(good.empty());

    // One flipped bit inside the second record's compressed bytes, and a count of nothing.
    std::string flipped = good;
    // The search text is eight characters long, so header + 8 is just behind its hash sign. The
    // next hash sign ends the numbers of that record, and its data starts one character later.
    size_t header = flipped.find("2.aiff #");
    ASSERT_NE(header, std::string::npos);
    size_t data = flipped.find('#', header + 8) + 1;
    flipped[data + 10] ^= 0x04;
    const std::string damaged[] = { flipped, "0#" };
    for (const std::string &cache : damaged) {
        SCOPED_TRACE(cache.substr(0, 2));
        ASSERT_TRUE(mDir.write(cacheName, cache));
        // Since reload drops the rebuild flag, the printed message is what shows that the damage
        // was noticed.
        testing::internal::CaptureStdout();
        reload();
        std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_NE(printed.find("rebuilding"), std::string::npos) << printed;
        // All three sounds must come back, not just the damaged one, because the rebuild reads the
        // sound files again.
        for (int id : {1, 2, 3}) {
            SCOPED_TRACE(id);
            ASSERT_NE(getSoundRecord(id), nullptr);
            EXPECT_NE(getSoundRecord(id)->sound, nullptr);
        }
        // The cache was written anew, and the next start reads it as it was.
        EXPECT_EQ(mDir.read(cacheName), good);
        freeSoundBank();
        EXPECT_FALSE(load());
        EXPECT_NE(getSoundRecord(2), nullptr);
    }
}

TEST(SoundBankDistance, VolumeAndPanFollowTheDistanceFromTheCamera) {
    struct Case { double x, y; bool audible; double volume, pan; };
    // Volume depends on the distance alone: (0, 5) and (3, 4) are both 5 away and give 0.191304.
    // Pan depends on x alone: 0.5 + 3.5 / 16 is 0.71875, and at 10 the shift is held at 5 / 16,
    // giving 0.8125.
    const Case cases[] = {
        {0, 0, true, 1.0, 0.5},
        {3.5, 0, true, 0.543478, 0.71875},
        {0, 5, true, 0.191304, 0.5},
        {0, -8, true, 0.063241, 0.5},
        {-10, 0, true, 0.034783, 0.1875},
        {10, 0, true, 0.034783, 0.8125},
        {-2, 0, true, 0.895652, 0.375},
        {3, 4, true, 0.191304, 0.6875},
        {16, 0, false, 0, 0},
        {0, 30, false, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        double volume = -1, pan = -1;
        EXPECT_EQ(getVolumeAndPan({c.x, c.y}, &volume, &pan), c.audible);
        // Beyond hearing, only the return value counts; the two outputs are not looked at.
        if (c.audible) {
            EXPECT_NEAR(volume, c.volume, 1e-6);
            EXPECT_DOUBLE_EQ(pan, c.pan);
        }
    }
}

TEST_F(SoundBankTest, PlaysMixDryAndReverbCopies) {
    // Constant samples make the expected first frame simple arithmetic. No impulse response is
    // written, so sound 2 has no reverb copy, while sound 1 uses the one supplied by hand.
    writeSound("sounds/1.aiff", Samples(100, 1000));
    writeSound("reverbCache/1.aiff", Samples(100, 200));
    writeSound("sounds/2.aiff", Samples(100, 1000));
    load();

    struct Case { const char *name; int id; double reverbMix; bool reverbOff; int left; };
    // The mix lowers only the dry copy: at 0.25 it plays 1000 at 750 and adds the full 200, and at
    // 1.0 only the 200 remain. With reverb off or no copy, the dry sound keeps its full 1000.
    const Case cases[] = {
        {"dry and wet", 1, 0.25, false, 750 + 200},
        {"fully wet", 1, 1.0, false, 200},
        {"reverb disabled", 1, 0.25, true, 1000},
        {"no reverb copy", 2, 0.25, false, 1000},
        {"unknown id", 3, 0.25, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        disableReverb(c.reverbOff);
        // Pan 0 sends everything to the left, so the right side must be 0.
        playSound(c.id, 1.0, 0.0, c.reverbMix);
        EXPECT_EQ(firstFrame(), std::make_pair(c.left, 0));
    }
    disableReverb(false);

    // A usage at the camera: full volume, centred, reverb mix 0.1.
    SoundUsage u = scanSoundUsage("1:0.5");
    playSound(u, doublePair{0, 0});
    // Half volume gives 0.9 * 500 dry plus 200 * 0.5 wet, 550 in all. The centre position
    // multiplies each side by cos(45 degrees), which gives 389.
    int centred = (int)lrint((0.9 * 500 + 100) * cos(M_PI / 4));
    EXPECT_EQ(firstFrame(), std::make_pair(centred, centred));
    playSound(u, doublePair{16, 0});
    EXPECT_EQ(firstFrame(), std::make_pair(0, 0));

    setSoundEffectsOff(true);
    playSound(1, 1.0, 0.0, 0.0);
    EXPECT_EQ(firstFrame(), std::make_pair(0, 0));
    setSoundEffectsOff(false);
    clearSoundUsage(&u);
}

TEST_F(SoundBankTest, UnusedSoundsLeaveMemoryButKeepTheirFiles) {
    writeSound("sounds/1.aiff", Samples(10, 100));
    writeSound("sounds/2.aiff", Samples(10, 100));
    writeSound("reverbCache/1.aiff", Samples(10, 50));
    ASSERT_TRUE(mDir.write("animations/5_0.txt",
                           "id=5\ntype=0,randStartPhase=0\nnumSounds=1\n"
                           "soundParam=2:0.5 1 0 -1 -1 0\nnumSprites=0\nnumSlots=0"));
    load();
    char rebuilding;
    initAnimationBankStart(&rebuilding);
    while (initAnimationBankStep() < 1.0f) {
    }
    initAnimationBankFinish();
    // Sound 2 may survive below only because of the animation, so its use is confirmed first.
    ASSERT_TRUE(isSoundUsedByAnim(2));

    SoundUsage both = scanSoundUsage("1:1.0#2:1.0");
    // The count of sound 1 goes to 1, 2 and back to 1, so it is still loaded. Uncounting the usage
    // brings it to 0, and the record is dropped.
    countLiveUse(both);
    countLiveUse(1);
    unCountLiveUse(1);
    EXPECT_NE(getSoundRecord(1), nullptr);
    unCountLiveUse(both);
    EXPECT_EQ(getSoundRecord(1), nullptr);
    // Sound 2 stays: an animation uses it.
    EXPECT_NE(getSoundRecord(2), nullptr);
    EXPECT_FALSE(mDir.read("sounds/1.aiff").empty());
    EXPECT_FALSE(mDir.read("reverbCache/1.aiff").empty());

    // Counts never fall below 0; uncounting what is gone is harmless.
    unCountLiveUse(1);
    unCountLiveUse(-5);
    countLiveUse(2);
    unCountLiveUse(2);
    unCountLiveUse(2);
    EXPECT_EQ(getSoundRecord(2)->liveUseageCount, 0);
    EXPECT_NE(getSoundRecord(2), nullptr);

    // An editor deleting a sound removes its files.
    deleteSoundFromBank(2, true);
    EXPECT_EQ(getSoundRecord(2), nullptr);
    EXPECT_TRUE(mDir.read("sounds/2.aiff").empty());
    clearSoundUsage(&both);
}

TEST_F(SoundBankTest, ReadsAndWritesItsSettings) {
    // Both files are written before the load because that is when the bank reads them.
    mDir.write("settings/soundEffectsLoudness.ini", "0.5");
    mDir.write("settings/soundEffectsOff.ini", "1");
    writeSound("sounds/1.aiff", Samples(100, 1000));
    load();
    EXPECT_DOUBLE_EQ(getSoundEffectsLoudness(), 0.5);
    playSound(1, 1.0, 0.0, 0.0);
    EXPECT_EQ(firstFrame(), std::make_pair(0, 0));

    setSoundEffectsOff(false);
    EXPECT_EQ(mDir.read("settings/soundEffectsOff.ini"), "0");
    playSound(1, 1.0, 0.0, 0.0);
    // 1000 at loudness 0.5. The earlier mute had come from the settings file alone.
    EXPECT_EQ(firstFrame(), std::make_pair(500, 0));

    setSoundEffectsLoudness(0.25);
    EXPECT_EQ(mDir.read("settings/soundEffectsLoudness.ini"), "0.250000");
    setVolumeScaling(10, 0.5);
    playSound(1, 1.0, 0.0, 0.0);
    // 1000 x 0.25 x (1 - 0.5), doubled again by the mixer after its halved ceiling.
    EXPECT_EQ(firstFrame(), std::make_pair(250, 0));
    // Scaling and the mixer limits are global, so they are put back for the tests that follow.
    setVolumeScaling(10, 0.0);
    setMaxTotalSoundSpriteVolume(1.0, 0.0);
    setMaxSimultaneousSoundSprites(-1);
}

TEST_F(SoundBankTest, LoadsTheProjectsOwnSoundsWithReverb) {
    auto copyIn = [this](const std::string &inName) {
        // The working directory is the temporary folder, so the project's files are opened through
        // sourcePath. A failed assertion returns from the lambda only.
        FILE *f = fopen(sourcePath("data/" + inName).c_str(), "rb");
        ASSERT_NE(f, nullptr) << inName;
        std::string bytes;
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0) {
            bytes.append(buffer, n);
        }
        fclose(f);
        ASSERT_TRUE(mDir.write(inName, bytes));
    };
    copyIn("reverbImpulseResponse.aiff");
    for (int id = 1; id <= 6; id++) {
        copyIn("sounds/" + std::to_string(id) + ".aiff");
    }
    EXPECT_TRUE(load());
    EXPECT_EQ(getMaxSoundID(), 6);
    for (int id = 1; id <= 6; id++) {
        SCOPED_TRACE(id);
        ASSERT_NE(getSoundRecord(id), nullptr);
        EXPECT_NE(getSoundRecord(id)->reverbSound, nullptr);
        Samples dry = samplesOf(mDir.read("sounds/" + std::to_string(id) + ".aiff"));
        Samples wet = samplesOf(mDir.read("reverbCache/" + std::to_string(id) + ".aiff"));
        EXPECT_FALSE(dry.empty());
        // The reverb tail makes the copy longer than its sound by the length of the impulse
        // response.
        EXPECT_GT(wet.size(), dry.size());
    }
}
