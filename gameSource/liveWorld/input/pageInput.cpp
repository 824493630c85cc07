/*
 * Wires the live page's mouse and key events to two workers, a pointer input and a keyboard, and
 * answers what they ask of the page. Pointer events pass straight through; a key event is wrapped
 * in a copy of shared page state into the keyboard before it and back out after it. The keyboard
 * reaches the network, leadership and view through a set of callbacks, while the pointer input
 * calls back through the hook methods here. The text field and the picker need fonts, so either
 * may be absent and is checked before use.
 */
#include "gameSource/liveWorld/input/pageInput.h"

#include <string.h>

#include "brassLoom/game/gameGraphics.h"
#include "brassLoom/game/gameView.h"
#include "brassLoom/util/SettingsManager.h"
#include "gameSource/appFlow/gameState.h"
#include "gameSource/content/spriteBank.h"
#include "gameSource/liveWorld/interface/hintSheets.h"
#include "gameSource/liveWorld/people/animationSwitching.h"
#include "gameSource/toolkit/gamePage.h"
#include "gameSource/toolkit/picker.h"
#include "gameSource/toolkit/textField.h"

namespace {

const char *sayFieldChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ.-,'?!/ ";
const int sayFieldWidth = 10;
const doublePair sayFieldPos = {0, 1000};
const doublePair pickerPos = {510, 90};

// Without a handwriting font there is no field, and the constructor, step and the focus query all
// accept the NULL.
TextField *makeSayField() {
    Font *font = getGameState()->handwritingFont;
    if (font == NULL) {
        return NULL;
    }
    TextField *f = new TextField(font, sayFieldPos.x, sayFieldPos.y, sayFieldWidth, true, NULL,
                                 sayFieldChars, NULL);
    f->setIgnoreArrowKeys(true);
    f->setIgnoreMouse(true);
    f->usePasteShortcut(true);
    return f;
}

}  // namespace

// The say field is made in the initializer list because the keyboard built below is given its raw
// pointer. The keyboard in turn must exist before the pointer units are filled, since they take
// its address.
PageInput::PageInput(const PageInputUnits &inUnits) : mU(inUnits), mSayField(makeSayField()) {
    GameState *g = getGameState();
    if (g->mainFont != NULL && g->smallFont != NULL) {
        // Only created here; it becomes a child of the page when showPicker is called with true.
        mObjectPicker.reset(new Picker(&mPickable, pickerPos.x, pickerPos.y));
    }
    if (mSayField != NULL) {
        mU.page->addComponent(mSayField.get());
        mSayField->unfocus();
    }
    mKeyboard.reset(new LiveKeyboard(mSayField.get(), mU.context.people, mU.hints, mU.switches,
                                     mU.context.connection->getPingState(), mU.notes,
                                     makeKeyboardLink()));
    mKeyboard->vogAllowed = SettingsManager::getIntSetting("vogModeOn", 0) == 1;

    PointerUnits p;
    p.people = mU.context.people;
    p.map = mU.context.map;
    p.state = mU.context.state;
    p.terrain = PathTerrain{mU.context.map, &mU.context.mapState->mBadBiomeIndices, false};
    p.deferred = mU.deferred;
    p.action = mU.context.action;
    p.highlight = mU.highlight;
    p.mouseOver = mU.mouseOver;
    p.hints = mU.hints;
    p.keys = mKeyboard.get();
    p.showBugMessage = mU.context.showBugMessage;
    p.hooks = this;
    mPointer.reset(new PointerInput(p));
}

// The page was given raw pointers to these components, so they are detached here, before the
// unique_ptr members free them.
PageInput::~PageInput() {
    if (mObjectPicker != NULL) {
        mU.page->removeComponent(mObjectPicker.get());
        mObjectPicker->removeActionListener(this);
    }
    if (mSayField != NULL) {
        mU.page->removeComponent(mSayField.get());
    }
}

