#ifndef GAMESOURCE_GAMESTATE_H
#define GAMESOURCE_GAMESTATE_H

#include "brassLoom/math/doublePair.h"

// The application flow's own state for the run, and the small rules its hooks apply.
// Main thread only.
struct GameState {
    // The game's view in world units: 1280 x 720, and the width actually visible (wider
    // than 1280 in a window wider than 16:9).
    double viewWidth;
    double viewHeight;
    double visibleViewWidth;
    doublePair lastViewCenter;

    bool gameInitialized;
    bool playingBack;
    int screenWidth, screenHeight;
    // Per-frame amounts are scaled by 60 / target frame rate.
    double frameRateFactor;

    // Settings for the run, taken from the recorded-game data in initFrameDrawer.
    float mouseSpeed;
    bool musicOff;
    float musicLoudness;
    int webRetrySeconds;

    bool repeatedDeletion;

    // The last 20 changed values of x + y of the pointer, as a ring.
    float pointerSums[20];
    int numPointerSums;
    int nextPointerSum;
    float lastPointerX, lastPointerY;
};

GameState *getGameState();

// The visible view width for a drawable image of that size: 1280, or 720 x width / height
// when the image is wider than 16:9.
double computeVisibleViewWidth(int inWidth, int inHeight);

// The larger of inBuiltInVersion and the number in "dataVersionNumber.txt" (when it holds one).
int readDataVersionNumber(int inBuiltInVersion);

struct RecordedGameSettings {
    int version;
    float mouseSpeed;
    int musicOff;
    float musicLoudness;
    int webRetrySeconds;
    // Every one of the five fields was read.
    bool allFieldsRead;
};

// Reads the recorded-game data back; fields that cannot be read get 1.0, 0, 1.0 and 10 (and
// version -1). NULL reads as nothing.
RecordedGameSettings parseRecordedGameData(const char *inData);

// Remembers x + y when the pointer position changed.
void rememberPointerMove(float inX, float inY);

#endif
