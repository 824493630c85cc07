#ifndef BRASSLOOM_GAME_GAMEVIEW_H
#define BRASSLOOM_GAME_GAMEVIEW_H

// What the shell offers the game for its view, cursor, input, pause, time and loading state.
// Mouse positions reach the game in world units: x to the right, y upwards, both axes scaled
// by the window width so that a world unit is square. Main thread only.

#include "brassLoom/math/doublePair.h"

// Cursor drawing modes: the system pointer only, an emulated arrow only, or both.
enum CursorMode {
    cursorSystem = 0,
    cursorDrawn = 1,
    cursorBoth = 2
};

// The view: its centre, its width in world units, and an optional letterbox (the visible
// width and height; the rest of the window is covered by black bars).
void setViewCenterPosition(float inX, float inY);
doublePair getViewCenterPosition();
void setViewSize(float inSize);
void setLetterbox(float inVisibleWidth, float inVisibleHeight);

// Window pixels (origin top-left) to world units and back. With world coordinates switched
// off both copy the numbers.
void screenToWorld(int inX, int inY, float *outX, float *outY);
void worldToScreen(float inX, float inY, int *outX, int *outY);
void getLastMouseScreenPos(int *outX, int *outY);
void setMouseReportingMode(bool inWorldCoordinates);

// Cursor. setCursorMode and setEmulatedCursorScale are remembered in the settings.
void setCursorVisible(bool inIsVisible);
void setCursorMode(int inMode);
int getCursorMode();
void setEmulatedCursorScale(double inScale);
double getEmulatedCursorScale();

void grabInput(bool inGrabOn);
// Moves the pointer to the window's centre; its position in window pixels goes out.
void warpMouseToCenter(int *outX, int *outY);
void warpMouseToWorldPos(float inX, float inY);

// Pause: pauseGame toggles it. While quitting is blocked "%" on the pause screen does nothing.
void pauseGame();
bool isPaused();
void blockQuitting(bool inNoQuitting);
bool isQuittingBlocked();
void wakeUpPauseFrameRate();

// Recording and playback.
bool isGamePlayingBack();
unsigned int getRandSeed();
void mapKey(unsigned char inFromKey, unsigned char inToKey);
void toggleKeyMapping(bool inMappingOn);
void obscureRecordedNumericTyping(bool inObscure, char inCharToRecordInstead);
// While on, every typed character but control codes and delete is recorded as inPlaceholder
// (the game still gets the real key), so that a secret typed into a field never lands in a
// recording in clear.
void obscureRecordedTyping(bool inObscure, char inPlaceholder);

bool isLastMouseButtonRight();
bool isCommandKeyDown();
bool isShiftKeyDown();

// The clocks of the run (recorded, or played back): whole seconds and seconds with a fraction.
double game_timeSec();
double game_getCurrentTime();
double getRecentFrameRate();

// Loading state: complete once, or failed with a message (copied) that every later frame shows.
void loadingComplete();
void loadingFailed(const char *inFailureMessage);

bool getCountingOnVsync();
bool isHardToQuitMode();

#endif