KeyboardLink PageInput::makeKeyboardLink() {
    KeyboardLink k;
    k.hasServerSocket = [this]() { return hasServerSocket(); };
    k.send = [this](const char *inMessage) { sendToServerSocket(inMessage); };
    // Closes the socket first, then takes the page out of its waiting state and raises the signal,
    // so whoever reacts to the signal finds the connection already closed.
    k.cancelTwinWait = [this]() {
        mU.context.link->closeServerSocket();
        mU.page->setWaiting(false, false);
        mU.page->setSignal("twinCancel");
    };
    k.showGlobalMessage = [this](const char *inMessage) {
        if (mU.context.noticeHooks.displayGlobalMessage) {
            mU.context.noticeHooks.displayGlobalMessage(inMessage);
        }
    };
    // The chain handed out by the leadership code is owned here and freed on return, so its
    // elements are copied into a list returned by value. A NULL chain gives an empty list.
    k.ourLeadershipChain = [this]() {
        std::unique_ptr<SimpleVector<int>> chain(
            mU.context.leadership->getOurLeadershipChain(mU.context.people));
        SimpleVector<int> copy;
        for (int i = 0; chain != NULL && i < chain->size(); i++) {
            copy.push_back(chain->getElementDirect(i));
        }
        return copy;
    };
    k.isFollower = [this](LiveObject *inLeader, LiveObject *inFollower) {
        return mU.context.leadership->isFollower(mU.context.people, inLeader, inFollower);
    };
    k.getTopLeader = [this](LiveObject *inPerson) {
        return mU.context.leadership->getTopLeader(mU.context.people, inPerson);
    };
    k.isExiled = [this](LiveObject *inViewer, LiveObject *inPerson) {
        return mU.context.leadership->isExiled(mU.context.people, inViewer, inPerson);
    };
    k.noteLeaderCommand = [this]() { mU.context.homeMarkers->leaderCommandTyped = true; };
    k.countSpriteDraws = [](bool inOn) {
        if (inOn) {
            startCountingSpritesDrawn();
            startCountingUniqueSpriteDraws();
        } else {
            endCountingSpritesDrawn();
            endCountingUniqueSpriteDraws();
        }
    };
    k.zeroTrafficCounts = [this]() { mU.context.link->zeroTrafficCounts(); };
    k.forceDisconnect = [this]() { mU.context.link->setForceDisconnect(); };
    k.showPicker = [this](bool inShow, doublePair inPos) { showPicker(inShow, inPos); };
    // The remembered centre and the real view are set together; changing one alone would leave the
    // stored centre out of step with what is drawn.
    k.centreView = [](doublePair inPos) {
        getGameState()->lastViewCenter = inPos;
        setViewCenterPosition((float)inPos.x, (float)inPos.y);
    };
    // Without a picker the answer is -1, so the keyboard needs no check of its own.
    k.getPickedObject = [this]() {
        return mObjectPicker != NULL ? mObjectPicker->getSelectedObject() : -1;
    };
    return k;
}

// Showing adds the picker to the page and starts listening to it; hiding undoes both. Calls should
// alternate, because each showing registers this object as a listener again.
void PageInput::showPicker(bool inShow, doublePair inPos) {
    if (mObjectPicker == NULL) {
        return;
    }
    if (inShow) {
        mObjectPicker->setPosition(inPos.x, inPos.y);
        mU.page->addComponent(mObjectPicker.get());
        mObjectPicker->addActionListener(this);
    } else {
        mU.page->removeComponent(mObjectPicker.get());
        mObjectPicker->removeActionListener(this);
    }
}

void PageInput::moveObjectPicker(doublePair inPos) {
    if (mObjectPicker != NULL) {
        mObjectPicker->setPosition(inPos.x, inPos.y);
    }
}

// The target is compared with the picker, so an action from another component is ignored.
void PageInput::actionPerformed(GUIComponent *inTarget) {
    if (mObjectPicker != NULL && inTarget == mObjectPicker.get()) {
        mKeyboard->pickerActed();
    }
}

// A socket number of -1 stands for no connection.
bool PageInput::hasServerSocket() {
    return mU.context.link->getServerSocket() != -1;
}

// The leading :: picks the global function. Without it the name would resolve to this method,
// which would then call itself without end. The three hooks below that share a global function's
// name rely on the same thing.
bool PageInput::isShiftKeyDown() {
    return ::isShiftKeyDown();
}

