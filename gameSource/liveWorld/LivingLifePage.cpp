/*
 * Runs the page of one life in the live world: it wires the units together, steps them each frame
 * and draws the result. step goes through the connection, the server's messages and the stages of
 * stepFrame, and stops early when one of them ends the step or a signal is set. draw shows either
 * the waiting screen or the world layers with the interface on top. The units reach the same
 * people, map, pending action and view state through pointers into the page, so makeActiveFresh
 * resets that state in place for a new life.
 */
#include "gameSource/liveWorld/LivingLifePage.h"

#include <stdio.h>

#include "brassLoom/game/gameView.h"
#include "brassLoom/game/osServices.h"
#include "brassLoom/util/SettingsManager.h"
#include "brassLoom/util/TranslationManager.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/liveWorld/draw/speechText.h"
#include "gameSource/content/liveObjectSet.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/content/objectQueries.h"
#include "gameSource/drawing/drawStateSeam.h"
#include "gameSource/liveWorld/draw/ground.h"
#include "gameSource/liveWorld/draw/pageDrawCalls.h"
#include "gameSource/liveWorld/people/liveTriggers.h"
#include "gameSource/liveWorld/messages/messageDispatch.h"
#include "gameSource/liveWorld/people/animationSwitching.h"

namespace {

// The panel's resources that the world layers draw with (not owned by them).
void useOverlayResources(const StatusResources &inResources, OverlaySprites *outOverlay,
                         SpriteHandle outGroundOverlay[4], SpriteHandle *outFloorSplit) {
    // The handles are copied, not shared, so the copies go stale when the resources are loaded or
    // freed. The constructor and the destructor therefore call this right after doing so.
    outOverlay->cellFill = inResources.mCellFillSprite;
    outOverlay->cellBorder = inResources.mCellBorderSprite;
    outOverlay->pathMark = inResources.mPathMarkSprite;
    outOverlay->hintArrow = inResources.mHintArrowSprite;
    for (int i = 0; i < 4; i++) {
        outGroundOverlay[i] = inResources.mGroundOverlaySprite[i];
    }
    *outFloorSplit = inResources.mFloorSplitSprite;
}

// Lets the photo unit send through the page, so that its messages and coordinates take the same
// path as the page's own. drawWorldLayers makes one on the stack for a single step of the photo.
class PagePhotoLink : public PhotoServerLink {
    public:
        explicit PagePhotoLink(LivingLifePage *inPage) : mPage(inPage) {}
        void sendToServerSocket(const char *inMessage) override {
            mPage->sendToServerSocket(inMessage);
        }
        int sendX(int inX) override { return mPage->sendX(inX); }
        int sendY(int inY) override { return mPage->sendY(inY); }

    private:
        LivingLifePage *mPage;
};

// The player's own person as the watchdog sees it, found again by id at each call.
class OurPersonForWatchdog : public WatchedPlayer {
    public:
        explicit OurPersonForWatchdog(GameObjects *inPeople) : mPeople(inPeople) {}

        // Both methods use the person without a check, so this object may be handed on only while
        // the player's person exists; runConnectionStep passes NULL otherwise.
        double getPendingActionAnimationStartTime() override {
            return mPeople->getOurLiveObject()->pendingActionAnimationStartTime;
        }

        void jumpBackToServerPosition(int *outX, int *outY) override {
            LiveObject *o = mPeople->getOurLiveObject();
            // Motion and the pending action are dropped along with the position. The current
            // position and the destination both become the server's cell, so there is no way left
            // to walk and no action animation left to wait for.
            o->pendingActionAnimationProgress = 0;
            o->pendingAction = false;
            o->inMotion = false;
            o->moveTotalTime = 0;
            o->currentSpeed = 0;
            o->currentGridSpeed = 0;
            o->currentPos.x = o->xServer;
            o->currentPos.y = o->yServer;
            o->xd = o->xServer;
            o->yd = o->yServer;
            o->destTruncated = false;
            *outX = o->xServer;
            *outY = o->yServer;
        }

    private:
        GameObjects *mPeople;
};

}  // namespace

// The page's side of the per-frame stages.
class LivingLifePage::FrameHooks : public PeopleStepHooks, public DeferredActionHooks {
    public:
        // The page owns its hooks and hands them this pointer, so they have to be gone before the
        // page is.
        explicit FrameHooks(LivingLifePage *inPage) : mPage(inPage) {}

