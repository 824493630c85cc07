/*
 * Checks two decision functions with hand-built events and no real window. In live play, an event
 * and the window's state go in, and one action comes out, with a key or button where it needs one.
 * In playback, an event, a permission to change speed and a frame rate choose how the playback is
 * steered. Nothing is kept between calls, so each case stands alone and order does not matter.
 */
#include "brassLoom/game/platforms/SDL/eventRules.h"

#include <gtest/gtest.h>

#include "brassLoom/graphics/openGL/KeyboardHandlerGL.h"

namespace {

// Zeroing the event first leaves the modifiers off and the mouse fields clear. A unicode of 0
// stands for a key that came without a translated character.
InputEvent key(InputEventKind inKind, int inSymbol, int inUnicode = 0) {
    InputEvent e = {};
    e.kind = inKind;
    e.symbol = inSymbol;
    e.unicode = inUnicode;
    return e;
}

// Works on its own copy of the event, so calls can be nested around key(). The flags go by
// position: shift, caps lock, ctrl, alt, meta.
InputEvent withMods(InputEvent e, bool inShift, bool inCaps, bool inCtrl, bool inAlt,
                    bool inMeta) {
    e.shift = inShift;
    e.capsLock = inCaps;
    e.ctrl = inCtrl;
    e.alt = inAlt;
    e.meta = inMeta;
    return e;
}

// The flags are filled by position here and in the tests below, so reordering the struct's fields
// would silently change what these states mean.
WindowEventState windowed() {
    WindowEventState s = {false, false, false, false};
    return s;
}

// The first flag stays true after a toggle into a window, while the second follows the current
// mode.
WindowEventState startedFull() {
    WindowEventState s = {true, true, false, false};
    return s;
}

}  // namespace

// Shift and caps lock each turn a letter into its capital, and together they cancel out. A digit
// is passed on as translated, whatever shift says.
TEST(EventRules, CharactersFollowShiftAndCapsLock) {
    struct Case {
        const char *name;
        bool shift, caps;
        int symbol, unicode;
        int expected;
    };
    const Case cases[] = {
        {"plain", false, false, 'a', 'a', 'a'},
        {"shift", true, false, 'a', 'a', 'A'},
        {"caps", false, true, 'a', 'a', 'A'},
        {"both cancel", true, true, 'a', 'a', 'a'},
        {"shift on a digit", true, false, '1', '1', '1'},
        {"no unicode falls back to the symbol", true, false, 'a', 0, 'A'},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        InputEvent e = withMods(key(inputKeyDown, c.symbol, c.unicode), c.shift, c.caps, false,
                                false, false);
        LiveAction a = chooseLiveAction(e, windowed());
        EXPECT_EQ(a.kind, actionKeyDown);
        EXPECT_EQ(a.key, c.expected);
    }
}

// Symbols with a special code become special key actions on press and on release; the rest are
// sent as characters.
TEST(EventRules, KeyReleaseAndSpecialKeys) {
    LiveAction up = chooseLiveAction(key(inputKeyUp, 'x'), windowed());
    EXPECT_EQ(up.kind, actionKeyUp);
    EXPECT_EQ(up.key, 'x');

    LiveAction f5 = chooseLiveAction(key(inputKeyDown, 286), windowed());
    EXPECT_EQ(f5.kind, actionSpecialKeyDown);
    EXPECT_EQ(f5.key, keyF5);
    LiveAction shiftUp = chooseLiveAction(key(inputKeyUp, 304), windowed());
    EXPECT_EQ(shiftUp.kind, actionSpecialKeyUp);
    EXPECT_EQ(shiftUp.key, keyLeftShift);

    // A key with neither a special code nor a character (keypad 0 without translation).
    EXPECT_EQ(chooseLiveAction(key(inputKeyDown, 256), windowed()).kind, actionIgnore);
    // A translated character above one byte falls back to the symbol's character.
    LiveAction wide = chooseLiveAction(key(inputKeyDown, 'e', 0x20AC), windowed());
    // 0x20AC is 8364, more than the 255 one byte can hold, so the key comes from the symbol.
    EXPECT_EQ(wide.key, 'e');
}

TEST(EventRules, CommandQAndClosingTheWindowSendEscape) {
    struct Case {
        const char *name;
        InputEvent event;
        LiveActionKind expected;
    };
    // The modifier cases carry no character, so the symbol q together with ctrl, alt or meta
    // decides. Character 17 is what ctrl and q give (113 - 96) and is enough by itself, even with
    // another symbol and no modifier. Only a press counts: releasing q with ctrl held is an
    // ordinary key release.
    const Case cases[] = {
        {"ctrl q", withMods(key(inputKeyDown, 'q'), false, false, true, false, false),
         actionEscape},
        {"alt q", withMods(key(inputKeyDown, 'q'), false, false, false, true, false),
         actionEscape},
        {"meta q", withMods(key(inputKeyDown, 'q'), false, false, false, false, true),
         actionEscape},
        {"character 17", key(inputKeyDown, 'w', 17), actionEscape},
        {"plain q", key(inputKeyDown, 'q', 'q'), actionKeyDown},
        {"ctrl q released", withMods(key(inputKeyUp, 'q'), false, false, true, false, false),
         actionKeyUp},
        {"window closed", key(inputQuit, 0), actionEscape},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LiveAction a = chooseLiveAction(c.event, windowed());
        EXPECT_EQ(a.kind, c.expected);
        // Escape actions must carry character 27 whatever key caused them. The other rows keep
        // their own keys, which are not compared here.
        if (c.expected == actionEscape) {
            EXPECT_EQ(a.key, 27);
        }
    }
}

