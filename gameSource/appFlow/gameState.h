#ifndef GAMESOURCE_GAMESTATE_H
#define GAMESOURCE_GAMESTATE_H

#include "brassLoom/game/gameGraphics.h"
#include "brassLoom/math/doublePair.h"

class Font;

// The application flow's own state for the run, and the small rules its hooks apply.
// Main thread only.
struct GameState {
    // The game's view in world units: 1280 x 720, wider in a window wider than 16:9; and the
    // letterbox, the part of the view anything is drawn in, always 1280 x 720 (a wider window
    // shows bars at its sides).
    double viewWidth;
    double viewHeight;
    double visibleViewWidth;
    doublePair lastViewCenter;

    // The height of the drawable image divided by its width.
    double viewHeightFraction;

    // The program's own version (versionNumber before the data raised it).
    int binVersionNumber;

    // The frame rate the shell runs at, and the frames one loading phase is spread over
    // (20 at 60 frames a second, never fewer than 1).
    int targetFramesPerSecond;
    int numLoadingSteps;
    // Bank steps done per frame in the current loading phase, the phase (0 to 7) and when it
    // began (seconds).
    int loadingStepBatchSize;
    int loadingPhase;
    double loadingPhaseStartTime;

    bool gameInitialized;
    // The shell is playing a recorded run back.
    bool gamePlayingBack;
    int screenWidth, screenHeight;
    // Per-frame amounts are scaled by 60 / target frame rate.
    double frameRateFactor;

    // Settings for the run, taken from the recorded-game data in initFrameDrawer.
    float mouseSpeed;
    bool musicOff;
    float musicLoudness;
    int webRetrySeconds;

    bool repeatedDeletion;

    // The fonts of the pages, all on glyph sheets of the "graphics" folder; not owned here.
    // mainFont is made by initDrawString, the others when the game starts; NULL until made.
    Font *mainFont;
    Font *mainFontReview;
    Font *mainFontFixed;
    Font *numbersFontFixed;
    Font *smallFont;
    Font *handwritingFont;
    Font *pencilFont;
    Font *pencilErasedFont;

    // The log-in identity and the world server, owned copies or NULL. The account key is
    // never printed or logged.
    char *userEmail;
    char *accountKey;
    char *serverIP;
    int serverPort;
    // The reflector service's base URL (owned).
    char *reflectorURL;
    // The account page shows its fields for editing once (storefront mode).
    bool loginEditOverride;

    // "instructions.tga" as a white sprite; NULL when the file is missing (nothing is drawn).
    SpriteHandle instructionsSprite;

    // What the live world's log-in tells the world server. versionNumber starts at 361 and is
    // raised at start-up to the content's dataVersionNumber (0 until read) when that is
    // higher. userTwinCode (owned copy, NULL when not born with friends) and userTwinCount
    // (2 to 4) are chosen on the twin page; userReconnect: the next log-in continues a life;
    // usingCustomServer: the server came from the custom-server settings.
    int versionNumber;
    int dataVersionNumber;
    const char *clientTag;
    bool usingCustomServer;
    char *userTwinCode;
    int userTwinCount;
    bool userReconnect;

    // The last 20 changed values of x + y of the pointer, as a ring.
    float pointerSums[20];
    int numPointerSums;
    int nextPointerSum;
    float lastPointerX, lastPointerY;
};

GameState *getGameState();

// Setters of the state above. The strings are copied (NULL clears); the fonts stay their
// maker's.
void setMainFont(Font *inFont);
void setMainFontReview(Font *inFont);
void setMainFontFixed(Font *inFont);
void setNumbersFontFixed(Font *inFont);
void setSmallFont(Font *inFont);
void setHandwritingFont(Font *inFont);
void setPencilFont(Font *inFont);
void setPencilErasedFont(Font *inFont);
void setUserEmail(const char *inEmail);
void setAccountKey(const char *inKey);
void setServerIP(const char *inAddress);
void setServerPort(int inPort);
void setUserTwinCode(const char *inTwinCode);
void setGamePlayingBack(bool inPlayingBack);

void setReflectorURL(const char *inURL);

// frameRateFactor, numLoadingSteps and targetFramesPerSecond for the shell's frame rate; a rate
// of 0 or less counts as 60.
void applyTargetFrameRate(int inTargetFrameRate);

// The text with every byte that may not stand in an e-mail address dropped: only 33 to 126,
// and never a quote, a backslash or "#" (which would end a message to the world server). A new
// string; NULL gives NULL.
char *filterEmailText(const char *inText);

// The bytes an e-mail address may hold, for the account page's field.
const char *getEmailAllowedCharacters();

// The view width for a drawable image of that size: 1280, or 720 x width / height when the
// image is wider than 16:9 (the letterbox stays 1280 wide, so such a window shows side bars).
double computeViewWidth(int inWidth, int inHeight);

// The larger of inBuiltInVersion and the number in "dataVersionNumber.txt" (when it holds one).
int readDataVersionNumber(int inBuiltInVersion);

// The number in "dataVersionNumber.txt", or inOldValue when it is missing or does not read.
int readDataVersionFile(int inOldValue);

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