        // The leading :: picks the free function. Without it the name would find this method first
        // and the call would repeat itself without end; the other hooks that share a name with a
        // free function need it too.
        void addNewAnim(LiveObject *ioObj, AnimType inType) override {
            ::addNewAnim(ioObj, inType);
        }

        void zeroLargestPendingMessageTimeGap() override {
            mPage->mLink.zeroLargestPendingMessageTimeGap();
        }

        void addNewAnimDirect(LiveObject *ioObj, AnimType inType) override {
            ::addNewAnimDirect(ioObj, inType);
        }

        void addNewHeldAnimDirect(LiveObject *ioObj, AnimType inType) override {
            ::addNewHeldAnimDirect(ioObj, inType);
        }

        void handleAnimSound(int inPersonID, int inObjectID, double inAge, AnimType inType,
                             int inOldFrame, int inNewFrame, doublePair inPos) override {
            // The context is filled in again at each call, so that the sound uses the player id of
            // the current life and not one kept from an earlier life.
            AnimSoundContext context;
            context.sound = mPage->mSound;
            context.map = &mPage->mMap;
            context.offScreen = mPage->mDrawCalls->getOffScreenSounds();
            context.ourID = mPage->mPeople.ourID;
            ::handleAnimSound(context, inPersonID, inObjectID, inAge, inType, inOldFrame,
                              inNewFrame, inPos.x, inPos.y);
        }

        void playSoundAtCell(SoundUsage inSound, int inCellX, int inCellY) override {
            mPage->mSound->playSoundAtCell(inSound, doublePair{(double)inCellX, (double)inCellY});
        }

        void playPendingReceivedMessages(LiveObject *ioObj) override {
            mPage->mContext.playPendingReceivedMessages(ioObj);
        }

        void continueWalk(LiveObject *ioPlayer, doublePair *ioEndPos) override {
            continuePlayerWalk(ioPlayer, ioEndPos, &mPage->mDeferred, this, mPage->mMap,
                               mPage->mCamera.shouldMoveCamera,
                               getGameState()->frameRateFactor);
        }

        // The current home marker, when it is a temporary one that follows a person.
        const char *getTemporaryHomeLabelKey(int *outPersonID, double *outExpireETA) override {
            // The outputs are written only when a key is returned, so the caller has to check for
            // NULL before reading them. The key is the marker record's own pointer and not a copy,
            // so it is good only as long as that record.
            HomePos *top = mPage->mHomeMarkers.getHomePosRecord();
            if (top == NULL || !top->temporary || !top->tempPerson ||
                top->tempPersonKey == NULL) {
                return NULL;
            }
            *outPersonID = top->personID;
            *outExpireETA = top->temporaryExpireETA;
            return top->tempPersonKey;
        }

        void sendToServerSocket(const char *inMessage) override {
            mPage->sendToServerSocket(inMessage);
        }

        int sendX(int inX) override { return mPage->sendX(inX); }

        int sendY(int inY) override { return mPage->sendY(inY); }

        void pointerDown(float inX, float inY) override { mPage->mInput->pointerDown(inX, inY); }

        void pointerUp(float inX, float inY) override { mPage->mInput->pointerUp(inX, inY); }

        void screenToWorld(int inX, int inY, float *outX, float *outY) override {
            ::screenToWorld(inX, inY, outX, outY);
        }

    private:
        LivingLifePage *mPage;
};

