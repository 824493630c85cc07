/*
 * Keeps the live object set matched to what the client holds, and carries the world from its first
 * load into play. stepObjectSet does nothing until the first messages are in, then builds the set
 * once and leaves it alone while its sprites load; after that it rebuilds it on every call. The
 * call that finds the load finished runs firstLoadDone, which starts the sound, places the view
 * and ends in setUpMapPull. When the settings turn a map pull on, that sends the first chunk
 * request, and stepMapPullRequest sends the later ones as the flags in MapPullState allow.
 */
#include "gameSource/liveWorld/frame/objectSet.h"

#include <math.h>
#include <stdio.h>

#include "brassLoom/game/gameView.h"
#include "brassLoom/game/osServices.h"
#include "brassLoom/util/SettingsManager.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/content/emotion.h"
#include "gameSource/content/liveObjectSet.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/content/objectQueries.h"
#include "gameSource/content/spriteBank.h"

namespace {

const double kCellPixels = 128;

void addIDs(SimpleVector<int> &inIDs) {
    for (int i = 0; i < inIDs.size(); i++) {
        addBaseObjectToLiveObjectSet(inIDs.getElementDirect(i));
    }
}

// Marks the person's sprites live; true when every one is loaded or has no record.
bool markPersonSpritesLive(const LiveObject *inObj) {
    ObjectRecord *o = getObject(inObj->displayID);
    if (o == NULL) {
        return true;
    }
    bool all = true;
    // The loop does not stop at the first missing sprite, so every sprite of the person is marked
    // in the same pass. A sprite without a record counts as loaded, or it would hold the person
    // back forever.
    for (int s = 0; s < o->numSprites; s++) {
        if (!markSpriteLive(o->sprites[s]) && getSpriteRecord(o->sprites[s]) != NULL) {
            all = false;
        }
    }
    return all;
}

void addPerson(LiveObject *ioObj) {
    addBaseObjectToLiveObjectSet(ioObj->displayID);
    if (ioObj->holdingID > 0) {
        addBaseObjectToLiveObjectSet(ioObj->holdingID);
    }
    // Both arrays are indexed by the same slot number, so both must exist before either is read.
    if (ioObj->containedIDs != NULL && ioObj->subContainedIDs != NULL) {
        for (int c = 0; c < ioObj->numContained; c++) {
            addBaseObjectToLiveObjectSet(ioObj->containedIDs[c]);
            addIDs(ioObj->subContainedIDs[c]);
        }
    }
    for (int s = 0; s < 6; s++) {
        ObjectRecord *garment = clothingByIndex(ioObj->clothing, s);
        if (garment != NULL) {
            addBaseObjectToLiveObjectSet(garment->id);
        }
        addIDs(ioObj->clothingContained[s]);
    }
    // The flag is only ever set here, never cleared: once a person's sprites were all found
    // loaded, later rebuilds skip the sprite walk.
    if (!ioObj->allSpritesLoaded && markPersonSpritesLive(ioObj)) {
        ioObj->allSpritesLoaded = true;
    }
}

// Takes client cells; sendX and sendY turn them into the server's.
void sendMapRequest(const LiveWorldContext &inContext, int inX, int inY) {
    char message[64];
    snprintf(message, sizeof(message), "MAP %d %d#", inContext.sendX(inX), inContext.sendY(inY));
    inContext.sendToServerSocket(message);
}

void firstLoadDone(const LiveWorldContext &inContext, MapPullState *ioPull,
                   CameraState *ioCamera) {
    PageState *state = inContext.state;
    state->mPlayerInFlight = false;
    printf("First map load done\n");
    int numSprites = getLiveSpriteIDs()->size();
    printf("%d/%d sprites loaded\n", numSprites, numSprites);
    LiveObject *ours = inContext.people->getOurLiveObject();
    if (ours != NULL) {
        inContext.sound->restartMusic(computeCurrentAge(ours), ours->ageRate, false);
    }
    inContext.sound->setSoundLoudness(1);
    inContext.sound->resumePlayingSoundSprites();
    inContext.sound->setMusicLoudness(getGameState()->musicLoudness, false);
    if (ours != NULL) {
        // The player's destination in cells becomes drawing units: cell 3 gives 384.
        ioCamera->lastScreenViewCenter = {ours->xd * kCellPixels, ours->yd * kCellPixels};
        setViewCenterPosition((float)ioCamera->lastScreenViewCenter.x,
                              (float)ioCamera->lastScreenViewCenter.y);
    }
    setUpMapPull(inContext, ioPull);
}

}  // namespace

void stepMapPullRequest(const LiveWorldContext &inContext, MapPullState *ioPull) {
    // advanceMapPull clears both flags when a chunk arrives, so a request waits for the capture of
    // that screen, and the sent flag then holds back repeats until the next chunk.
    if (*inContext.mapPullMode && ioPull->mapPullCurrentSaved && !ioPull->mapPullCurrentSent) {
        sendMapRequest(inContext, ioPull->mapPullCurrentX, ioPull->mapPullCurrentY);
        ioPull->mapPullCurrentSent = true;
    }
}

