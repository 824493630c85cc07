#ifndef TANDREL_GAMESOURCE_LIVEWORLD_LIVEWORLDCONTEXT_H
#define TANDREL_GAMESOURCE_LIVEWORLD_LIVEWORLDCONTEXT_H

#include "gameSource/liveWorld/frame/deferredAction.h"
#include "gameSource/liveWorld/frame/mapPull.h"
#include "gameSource/liveWorld/link/serverLink.h"
#include "gameSource/liveWorld/link/serverSend.h"
#include "gameSource/liveWorld/link/worldConnection.h"
#include "gameSource/liveWorld/liveWorldSound.h"
#include "gameSource/liveWorld/map/mapWindow.h"
#include "gameSource/liveWorld/map/slidingObjects.h"
#include "gameSource/liveWorld/messages/homeMarkers.h"
#include "gameSource/liveWorld/messages/leadership.h"
#include "gameSource/liveWorld/messages/mapMessageState.h"
#include "gameSource/liveWorld/messages/playerState.h"
#include "gameSource/liveWorld/messages/speechMessages.h"
#include "gameSource/liveWorld/messages/worldNotices.h"
#include "gameSource/liveWorld/pageState.h"
#include "gameSource/liveWorld/people/gameObjects.h"

// What the live-world page does on behalf of its units: its signal, waiting state and the end
// of the player's life. The page implements it; handler tests may record it instead.
class HintSheets;
class PhotoCapture;

class LiveWorldPageHooks {
    public:
        virtual ~LiveWorldPageHooks() {}

        // Applies what a call of the link or the connection asked for, in the order
        // LinkPageEffects gives.
        virtual void applyLinkEffects(const LinkPageEffects &inEffects) = 0;

        // The death handling: the death reason gets the age phrase, the waiting state is
        // cleared, "disconnect" (inDisconnect) or "died" is raised, and music and sound stop.
        // The reason words are set before the call (PageState::setDeathReasonWords).
        virtual void handleOurDeath(char inDisconnect) = 0;

        // True once any signal is set: the page does nothing more until it is activated again.
        virtual bool isPageSignalSet() = 0;

        // The hint sheets a new object in the player's hand points at; NULL where the page
        // keeps none.
        virtual HintSheets *getHintSelection() { return NULL; }
};

// The units of the live-world page and its seams, as every handler of a server message and
// every per-frame unit gets them. The page owns what the pointers point to; a context is a
// view, copied freely. Main thread only.
struct LiveWorldContext {
    GameObjects *people;
    MapWindow *map;
    SlidingObjects *sliding;
    // Valley rows and bad biomes.
    MapMessageState *mapState;
    PageState *state;
    ServerLink *link;
    ServerSend *send;
    WorldConnection *connection;
    PendingActionState *action;
    // The player's action target, which the attack of a used weapon turns toward; NULL where
    // none is kept.
    DeferredActionState *deferred = NULL;
    ApocalypseState *apocalypse;
    SpriteRemap *remap;
    LiveWorldSound *sound;
    LiveWorldPageHooks *page;
    HomeMarkers *homeMarkers;
    Leadership *leadership;
    PlayerState *playerState;
    SpeechMessages *speech;
    WorldNotices *notices;
    // What the state handlers and the notices ask of the page.
    PlayerStateHooks playerStateHooks;
    WorldNoticeHooks noticeHooks;
    // The bug notice the renderer shows (0 none, 1 to 3 by what the player should send).
    int *showBugMessage;
    // While on, every message but a map chunk is ignored (the map is being pulled whole).
    bool *mapPullMode;
    // The sheets and slips at the screen's edges (the food message moves the yum and hunger
    // slips); NULL where none are kept.
    SheetLayout *sheets = NULL;
    // The map tour (mapPullMode points at its flag) and the photo being taken; NULL where
    // none is kept.
    MapPullState *mapPull = NULL;
    PhotoCapture *photo = NULL;

    // Server cells to client cells by the map window's global offset, in place. False (the
    // cell unchanged) for a cell kMaxCellDistance or more from the offset: the line is refused.
    bool applyReceiveOffset(int *ioX, int *ioY) const;
    // The same, for the handlers that take the offset as a function.
    ReceiveOffset receiveOffset() const;

    // A client cell's coordinate as the server knows it (clamped to the range of int).
    int sendX(int inX) const;
    int sendY(int inY) const;

    // Sends a whole message (its "#" included); a failed send closes the connection and ends
    // the life or the log-in through the page. True when the socket took it whole.
    bool sendToServerSocket(const char *inMessage) const;

    // Held messages of a person whose walk ended or who left: the person's held texts go to
    // the replay list in the order stored; the second form frees instead the person's own
    // "PU" and "PM" lines. The third frees from ioPlayer's list every "PU" and "PM" about
    // inIDToDrop.
    void playPendingReceivedMessages(LiveObject *ioPlayer) const;
    void playPendingReceivedMessagesRegardingOthers(LiveObject *ioPlayer) const;
    void dropPendingReceivedMessagesRegardingID(LiveObject *ioPlayer, int inIDToDrop) const;
};

// The application state's world server, identity and versions for this life's connection.
// The texts point into the application state: use the record at once.
ConnectionInputs readConnectionInputs();

#endif