bool PageInput::isLastMouseButtonRight() {
    return ::isLastMouseButtonRight();
}

void PageInput::getLastMouseScreenPos(int *outX, int *outY) {
    ::getLastMouseScreenPos(outX, outY);
}

void PageInput::addNewAnimPlayerOnly(LiveObject *ioPlayer, AnimType inType) {
    ::addNewAnimPlayerOnly(ioPlayer, inType);
}

void PageInput::sendToServerSocket(const char *inMessage) {
    mU.context.sendToServerSocket(inMessage);
}

int PageInput::sendX(int inX) {
    return mU.context.sendX(inX);
}

int PageInput::sendY(int inY) {
    return mU.context.sendY(inY);
}

void PageInput::pointerMove(float inX, float inY) {
    mPointer->pointerMove(inX, inY);
}

void PageInput::pointerDown(float inX, float inY) {
    mPointer->pointerDown(inX, inY);
}

void PageInput::pointerDrag(float inX, float inY) {
    mPointer->pointerDrag(inX, inY);
}

void PageInput::pointerUp(float inX, float inY) {
    mPointer->pointerUp(inX, inY);
}

// The keyboard works on its own copies of these flags, so they are refreshed before each key
// event; a key handled without this would act on the values of the previous event.
void PageInput::syncKeyboardIn() {
    LiveKeyboard &k = *mKeyboard;
    k.showBugMessage = *mU.context.showBugMessage;
    k.mUsingSteam = mU.context.state->mUsingSteam;
    k.mStartedLoadingFirstObjectSet = mU.context.state->mStartedLoadingFirstObjectSet;
    k.userTwinCodeSet = getGameState()->userTwinCode != NULL;
    k.shouldMoveCamera = mU.camera->shouldMoveCamera;
}

// Only these two flags are written back, being the ones a key may change on the page's behalf; the
// other copies flow inwards only.
void PageInput::syncKeyboardOut() {
    *mU.context.showBugMessage = mKeyboard->showBugMessage;
    mU.camera->shouldMoveCamera = mKeyboard->shouldMoveCamera;
}

// The order matters: copies in, key handled, changes out. The modifiers are read at the moment of
// the event and passed along, so the keyboard doesn't query them itself for this call.
void PageInput::keyDown(unsigned char inKey) {
    syncKeyboardIn();
    KeyModifiers mods;
    mods.shift = ::isShiftKeyDown();
    mods.command = ::isCommandKeyDown();
    mKeyboard->keyDown(inKey, mods);
    syncKeyboardOut();
}

void PageInput::keyUp(unsigned char inKey) {
    syncKeyboardIn();
    mKeyboard->keyUp(inKey);
    syncKeyboardOut();
}

void PageInput::specialKeyDown(int inCode) {
    syncKeyboardIn();
    KeyModifiers mods;
    mods.shift = ::isShiftKeyDown();
    mods.command = ::isCommandKeyDown();
    mKeyboard->specialKeyDown(inCode, mods);
    syncKeyboardOut();
}

// The limit is worked out anew on each call because it depends on the player's current age, on
// view mode and on the text typed so far. getText returns an array the caller owns, hence the
// unique_ptr.
void PageInput::step(LiveObject *inPlayer) {
    if (inPlayer == NULL || mSayField == NULL) {
        return;
    }
    std::unique_ptr<char[]> text(mSayField->getText());
    mSayField->setMaxLength(
        computeSayCap(computeCurrentAge(inPlayer), mKeyboard->viewMode()->vogMode, text.get()));
}

void PageInput::resetForFreshStart() {
    mKeyboard->resetForFreshStart();
    if (mSayField != NULL) {
        mSayField->setText("");
    }
    TextField::unfocusAll();
}

// The copy is kept in a member so that callers get a plain pointer with nothing to free. Storing a
// new copy frees the one before it; a call that returns NULL leaves the old copy alone.
const char *PageInput::getFocusedSayText() {
    if (mSayField == NULL || !mSayField->isFocused()) {
        return NULL;
    }
    mFocusedSayText.reset(mSayField->getText());
    return mFocusedSayText.get();
}
