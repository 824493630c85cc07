/*
 * Holds the run's shared state in one GameState object, created with its defaults on the first
 * getGameState call and changed in place from then on. The setters, applyTargetFrameRate and
 * rememberPointerMove write to it and computeViewWidth reads from it, while the functions for the
 * data version, e-mail text and recorded settings only return a result and leave storing it to the
 * caller. Strings are stored as owned copies, fonts as bare pointers.
 */
#include "gameSource/appFlow/gameState.h"

#include <sodium.h>
#include <stdio.h>
#include <string.h>

#include "brassLoom/io/file/File.h"
#include "brassLoom/util/stringUtils.h"

namespace {

GameState *makeInitialGameState() {
    GameState *s = new GameState();
    s->viewWidth = 1280;
    s->viewHeight = 720;
    s->visibleViewWidth = 1280;
    s->lastViewCenter.x = 0;
    s->lastViewCenter.y = 0;
    s->viewHeightFraction = 0;
    s->binVersionNumber = 361;
    s->targetFramesPerSecond = 60;
    s->numLoadingSteps = 20;
    s->loadingStepBatchSize = 1;
    s->loadingPhase = 0;
    s->loadingPhaseStartTime = 0;
    s->gameInitialized = false;
    s->gamePlayingBack = false;
    s->screenWidth = 0;
    s->screenHeight = 0;
    s->frameRateFactor = 1;
    s->mouseSpeed = 1.0f;
    s->musicOff = false;
    s->musicLoudness = 1.0f;
    s->webRetrySeconds = 10;
    s->repeatedDeletion = false;
    s->mainFont = NULL;
    s->mainFontReview = NULL;
    s->mainFontFixed = NULL;
    s->numbersFontFixed = NULL;
    s->smallFont = NULL;
    s->handwritingFont = NULL;
    s->pencilFont = NULL;
    s->pencilErasedFont = NULL;
    s->userEmail = NULL;
    s->accountKey = NULL;
    s->serverIP = NULL;
    s->serverPort = 0;
    s->reflectorURL = NULL;
    // Has to start equal to binVersionNumber above: that field keeps the program's own number once
    // this one is raised.
    s->versionNumber = 361;
    s->dataVersionNumber = 0;
    s->clientTag = "client_official";
    s->usingCustomServer = false;
    s->userTwinCode = NULL;
    s->userTwinCount = 0;
    s->userReconnect = false;
    s->loginEditOverride = false;
    s->instructionsSprite = NULL;
    for (int i = 0; i < 20; i++) {
        s->pointerSums[i] = 0;
    }
    s->numPointerSums = 0;
    s->nextPointerSum = 0;
    s->lastPointerX = 0;
    s->lastPointerY = 0;
    return s;
}

// The copy is made before the old string is deleted, so a caller may pass the slot's own string
// back in. NULL leaves the slot NULL.
void replaceString(char **inOutSlot, const char *inValue) {
    char *copy = inValue == NULL ? NULL : stringDuplicate(inValue);
    delete [] *inOutSlot;
    *inOutSlot = copy;
}

}  // namespace

// Never freed: the exit handler still reads it.
GameState *getGameState() {
    static GameState *state = makeInitialGameState();
    return state;
}

void setMainFont(Font *inFont) {
    getGameState()->mainFont = inFont;
}

void setMainFontReview(Font *inFont) {
    getGameState()->mainFontReview = inFont;
}

void setMainFontFixed(Font *inFont) {
    getGameState()->mainFontFixed = inFont;
}

void setNumbersFontFixed(Font *inFont) {
    getGameState()->numbersFontFixed = inFont;
}

void setSmallFont(Font *inFont) {
    getGameState()->smallFont = inFont;
}

void setHandwritingFont(Font *inFont) {
    getGameState()->handwritingFont = inFont;
}

void setPencilFont(Font *inFont) {
    getGameState()->pencilFont = inFont;
}

void setPencilErasedFont(Font *inFont) {
    getGameState()->pencilErasedFont = inFont;
}

void setUserEmail(const char *inEmail) {
    replaceString(&getGameState()->userEmail, inEmail);
}

void setAccountKey(const char *inKey) {
    char **slot = &getGameState()->accountKey;
    // Copied before the wipe below, which would otherwise blank the text when inKey is the stored
    // key itself.
    char *copy = inKey == NULL ? NULL : stringDuplicate(inKey);
    // A secret: the old copy is wiped before it goes back to the heap.
    if (*slot != NULL) {
        // A plain memset just before a delete may be dropped by the optimiser; sodium_memzero is
        // not.
        sodium_memzero(*slot, strlen(*slot));
    }
    delete [] *slot;
    *slot = copy;
}

void setServerIP(const char *inAddress) {
    replaceString(&getGameState()->serverIP, inAddress);
}

void setServerPort(int inPort) {
    getGameState()->serverPort = inPort;
}

void setUserTwinCode(const char *inTwinCode) {
    replaceString(&getGameState()->userTwinCode, inTwinCode);
}

void setGamePlayingBack(bool inPlayingBack) {
    getGameState()->gamePlayingBack = inPlayingBack;
}

