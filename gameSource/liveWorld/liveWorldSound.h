#ifndef TANDREL_GAMESOURCE_LIVEWORLD_LIVEWORLDSOUND_H
#define TANDREL_GAMESOURCE_LIVEWORLD_LIVEWORLDSOUND_H

#include <stddef.h>

#include "brassLoom/math/doublePair.h"
#include "gameSource/content/SoundUsage.h"

// What the live world asks of the music player and the sound mixer, behind one seam so that
// tests can record it. Main thread only.
class LiveWorldSound {
    public:
        virtual ~LiveWorldSound() {}

        // Music for a player of inAge years ageing inAgeRate years a second.
        virtual void restartMusic(double inAge, double inAgeRate, bool inForceNow) = 0;
        virtual void instantStopMusic() = 0;
        // Every playing sound sprite fades to silence over inSeconds.
        virtual void fadeSoundSprites(double inSeconds) = 0;
        // Master loudness of sound effects, 0 to 1.
        virtual void setSoundLoudness(float inLoudness) = 0;
        // Lets faded sound sprites play again.
        virtual void resumePlayingSoundSprites() = 0;
        // The loudness the music moves to, 0 to 1; at once with inForce.
        virtual void setMusicLoudness(double inLoudness, bool inForce) = 0;
        // An object's sound heard from a map cell (client cells, fractions allowed). A usage
        // without sub-sounds plays nothing.
        virtual void playSoundAtCell(SoundUsage inUsage, doublePair inCell) = 0;
        // Plays the usage from the direction of the cell, at inDistance cells from the camera.
        virtual void playSoundTowardCell(SoundUsage inUsage, doublePair inCell,
                                         double inDistance) = 0;
        // The curse chime at the cell, when it is loaded.
        virtual void playCurseChime(doublePair inCell, double inVolume) = 0;
        // The hunger sound once at full loudness, centred.
        virtual void playHungerSound() = 0;
        // The tutorial chime at the sound-effects loudness times inVolume, panned (0 left to 1
        // right), when it is loaded.
        virtual void playTutorialChime(double inVolume, double inPan) = 0;
        // The music loudness setting the music goes back to, 0 to 1.
        virtual double getMusicLoudnessSetting() = 0;
        // A marker of a sound heard off screen at a world position (cell x 128), fading over
        // inFadeSeconds, named by the object's description.
        virtual void addOffScreenSound(doublePair inWorldPos, const char *inDescription,
                                       double inFadeSeconds) = 0;
};

class OffScreenSounds;
struct StatusResources;

// The real music player and mixer.
class ShellLiveWorldSound : public LiveWorldSound {
    public:
        // The page's chimes and hunger sound, and its off-screen markers; until given (or
        // while a handle is NULL) they play and show nothing. Neither is owned.
        void usePageSounds(const StatusResources *inResources, OffScreenSounds *inMarkers);

        void restartMusic(double inAge, double inAgeRate, bool inForceNow) override;
        void instantStopMusic() override;
        void fadeSoundSprites(double inSeconds) override;
        void setSoundLoudness(float inLoudness) override;
        void resumePlayingSoundSprites() override;
        void setMusicLoudness(double inLoudness, bool inForce) override;
        void playSoundAtCell(SoundUsage inUsage, doublePair inCell) override;
        void playSoundTowardCell(SoundUsage inUsage, doublePair inCell,
                                 double inDistance) override;
        void playCurseChime(doublePair inCell, double inVolume) override;
        void playHungerSound() override;
        void playTutorialChime(double inVolume, double inPan) override;
        double getMusicLoudnessSetting() override;
        // The marker is not tied to a person (this call does not say whose sound it was).
        void addOffScreenSound(doublePair inWorldPos, const char *inDescription,
                               double inFadeSeconds) override;

    private:
        const StatusResources *mResources = NULL;
        OffScreenSounds *mMarkers = NULL;
};

#endif
