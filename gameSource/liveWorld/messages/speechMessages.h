#ifndef TANDREL_GAMESOURCE_LIVEWORLD_MESSAGES_SPEECHMESSAGES_H
#define TANDREL_GAMESOURCE_LIVEWORLD_MESSAGES_SPEECHMESSAGES_H

#include <memory>
#include <vector>

#include "brassLoom/math/doublePair.h"
#include "gameSource/liveWorld/messages/homeMarkers.h"
#include "gameSource/liveWorld/liveWorldSound.h"
#include "gameSource/liveWorld/messages/receiveOffset.h"
#include "gameSource/liveWorld/people/gameObjects.h"
#include "gameSource/liveWorld/people/locationSpeech.h"


// Seconds between two curse-name tags on one person's speech.
const double maxCurseTagDisplayGap = 15.0;

// The speech note of a map tag: within 5 cells the speech as it stands; farther, the speech, a
// dash, "closestFollower" for a follower tag, the distance in words and "metersAway", and for a
// thing a year old or more a dash, "made", the age in words and its key ("yearAgo",
// "yearsAgo", "decadesAgo", "centuriesAgo", "millenniaAgo"). Distance and years are clamped
// to 0 to 10^9 first. A new text (delete []).
char *getMapNoteText(const char *inSpeech, bool inClosestFollower, double inDistance,
                     double inMapYears);

// People's speech, texts at places, and emotions. Main thread only.
class SpeechMessages {
    public:
        // "PS": speech with the curse tag, the family mark, the newborn look and the curse
        // chime; the player's own " *map" notes point a temporary home marker.
        void handleSpeech(const char *inMessage, GameObjects *ioPeople, double inNow,
                          const ReceiveOffset &inOffset, HomeMarkers *ioMarkers,
                          LiveWorldSound *inSounds);
        // "LS": one text per place.
        void handleLocationSpeech(const char *inMessage, double inNow,
                                  const ReceiveOffset &inOffset);
        // "PE": an emotion for a while (inEmotDuration by default), or permanent for a time to
        // live below 0 (-2 silent).
        void handleEmotion(const char *inMessage, GameObjects *ioPeople, double inNow,
                           double inEmotDuration, LiveWorldSound *inSounds);

        std::vector<LocationSpeech> locationSpeech;

    private:
        void handleOwnMapNote(LiveObject *ioOurs, GameObjects *ioPeople,
                              const ReceiveOffset &inOffset, HomeMarkers *ioMarkers);
};

#endif