// A socket or sound passed in is used but not owned; for NULL the page makes its own. Members are
// initialised in the order of their declaration in the class, not in the order of this list, so
// the class has to declare the own socket and sound before mSound and mLink, mState before mMap,
// and mLink before mSend and mConnection.
LivingLifePage::LivingLifePage(WorldSocket *inSocket, LiveWorldSound *inSound, int inMapSide)
    : mOwnSocket(inSocket == NULL ? new ShellWorldSocket() : NULL),
      mOwnSound(inSound == NULL ? new ShellLiveWorldSound() : NULL),
      mSound(inSound != NULL ? inSound : mOwnSound.get()),
      mState(),
      mPeople(),
      mMap(&mState.randSource, inMapSide),
      mSliding(),
      mLink(inSocket != NULL ? inSocket : mOwnSocket.get()),
      mSend(&mLink),
      mConnection(&mLink, &mSend),
      mShowBugMessage(0),
      mRowCalls(NULL),
      mSpeechCalls(NULL),
      mPhotoServices(getRealPhotoServices()),
      mWaiting(mConnection.getConnectionMessageFade()),
      mFrameHooks(new FrameHooks(this)),
      mHintList(getMaxObjectID()),
      mHintSheets(&mSheets, &mHintList, getGameState()->handwritingFont),
      mPageInterface({&mContext, &mSheets, &mInterface, &mMouseOver, &mHighlight, &mHintSheets,
                      &mSwitches, &mResources}) {
    mPeople.setMaxPeople(
        SettingsManager::getIntSetting("maxKnownPeople", defaultMaxKnownPeople));
    // mPageInterface already holds the address of mContext by now, while the pointers inside it
    // are filled in only here. Nothing may follow them before this block is through.
    mContext.people = &mPeople;
    mContext.map = &mMap;
    mContext.sliding = &mSliding;
    mContext.mapState = &mMapMessageState;
    mContext.state = &mState;
    mContext.link = &mLink;
    mContext.send = &mSend;
    mContext.connection = &mConnection;
    mContext.action = &mAction;
    mContext.deferred = &mDeferred;
    mContext.apocalypse = &mApocalypse;
    mContext.remap = &mRemap;
    mContext.sound = mSound;
    mContext.page = this;
    mContext.homeMarkers = &mHomeMarkers;
    mContext.leadership = &mLeadership;
    mContext.playerState = &mPlayerState;
    mContext.speech = &mSpeech;
    mContext.notices = &mNotices;
    mContext.sheets = &mSheets;
    // The hooks capture the page itself, so they are good only for the page's lifetime and only
    // while it stays at the same address.
    mContext.playerStateHooks.playPendingReceivedMessages = [this](LiveObject *inPerson) {
        mContext.playPendingReceivedMessages(inPerson);
    };
    mContext.playerStateHooks.addNewAnimPlayerOnly = [](LiveObject *ioPerson, AnimType inType) {
        ::addNewAnimPlayerOnly(ioPerson, inType);
    };
    mContext.playerStateHooks.setNewCraving = [this](int inFoodID, int inYumBonus) {
        mSheets.setNewCraving(inFoodID, inYumBonus);
    };
    mContext.noticeHooks.displayGlobalMessage = [this](const char *inMessage) {
        mSheets.displayGlobalMessage(inMessage, game_getCurrentTime());
    };
    // The camera goes on from the centre the server set.
    mContext.noticeHooks.setViewCenter = [this](double inX, double inY) {
        // The centre is kept in three places besides the view itself: the camera's copy,
        // lastScreenViewCenter, which draw uses, and the game state's. They have to change
        // together, or the next draw would put the view back at the old centre.
        mCamera.lastScreenViewCenter = {inX, inY};
        lastScreenViewCenter = mCamera.lastScreenViewCenter;
        getGameState()->lastViewCenter = mCamera.lastScreenViewCenter;
        setViewCenterPosition((float)inX, (float)inY);
    };
    mContext.noticeHooks.moveObjectPicker = [this](double inX, double inY) {
        mInput->moveObjectPicker({inX, inY});
    };
    mContext.noticeHooks.highlightCell = [this](GridPos inCell) {
        mHighlight.mCurMouseOverCell = inCell;
        mHighlight.mCurMouseOverCellFade = 1;
    };
    mContext.noticeHooks.photoSignature = [this](const char *inSig) {
        mPhoto.setSignature(inSig);
    };
    mContext.showBugMessage = &mShowBugMessage;
    mContext.mapPullMode = &mMapPullState.mapPullMode;
    mContext.mapPull = &mMapPullState;
    mContext.photo = &mPhoto;

    PageDrawUnits drawUnits = {&mMap, &mMapPullState.mapPullMode, &mMouseOver, &mState, &mPeople,
                               &mLeadership, mSound, &mDeferred, &mResources,
                               &lastScreenViewCenter};
    mDrawCalls.reset(new PageDrawCalls(drawUnits));
    // One object serves as the default for both the world rows and the speech layers. The setters
    // below can replace either, and go back to this one when given NULL.
    mRowCalls = mDrawCalls.get();
    mSpeechCalls = mDrawCalls.get();
    // Without a window (tests, tools) there is nothing to make sprites in.
    if (isDrawingContextOpen()) {
        mResources.load();
        useOverlayResources(mResources, &mOverlaySprites, mGroundOverlaySprite,
                            &mFloorSplitSprite);
    }
    // The cast holds because the initialiser list makes mOwnSound as a ShellLiveWorldSound and
    // nothing else. It has to wait until mDrawCalls exists, since the list of off-screen sounds
    // comes from there.
    if (mOwnSound != NULL) {
        static_cast<ShellLiveWorldSound *>(mOwnSound.get())
            ->usePageSounds(&mResources, mDrawCalls->getOffScreenSounds());
    }

    PageInputUnits input{mContext, this, &mDeferred, &mHighlight, &mMouseOver, &mHintSheets,
                         &mSwitches, &mInterface, &mCamera};
    mInput.reset(new PageInput(input));
    mInput->keyboard().setNotePaper(mPageInterface.getNotePaper());
    // The keyboard, the camera and the notices all point at this one view mode. Assigning a new
    // ViewModeState to it in place therefore resets it for all three.
    mInput->keyboard().setViewMode(&mViewMode);
    mCamera.viewMode = &mViewMode;
    mNotices.viewMode = &mViewMode;
    mInput->keyboard().speechCapture = mDrawCalls->getSpeechCapture();
    initLiveTriggers();
}

