// The live world's message loop over a stream the input gives: the first byte holds the
// switches (bit 0 frames on, bit 1 the global offset set, bit 2 map pull mode), the rest is
// what the world server sends, read at once and handed to the handlers as the page does.
#include <stdlib.h>

#include <string>

#include "fuzz/fuzzSupport.h"
#include "gameSource/liveWorld/messages/messageDispatch.h"
#include "tests/support/PipeWorldSocket.h"
#include "tests/support/SilentLiveWorldSound.h"

namespace {

struct Hooks : public LiveWorldPageHooks {
    bool signalSet = false;
    void applyLinkEffects(const LinkPageEffects &inEffects) override {
        if (inEffects.signal != NULL || inEffects.disconnectDeath) {
            signalSet = true;
        }
    }
    void handleOurDeath(char) override { signalSet = true; }
    bool isPageSignalSet() override { return signalSet; }
};


}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *inData, size_t inSize) {
    if (inSize < 1 || inSize > (1 << 20)) {
        return 0;
    }
    unsigned char switches = inData[0];
    PageState state;
    GameObjects people;
    MapWindow map(&state.randSource);
    SlidingObjects sliding;
    MapMessageState mapState;
    PipeWorldSocket pipe;
    ServerLink link(&pipe);
    ServerSend send(&link);
    WorldConnection connection(&link, &send);
    PendingActionState action;
    ApocalypseState apocalypse;
    SpriteRemap remap;
    SilentLiveWorldSound sound;
    Hooks hooks;
    HomeMarkers homeMarkers;
    Leadership leadership;
    PlayerState playerState;
    SpeechMessages speech;
    WorldNotices notices;
    int showBugMessage = 0;
    bool mapPullMode = (switches & 4) != 0;
    // Field by field, so that a field added to the context cannot shift the others.
    LiveWorldContext context;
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
    link.setWaitForFrameMessages(switches & 1);
    if (switches & 2) {
        map.mMapGlobalOffsetSet = true;
        map.mMapGlobalOffset = GridPos{ -7, 1000 };
    }
    pipe.toClient(std::string((const char *)inData + 1, inSize - 1));
    // Every answer that ends a step leaves the rest for the next one; a bound keeps a stream
    // of greetings from stepping for ever.
    for (int stepsLeft = 64; stepsLeft > 0 && link.readServerSocketFull(); stepsLeft--) {
        if (dispatchServerMessages(context) && pipe.waitingBytes() == 0) {
            break;
        }
    }
    if (link.getBufferedByteCount() > kMaxServerBufferBytes) {
        abort();
    }
    return 0;
}