// The test is height over width against 0.5625 (9 / 16), so a smaller ratio means a wider image.
// 2560 x 1080 gives 0.42 and so 720 * 2560 / 1080, about 1706.7; 1024 x 768 gives 0.75 and keeps
// 1280. A width of 0 or less also gives 1280.
double computeViewWidth(int inWidth, int inHeight) {
    GameState *s = getGameState();
    if (inWidth > 0 && inHeight / (double)inWidth < 0.5625) {
        return s->viewHeight * inWidth / inHeight;
    }
    return s->visibleViewWidth;
}

int readDataVersionFile(int inOldValue) {
    File file(NULL, "dataVersionNumber.txt");
    if (!file.exists()) {
        return inOldValue;
    }
    char *contents = file.readFileContents();
    if (contents == NULL) {
        return inOldValue;
    }
    int version = 0;
    int numRead = sscanf(contents, "%d", &version);
    delete [] contents;
    if (numRead != 1) {
        printf("dataVersionNumber.txt holds no number; ignored\n");
        return inOldValue;
    }
    return version;
}

int readDataVersionNumber(int inBuiltInVersion) {
    // -1 stands for no usable file and loses to a built-in version of 0 or more. With 361 built
    // in, a file holding 359 gives 361 and one holding 370 gives 370.
    int version = readDataVersionFile(-1);
    return version > inBuiltInVersion ? version : inBuiltInVersion;
}

void setReflectorURL(const char *inURL) {
    replaceString(&getGameState()->reflectorURL, inURL);
}

// 30 frames a second give a factor of 2 and 10 loading steps, 120 give 0.5 and 40, so the steps
// span a third of a second at either rate. A bank already loading keeps its batch size; the new
// count is used when the next bank starts.
void applyTargetFrameRate(int inTargetFrameRate) {
    GameState *s = getGameState();
    int rate = inTargetFrameRate > 0 ? inTargetFrameRate : 60;
    s->targetFramesPerSecond = rate;
    s->frameRateFactor = 60.0 / rate;
    // At 2 frames a second or fewer the phase would be spread over no frame at all.
    int steps = (int)(20 / s->frameRateFactor);
    s->numLoadingSteps = steps < 1 ? 1 : steps;
}

// Built on the first call; "!" (33) goes in first, so a non-zero first byte marks the list as
// built. The 94 codes less 4 leave 90 characters plus the terminator. Callers share this buffer
// and must not free it.
const char *getEmailAllowedCharacters() {
    static char allowed[128] = {0};
    if (allowed[0] == 0) {
        int n = 0;
        for (int c = 33; c <= 126; c++) {
            if (c != '"' && c != '\'' && c != '\\' && c != '#') {
                allowed[n++] = (char)c;
            }
        }
        allowed[n] = 0;
    }
    return allowed;
}

char *filterEmailText(const char *inText) {
    if (inText == NULL) {
        return NULL;
    }
    const char *allowed = getEmailAllowedCharacters();
    size_t len = strlen(inText);
    char *out = new char[len + 1];
    size_t n = 0;
    for (size_t i = 0; i < len; i++) {
        if (strchr(allowed, inText[i]) != NULL) {
            out[n++] = inText[i];
        }
    }
    out[n] = 0;
    return out;
}

RecordedGameSettings parseRecordedGameData(const char *inData) {
    RecordedGameSettings r = {-1, 1.0f, 0, 1.0f, 10, false};
    if (inData == NULL) {
        return r;
    }
    int version = -1, musicOff = 0, webRetrySeconds = 10;
    float mouseSpeed = 1.0f, musicLoudness = 1.0f;
    // With "version361_mouseSpeed1.5_musicOff1_musicLoudnessx" three fields read, so loudness and
    // retry seconds stay 1.0 and 10 and allFieldsRead is false. Empty text gives EOF, which is
    // negative and passes none of the tests below.
    int numRead = sscanf(inData,
                         "version%d_mouseSpeed%f_musicOff%d_musicLoudness%f_webRetrySeconds%d",
                         &version, &mouseSpeed, &musicOff, &musicLoudness, &webRetrySeconds);
    // sscanf stops at the first field that does not read; the ones after it keep their
    // defaults.
    if (numRead >= 1) {
        r.version = version;
    }
    if (numRead >= 2) {
        r.mouseSpeed = mouseSpeed;
    }
    if (numRead >= 3) {
        r.musicOff = musicOff;
    }
    if (numRead >= 4) {
        r.musicLoudness = musicLoudness;
    }
    if (numRead >= 5) {
        r.webRetrySeconds = webRetrySeconds;
    }
    r.allFieldsRead = numRead == 5;
    return r;
}

void rememberPointerMove(float inX, float inY) {
    GameState *s = getGameState();
    if (inX == s->lastPointerX && inY == s->lastPointerY) {
        return;
    }
    s->lastPointerX = inX;
    s->lastPointerY = inY;
    s->pointerSums[s->nextPointerSum] = inX + inY;
    // Once the ring is full, the next slot is also the oldest: after 25 changes it is 5, which
    // holds the 6th sum, and numPointerSums stays 20.
    s->nextPointerSum = (s->nextPointerSum + 1) % 20;
    if (s->numPointerSums < 20) {
        s->numPointerSums++;
    }
}