LivingLifePage::~LivingLifePage() {
    printf("Total received = %lld bytes (+%lld in headers), total sent = %lld bytes (+%lld in "
           "headers)\n",
           (long long)mLink.getNumServerBytesRead(), (long long)mLink.getOverheadServerBytesRead(),
           (long long)mSend.getNumServerBytesSent(), (long long)mSend.getOverheadServerBytesSent());
    delete [] mAction.nextActionMessageToSend;
    mAction.nextActionMessageToSend = NULL;
    mPeople.clearLiveObjects();
    mLink.closeServerSocket();
    mResources.free();
    useOverlayResources(mResources, &mOverlaySprites, mGroundOverlaySprite, &mFloorSplitSprite);
    freeLiveTriggers();
}

// Coming back to the page without a fresh start changes nothing here, so the life goes on from the
// state in which it was left.
void LivingLifePage::makeActive(char inFresh) {
    if (inFresh) {
        makeActiveFresh();
    }
}

void LivingLifePage::makeActiveFresh() {
    // A new life speaks on a connection of its own: bytes still coming on one left open
    // (the page was left while connecting) would be read as the start of the new stream.
    mLink.closeServerSocket();
    // The link and the connection start again: no buffered bytes, held or frame messages,
    // frames off, not connected, no hard failure, no PING out, the page's life from now.
    mLink.resetForFreshStart();
    mLink.zeroTrafficCounts();
    mConnection.resetForFreshStart();
    mRemap.resetForFreshStart();
    // Assigned in place and not made anew elsewhere, because mContext holds the addresses of these
    // objects.
    mApocalypse = ApocalypseState();
    mMapPullState = MapPullState();

    // The people, the map window, its slides and global offset, the tutorial and the first
    // arrival.
    mState.makeActive(true, &mPeople, &mMap, &mSliding);
    mSheets.hideAll();
    mPageInterface.resetForFreshStart();
    resetMessageUnits();
    mDrawCalls->getOffScreenSounds()->clear();
    mPhoto.resetForFreshStart();

    setViewCenterPosition(0, 0);
    getGameState()->lastViewCenter.x = 0;
    getGameState()->lastViewCenter.y = 0;
    setWaiting(true, false);

    // The waiting message is a heap array that the action state points at. It has to be freed
    // before the assignment below overwrites the pointer; delete [] accepts NULL when no message
    // was waiting.
    delete [] mAction.nextActionMessageToSend;
    mAction = PendingActionState();
    resetInputAndHighlights();
    // "S" captures the next speech drawn, where "allowSavingSpeech" allows it this life.
    mDrawCalls->getSpeechCapture()->savingSpeechEnabled =
        SettingsManager::getIntSetting("allowSavingSpeech", 0) == 1;
}