TEST(EventRules, AltReturnTogglesOnlyAWindowStartedFullscreen) {
    InputEvent altReturn = withMods(key(inputKeyDown, 13, 13), false, false, false, true, false);
    InputEvent metaReturn =
        withMods(key(inputKeyDown, 13, 13), false, false, false, false, true);
    EXPECT_EQ(chooseLiveAction(altReturn, startedFull()).kind, actionToggleFullScreen);
    EXPECT_EQ(chooseLiveAction(metaReturn, startedFull()).kind, actionToggleFullScreen);

    // Toggled into a window, it may toggle back.
    WindowEventState toggledToWindow = {true, false, false, false};
    EXPECT_EQ(chooseLiveAction(altReturn, toggledToWindow).kind, actionToggleFullScreen);

    // A game started in a window has no fullscreen mode to toggle to, so the Return reaches it as
    // a plain character 13.
    LiveAction inWindow = chooseLiveAction(altReturn, windowed());
    EXPECT_EQ(inWindow.kind, actionKeyDown);
    EXPECT_EQ(inWindow.key, 13);
    EXPECT_EQ(chooseLiveAction(key(inputKeyDown, 13, 13), startedFull()).kind, actionKeyDown);
}

TEST(EventRules, AltTabMinimizesAndActivationRestores) {
    InputEvent altTab = withMods(key(inputKeyDown, 9, 9), false, false, false, true, false);
    // The current mode picks the kind of minimising, so that leaving fullscreen can be handled
    // apart from leaving a window.
    EXPECT_EQ(chooseLiveAction(altTab, windowed()).kind, actionMinimizeFromWindow);
    EXPECT_EQ(chooseLiveAction(altTab, startedFull()).kind, actionMinimizeFromFullScreen);

    WindowEventState minimizedWindow = {false, false, true, false};
    // Already minimised: the Tab is an ordinary key.
    EXPECT_EQ(chooseLiveAction(altTab, minimizedWindow).kind, actionKeyDown);

    InputEvent active = {};
    active.kind = inputActivation;
    active.gainedActive = true;
    EXPECT_EQ(chooseLiveAction(active, minimizedWindow).kind, actionRestoreToWindow);
    // While minimised, the second flag is false in both states, so the way back has to come from
    // the other flags: here the last one is set as well, and fullscreen returns.
    WindowEventState minimizedFull = {true, false, true, true};
    EXPECT_EQ(chooseLiveAction(active, minimizedFull).kind, actionRestoreToFullScreen);
    // Gaining activation matters only to a minimised window, and losing it never restores one.
    EXPECT_EQ(chooseLiveAction(active, windowed()).kind, actionIgnore);
    active.gainedActive = false;
    EXPECT_EQ(chooseLiveAction(active, minimizedWindow).kind, actionIgnore);
}

TEST(EventRules, MouseEvents) {
    InputEvent motion = {};
    motion.kind = inputMouseMotion;
    EXPECT_EQ(chooseLiveAction(motion, windowed()).kind, actionPassiveMotion);
    // The same motion event becomes a drag once a button is held.
    motion.buttonHeld = true;
    EXPECT_EQ(chooseLiveAction(motion, windowed()).kind, actionMotion);

    InputEvent press = {};
    press.kind = inputMouseButtonDown;
    press.button = 3;
    LiveAction a = chooseLiveAction(press, windowed());
    EXPECT_EQ(a.kind, actionMouseButton);
    EXPECT_EQ(a.button, 3);
    // Press and release share one action kind and differ only in state, 1 for down and 0 for up.
    EXPECT_EQ(a.state, 1);
    press.kind = inputMouseButtonUp;
    EXPECT_EQ(chooseLiveAction(press, windowed()).state, 0);
}

TEST(EventRules, PlaybackSteering) {
    struct Case {
        const char *name;
        InputEvent event;
        bool allowSpeed;
        PlaybackSteeringKind kind;
        unsigned int rate;
    };
    // The speed keys and "%" are matched by their translated character, as shift is not set in
    // these events. Escape ends the playback itself, while closing the window is passed to the
    // handlers as an escape.
    const Case cases[] = {
        {"escape", key(inputKeyDown, 27, 27), false, steerEndPlayback, 0},
        {"ctrl q", withMods(key(inputKeyDown, 'q'), false, false, true, false, false), false,
         steerEndPlayback, 0},
        {"percent", key(inputKeyDown, '5', '%'), false, steerToggleDisplay, 0},
        {"speed key not allowed", key(inputKeyDown, '6', '^'), false, steerIgnore, 0},
        {"caret", key(inputKeyDown, '6', '^'), true, steerSetFrameRate, 2},
        {"ampersand", key(inputKeyDown, '7', '&'), true, steerSetFrameRate, 30},
        {"star", key(inputKeyDown, '8', '*'), true, steerSetFrameRate, 60},
        {"open", key(inputKeyDown, '9', '('), true, steerSetFrameRate, 120},
        {"close", key(inputKeyDown, '0', ')'), true, steerSetFrameRate, 240},
        {"other key", key(inputKeyDown, 'a', 'a'), true, steerIgnore, 0},
        {"escape released", key(inputKeyUp, 27, 0), true, steerIgnore, 0},
        {"closing", key(inputQuit, 0), false, steerEscapeToHandlers, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // With 30 as the given rate, "&" returns it unchanged and "*", "(" and ")" give 2, 4 and 8
        // times it: 60, 120 and 240. "^" slows down to 2.
        PlaybackSteering s = choosePlaybackSteering(c.event, c.allowSpeed, 30);
        EXPECT_EQ(s.kind, c.kind);
        // The rate has a meaning only when one is set; the zeros in the other rows are fillers.
        if (c.kind == steerSetFrameRate) {
            EXPECT_EQ(s.rate, c.rate);
        }
    }
}
