#ifndef TANDREL_GAMESOURCE_LIVEWORLD_INPUT_PAGEINPUT_H
#define TANDREL_GAMESOURCE_LIVEWORLD_INPUT_PAGEINPUT_H

#include <memory>

#include "brassLoom/ui/ActionListener.h"
#include "gameSource/liveWorld/frame/camera.h"
#include "gameSource/liveWorld/frame/deferredAction.h"
#include "gameSource/liveWorld/input/keyboardCommands.h"
#include "gameSource/liveWorld/frame/liveSwitches.h"
#include "gameSource/liveWorld/input/pointerInput.h"
#include "gameSource/liveWorld/liveWorldContext.h"
#include "gameSource/toolkit/objectPickable.h"

class GamePage;
class HintSheets;
class Picker;
class TextField;
struct InterfaceState;

// The live-world page's mouse and keyboard: the pointer input and the keyboard over the page's
// units, the say field they type into (a child of the page) and the object picker of view mode,
// with what both ask of the page. The page hands every pointer and key event here. Main thread
// only.

// The page's units the input reads and moves. Nothing is owned; all outlive the input.
struct PageInputUnits {
    LiveWorldContext context;
    // The page itself: the say field and the picker become its children, and it raises the
    // twin wait's "twinCancel".
    GamePage *page;
    DeferredActionState *deferred;
    CellHighlight *highlight;
    MouseOverState *mouseOver;
    HintSheets *hints;
    LiveSwitches *switches;
    // The note paper's erased marks.
    InterfaceState *notes;
    // Space held keeps the camera.
    CameraState *camera;
};

class PageInput : private PointerHooks, private ActionListener {
    public:
        // Makes the say field with the handwriting font and the object picker with the main
        // and small fonts; without those fonts there is neither (every use checks).
        explicit PageInput(const PageInputUnits &inUnits);
        ~PageInput() override;
        PageInput(const PageInput &) = delete;
        PageInput &operator=(const PageInput &) = delete;

        // The page's handlers, world pixels.
        void pointerMove(float inX, float inY);
        void pointerDown(float inX, float inY);
        void pointerDrag(float inX, float inY);
        void pointerUp(float inX, float inY);
        void keyDown(unsigned char inKey);
        void keyUp(unsigned char inKey);
        void specialKeyDown(int inCode);

        // Once a frame after the messages, once the first object set is loaded (inPlayer not
        // NULL): the say field is bounded by the player's say limit (computeSayCap).
        void step(LiveObject *inPlayer);

        // The say field's text while it has the focus, else NULL. The text belongs to the
        // input and lives until the next call.
        const char *getFocusedSayText();

        // A new life: the keyboard starts again (resetForFreshStart), the say field is empty
        // and no text field has the focus.
        void resetForFreshStart();

        LiveKeyboard &keyboard() { return *mKeyboard; }
        PointerInput &pointer() { return *mPointer; }
        Picker *getObjectPicker() { return mObjectPicker.get(); }

        // The view the picker belongs to moved: so does the picker, shown or not.
        void moveObjectPicker(doublePair inPos);

    private:
        bool hasServerSocket() override;
        bool isShiftKeyDown() override;
        bool isLastMouseButtonRight() override;
        void getLastMouseScreenPos(int *outX, int *outY) override;
        void addNewAnimPlayerOnly(LiveObject *ioPlayer, AnimType inType) override;
        void sendToServerSocket(const char *inMessage) override;
        int sendX(int inX) override;
        int sendY(int inY) override;
        void actionPerformed(GUIComponent *inTarget) override;

        KeyboardLink makeKeyboardLink();
        void showPicker(bool inShow, doublePair inPos);
        // The page's state the keyboard keeps its own copy of, before and after a key.
        void syncKeyboardIn();
        void syncKeyboardOut();

        PageInputUnits mU;
        std::unique_ptr<TextField> mSayField;
        ObjectPickable mPickable;
        std::unique_ptr<Picker> mObjectPicker;
        std::unique_ptr<LiveKeyboard> mKeyboard;
        std::unique_ptr<PointerInput> mPointer;
        std::unique_ptr<char[]> mFocusedSayText;
};

#endif