// Nothing the player held, pointed at, switched on or typed in the last life carries over:
// keys and the mouse button released, the camera free, view mode and the read-outs off,
// nothing highlighted, no hint or filter, the say field empty and unfocused.
void LivingLifePage::resetInputAndHighlights() {
    // The link to the pending action is set before the copy, because assigning a bare state would
    // lose it. mAction itself was reset in place, so its address still holds.
    DeferredActionState released;
    released.action = &mAction;
    mDeferred = released;
    mCamera.shouldMoveCamera = true;
    mViewMode = ViewModeState();
    mMouseOver.resetForFreshStart();
    mHighlight.resetForFreshStart();
    mHintSheets.resetForFreshStart();
    mHintArrows = HintArrows();
    mInput->resetForFreshStart();
}

// What the world messages built up in the last life goes; the home markers of that life stay
// as the old markers.
void LivingLifePage::resetMessageUnits() {
    mHomeMarkers.homelands.clear();
    // The order matters: the old stack is emptied, the current one copied into it, and only then
    // the current one cleared. With markers A and B now and C from the life before, the old stack
    // ends up with A and B, the current one is empty and C is gone.
    mHomeMarkers.oldHomePosStack.deleteAll();
    mHomeMarkers.oldHomePosStack.push_back_other(&mHomeMarkers.homePosStack);
    mHomeMarkers.homePosStack.deleteAll();
    mLeadership.mOwnerInfo.clear();
    mLeadership.ownerRequestPos.deleteAll();
    mSpeech.locationSpeech.clear();
    // A fresh WorldNotices does not carry the view mode pointer given in the constructor, so it
    // has to be set again on the next line.
    mNotices = WorldNotices();
    mNotices.viewMode = &mViewMode;
    mPlayerState = PlayerState();
}

void LivingLifePage::runTutorial(int inNumber) {
    mState.runTutorial(inNumber);
}

char *LivingLifePage::getDeathReason() {
    return mState.getDeathReason();
}

int LivingLifePage::getRequiredVersion() {
    return mConnection.getRequiredVersion();
}

// The state decides which signal this death gives. Once it is set, step returns at its first
// check, so the life does not move on while the page waits to be left; the sound is silenced here
// because no later step will do it.
void LivingLifePage::handleOurDeath(char inDisconnect) {
    const char *signal = mState.handleOurDeath(inDisconnect, &mPeople);
    setWaiting(false, false);
    setSignal(signal);
    mSound->instantStopMusic();
    mSound->fadeSoundSprites(0.1);
    mSound->setSoundLoudness(0);
}

void LivingLifePage::applyLinkEffects(const LinkPageEffects &inEffects) {
    if (inEffects.clearWaiting) {
        setWaiting(false, false);
    }
    // The first signal of a step is the one the application flow acts on.
    if (inEffects.signal != NULL && !isAnySignalSet()) {
        setSignal(inEffects.signal);
    }
    // Checked after the signal above, so effects that carry both keep that signal and skip the
    // death handling. The reason is put in place first, before handleOurDeath raises its own
    // signal.
    if (inEffects.disconnectDeath && !isAnySignalSet()) {
        mState.setDeathReasonWords(TranslationManager::translate("reasonDisconnected"));
        handleOurDeath(true);
    }
}

bool LivingLifePage::isPageSignalSet() {
    return isAnySignalSet();
}

void LivingLifePage::sendToServerSocket(const char *inMessage) {
    mContext.sendToServerSocket(inMessage);
}

void LivingLifePage::sendBugReport(int inBugNumber) {
    LinkPageEffects effects;
    mSend.sendBugReport(inBugNumber, mAction.nextActionMessageToSend,
                        mState.mFirstServerMessagesReceived, getGameState()->userReconnect,
                        &effects, &mShowBugMessage);
    applyLinkEffects(effects);
}

bool LivingLifePage::applyReceiveOffset(int *ioX, int *ioY) {
    return mContext.applyReceiveOffset(ioX, ioY);
}

int LivingLifePage::sendX(int inX) {
    return mContext.sendX(inX);
}

int LivingLifePage::sendY(int inY) {
    return mContext.sendY(inY);
}

