#ifndef TANDREL_GAMESOURCE_LIVEWORLD_INTERFACE_INTERFACESTATE_H
#define TANDREL_GAMESOURCE_LIVEWORLD_INTERFACE_INTERFACESTATE_H

#include <string>
#include <vector>

#include "brassLoom/math/doublePair.h"
#include "brassLoom/util/SimpleVector.h"
#include "gameSource/liveWorld/draw/statusDrawing.h"
#include "gameSource/liveWorld/frame/pointerState.h"
#include "gameSource/liveWorld/interface/hintSheets.h"
#include "gameSource/liveWorld/interface/sheetLayout.h"
#include "gameSource/liveWorld/map/mapWindow.h"
#include "gameSource/liveWorld/map/slidingObjects.h"
#include "gameSource/liveWorld/pageState.h"
#include "gameSource/liveWorld/people/gameObjects.h"

// The first stage of the live-world page's frame, before the server's messages are read:
// everything on screen that moves or fades by itself takes one step toward its target (mouse
// highlights, sliding objects, the note paper, home, yum and hunger slips, clothing
// highlights, the player's live animation triggers, the hint, tutorial and craving sheets).
// The renderer only draws the values. Main thread only.

// Where a home lies from the player, as the home markers tell it.
struct HomeReading {
    // 0 to 7, or -1 for no home.
    int arrowIndex = -1;
    double distance = 0;
    // Under 5 cells.
    bool tooClose = false;
    bool temporary = false;
    bool person = false;
};

// The stage's own state beside the sheet layout: the home slips' arrows, trails and hints (as
// the slips draw them), the note paper's remembered lines and erased characters.
struct InterfaceState {
    HomeSlipState mHomeSlips[2];

    std::vector<std::string> mLastKnownNoteLines;
    SimpleVector<char> mErasedNoteChars;
    SimpleVector<doublePair> mErasedNoteCharOffsets;
    SimpleVector<float> mErasedNoteCharFades;
};

// What the stage asks of the page.
class InterfaceStateHooks {
    public:
        virtual ~InterfaceStateHooks() {}
        virtual double now() = 0;
        // The tutorial chime at the sound-effects loudness times inVolume; nothing when it did
        // not load.
        virtual void playTutorialSound(double inVolume, double inPan) = 0;
        // Records the tutorial as done in the settings ("tutorialDone").
        virtual void setTutorialDone(int inTutorialNumber) = 0;
        // The player's live animation triggers: the kind to show (endAnimType for none) and
        // whether it just started.
        virtual AnimType stepLiveTriggers(bool *outNew) = 0;
        virtual void addNewAnim(LiveObject *ioPlayer, AnimType inType) = 0;
};

// The units the stage moves. Nothing is owned.
struct InterfaceUnits {
    SheetLayout *sheets;
    InterfaceState *own;
    MapWindow *map;
    SlidingObjects *sliding;
    GameObjects *people;
    MouseOverState *mouseOver;
    CellHighlight *highlight;
    PageState *state;
    HintSheets *hints;
    InterfaceStateHooks *hooks;
    // Slip 0 the current home marker, slip 1 the ancient home.
    HomeReading homes[2];
    bool apocalypseInProgress = false;
};

// One frame of the stage, in its fixed order.
void stepInterfaceState(InterfaceUnits &inUnits, double inFrameRateFactor);

// The parts, for tests.
void stepMapMoves(MapWindow *ioMap, double inFrameRateFactor);
void stepHungerSlips(SheetLayout *ioSheets, double inFrameRateFactor);
void stepTutorialTriggers(InterfaceUnits &inUnits, LiveObject *inPlayer);

#endif
