/*
 * Every sound call is accepted and dropped, and the object keeps no state, so runs with it do not
 * influence each other and one instance can serve many.
 */
#ifndef TANDREL_TESTS_SUPPORT_SILENTLIVEWORLDSOUND_H
#define TANDREL_TESTS_SUPPORT_SILENTLIVEWORLDSOUND_H

#include "gameSource/liveWorld/liveWorldSound.h"

// The live world's sound seam doing nothing, for fuzz targets and benchmarks that only need
// the handlers to run.
class SilentLiveWorldSound : public LiveWorldSound {
    public:
        void restartMusic(double, double, bool) override {}
        void instantStopMusic() override {}
        void fadeSoundSprites(double) override {}
        void setSoundLoudness(float) override {}
        void resumePlayingSoundSprites() override {}
        void setMusicLoudness(double, bool) override {}
        void playSoundAtCell(SoundUsage, doublePair) override {}
        void playSoundTowardCell(SoundUsage, doublePair, double) override {}
        void playCurseChime(doublePair, double) override {}
        void playHungerSound() override {}
        void playTutorialChime(double, double) override {}
        // The one method that has to answer something. It is a constant: an earlier
        // setMusicLoudness call does not change it.
        double getMusicLoudnessSetting() override { return 1; }
        void addOffScreenSound(doublePair, const char *, double) override {}
};

#endif
