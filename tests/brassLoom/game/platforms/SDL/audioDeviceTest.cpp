#include "brassLoom/game/platforms/SDL/audioDevice.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "brassLoom/sound/soundMixer.h"
#include "tests/support/TempDir.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// SDL's start-up under a display reaches the session bus library, which keeps allocations
// it never frees (a system library's leak, like those in tests/lsan.supp).
bool initAudioSubsystem() {
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler ignoreSystemLibraryAllocations;
#endif
    return SDL_Init(SDL_INIT_AUDIO) == 0;
}

}

// The real device through SDL's dummy driver (the tests run with SDL_AUDIODRIVER=dummy).
TEST(AudioDevice, OpensPausedPlaysOnTheAudioThreadAndCloses) {
    TempDir dir;
    ScopedChdir chdir(dir.path());
    ASSERT_TRUE(initAudioSubsystem()) << SDL_GetError();

    // The buffer asked for is the smallest power of two at least 2 and at least the setting.
    struct Case { const char *setting; const char *requested; };
    const Case cases[] = {
        {"512", "(requested 512)"}, {"500", "(requested 512)"},
        {"0", "(requested 2)"}, {"1", "(requested 2)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setting);
        dir.write("settings/soundBufferSize.ini", c.setting);

        testing::internal::CaptureStdout();
        openAudioDevice();
        std::string printed = testing::internal::GetCapturedStdout();

        ASSERT_TRUE(isSoundRunning()) << printed;
        EXPECT_NE(printed.find("Successfully opened audio: "), std::string::npos) << printed;
        EXPECT_NE(printed.find(c.requested), std::string::npos) << printed;
        EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PAUSED);

        EXPECT_TRUE(isAudioDeviceOpen());
        closeAudioDevice();
        EXPECT_FALSE(isAudioDeviceOpen());
        freeAudioMixingBuffers();
    }

    dir.write("settings/soundBufferSize.ini", "512");
    openAudioDevice();
    ASSERT_TRUE(isSoundRunning());
    setSoundLoudness(1.0f);
    setSoundPlaying(true);
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PLAYING);

    // Main-thread changes while the audio thread mixes.
    std::vector<int16_t> samples(2000, 1000);
    SoundSpriteHandle s = setSoundSprite(samples.data(), (int)samples.size());
    for (int i = 0; i < 20; i++) {
        playSoundSprite(s, 1.0, i / 20.0);
        SDL_Delay(5);
    }
    fadeSoundSprites(0.01);
    SDL_Delay(20);
    resumePlayingSoundSprites();
    freeSoundSprite(s);

    setSoundPlaying(false);
    closeAudioDevice();
    freeAllSoundSprites();
    freeHintedMusicBuffers();
    freeAudioMixingBuffers();
    SDL_Quit();
}
