/*
 * Runs the shell's sound object against the mixer and checks that cues stay silent, and off-screen
 * sounds leave no marker, until the page's resources are handed over. The fixture loads three cues
 * into a StatusResources, and both tests pass it with a marker list to usePageSounds. Measuring
 * with peak() also plays the sound on by the blocks it mixes, so the order of plays and
 * measurements matters.
 */
#include "gameSource/liveWorld/liveWorldSound.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <functional>
#include <vector>

#include "brassLoom/game/platforms/SDL/audioDevice.h"
#include "brassLoom/sound/soundMixer.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/liveWorld/draw/speechText.h"
#include "gameSource/liveWorld/interface/statusResources.h"
#include "tests/support/TempDir.h"

namespace {

// The shell's sound over the mixer's real audio callback, with the project's own cues loaded
// from data/otherSounds. "recordAudio" 2 fakes the device, so the test runs the callback
// itself and reads what it mixed.
class ShellLiveWorldSoundTest : public testing::Test {
    protected:
        // Declared before mChdir, whose initialiser reads its path. Destruction runs in reverse,
        // so mChdir goes first.
        TempDir mDir;
        ScopedChdir mChdir{mDir.path()};
        StatusResources mResources;
        OffScreenSounds mMarkers;
        ShellLiveWorldSound mSound;

        void SetUp() override {
            // The link lands in the temporary directory, which mChdir has already made current,
            // and lets the relative "otherSounds" loads below find the project's files.
            ASSERT_EQ(symlink(sourcePath("data/otherSounds").c_str(), "otherSounds"), 0);
            mDir.write("settings/soundSampleRate.ini", "22050");
            mDir.write("settings/recordAudio.ini", "2");
            mDir.write("settings/recordAudioLengthInSeconds.ini", "0");
            openAudioDevice();
            prepareAudioBuffers(512);
            setMaxTotalSoundSpriteVolume(1.0, 0.0);
            setSoundLoudness(1.0f);
            resumePlayingSoundSprites();
            mResources.mHungerSound = loadSoundSprite("otherSounds", "hunger.aiff");
            mResources.mTutorialSound = loadSoundSprite("otherSounds", "tutorialChime.aiff");
            mResources.mCurseSound = loadSoundSprite("otherSounds", "curseChime.aiff");
            getGameState()->lastViewCenter = {0, 0};
        }

        void TearDown() override {
            mResources.free();
            closeAudioRecording();
            freeAllSoundSprites();
            freeAudioMixingBuffers();
        }

        // The loudest sample the callback mixes over the next inBlocks blocks of 512 frames
        // (43 are a second).
        int peak(int inBlocks = 5) {
            std::vector<Uint8> buffer(4 * 512);
            int loudest = 0;
            for (int block = 0; block < inBlocks; block++) {
                audioCallback(nullptr, buffer.data(), (int)buffer.size());
                for (size_t i = 0; i + 1 < buffer.size(); i += 2) {
                    // Samples are stored low byte first. The cast restores the sign, so bytes 0x00
                    // 0x80 become -32768, and abs works on an int, where 32768 still fits.
                    int v = abs((int16_t)(buffer[i] | buffer[i + 1] << 8));
                    if (v > loudest) {
                        loudest = v;
                    }
                }
            }
            return loudest;
        }
};

}  // namespace

TEST_F(ShellLiveWorldSoundTest, TheCuesPlayOnceThePageHandsThemOver) {
    ASSERT_NE(mResources.mHungerSound, nullptr);
    ASSERT_NE(mResources.mTutorialSound, nullptr);
    ASSERT_NE(mResources.mCurseSound, nullptr);
    // Kept as callables so that the same three calls run on both sides of the handover.
    std::vector<std::function<void()>> cues = {
        [this] { mSound.playHungerSound(); },
        [this] { mSound.playTutorialChime(0.18, 0.25); },
        [this] { mSound.playCurseChime({0, 0}, 0.5); },
    };
    for (size_t i = 0; i < cues.size(); i++) {
        cues[i]();
        EXPECT_EQ(peak(), 0) << "cue " << i << " before the page's sounds";
    }
    mSound.usePageSounds(&mResources, &mMarkers);
    for (size_t i = 0; i < cues.size(); i++) {
        // The cue before has ended.
        peak(50);
        // Fifty blocks are 25600 frames, about 1.2 seconds at 22050 a second. Silence here means
        // the next peak belongs to cue i alone, and for the first cue that the calls made before
        // the handover were not held back and played late.
        EXPECT_EQ(peak(), 0);
        cues[i]();
        EXPECT_GT(peak(), 1000) << "cue " << i;
    }
}

TEST_F(ShellLiveWorldSoundTest, AnOffScreenSoundBecomesAPageMarker) {
    mSound.addOffScreenSound({256, 128}, "bell offScreenSound_red", 4);
    mSound.usePageSounds(&mResources, &mMarkers);
    mSound.addOffScreenSound({256, 128}, "bell offScreenSound_red", 4);
    // One marker from two identical calls: the one made before the handover must not turn up
    // afterwards.
    ASSERT_EQ(mMarkers.offScreenSounds.size(), 1);
    OffScreenSound m = mMarkers.offScreenSounds.getElementDirect(0);
    EXPECT_EQ(m.pos.x, 256);
    EXPECT_EQ(m.pos.y, 128);
    EXPECT_TRUE(m.red);
    EXPECT_EQ(m.sourcePlayerID, -1);
}
