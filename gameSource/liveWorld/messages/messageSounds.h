#ifndef TANDREL_GAMESOURCE_LIVEWORLD_MESSAGES_MESSAGESOUNDS_H
#define TANDREL_GAMESOURCE_LIVEWORLD_MESSAGES_MESSAGESOUNDS_H

#include <functional>

#include "brassLoom/math/doublePair.h"
#include "gameSource/content/SoundUsage.h"

// The sound effects the message handlers ask for, placed by map cell; the page turns a cell
// into a vector from its camera. Tests record the calls. Main thread only.
class MessageSounds {
    public:
        virtual ~MessageSounds() {}

        // Plays the usage at the cell at inVolume (scaled by the usage's own volumes).
        virtual void playSoundAtCell(SoundUsage inSound, doublePair inCell, double inVolume) = 0;
        // Plays the usage from the direction of the cell, at inDistance cells from the camera.
        virtual void playSoundTowardCell(SoundUsage inSound, doublePair inCell,
                                         double inDistance) = 0;
        // The curse chime at the cell, when it is loaded.
        virtual void playCurseChime(doublePair inCell, double inVolume) = 0;
        // The hunger sound once at full loudness, centred.
        virtual void playHungerSound() = 0;
        // The music loudness, 0 to 1, and the setting it goes back to.
        virtual void setMusicLoudness(double inLoudness) = 0;
        virtual double getMusicLoudnessSetting() = 0;
        // A marker of a sound heard off screen at a world position (cell x 128), fading over
        // inFadeSeconds, named by the object's description.
        virtual void addOffScreenSound(doublePair inWorldPos, const char *inDescription,
                                       double inFadeSeconds) = 0;
};

// Server cells to client cells in place; false when the cell lies too far off (the line is
// refused).
typedef std::function<bool(int *ioX, int *ioY)> ReceiveOffset;

#endif
