/*
 * Takes the place of the real sound output in tests and turns effect calls into text. The calls
 * land in one list in the order they were made, so a test can compare the whole list and notice an
 * extra, absent or misplaced sound.
 */
#ifndef TANDREL_TESTS_GAMESOURCE_LIVEWORLD_MESSAGES_RECORDINGMESSAGESOUNDS_H
#define TANDREL_TESTS_GAMESOURCE_LIVEWORLD_MESSAGES_RECORDINGMESSAGESOUNDS_H

#include <stdio.h>

#include <string>
#include <vector>

#include "gameSource/liveWorld/liveWorldSound.h"

// Keeps each sound effect as a line of text; the music loudness is a plain value, and the
// music and mixer calls the handlers never make are dropped.
class RecordingMessageSounds : public LiveWorldSound {
    public:
        void restartMusic(double, double, bool) override {}
        void instantStopMusic() override {}
        void fadeSoundSprites(double) override {}
        void setSoundLoudness(float) override {}
        void resumePlayingSoundSprites() override {}
        void playSoundAtCell(SoundUsage inSound, doublePair inCell) override {
            record("at %g,%g sound %d", inCell.x, inCell.y, firstID(inSound));
        }
        // The sound itself is not recorded, so a test can check the cell and distance here but not
        // the id.
        void playSoundTowardCell(SoundUsage, doublePair inCell, double inDistance) override {
            record("toward %g,%g at %g", inCell.x, inCell.y, inDistance);
        }
        void playCurseChime(doublePair inCell, double inVolume) override {
            record("chime %g,%g vol %g", inCell.x, inCell.y, inVolume);
        }
        void playHungerSound() override { calls.push_back("hunger"); }
        void playTutorialChime(double, double) override { calls.push_back("tutorialChime"); }
        // Changes musicLoudness and leaves musicSetting alone, so the getter below keeps returning
        // the setting.
        void setMusicLoudness(double inLoudness, bool) override { musicLoudness = inLoudness; }
        double getMusicLoudnessSetting() override { return musicSetting; }
        void addOffScreenSound(doublePair inWorldPos, const char *inDescription,
                               double inFadeSeconds) override {
            record("offscreen %g,%g %s %g", inWorldPos.x, inWorldPos.y, inDescription,
                   inFadeSeconds);
        }

        std::vector<std::string> calls;
        double musicLoudness = 0.75;
        double musicSetting = 0.75;

    private:
        // A usage without sub-sounds has no first id to read and is recorded as -1.
        static int firstID(SoundUsage inSound) {
            return inSound.numSubSounds > 0 ? inSound.ids[0] : -1;
        }
        // The arguments must match the format, as snprintf cannot check them: %g for a double, %d
        // for an int. Text beyond 255 characters is cut off.
        template <typename... Args>
        void record(const char *inFormat, Args... inArgs) {
            char line[256];
            snprintf(line, sizeof(line), inFormat, inArgs...);
            calls.push_back(line);
        }
};

#endif