// The connection, the interface that moves by itself, the watchdog and the keep-alive. False
// when the page's step ends here.
bool LivingLifePage::runConnectionStep() {
    GameState *app = getGameState();
    LinkPageEffects effects;
    // The effects are applied before goOn is looked at, so a signal or a lost connection reported
    // by a stage takes hold even when that stage ends the step.
    bool goOn = mConnection.stepConnection(readConnectionInputs(),
                                           mState.mFirstServerMessagesReceived, &effects);
    applyLinkEffects(effects);
    if (!goOn || effects.endStep) {
        return false;
    }

    mPageInterface.step(app->frameRateFactor);

    OurPersonForWatchdog watched(&mPeople);
    // Each stage starts with empty effects. Otherwise flags left from the stage before would be
    // applied a second time.
    effects = LinkPageEffects();
    // Without a person of the player's own, as before birth, the watchdog gets NULL instead of an
    // object whose methods would follow a missing person.
    mConnection.stepWatchdog(mPeople.getOurLiveObject() != NULL ? &watched : NULL, &mAction,
                             mState.mFirstServerMessagesReceived, app->userReconnect, &effects,
                             &mShowBugMessage);
    applyLinkEffects(effects);
    if (effects.endStep) {
        return false;
    }
    effects = LinkPageEffects();
    mConnection.stepKeepAlive(mState.mFirstServerMessagesReceived, app->userReconnect,
                              &effects);
    applyLinkEffects(effects);
    return !effects.endStep;
}

void LivingLifePage::step() {
    if (isAnySignalSet()) {
        return;
    }
    double frameRateFactor = getGameState()->frameRateFactor;
    // These two stand before the connection step, so they keep moving in frames that end there.
    stepApocalypse(&mApocalypse, frameRateFactor);
    mRemap.step(frameRateFactor, false);
    // Every frame counts toward a held button, map pull or not, messages or not.
    if (mDeferred.mouseDown) {
        mDeferred.mouseDownFrames++;
    }

    if (!runConnectionStep()) {
        return;
    }
    // A life that ended among the messages (the player's death, a lost connection) starts
    // nothing more.
    double start = game_getCurrentTime();
    // The messages are handled first and the signals looked at afterwards, so a signal raised by
    // one of this frame's messages already keeps stepFrame from running.
    bool goOn = dispatchServerMessages(mContext) && !isAnySignalSet();
    double messagesDone = game_getCurrentTime();
    if (goOn) {
        stepFrame();
    }
    // The frame-rate read-out shows where the frame's time went.
    if (mSwitches.showFPS) {
        DiagnosticReadouts &readouts = mPageInterface.readouts();
        // The times add up over frames. Messages from 10.000 to 10.002 and stages that end at
        // 10.010 add 0.002 to the first measure and 0.008 to the second.
        readouts.timeMeasures[0] += messagesDone - start;
        readouts.timeMeasures[1] += game_getCurrentTime() - messagesDone;
    }
}

// The stages after the messages, in their fixed order.
void LivingLifePage::stepFrame() {
    GameState *app = getGameState();
    double frameRateFactor = app->frameRateFactor;
    mDeferred.action = &mAction;

    // Comes first because the mode it may change decides just below whether input, camera and
    // people are stepped. While the map is pulled these rest, but the deferred action, the facing
    // and the object set still go on.
    stepMapPullRequest(mContext, &mMapPullState);

    LiveObject *ours = mPeople.getOurLiveObject();
    if (!mMapPullState.mapPullMode) {
        // Until the first object set is loaded the input is stepped without a person, even if the
        // player's person is already known.
        mInput->step(mState.mDoneLoadingFirstObjectSet ? ours : NULL);
        // The tests before stepCamera guard it: it needs a person and runs only once the objects
        // are loaded. When it returns true, the new centre is copied to where draw and the rest of
        // the game read it.
        if (mState.mDoneLoadingFirstObjectSet && ours != NULL &&
            stepCamera(&mCamera, &mPeople, ours, app->viewWidth, app->viewHeight,
                       frameRateFactor)) {
            app->lastViewCenter = mCamera.lastScreenViewCenter;
            lastScreenViewCenter = mCamera.lastScreenViewCenter;
        }
        PeopleStepFrame frame;
        frame.frameRateFactor = frameRateFactor;
        // View mode counts as confirmed only when both flags are set: that it was switched on, and
        // that it is actually on.
        frame.vogModeConfirmed = mViewMode.vogMode && mViewMode.vogModeActuallyOn;
        frame.deferredActionWaiting = mAction.nextActionMessageToSend != NULL;
        stepPeople(&mPeople, mFrameHooks.get(), frame);
        stepLocationSpeech(&mSpeech.locationSpeech, frameRateFactor);
    }

    // A person's step may have replayed messages that removed the player.
    ours = mPeople.getOurLiveObject();
    // ours may be NULL from here on, and both stages are still called with it.
    stepDeferredAction(ours, &mDeferred, mFrameHooks.get(), frameRateFactor);
    stepFacing(ours, mFrameHooks.get());

    if (stepObjectSet(mContext, &mMapPullState, &mCamera)) {
        app->lastViewCenter = mCamera.lastScreenViewCenter;
        lastScreenViewCenter = mCamera.lastScreenViewCenter;
    }
}