void rebuildLiveObjectSet(GameObjects *ioPeople, MapWindow *inMap) {
    clearLiveObjectSet();
    SimpleVector<int> *deathIDs = getAllPossibleDeathIDs();
    if (deathIDs != NULL) {
        addIDs(*deathIDs);
    }
    for (int i = 0; i < ioPeople->size(); i++) {
        addPerson(ioPeople->getByIndex(i));
    }
    for (int i = 0; i < inMap->numCells(); i++) {
        // Ids below 1 name no object to load, for floors and objects alike.
        if (inMap->mMapFloors[i] >= 1) {
            addBaseObjectToLiveObjectSet(inMap->mMapFloors[i]);
        }
        if (inMap->mMap[i] >= 1) {
            addBaseObjectToLiveObjectSet(inMap->mMap[i]);
        }
        addIDs(inMap->mMapContainedStacks[i]);
        for (int s = 0; s < inMap->mMapSubContainedStacks[i].size(); s++) {
            addIDs(*inMap->mMapSubContainedStacks[i].getElement(s));
        }
    }
    markEmotionsLive();
    finalizeLiveObjectSet();
}

bool stepObjectSet(const LiveWorldContext &inContext, MapPullState *ioPull, CameraState *ioCamera) {
    PageState *state = inContext.state;
    if (state->mFirstServerMessagesReceived != 3) {
        return false;
    }
    // Between start and finish the set is not rebuilt, so the loading progress is measured against
    // an unchanging set; what arrives meanwhile joins at the first rebuild after the load.
    if (!state->mStartedLoadingFirstObjectSet || state->mDoneLoadingFirstObjectSet) {
        rebuildLiveObjectSet(inContext.people, inContext.map);
        if (!state->mStartedLoadingFirstObjectSet) {
            state->mStartedLoadingFirstObjectSet = true;
            state->mStartedLoadingFirstObjectSetStartTime = game_getCurrentTime();
        }
    }
    if (state->mDoneLoadingFirstObjectSet) {
        return false;
    }
    if (!isLiveObjectSetFullyLoaded(&state->mFirstObjectSetLoadingProgress)) {
        return false;
    }
    // Set before firstLoadDone so that the start of sound, view and map pull happens once; the
    // test above returns early from then on.
    state->mDoneLoadingFirstObjectSet = true;
    firstLoadDone(inContext, ioPull, ioCamera);
    return true;
}

void setUpMapPull(const LiveWorldContext &inContext, MapPullState *ioPull) {
    *inContext.mapPullMode = SettingsManager::getIntSetting("mapPullMode", 0) != 0;
    // The corners are read in server cells even when the mode is off; they become client cells
    // only further down.
    ioPull->mapPullStartX = SettingsManager::getIntSetting("mapPullStartX", -10);
    ioPull->mapPullStartY = SettingsManager::getIntSetting("mapPullStartY", -10);
    ioPull->mapPullEndX = SettingsManager::getIntSetting("mapPullEndX", 10);
    ioPull->mapPullEndY = SettingsManager::getIntSetting("mapPullEndY", 10);
    if (!*inContext.mapPullMode) {
        return;
    }

    // The image is sized by the settings: refuse a rectangle whose image could not be made.
    int screenWidth = 0, screenHeight = 0;
    getScreenDimensions(&screenWidth, &screenHeight);
    int startWidth = getGameState()->screenWidth;
    double scale = (screenWidth > 0 && startWidth > 0) ? (double)screenWidth / startWidth : 1;
    // Start and end are screen centres, so one screen of 1280 by 768 is added to the distance
    // between them. The defaults give 20 * 128 + 1280 = 3840 by 20 * 128 + 768 = 3328 pixels at
    // scale 1. The sums are done in double, so corners far apart cannot overflow int before the
    // size test.
    double w = round((((double)ioPull->mapPullEndX - ioPull->mapPullStartX) * kCellPixels + 1280) *
                     scale);
    double h = round((((double)ioPull->mapPullEndY - ioPull->mapPullStartY) * kCellPixels + 768) *
                     scale);
    if (!(w >= 1 && h >= 1 && w <= maxMapPullImageSide && h <= maxMapPullImageSide)) {
        printf("Map pull image of %.0f x %.0f pixels refused (at most %d a side), mode off\n", w,
               h, maxMapPullImageSide);
        *inContext.mapPullMode = false;
        return;
    }

    MapWindow *map = inContext.map;
    ioPull->mapPullCurrentX = ioPull->mapPullStartX;
    ioPull->mapPullCurrentY = ioPull->mapPullStartY;
    // The offset takes the start while that is still in server cells. The calls below change the
    // current, start and end cells in place, so moving this line after them would store an already
    // converted cell.
    map->mMapGlobalOffset = GridPos{ioPull->mapPullCurrentX, ioPull->mapPullCurrentY};
    map->mMapGlobalOffsetSet = true;
    inContext.applyReceiveOffset(&ioPull->mapPullCurrentX, &ioPull->mapPullCurrentY);
    inContext.applyReceiveOffset(&ioPull->mapPullStartX, &ioPull->mapPullStartY);
    inContext.applyReceiveOffset(&ioPull->mapPullEndX, &ioPull->mapPullEndY);

    // Nothing has been captured yet: with both flags set, the request sent here stands as the only
    // one until its chunk arrives.
    ioPull->mapPullCurrentSaved = true;
    ioPull->mapPullModeFinalImage = false;
    sendMapRequest(inContext, ioPull->mapPullCurrentX, ioPull->mapPullCurrentY);
    ioPull->mapPullCurrentSent = true;

    // The record owns the image, and reset frees one left from an earlier tour. The size test
    // above keeps both sides within int.
    ioPull->mapPullTotalImage.reset(new Image((int)w, (int)h, 3, true));
    ioPull->numScreensWritten = 0;
}
