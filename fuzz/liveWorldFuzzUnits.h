#ifndef TANDREL_FUZZ_LIVEWORLDFUZZUNITS_H
#define TANDREL_FUZZ_LIVEWORLDFUZZUNITS_H

// Fresh units of the live-world page for the message handlers' targets, with the checks that
// must hold after any message: a walking person has a path of two cells or more, the step on
// it lies on the path, no one holds more messages or bytes than the caps, and what the message
// units (and the people) keep, texts included, stays within their caps.

#include <stdlib.h>
#include <string.h>

#include "gameSource/liveWorld/messages/heldMessages.h"
#include "gameSource/liveWorld/messages/leadership.h"
#include "gameSource/liveWorld/messages/lineage.h"
#include "gameSource/liveWorld/messages/mapMessages.h"
#include "gameSource/liveWorld/messages/messageBody.h"
#include "tests/support/LiveWorldUnits.h"

inline void fuzzHolds(bool inTrue) {
    if (!inTrue) {
        abort();
    }
}

// A text kept from the server, within its bound and what the client adds to it (a curse tag
// before a speech, the distance and age words after a map note).
inline bool keptTextFits(const std::unique_ptr<char[]> &inText) {
    return inText == nullptr || strlen(inText.get()) <= (size_t)kMaxKeptServerTextBytes + 256;
}

// The checks on the units a context shows (the page's own or FuzzWorld's).
inline void checkLiveWorld(const LiveWorldContext &inContext) {
    GameObjects *people = inContext.people;
    fuzzHolds(people->size() <= people->getMaxPeople());
    for (int i = 0; i < people->size(); i++) {
        fuzzHolds(people->getGameObject(people->getByIndex(i)->id) != NULL);
        LiveObject *o = people->getByIndex(i);
        fuzzHolds(o->currentSpeed == 0 || o->pathLength == 0 || o->pathLength >= 2);
        fuzzHolds(o->pathLength == 0 ||
                  (o->currentPathStep >= 0 && o->currentPathStep < o->pathLength));
        fuzzHolds((int)o->pendingReceivedMessages.size() < kMaxHeldMessages);
        fuzzHolds(o->pendingReceivedMessages.getBytes() < kMaxHeldBytesPerPerson);
        fuzzHolds(keptTextFits(o->currentSpeech) && keptTextFits(o->name));
        fuzzHolds((long)o->lineage.size() <= maxLineageLength);
        fuzzHolds((long)o->exiledByIDs.size() <= maxExilers);
    }
    fuzzHolds((long)inContext.sliding->size() <= kMaxSlidingObjects);
    const MapMessageState *mapState = inContext.mapState;
    fuzzHolds((long)mapState->mBadBiomeIndices.size() <= kMaxBadBiomes);
    fuzzHolds(mapState->mBadBiomeNames.size() == (size_t)mapState->mBadBiomeIndices.size());
    for (const OwnerInfo &info : inContext.leadership->mOwnerInfo) {
        fuzzHolds((long)info.ownerList->size() <= maxOwnersPerCell);
    }
    fuzzHolds((int)inContext.leadership->mOwnerInfo.size() <= maxOwnerInfos);
    fuzzHolds((int)inContext.notices->mGraveInfo.size() <= maxGraveInfos);
    fuzzHolds((int)inContext.homeMarkers->homelands.size() <= maxHomelands);
    fuzzHolds((int)inContext.speech->locationSpeech.size() <= maxLocationSpeech);
    for (const LocationSpeech &s : inContext.speech->locationSpeech) {
        fuzzHolds(keptTextFits(s.speech));
    }
    fuzzHolds(HeldMessageList::getTotalBytes() < kMaxHeldBytesTotal);
    for (int index = 0; index < 2; index++) {
        int dir = inContext.homeMarkers->getHomeDir({0.5, -0.25}, NULL, NULL, NULL, NULL, NULL,
                                                    index);
        fuzzHolds(dir >= -1 && dir <= 7);
    }
    fuzzHolds(inContext.link->getBufferedByteCount() <= kMaxServerBufferBytes);
}

// inMapSide cells a side: the people stand on cells 1 to 4, and a small window is quick to make
// for every run. A small cap on the people, so that an input soon reaches it.
const int kFuzzMaxPeople = 24;
struct FuzzWorld : public LiveWorldUnits {
    explicit FuzzWorld(int inMapSide = 64) : LiveWorldUnits(inMapSide) {
        people.setMaxPeople(kFuzzMaxPeople);
    }
    void check() { checkLiveWorld(context); }
};

#endif
