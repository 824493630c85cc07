#ifndef BRASSLOOM_GAME_GAMEHOOKS_H
#define BRASSLOOM_GAME_GAMEHOOKS_H

// The hooks through which the shell reaches the game. The framework declares them; the game
// defines every one of them. All are called on the main thread.

// Start-up: the game's image size, scaling and window.
bool doesOverrideGameImageSize();
// The game's view width and height in whole pixels.
void getGameImageSize(int *outWidth, int *outHeight);
bool shouldNativeScreenResolutionBeUsed();
bool isNonIntegerScalingAllowed();
// Constant strings, not freed by the caller.
const char *getWindowTitle();
const char *getAppName();
// The main font's glyph sheet in the "graphics" folder.
const char *getFontTGAFileName();

// A new string (the caller frees it with delete []) stored in a recording's header and handed
// back to initFrameDrawer when the recording plays.
char *getCustomRecordedGameData();
// A new copy of the salt that signs recordings; the caller frees it.
char *getHashSalt();
bool showMouseDuringPlayback();

// True when the game wants an audio device.
bool getUsesSound();

// Text drawing the shell needs before and beside the game: initDrawString runs once before
// the first frame with the drawable game image size in pixels; freeDrawString at exit.
void initDrawString(int inWidth, int inHeight);
void freeDrawString();
// Draws text split at newlines; centred on the view when inForceCenter is set.
void drawString(const char *inString, bool inForceCenter = false);

// The game's life: initFrameDrawer once before the first game frame, drawFrame every frame
// after it (inUpdate false while paused), freeFrameDrawer at exit when the game was
// initialised.
void initFrameDrawer(int inWidth, int inHeight, int inTargetFrameRate,
                     const char *inCustomRecordedGameData, bool inPlayingBack);
void freeFrameDrawer();
void drawFrame(bool inUpdate);

// Finishes a self-update; the frame callback calls it once, right after initFrameDrawer.
void postUpdate();

// Input in world units (mouse) and key codes (characters and SpecialKeyCode values).
void pointerMove(float inX, float inY);
void pointerDown(float inX, float inY);
void pointerDrag(float inX, float inY);
void pointerUp(float inX, float inY);
void keyDown(unsigned char inASCII);
void keyUp(unsigned char inASCII);
void specialKeyDown(int inKey);
void specialKeyUp(int inKey);

// Game values the framework's units read: the music player multiplies every sample by
// musicHeadroom; the binary folder caches name their files after versionNumber.
extern double musicHeadroom;
extern int versionNumber;

#endif
