#ifndef TANDREL_GAMESOURCE_LIVEWORLD_INTERFACE_PAGEINTERFACE_H
#define TANDREL_GAMESOURCE_LIVEWORLD_INTERFACE_PAGEINTERFACE_H

#include "brassLoom/math/doublePair.h"
#include "gameSource/liveWorld/frame/liveSwitches.h"
#include "gameSource/liveWorld/frame/pointerState.h"
#include "gameSource/liveWorld/interface/diagnosticReadouts.h"
#include "gameSource/liveWorld/interface/hintSheets.h"
#include "gameSource/liveWorld/interface/interfaceState.h"
#include "gameSource/liveWorld/interface/mouseOverTips.h"
#include "gameSource/liveWorld/interface/notePaper.h"
#include "gameSource/liveWorld/interface/sheetLayout.h"
#include "gameSource/liveWorld/interface/sheetsAndSlips.h"
#include "gameSource/liveWorld/interface/statusPanel.h"
#include "gameSource/liveWorld/interface/statusResources.h"
#include "gameSource/liveWorld/liveWorldContext.h"

// The live-world page's paper interface as one unit the page owns. Its step is the first stage
// of the page's frame, before the server's messages: everything on screen that moves or fades by
// itself (interfaceState), with what that stage asks of the page (the clock, the tutorial chime,
// the "tutorialDone" setting, the live animation triggers, new animations). Its draw comes after
// the world's layers: the diagnostic read-outs, the sheets and slips, the note paper, the status
// panel, the mouse-over tip and the bug notice, in that order. Without fonts nothing is written
// and without loaded graphics nothing is drawn. Main thread only.

// The page's units the interface reads and moves. Nothing is owned; the context is read at each
// call, so it may be filled in after construction.
struct PageInterfaceUnits {
    const LiveWorldContext *context;
    SheetLayout *sheets;
    InterfaceState *own;
    MouseOverState *mouseOver;
    CellHighlight *highlight;
    HintSheets *hints;
    LiveSwitches *switches;
    StatusResources *resources;
};

// What the drawing reads of the frame beyond the units.
struct InterfaceFrame {
    doublePair viewCenter = {0, 0};
    // The say field's text while it has the focus, else NULL.
    const char *sayText = NULL;
    // The mouse in world units.
    float lastMouseX = 0, lastMouseY = 0;
};

class PageInterface : private InterfaceStateHooks {
    public:
        explicit PageInterface(const PageInterfaceUnits &inUnits);

        // The interface stage of one frame.
        void step(double inFrameRateFactor);

        // A new life: the home slips' arrows and trails, the note paper's lines and erased
        // marks, the temperature arrows and the tip texts are forgotten.
        void resetForFreshStart();

        // The start and the end of the page's drawing: with the frame-rate read-out on, the
        // time between counts as drawing time.
        void beginFrame();
        void endFrame();

        // The interface over the world.
        void draw(const InterfaceFrame &inFrame);

        // The note paper the keyboard writes on.
        NotePaper *getNotePaper() { return &mNote; }
        // The read-outs the page's step and draw add their measures to.
        DiagnosticReadouts &readouts() { return mReadouts; }

    private:
        double now() override;
        void playTutorialSound(double inVolume, double inPan) override;
        void setTutorialDone(int inTutorialNumber) override;
        AnimType stepLiveTriggers(bool *outNew) override;
        void addNewAnim(LiveObject *ioPlayer, AnimType inType) override;

        // Where home lies for slip inIndex (0 the current marker, 1 the ancient home).
        HomeSlipDirection readHome(LiveObject *inPlayer, int inIndex);
        void drawHomeSlip(doublePair inPos, int inIndex, LiveObject *inPlayer);
        void drawReadouts(doublePair inCenter);
        void drawFrameRateBlock(doublePair inPos);
        void drawNetBlock(doublePair inPos);

        PageInterfaceUnits mU;
        StatusPanel mPanel;
        MouseOverTips mTips;
        NotePaper mNote;
        SheetsAndSlips mSlips;
        DiagnosticReadouts mReadouts;
        double mFrameStartTime = -1;
};

#endif
