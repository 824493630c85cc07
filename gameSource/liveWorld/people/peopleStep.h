#ifndef TANDREL_GAMESOURCE_LIVEWORLD_PEOPLE_PEOPLESTEP_H
#define TANDREL_GAMESOURCE_LIVEWORLD_PEOPLE_PEOPLESTEP_H

#include <vector>

#include "brassLoom/math/doublePair.h"
#include "brassLoom/util/SimpleVector.h"
#include "gameSource/content/SoundUsage.h"
#include "gameSource/content/animationRecord.h"
#include "gameSource/liveWorld/people/gameObjects.h"
#include "gameSource/liveWorld/people/locationSpeech.h"

// The per-frame update of every live person: speech fades and curse tags, the temporary home
// label, emotion expiry, animation time with its sounds, cross-fades, out-of-range marking,
// walking along the path with arrival, and the action animation's progress. Main thread only.

// What the update asks of the units around it: animation switching, sounds, the person's held
// server messages, the walking continuation and the home marker. The page implements it;
// tests record it.
class PeopleStepHooks {
    public:
        virtual ~PeopleStepHooks() {}

        // Asks for animation inType (the switch fades when it needs to).
        virtual void addNewAnim(LiveObject *ioObj, AnimType inType) = 0;
        // Applies a queued body or held animation at once.
        virtual void addNewAnimDirect(LiveObject *ioObj, AnimType inType) = 0;
        virtual void addNewHeldAnimDirect(LiveObject *ioObj, AnimType inType) = 0;

        // The sounds of an animation whose frame count went from inOldFrame to inNewFrame.
        virtual void handleAnimSound(int inPersonID, int inObjectID, double inAge,
                                     AnimType inType, int inOldFrame, int inNewFrame,
                                     doublePair inPos) = 0;

        // Plays a sound at a world cell (placed relative to the camera).
        virtual void playSoundAtCell(SoundUsage inSound, int inCellX, int inCellY) = 0;

        // Replays the person's held server messages (its walk ended).
        virtual void playPendingReceivedMessages(LiveObject *ioObj) = 0;

        // The player's last step: a held button or a road may carry the walk on, moving
        // *ioEndPos (the end of the current step).
        virtual void continueWalk(LiveObject *ioPlayer, doublePair *ioEndPos) = 0;

        // The translation key of a temporary home marker naming a person on top of the marker
        // stack, with that person's id and the expiry time, or NULL. Asked once a frame.
        virtual const char *getTemporaryHomeLabelKey(int *outPersonID, double *outExpireETA) = 0;
};

// What the frame knows beyond the people.
struct PeopleStepFrame {
    double frameRateFactor;
    // The server confirmed view mode: no one goes out of range.
    bool vogModeConfirmed;
    // A deferred action of the player waits.
    bool deferredActionWaiting;
};

// Steps every person in the list's order. A walking person (speed not 0) whose path is too
// short or whose step lies past its path's second-to-last cell stops where it is, with a
// printed line, instead of walking.
void stepPeople(GameObjects *ioPeople, PeopleStepHooks *inHooks, const PeopleStepFrame &inFrame);

void stepLocationSpeech(std::vector<LocationSpeech> *ioSpeech, double inFrameRateFactor);

#endif
