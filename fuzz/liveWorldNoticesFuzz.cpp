// Every message of player state, speech, lineage, home markers, leadership and world notices,
// given to fresh units with a few people: no handler may read past the text, and what they
// keep stays within its caps.
#include <stdlib.h>

#include "fuzz/fuzzSupport.h"
#include "gameSource/liveWorld/messages/homeMarkers.h"
#include "gameSource/liveWorld/messages/leadership.h"
#include "gameSource/liveWorld/messages/lineage.h"
#include "gameSource/liveWorld/messages/playerState.h"
#include "gameSource/liveWorld/messages/speechMessages.h"
#include "gameSource/liveWorld/messages/worldNotices.h"
#include "brassLoom/util/random/JenkinsRandomSource.h"
#include "tests/support/SilentLiveWorldSound.h"

namespace {

// Ids run from 1 to 4 and ages from 10 to 40, so messages that name one of these small ids find a
// person to change.
void addPeople(GameObjects *ioPeople) {
    for (int id = 1; id <= 4; id++) {
        LiveObject p;
        p.id = id;
        p.age = id * 10;
        p.ageRate = 1.0 / 60;
        // The people start as a chain with an end: 1 follows 2, 2 follows 3, 3 follows 4, and 4
        // holds -1. A loop can only come from a message.
        p.followingID = id < 4 ? id + 1 : -1;
        // The first entry differs per person and the second is shared: person 2 starts with 102
        // and 200.
        p.lineage.push_back(100 + id);
        p.lineage.push_back(200);
        p.lineageEveID = 7;
        ioPeople->insertByAge(std::move(p));
    }
    // Must be one of the ids inserted above, so that handlers find our own person in the list.
    ioPeople->ourID = 1;
}

// Aborts rather than asserts, so a broken bound stops the run as a crash even in a build with
// NDEBUG.
void check(bool inHolds) {
    if (!inHolds) {
        abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *inData, size_t inSize) {
    fuzzSupport::InputText input(inData, inSize, 1 << 16);
    const char *m = input.text();
    if (m == NULL) {
        return 0;
    }
    GameObjects people;
    addPeople(&people);
    SilentLiveWorldSound sounds;
    // Leaves the coordinates as they are and accepts only those strictly within 2^29 of zero. The
    // sum or difference of two accepted values stays below 2^30, which a 32-bit int holds.
    ReceiveOffset offset = [](int *ioX, int *ioY) {
        return *ioX > -(1 << 29) && *ioX < (1 << 29) && *ioY > -(1 << 29) && *ioY < (1 << 29);
    };
    PlayerState state;
    PlayerStateHooks stateHooks;
    SpeechMessages speech;
    HomeMarkers markers;
    Leadership leadership;
    WorldNotices notices;
    WorldNoticeHooks noticeHooks;
    // Filling a map window is slow and VU only reads its offsets: one serves every run.
    static JenkinsRandomSource random(1);
    // Declared after the random source it points to: static locals are destroyed in reverse order,
    // so the source outlives the map.
    static MapWindow map(&random);

    // The same text goes to each handler whatever its type word says, so handlers also meet bodies
    // meant for others. The units are shared, so later handlers work on what earlier ones left.
    state.handleDying(m, &people);
    state.handleHealed(m, &people, &sounds);
    state.handlePosseJoin(m, &people);
    state.handleOutOfRange(m, &people, stateHooks);
    state.handleBabyWiggle(m, &people, stateHooks);
    state.handleFlip(m, &people);
    state.handleCraving(m, stateHooks);
    state.handleHeat(m, &people);
    state.handleFood(m, &people, &sounds);
    speech.handleSpeech(m, &people, 10, offset, &markers, &sounds);
    speech.handleLocationSpeech(m, 10, offset);
    speech.handleEmotion(m, &people, 10, 10, &sounds);
    handleLineageMessage(m, &people);
    handleNameMessage(m, &people);
    handleCurseMessage(m, &people, 10);
    handleCurseTokenMessage(m, &people);
    handleCurseScoreMessage(m, &people);
    markers.handleMonumentCall(m, &people, offset, &sounds);
    markers.handleHomeland(m, offset);
    leadership.handleFollowing(m, &people);
    leadership.handleExiled(m, &people);
    leadership.handleOwners(m, offset);
    notices.handleGlobalMessage(m, 0, noticeHooks);
    notices.handleWarReport(m, &people);
    notices.handleLearnedTools(m);
    notices.handleToolExperts(m, &people, 10);
    notices.handleToolSlots(m);
    notices.handleGrave(m, &people, 10, offset);
    notices.handleGraveMoved(m, offset);
    notices.handleGraveOld(m, &people, 10, offset);
    notices.handleViewUpdate(m, map, noticeHooks);
    notices.handlePhotoSignature(m, noticeHooks);

    for (int i = 0; i < people.size(); i++) {
        LiveObject *p = people.getByIndex(i);
        check(p->lineage.size() <= maxLineageLength);
        check(p->exiledByIDs.size() <= maxExilers);
    }
    // Both bounds are needed: a short list of entries could still hold one entry with too many
    // owners.
    for (const OwnerInfo &info : leadership.mOwnerInfo) {
        check(info.ownerList->size() <= maxOwnersPerCell);
    }
    check((int)leadership.mOwnerInfo.size() <= maxOwnerInfos);
    check((int)notices.mGraveInfo.size() <= maxGraveInfos);
    check((int)markers.homelands.size() <= maxHomelands);
    check((int)speech.locationSpeech.size() <= maxLocationSpeech);
    for (int index = 0; index < 2; index++) {
        int dir = markers.getHomeDir({0.5, -0.25}, NULL, NULL, NULL, NULL, NULL, index);
        // -1 is accepted beside 0 to 7, as the input may have set no marker for this index.
        check(dir >= -1 && dir <= 7);
    }
    return 0;
}
