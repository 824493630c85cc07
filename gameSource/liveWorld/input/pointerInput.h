#ifndef TANDREL_GAMESOURCE_LIVEWORLD_INPUT_POINTERINPUT_H
#define TANDREL_GAMESOURCE_LIVEWORLD_INPUT_POINTERINPUT_H

#include "brassLoom/math/GridPos.h"
#include "brassLoom/util/SimpleVector.h"
#include "gameSource/liveWorld/input/clickActions.h"
#include "gameSource/liveWorld/input/keyboardCommands.h"
#include "gameSource/liveWorld/pageState.h"

// The live world's mouse: moving highlights what lies under it and turns the standing player
// toward it; a click is resolved by the hit test into a target and then acts at once (a jump, a
// kill), keeps an action for the arrival, or walks (clickActions). Positions are world pixels,
// 128 to a cell. Main thread only.

class HintSheets;

// What lies highlighted under the mouse and the fading spots it left.
struct MouseOverState {
    int mLastMouseOverID = 0;
    // An object id; minus a person's id for a person; -99 for the player's own body.
    int mCurMouseOverID = 0;
    int mCurMouseOverBiome = -1;
    bool mCurMouseOverSelf = false;
    bool mCurMouseOverPerson = false;
    // Window cell and world cell.
    GridPos mCurMouseOverSpot = {-1, -1};
    GridPos mCurMouseOverWorld = {0, 0};
    bool mCurMouseOverBehind = false;
    float mCurMouseOverFade = 0;
    float mLastMouseOverFade = 0;
    SimpleVector<GridPos> mPrevMouseOverSpots;
    SimpleVector<float> mPrevMouseOverSpotFades;
    SimpleVector<bool> mPrevMouseOverSpotsBehind;
    // A new life: nothing highlighted, nothing fading.
    void resetForFreshStart() { *this = MouseOverState(); }
};

// What the mouse asks of the page beyond sending.
class PointerHooks : public ClickHooks {
    public:
        virtual bool hasServerSocket() = 0;
        virtual bool isShiftKeyDown() = 0;
        virtual bool isLastMouseButtonRight() = 0;
        virtual void getLastMouseScreenPos(int *outX, int *outY) = 0;
        virtual void addNewAnimPlayerOnly(LiveObject *ioPlayer, AnimType inType) = 0;
};

// The units the mouse reads and moves. Nothing is owned.
struct PointerUnits {
    GameObjects *people;
    MapWindow *map;
    PageState *state;
    PathTerrain terrain;
    DeferredActionState *deferred;
    PendingActionState *action;
    CellHighlight *highlight;
    MouseOverState *mouseOver;
    // A clicked object becomes what the hint sheets show.
    HintSheets *hints;
    // The held keys and view mode.
    LiveKeyboard *keys;
    // The bug notice: pointer input is ignored while it shows.
    int *showBugMessage;
    PointerHooks *hooks;
};

class PointerInput {
    public:
        explicit PointerInput(const PointerUnits &inUnits);

        void pointerMove(float inX, float inY);
        void pointerDown(float inX, float inY);
        void pointerDrag(float inX, float inY);
        void pointerUp(float inX, float inY);

        // The last mouse position in world pixels.
        float lastMouseX = 0;
        float lastMouseY = 0;
        // The kept action drops or puts down.
        bool nextActionDropping = false;

    private:
        void storeMouse(float inX, float inY);
        bool isReady();
        PointerHitRecord hitTest(float inX, float inY);
        void highlightUnder(const PointerHitRecord &inHit);
        void turnToward(float inX);
        bool ownBodyClick(const ClickTarget &inT, LiveObject *ioPlayer);
        void aimKill(float inX, float inY, LiveObject *inPlayer, PointerHitRecord *ioHit);
        void pushOutOfBlockedCell(ClickTarget *ioT, LiveObject *inPlayer);
        void retargetAroundObject(ClickTarget *ioT, LiveObject *inPlayer, int inClickedX,
                                  int inClickedY);
        void chooseHintTarget(const ClickTarget &inT, LiveObject *inPlayer);
        bool useOnOtherPerson(ClickTarget *ioT, LiveObject *inPlayer);
        void sendNow(const char *inMessage);
        void keep(const char *inMessage, const ClickTarget &inT);

        PointerUnits mU;
};

#endif