// The base's own handling (the tip over the response-warning mark) stays.
void LivingLifePage::pointerMove(float inX, float inY) {
    LiveWorldPage::pointerMove(inX, inY);
    mInput->pointerMove(inX, inY);
}

void LivingLifePage::pointerDown(float inX, float inY) {
    mInput->pointerDown(inX, inY);
}

void LivingLifePage::pointerDrag(float inX, float inY) {
    LiveWorldPage::pointerDrag(inX, inY);
    mInput->pointerDrag(inX, inY);
}

void LivingLifePage::pointerUp(float inX, float inY) {
    mInput->pointerUp(inX, inY);
}

void LivingLifePage::keyDown(unsigned char inASCII) {
    mInput->keyDown(inASCII);
}

void LivingLifePage::keyUp(unsigned char inASCII) {
    mInput->keyUp(inASCII);
}

void LivingLifePage::specialKeyDown(int inKeyCode) {
    mInput->specialKeyDown(inKeyCode);
}

const char *LivingLifePage::getFocusedSayText() {
    return mInput->getFocusedSayText();
}

void LivingLifePage::setWorldRowCalls(WorldRowCalls *inCalls) {
    // The calls passed in are not owned and have to live until they are replaced. mRowCalls is
    // never left NULL, which lets drawWorldLayers use it without a check.
    mRowCalls = inCalls != NULL ? inCalls : mDrawCalls.get();
}

void LivingLifePage::setSpeechLayerCalls(SpeechLayerCalls *inCalls) {
    mSpeechCalls = inCalls != NULL ? inCalls : mDrawCalls.get();
}

void LivingLifePage::setPhotoServices(PhotoServices *inServices) {
    mPhotoServices = inServices != NULL ? inServices : getRealPhotoServices();
}

// Taken as one copy at the start of a draw, so that the birth check and the waiting screen judge
// the same values.
WaitingInputs LivingLifePage::readWaitingInputs() {
    GameState *g = getGameState();
    WaitingInputs w;
    w.firstServerMessagesReceived = mState.mFirstServerMessagesReceived;
    w.startedLoadingFirstObjectSet = mState.mStartedLoadingFirstObjectSet;
    w.doneLoadingFirstObjectSet = mState.mDoneLoadingFirstObjectSet;
    w.playerInFlight = mState.mPlayerInFlight;
    w.serverSocketConnected = mLink.isServerSocketConnected();
    w.usingCustomServer = g->usingCustomServer;
    w.serverIP = g->serverIP;
    w.serverPort = g->serverPort;
    w.userReconnect = g->userReconnect;
    w.userTwinCode = g->userTwinCode;
    w.userTwinCount = g->userTwinCount;
    w.frameRateFactor = g->frameRateFactor;
    return w;
}

void LivingLifePage::draw(doublePair inViewCenter, double inViewSize) {
    mPageInterface.beginFrame();
    // The world is drawn from the page's own centre. inViewCenter is used only for the extra pass
    // in view mode at the end.
    doublePair center = lastScreenViewCenter;
    setViewCenterPosition((float)center.x, (float)center.y);
    WaitingInputs waiting = readWaitingInputs();
    if (isStillWaitingBirth(waiting)) {
        // A failed bank load is looked for only while waiting. The waiting screen is still drawn
        // in that frame, and the return leaves before the interface's endFrame.
        if (isAnyBankLoadFailure()) {
            setSignal("loadFailure");
        }
        mWaiting.draw(waiting, center);
        return;
    }
    drawWorldLayers();
    // A hidden interface ends the frame here: no view-mode components, no drawing time.
    if (mState.hideGuiPanel) {
        return;
    }
    InterfaceFrame frame;
    frame.viewCenter = center;
    frame.sayText = getFocusedSayText();
    frame.lastMouseX = mInput->pointer().lastMouseX;
    frame.lastMouseY = mInput->pointer().lastMouseY;
    mPageInterface.draw(frame);
    // In view mode the picker and the say field show over the world once more.
    if (mViewMode.vogMode) {
        PageComponent::base_draw(inViewCenter, inViewSize);
    }
    mPageInterface.endFrame();
}

