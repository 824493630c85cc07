#ifndef TANDREL_BRASSLOOM_GAME_PLATFORMS_SDL_EVENTRULES_H
#define TANDREL_BRASSLOOM_GAME_PLATFORMS_SDL_EVENTRULES_H

// The rules that turn one window-system event into what the window does with it, apart from
// the window system itself so that they can be checked without a display.

enum InputEventKind {
    inputKeyDown,
    inputKeyUp,
    inputMouseMotion,
    inputMouseButtonDown,
    inputMouseButtonUp,
    // The application gained or lost the active state (focus, iconified).
    inputActivation,
    // The window's close button.
    inputQuit,
    inputOther
};

// One event with the modifier state at the time it was taken.
struct InputEvent {
    InputEventKind kind;
    // Keys: the key symbol and the translated character (0 when none).
    int symbol;
    int unicode;
    bool shift, capsLock, ctrl, alt, meta;
    // Motion: one of buttons 1 to 3 is held. Buttons: the button number.
    bool buttonHeld;
    int button;
    // Activation: the state was gained and it includes the application's active state.
    bool gainedActive;
};

// What the window knows about itself when it takes an event.
struct WindowEventState {
    bool startedFullScreen;
    bool fullScreen;
    bool minimized;
    bool wasFullScreenBeforeMinimize;
};

enum LiveActionKind {
    actionIgnore,
    actionToggleFullScreen,
    actionMinimizeFromWindow,
    actionMinimizeFromFullScreen,
    actionRestoreToWindow,
    actionRestoreToFullScreen,
    // Escape goes to the keyboard handlers (Ctrl/Alt/Meta+Q, Ctrl-Q's character, closing).
    actionEscape,
    actionSpecialKeyDown,
    actionSpecialKeyUp,
    actionKeyDown,
    actionKeyUp,
    actionMotion,
    actionPassiveMotion,
    // button and state (1 pressed, 0 released)
    actionMouseButton
};

struct LiveAction {
    LiveActionKind kind;
    // The character or special-key code of key actions.
    int key;
    int button;
    int state;
};

// The first rule of live play that matches the event.
LiveAction chooseLiveAction(const InputEvent &inEvent, const WindowEventState &inState);

enum PlaybackSteeringKind {
    steerIgnore,
    steerEndPlayback,
    steerToggleDisplay,
    // rate holds the new maximum frame rate.
    steerSetFrameRate,
    steerEscapeToHandlers
};

struct PlaybackSteering {
    PlaybackSteeringKind kind;
    unsigned int rate;
};

// What a live event does while a recording plays back: it steers the playback or is dropped.
// The speed keys act only when inAllowSpeedKeys is set.
PlaybackSteering choosePlaybackSteering(const InputEvent &inEvent, bool inAllowSpeedKeys,
                                        unsigned int inFullFrameRate);

#endif
