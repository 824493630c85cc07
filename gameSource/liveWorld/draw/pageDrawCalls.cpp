/*
 * Connects the page's state to the free drawing functions for cells, people, speech and sounds.
 * Each call fills a context from the pointers in mUnits and hands it on, so it works with the
 * values of that moment. Two things are kept between calls: the off-screen markers, which
 * animation sounds get through their context and drawOffScreenSounds shows later, and the speech
 * capture lent to the chalk drawing.
 */
#include "gameSource/liveWorld/draw/pageDrawCalls.h"

#include "brassLoom/game/Font.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/liveWorld/frame/deferredAction.h"
#include "gameSource/liveWorld/input/pointerInput.h"
#include "gameSource/liveWorld/interface/statusResources.h"
#include "gameSource/liveWorld/messages/leadership.h"

namespace {

// Asked at each call rather than remembered, so a font that is set later is taken up at once.
bool haveHandwriting() {
    return getGameState()->handwritingFont != NULL;
}

}  // namespace

int PageDrawCalls::OwnerSource::numOwnerRecords() const {
    return (int)mLeadership->mOwnerInfo.size();
}

// inIndex must be from 0 to numOwnerRecords() - 1; it is not checked here or in getOwnerList.
GridPos PageDrawCalls::OwnerSource::getOwnerWorldPos(int inIndex) const {
    return mLeadership->mOwnerInfo[inIndex].worldPos;
}

const SimpleVector<int> *PageDrawCalls::OwnerSource::getOwnerList(int inIndex) const {
    // The record keeps ownership, so the list must not be deleted or held longer than the record.
    return mLeadership->mOwnerInfo[inIndex].ownerList.get();
}

PageDrawCalls::PageDrawCalls(const PageDrawUnits &inUnits)
    : mUnits(inUnits), mOwners(inUnits.leadership) {}

AnimSoundContext PageDrawCalls::getAnimSoundContext() {
    AnimSoundContext c;
    c.sound = mUnits.sound;
    c.map = mUnits.map;
    // Points into this object, so the context must not outlive it.
    c.offScreen = &mOffScreen;
    // Read through the pointer without a test, so people must not be NULL.
    c.ourID = mUnits.people->ourID;
    return c;
}

CellHighlights PageDrawCalls::getCellHighlights() const {
    const MouseOverState *m = mUnits.mouseOver;
    CellHighlights highlights;
    highlights.curMouseOverID = m->mCurMouseOverID;
    highlights.curMouseOverSelf = m->mCurMouseOverSelf;
    highlights.curMouseOverSpot = m->mCurMouseOverSpot;
    highlights.curMouseOverBehind = m->mCurMouseOverBehind;
    highlights.curMouseOverFade = m->mCurMouseOverFade;
    highlights.prevMouseOverSpots = &m->mPrevMouseOverSpots;
    highlights.prevMouseOverSpotsBehind = &m->mPrevMouseOverSpotsBehind;
    highlights.prevMouseOverSpotFades = &m->mPrevMouseOverSpotFades;
    return highlights;
}

void PageDrawCalls::drawMapCell(int inMapI, int inScreenX, int inScreenY, char inHighlightOnly,
                                char inNoTimeEffects) {
    // Lives on this call's stack and the context holds its address, so the context is good just
    // until the call returns.
    CellHighlights highlights = getCellHighlights();
    CellDrawContext c;
    c.map = mUnits.map;
    c.mapPullMode = *mUnits.mapPullMode;
    c.highlights = &highlights;
    c.showHighlights = mUnits.state->mShowHighlights;
    c.people = mUnits.people;
    c.state = mUnits.state;
    c.owners = &mOwners;
    c.animSounds = getAnimSoundContext();
    ::drawMapCell(c, inMapI, inScreenX, inScreenY, inHighlightOnly, inNoTimeEffects);
}

ObjectAnimPack PageDrawCalls::drawLiveObject(LiveObject *inObj,
                                             SimpleVector<LiveObject *> *inSpeakers,
                                             SimpleVector<doublePair> *inSpeakersPos) {
    PersonDrawContext c;
    c.people = mUnits.people;
    c.state = mUnits.state;
    c.sound = mUnits.sound;
    // Used in place of the person's own target when the person drawn is the player.
    c.playerActionTargetX = mUnits.deferred->playerActionTargetX;
    c.playerActionTargetY = mUnits.deferred->playerActionTargetY;
    // The :: is needed, since the bare name would find the member function.
    return ::drawLiveObject(c, inObj, inSpeakers, inSpeakersPos);
}

void PageDrawCalls::drawObjectAnim(const ObjectAnimPack &inPack) {
    ::drawObjectAnim(inPack);
}

ChalkContext PageDrawCalls::chalkContext() {
    ChalkContext c;
    c.chalkBlotSprite = mUnits.resources->mChalkBlotSprite;
    c.viewCenter = *mUnits.viewCenter;
    // Lends the same capture to speech and to off-screen markers.
    c.capture = &mCapture;
    return c;
}

void PageDrawCalls::drawChalkBackgroundString(doublePair inPos, const char *inString,
                                              double inFade, double inMaxWidth,
                                              LiveObject *inSpeaker) {
    if (!haveHandwriting()) {
        return;
    }
    ::drawChalkBackgroundString(chalkContext(), inPos, inString, inFade, inMaxWidth, inSpeaker,
                                -1, NULL, NULL);
}

double PageDrawCalls::measureHandwriting(const char *inString) {
    if (!haveHandwriting()) {
        return 0;
    }
    return getGameState()->handwritingFont->measureString(inString);
}

void PageDrawCalls::drawOffScreenSounds() {
    // Markers that can never be shown are not kept either.
    if (!haveHandwriting()) {
        mOffScreen.clear();
        return;
    }
    // People are passed along with the chalk context, as the markers are written in the same hand
    // as speech.
    mOffScreen.drawOffScreenSounds(chalkContext(), mUnits.people);
}

void PageDrawCalls::handleFloorSound(int inFloorID, double inOldFrameCount,
                                     double inNewFrameCount, int inWorldX, int inWorldY) {
    ::handleAnimSound(getAnimSoundContext(), -1, inFloorID, 0, ground, (int)inOldFrameCount,
                      (int)inNewFrameCount, inWorldX, inWorldY);
}
