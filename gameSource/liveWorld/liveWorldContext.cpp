/*
 * Joins the message handlers to the units behind a context. Coordinate calls read the map window's
 * global offset afresh each time, sends pass their outcome to the page, and held messages are
 * taken out of a person's list before the link gets them. Nothing is cached here, so a copied
 * context sees the same state as its source.
 */
#include "gameSource/liveWorld/liveWorldContext.h"

#include "gameSource/appFlow/gameState.h"

bool LiveWorldContext::applyReceiveOffset(int *ioX, int *ioY) const {
    // The leading :: picks the free function, which the member of the same name would otherwise
    // hide.
    return ::applyReceiveOffset(map->mMapGlobalOffsetSet, map->mMapGlobalOffset.x,
                                map->mMapGlobalOffset.y, ioX, ioY);
}

ReceiveOffset LiveWorldContext::receiveOffset() const {
    // Captures the window pointer instead of this, so the returned function may outlive the
    // context but not the map window.
    MapWindow *window = map;
    return [window](int *ioX, int *ioY) {
        return ::applyReceiveOffset(window->mMapGlobalOffsetSet, window->mMapGlobalOffset.x,
                                    window->mMapGlobalOffset.y, ioX, ioY);
    };
}

int LiveWorldContext::sendX(int inX) const {
    return sendCoordinate(map->mMapGlobalOffsetSet, map->mMapGlobalOffset.x, inX);
}

int LiveWorldContext::sendY(int inY) const {
    return sendCoordinate(map->mMapGlobalOffsetSet, map->mMapGlobalOffset.y, inY);
}

bool LiveWorldContext::sendToServerSocket(const char *inMessage) const {
    LinkPageEffects effects;
    bool sent = send->sendToServerSocket(inMessage, state->mFirstServerMessagesReceived,
                                         getGameState()->userReconnect, &effects);
    // Applied after success and failure alike, so when false comes back the page has already acted
    // on the failed send.
    page->applyLinkEffects(effects);
    return sent;
}

ConnectionInputs readConnectionInputs() {
    GameState *s = getGameState();
    ConnectionInputs in;
    // NULL texts become "", but the twin code below stays NULL because NULL means no twin log-in.
    in.serverIP = s->serverIP != NULL ? s->serverIP : "";
    in.serverPort = s->serverPort;
    in.userEmail = s->userEmail != NULL ? s->userEmail : "";
    in.userReconnect = s->userReconnect;
    in.userTwinCode = s->userTwinCode;
    in.userTwinCount = s->userTwinCount;
    in.usingCustomServer = s->usingCustomServer;
    in.versionNumber = s->versionNumber;
    in.dataVersionNumber = s->dataVersionNumber;
    in.clientTag = s->clientTag;
    return in;
}

void LiveWorldContext::playPendingReceivedMessages(LiveObject *ioPlayer) const {
    SimpleVector<char *> texts;
    ioPlayer->pendingReceivedMessages.takeAll(&texts);
    link->playPendingReceivedMessages(ioPlayer->id, &texts);
}

void LiveWorldContext::playPendingReceivedMessagesRegardingOthers(LiveObject *ioPlayer) const {
    SimpleVector<char *> texts;
    ioPlayer->pendingReceivedMessages.takeAll(&texts);
    link->playPendingReceivedMessagesRegardingOthers(ioPlayer->id, &texts);
}

void LiveWorldContext::dropPendingReceivedMessagesRegardingID(LiveObject *ioPlayer,
                                                              int inIDToDrop) const {
    SimpleVector<char *> texts;
    ioPlayer->pendingReceivedMessages.takeAll(&texts);
    ::dropPendingReceivedMessagesRegardingID(&texts, inIDToDrop);
    // takeAll moved the whole list out, so the texts that survive the filter go back in their old
    // order.
    for (int i = 0; i < texts.size(); i++) {
        ioPlayer->pendingReceivedMessages.emplace_back(texts.getElementDirect(i));
    }
}