// The order of the calls is the order of depth: ground, floors, ground overlay, cell highlights,
// path marks, the rows of objects and people, hint arrows and then speech. Moving a call changes
// what covers what.
void LivingLifePage::drawWorldLayers() {
    doublePair center = lastScreenViewCenter;
    double frameRateFactor = getGameState()->frameRateFactor;
    drawCalls().setDrawColor(1, 1, 1, 1);
    FrameWindows windows = computeFrameWindows(center, mMap);
    // The flags describe a single frame, so they are cleared before the ground is drawn; otherwise
    // cells marked in the last frame would still count as drawn.
    for (int i = 0; i < mMap.numCells(); i++) {
        mMap.mMapCellDrawnFlags[i] = false;
    }
    drawGroundTiles(windows, &mMap, &mState.mCulvertStoneSpriteIDs);
    // Read once, so that each start of the count meets its end. The floors and the span from the
    // highlights to the speech are counted separately and summed, leaving out the ground tiles and
    // the ground overlay: 3000 and 50000 pixels add 53000.
    bool countPixels = mSwitches.showFPS;
    if (countPixels) {
        startCountingSpritePixelsDrawn();
    }
    drawFloors(windows, &mMap, mMapPullState.mapPullMode, frameRateFactor, mFloorSplitSprite,
               mDrawCalls.get());
    if (countPixels) {
        mPageInterface.readouts().runningPixelCount += endCountingSpritePixelsDrawn();
    }
    drawGroundOverlay(center, mGroundOverlaySprite);

    LiveObject *player = mPeople.getOurLiveObject();
    const int *hintTargets = mHintList.mCurrentHintTargetObject;
    // Set up before the rows are drawn, while the arrows come after them, so that the arrows can
    // go by where this frame drew the hint's targets.
    startHintTargetWatch(player, hintTargets, mHintList.getHint(mHintSheets.mCurrentHintIndex));
    if (countPixels) {
        startCountingSpritePixelsDrawn();
    }
    if (mState.mShowHighlights) {
        drawCellHighlights(mMap, &mHighlight, mOverlaySprites);
    }
    drawPathMarks(player, mState.mShowHighlights, mOverlaySprites, frameRateFactor);

    // Emptied keeping their arrays, so that a crowd of speakers does not grow them anew each
    // frame.
    mSpeakers.deleteStartElements(mSpeakers.size());
    mSpeakersPos.deleteStartElements(mSpeakersPos.size());
    // Read once so that the rows, the arrows and the speech agree within the frame; the photo's
    // own step comes only at the end.
    bool photo = mPhoto.isTakingPhoto();
    CellHighlights behind = mDrawCalls->getCellHighlights();
    // The rows collect who is speaking and where, and the speech is drawn from these lists after
    // all rows, so that no later row covers it.
    drawWorldRows(windows, &mMap, &mSliding, &mPeople, mRowCalls, &behind, photo, &mSpeakers,
                  &mSpeakersPos);

    drawHintArrows(&mHintArrows, hintTargets, photo, mOverlaySprites, frameRateFactor);
    drawSpeechLayers(&mSpeakers, &mSpeakersPos, mSpeech.locationSpeech, photo, mSpeechCalls);
    if (countPixels) {
        mPageInterface.readouts().runningPixelCount += endCountingSpritePixelsDrawn();
    }

    GameState *g = getGameState();
    // Stands after the world layers but before the glow and the interface, so that neither has
    // been drawn yet when the map is captured.
    stepMapPullCapture(&mMapPullState, center, g->screenWidth, g->screenHeight);
    drawApocalypseGlow(mApocalypse.apocalypseInProgress != 0,
                       mApocalypse.apocalypseDisplayProgress, center);
    int windowW = 0;
    int windowH = 0;
    getScreenDimensions(&windowW, &windowH);
    PagePhotoLink link(this);
    // The photo is stepped once the glow is on the screen and before draw adds the interface. The
    // link lives only until this function returns, so the photo must not keep it.
    mPhoto.step(&mPeople, center, windowW, windowH, &link, mPhotoServices);
}
