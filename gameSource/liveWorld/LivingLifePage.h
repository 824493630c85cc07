#ifndef TANDREL_GAMESOURCE_LIVEWORLD_LIVINGLIFEPAGE_H
#define TANDREL_GAMESOURCE_LIVEWORLD_LIVINGLIFEPAGE_H

#include <memory>

#include "gameSource/appFlow/liveWorldPage.h"
#include "gameSource/liveWorld/frame/camera.h"
#include "gameSource/liveWorld/frame/deferredAction.h"
#include "gameSource/liveWorld/frame/objectSet.h"
#include "gameSource/liveWorld/frame/viewMode.h"
#include "gameSource/liveWorld/interface/sheetLayout.h"
#include "gameSource/liveWorld/draw/frameComposition.h"
#include "gameSource/liveWorld/draw/speechLayer.h"
#include "gameSource/liveWorld/draw/waitingScreens.h"
#include "gameSource/liveWorld/draw/worldOverlays.h"
#include "gameSource/liveWorld/input/liveSwitches.h"
#include "gameSource/liveWorld/input/pageInput.h"
#include "gameSource/liveWorld/input/pointerHitTest.h"
#include "gameSource/liveWorld/input/pointerInput.h"
#include "gameSource/liveWorld/interface/hintList.h"
#include "gameSource/liveWorld/interface/hintSheets.h"
#include "gameSource/liveWorld/interface/interfaceState.h"
#include "gameSource/liveWorld/interface/pageInterface.h"
#include "gameSource/liveWorld/interface/statusResources.h"
#include "gameSource/liveWorld/liveWorldContext.h"
#include "gameSource/liveWorld/people/peopleStep.h"
#include "gameSource/toolkit/gamePage.h"

// The in-game page on which a life is lived. The application flow makes one when loading
// ends, activates it fresh for every life (makeActive(true) through base_makeActive: a new
// connection, an empty map and no people) and not fresh after a pause (everything kept),
// steps and draws it every frame while it is current, reads its signals and death reason, and
// deletes it at exit. Main thread only.
//
// Signals (checkSignal): "connectionFailed", "loginFailed", "reconnectFailed",
// "versionMismatch" (getRequiredVersion tells the server's version), "serverUpdate",
// "noLifeTokens", "serverFull", "serverShutdown" from the connection and log-in; "died" and
// "disconnect" when the life ends (getDeathReason tells why). Once a signal is set the page
// does nothing until its next fresh activation.
//
// The world server, the identity and the versions come from the application state
// (gameSource/appFlow/gameState) at each connection; the account key through
// getPureAccountKey.
class PageDrawCalls;

class LivingLifePage : public LiveWorldPage, private LiveWorldPageHooks {
    public:
        // The page talks to the world server through inSocket and plays music and sound
        // through inSound; NULL for either means the shell's (the running client passes
        // neither). Neither is owned. The map window is inMapSide cells a side (fuzz targets
        // ask for a smaller one than the client's).
        explicit LivingLifePage(WorldSocket *inSocket = NULL, LiveWorldSound *inSound = NULL,
                                int inMapSide = 64);
        ~LivingLifePage() override;
        LivingLifePage(const LivingLifePage &) = delete;
        LivingLifePage &operator=(const LivingLifePage &) = delete;

        // One frame: the remap and apocalypse effects, the connection, the interface that
        // moves by itself, the watchdog and keep-alive, the server's messages, the map pull
        // request, the camera, every live person and the location speech, the kept action and
        // the facing, and last the set of objects to keep loaded (its first load starts the
        // life).
        void step() override;

        // The world for this frame: the waiting screens until the map, the player and the
        // first object set are in; then the ground, the outlines and path marks, the rows of
        // objects and people, hint arrows and speech, the captures and the glow; over them,
        // unless the setting "hideGameUI" hides it, the paper interface and in view mode the
        // page's components once more.
        void draw(doublePair inViewCenter, double inViewSize) override;

        // What draws cells, people and chalk speech, and the photo pipeline (tests record
        // them); NULL puts back the page's own.
        void setWorldRowCalls(WorldRowCalls *inCalls);
        void setSpeechLayerCalls(SpeechLayerCalls *inCalls);
        void setPhotoServices(PhotoServices *inServices);

        // The view centre of the frame in drawing units, moved by the camera.
        doublePair lastScreenViewCenter = {0, 0};

        void makeActive(char inFresh) override;

        // The next fresh activation asks the server for tutorial inNumber.
        void runTutorial(int inNumber) override;

        // A new copy of the death reason ("age phrase####reason"), or NULL before any death.
        // The caller frees it with delete [].
        char *getDeathReason() override;

        // The version the server asked for in its greeting.
        int getRequiredVersion() override;

        // The death handling (see LiveWorldPageHooks).
        void handleOurDeath(char inDisconnect) override;

