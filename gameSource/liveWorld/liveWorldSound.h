#ifndef TANDREL_GAMESOURCE_LIVEWORLD_LIVEWORLDSOUND_H
#define TANDREL_GAMESOURCE_LIVEWORLD_LIVEWORLDSOUND_H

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
        // An object's sound heard from a map cell (client cells). A usage without sub-sounds
        // plays nothing.
        virtual void playSoundAtCell(SoundUsage inUsage, doublePair inCell) = 0;
};

// The real music player and mixer.
class ShellLiveWorldSound : public LiveWorldSound {
    public:
        void restartMusic(double inAge, double inAgeRate, bool inForceNow) override;
        void instantStopMusic() override;
        void fadeSoundSprites(double inSeconds) override;
        void setSoundLoudness(float inLoudness) override;
        void resumePlayingSoundSprites() override;
        void setMusicLoudness(double inLoudness, bool inForce) override;
        void playSoundAtCell(SoundUsage inUsage, doublePair inCell) override;
};

#endif
