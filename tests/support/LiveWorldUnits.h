#ifndef TANDREL_TESTS_SUPPORT_LIVEWORLDUNITS_H
#define TANDREL_TESTS_SUPPORT_LIVEWORLDUNITS_H

// One of each unit of the live-world page over an in-memory connection, with the page's hooks
// only noted, for fuzz targets and benchmarks of the message handlers. Header only.

#include <string>

#include "gameSource/liveWorld/liveWorldContext.h"
#include "gameSource/liveWorld/messages/playerUpdate.h"
#include "tests/support/PipeWorldSocket.h"
#include "tests/support/RecordingLiveWorldSound.h"

struct QuietPageHooks : public LiveWorldPageHooks {
    bool signalSet = false;
    void applyLinkEffects(const LinkPageEffects &inEffects) override {
        signalSet = signalSet || inEffects.signal != NULL || inEffects.disconnectDeath;
    }
    void handleOurDeath(char) override { signalSet = true; }
    bool isPageSignalSet() override { return signalSet; }
};

struct LiveWorldUnits {
    PageState state;
    GameObjects people;
    MapWindow map;
    SlidingObjects sliding;
    MapMessageState mapState;
    PipeWorldSocket pipe;
    ServerLink link{&pipe};
    ServerSend send{&link};
    WorldConnection connection{&link, &send};
    PendingActionState action;
    ApocalypseState apocalypse;
    SpriteRemap remap;
    RecordingLiveWorldSound sound;
    QuietPageHooks hooks;
    HomeMarkers homeMarkers;
    Leadership leadership;
    PlayerState playerState;
    SpeechMessages speech;
    WorldNotices notices;
    int showBugMessage = 0;
    bool mapPullMode = false;
    LiveWorldContext context;

    // The page's map window is 64 cells a side; a smaller one is quicker to make.
    explicit LiveWorldUnits(int inMapSide = 64) : map(&state.randSource, inMapSide) {
        context.people = &people;
        context.map = &map;
        context.sliding = &sliding;
        context.mapState = &mapState;
        context.state = &state;
        context.link = &link;
        context.send = &send;
        context.connection = &connection;
        context.action = &action;
        context.apocalypse = &apocalypse;
        context.remap = &remap;
        context.sound = &sound;
        context.page = &hooks;
        context.homeMarkers = &homeMarkers;
        context.leadership = &leadership;
        context.playerState = &playerState;
        context.speech = &speech;
        context.notices = &notices;
        context.showBugMessage = &showBugMessage;
        context.mapPullMode = &mapPullMode;
        link.openServerSocket("127.0.0.1", 1);
    }
    ~LiveWorldUnits() { delete [] action.nextActionMessageToSend; }

    // People 1 to 4 on cells (i, i); person 1 is ours.
    void addPeople() {
        std::string m = "PU";
        for (int i = 1; i <= 4; i++) {
            m += "\n" + std::to_string(i) + " 19 0 0 0 0 0 0 0 0 -1 0.5 0 0 " + std::to_string(i) +
                 " " + std::to_string(i) + " " + std::to_string(40 - i) +
                 " 60 3.75 0;0;0;0;0;0 0 0 -1 0 1";
        }
        handlePlayerUpdate(context, m.c_str());
        people.ourID = 1;
    }
};

#endif