        // Sends a whole message ("#" included); a failure ends the life or the log-in.
        void sendToServerSocket(const char *inMessage);
        void sendBugReport(int inBugNumber);

        // Server cells to client cells and back, by the map window's global offset.
        bool applyReceiveOffset(int *ioX, int *ioY);
        int sendX(int inX);
        int sendY(int inY);

        // The units, for the page's own units and for tests.
        const LiveWorldContext &getContext() const { return mContext; }

        // The kept action's target and the mouse state, shared with pointer input.
        DeferredActionState *getDeferredActionState() { return &mDeferred; }

        // The mouse (world pixels) and the keyboard go to the page's input.
        void pointerMove(float inX, float inY) override;
        void pointerDown(float inX, float inY) override;
        void pointerDrag(float inX, float inY) override;
        void pointerUp(float inX, float inY) override;
        void keyDown(unsigned char inASCII) override;
        void keyUp(unsigned char inASCII) override;
        void specialKeyDown(int inKeyCode) override;

        // The say field's text while it has the focus, else NULL (also without a font). The
        // text lives until the next call.
        const char *getFocusedSayText();
        // What lies under the mouse, as the interface's tip reads it, and the panel graphics
        // the interface draws with (tests set and load them).
        MouseOverState *getMouseOverState() { return &mMouseOver; }
        // The object picker of view mode; NULL without fonts.
        Picker *getObjectPicker() { return mInput->getObjectPicker(); }
        // The highlighted and clicked ground cells.
        CellHighlight *getCellHighlight() { return &mHighlight; }
        StatusResources *getStatusResources() { return &mResources; }

    private:
        void applyLinkEffects(const LinkPageEffects &inEffects) override;
        bool isPageSignalSet() override;
        HintSheets *getHintSelection() override { return &mHintSheets; }
        bool runConnectionStep();
        void stepFrame();
        void makeActiveFresh();
        WaitingInputs readWaitingInputs();
        void drawWorldLayers();
        void resetMessageUnits();
        void resetInputAndHighlights();

        std::unique_ptr<WorldSocket> mOwnSocket;
        std::unique_ptr<LiveWorldSound> mOwnSound;
        LiveWorldSound *mSound;

        // The page state first: the map window clears itself from its random source.
        PageState mState;
        GameObjects mPeople;
        MapWindow mMap;
        SlidingObjects mSliding;
        MapMessageState mMapMessageState;
        // The sheets and slips at the screen's edges.
        SheetLayout mSheets;
        ServerLink mLink;
        ServerSend mSend;
        WorldConnection mConnection;
        PendingActionState mAction;
        ApocalypseState mApocalypse;
        SpriteRemap mRemap;
        // The units the world messages update.
        HomeMarkers mHomeMarkers;
        Leadership mLeadership;
        PlayerState mPlayerState;
        SpeechMessages mSpeech;
        WorldNotices mNotices;
        int mShowBugMessage;

        LiveWorldContext mContext;

        // The page's own drawing of cells, people and speech, and its off-screen markers.
        std::unique_ptr<PageDrawCalls> mDrawCalls;
        WorldRowCalls *mRowCalls;
        SpeechLayerCalls *mSpeechCalls;
        PhotoServices *mPhotoServices;
        WaitingScreens mWaiting;
        // The hint arrows' bob and fade; what they point at is the hint list's.
        HintArrows mHintArrows;
        OverlaySprites mOverlaySprites;
        SpriteHandle mGroundOverlaySprite[4] = {NULL, NULL, NULL, NULL};
        SpriteHandle mFloorSplitSprite = NULL;
        // The photo on its way from the camera's use to the photo taken.
        PhotoCapture mPhoto;
        SimpleVector<LiveObject *> mSpeakers;
        SimpleVector<doublePair> mSpeakersPos;

        // The per-frame stages after the messages; the map tour is run by the first load, the
        // map chunks, the step and the draw.
        MapPullState mMapPullState;
        CameraState mCamera;
        DeferredActionState mDeferred;
        // What those stages ask of the page (animation, sound, held messages, pointer input).
        class FrameHooks;
        std::unique_ptr<FrameHooks> mFrameHooks;

        // Shared by the pointer, the keyboard and the interface: what lies under the mouse,
        // the highlighted ground cell, the diagnostic switches, the hints of the held object
        // and the sheets that show them, the interface stage's own state, the panel graphics.
        MouseOverState mMouseOver;
        CellHighlight mHighlight;
        LiveSwitches mSwitches;
        HintList mHintList;
        HintSheets mHintSheets;
        InterfaceState mInterface;
        StatusResources mResources;
        // View mode, turned on by the keyboard, confirmed by the server, looked at by the camera.
        ViewModeState mViewMode;

        // The pointer input, the keyboard, the say field and the object picker.
        std::unique_ptr<PageInput> mInput;
        // The paper interface: its per-frame stage and its drawing over the world.
        PageInterface mPageInterface;
};

#endif
