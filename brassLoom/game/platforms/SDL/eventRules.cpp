/*
 * Turns one window event, plus its modifier flags and the window's state, into a single decision
 * that the caller carries out. The functions keep no state and call no window system, so the
 * result depends on the arguments alone. Live play and playback have separate entry points that
 * share the quit chord test and the character lookup. In both, the tests run from special to
 * general and the first match returns, so their order is part of the behaviour.
 */
#include "brassLoom/game/platforms/SDL/eventRules.h"

#include <ctype.h>

#include "brassLoom/game/platforms/SDL/keyMapping.h"

namespace {

const int symbolTab = 9;
const int symbolReturn = 13;
const int symbolEscape = 27;
const int symbolQ = 113;
// The character Ctrl+Q types.
const int unicodeCtrlQ = 17;

bool isCommandHeld(const InputEvent &inEvent) {
    return inEvent.ctrl || inEvent.alt || inEvent.meta;
}

// The character test stands apart from the modifier flags, so a translated 17 quits even when no
// modifier is reported. Key releases never match and go on as ordinary key-up actions.
bool isQuitChord(const InputEvent &inEvent) {
    return inEvent.kind == inputKeyDown &&
           ((inEvent.symbol == symbolQ && isCommandHeld(inEvent)) ||
            inEvent.unicode == unicodeCtrlQ);
}

bool isAltTab(const InputEvent &inEvent) {
    return inEvent.kind == inputKeyDown && inEvent.symbol == symbolTab &&
           (inEvent.alt || inEvent.meta);
}

// The character of a key event: the translated character when it is one byte, else the
// character of the symbol.
int characterOf(const InputEvent &inEvent) {
    // Characters above 255 do not fit the one-byte key codes, so they fall back to the symbol, as
    // does 0.
    if (inEvent.unicode >= 1 && inEvent.unicode <= 255) {
        return inEvent.unicode;
    }
    return mapSDLKeyToASCII(inEvent.symbol);
}

LiveAction action(LiveActionKind inKind, int inKey = 0) {
    LiveAction a;
    a.kind = inKind;
    a.key = inKey;
    a.button = 0;
    a.state = 0;
    return a;
}

LiveAction keyAction(const InputEvent &inEvent) {
    bool down = inEvent.kind == inputKeyDown;
    int special = mapSDLSpecialKeyToBL(inEvent.symbol);
    // Special keys return before the character lookup, so shift and caps lock do not alter their
    // codes.
    if (special != 0) {
        return action(down ? actionSpecialKeyDown : actionSpecialKeyUp, special);
    }
    int c = characterOf(inEvent);
    if (c == 0) {
        return action(actionIgnore);
    }
    // Shift and caps lock cancel each other out: 'a' becomes 'A' with either one and stays 'a'
    // with both. toupper leaves digits and punctuation alone.
    if (inEvent.shift != inEvent.capsLock) {
        c = toupper(c);
    }
    return action(down ? actionKeyDown : actionKeyUp, c);
}

}  // namespace

LiveAction chooseLiveAction(const InputEvent &inEvent, const WindowEventState &inState) {
    if (inState.startedFullScreen && inEvent.kind == inputKeyDown &&
        inEvent.symbol == symbolReturn && (inEvent.alt || inEvent.meta)) {
        return action(actionToggleFullScreen);
    }
    // While minimized, Alt+Tab fails this test and ends up in keyAction as a plain Tab.
    if (!inState.minimized && isAltTab(inEvent)) {
        return action(inState.fullScreen ? actionMinimizeFromFullScreen
                                         : actionMinimizeFromWindow);
    }
    if (inState.minimized && inEvent.kind == inputActivation && inEvent.gainedActive) {
        return action(inState.wasFullScreenBeforeMinimize ? actionRestoreToFullScreen
                                                          : actionRestoreToWindow);
    }
    // This must come before the switch, where Ctrl+Q would be reported as an ordinary key.
    if (isQuitChord(inEvent) || inEvent.kind == inputQuit) {
        return action(actionEscape, symbolEscape);
    }
    switch (inEvent.kind) {
        case inputKeyDown:
        case inputKeyUp:
            return keyAction(inEvent);
        case inputMouseMotion:
            return action(inEvent.buttonHeld ? actionMotion : actionPassiveMotion);
        case inputMouseButtonDown:
        case inputMouseButtonUp: {
            LiveAction a = action(actionMouseButton);
            a.button = inEvent.button;
            a.state = inEvent.kind == inputMouseButtonDown ? 1 : 0;
            return a;
        }
        default:
            return action(actionIgnore);
    }
}

PlaybackSteering choosePlaybackSteering(const InputEvent &inEvent, bool inAllowSpeedKeys,
                                        unsigned int inFullFrameRate) {
    PlaybackSteering s;
    s.kind = steerIgnore;
    s.rate = 0;
    if (inEvent.kind == inputQuit) {
        s.kind = steerEscapeToHandlers;
        return s;
    }
    if (inEvent.kind != inputKeyDown) {
        return s;
    }
    int c = characterOf(inEvent);
    if (isQuitChord(inEvent) || c == symbolEscape) {
        s.kind = steerEndPlayback;
        return s;
    }
    // '%' can come only from the translated character, because mapSDLKeyToASCII gives 0 for 37.
    if (c == '%') {
        s.kind = steerToggleDisplay;
        return s;
    }
    if (!inAllowSpeedKeys) {
        return s;
    }
    // With a full rate of 60, the keys from '&' to ')' give 60, 120, 240 and 480.
    switch (c) {
        case '^': s.rate = 2; break;
        case '&': s.rate = inFullFrameRate; break;
        case '*': s.rate = 2 * inFullFrameRate; break;
        case '(': s.rate = 4 * inFullFrameRate; break;
        case ')': s.rate = 8 * inFullFrameRate; break;
        default: return s;
    }
    s.kind = steerSetFrameRate;
    return s;
}
