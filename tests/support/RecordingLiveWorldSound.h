/*
 * Calls arrive through the LiveWorldSound interface and end up in one list of text lines, in the
 * order they were made, for a test to compare. Methods with arguments format them through note,
 * which fixes the number of decimals so that expected lines stay predictable; those without
 * arguments push their bare name. Nothing feeds back from the recorded calls: the loudness setting
 * is a plain field that the test controls.
 */
#ifndef TANDREL_TESTS_SUPPORT_RECORDINGLIVEWORLDSOUND_H
#define TANDREL_TESTS_SUPPORT_RECORDINGLIVEWORLDSOUND_H

// The live world's music and sound, recorded as lines ("instantStopMusic",
// "fadeSoundSprites 0.10", "setSoundLoudness 0.00", "restartMusic 20.00 0.0167 0", ...)
// instead of played. Header only.

#include <stdio.h>

#include <string>
#include <vector>

#include "gameSource/liveWorld/liveWorldSound.h"

class RecordingLiveWorldSound : public LiveWorldSound {
    public:
        std::vector<std::string> calls;

        void restartMusic(double inAge, double inAgeRate, bool inForceNow) override {
            // Flags are passed as 1 or 0 to match the %d in the format.
            note("restartMusic %.2f %.4f %d", inAge, inAgeRate, inForceNow ? 1 : 0);
        }
        void instantStopMusic() override { calls.push_back("instantStopMusic"); }
        void fadeSoundSprites(double inSeconds) override {
            note("fadeSoundSprites %.2f", inSeconds);
        }
        void setSoundLoudness(float inLoudness) override {
            note("setSoundLoudness %.2f", inLoudness);
        }
        void resumePlayingSoundSprites() override {
            calls.push_back("resumePlayingSoundSprites");
        }
        void setMusicLoudness(double inLoudness, bool inForce) override {
            note("setMusicLoudness %.2f %d", inLoudness, inForce ? 1 : 0);
        }

        // "playSound <first sub-sound id> <x> <y>"; nothing for a usage without sub-sounds.
        void playSoundAtCell(SoundUsage inUsage, doublePair inCell) override {
            // ids is read only when there is at least one sub-sound. Just the first id is written,
            // whichever others the usage holds.
            if (inUsage.numSubSounds > 0) {
                // %.0f rounds to a whole number, so a position of 12.4 is written as 12.
                note("playSound %d %.0f %.0f", inUsage.ids[0], inCell.x, inCell.y);
            }
        }

        void playSoundTowardCell(SoundUsage inUsage, doublePair inCell,
                                 double inDistance) override {
            // The same rule as in playSoundAtCell: a usage without sub-sounds leaves no line.
            if (inUsage.numSubSounds > 0) {
                note("playSoundToward %d %.0f %.0f %.0f", inUsage.ids[0], inCell.x, inCell.y,
                     inDistance);
            }
        }
        void playCurseChime(doublePair inCell, double inVolume) override {
            note("playCurseChime %.0f %.0f %.2f", inCell.x, inCell.y, inVolume);
        }
        void playHungerSound() override { calls.push_back("playHungerSound"); }
        void playTutorialChime(double inVolume, double inPan) override {
            note("playTutorialChime %.2f %.2f", inVolume, inPan);
        }
        // Reading the setting is not recorded, so it adds no line between the others.
        double getMusicLoudnessSetting() override { return musicLoudnessSetting; }
        void addOffScreenSound(doublePair inWorldPos, const char *inDescription,
                               double inFadeSeconds) override {
            note("addOffScreenSound %.0f %.0f %s %.0f", inWorldPos.x, inWorldPos.y,
                 inDescription, inFadeSeconds);
        }

        // Set by the test only; setMusicLoudness records its call and leaves this value alone.
        double musicLoudnessSetting = 0.75;

    private:
        // The conversions in the format must match the argument types one for one, as with printf
        // itself. A float argument is widened to double on the way into snprintf, so %f fits it.
        template <class... Args>
        void note(const char *inFormat, Args... inArgs) {
            char line[128];
            // A line longer than 127 characters is cut there, which a long off-screen description
            // can reach.
            snprintf(line, sizeof(line), inFormat, inArgs...);
            calls.push_back(line);
        }
};

#endif
