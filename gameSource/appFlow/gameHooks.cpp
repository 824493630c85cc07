// The game's side of the shell's hooks, in the least form that runs: a fixed 1280 x 720 view,
// the recorded-game data, the salt, text drawing, and input routing with the pause. The pages
// and the loading phases plug in here later.

#include "brassLoom/game/gameHooks.h"

#include <sodium.h>
#include <stdio.h>
#include <string.h>

#include "brassLoom/game/Font.h"
#include "brassLoom/game/gameGraphics.h"
#include "brassLoom/game/gameView.h"
#include "brassLoom/game/osServices.h"
#include "brassLoom/graphics/openGL/screenShot.h"
#include "brassLoom/sound/soundMixer.h"
#include "brassLoom/util/SettingsManager.h"
#include "brassLoom/util/SimpleVector.h"
#include "brassLoom/util/log/AppLog.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/appFlow/gameState.h"
#include "gameSource/online/accountKeyStore.h"
#include "gameSource/online/serialWebRequests.h"

// The salt that signs recordings comes from the build; recordings play only with the salt
// they were made with.
#ifndef TANDREL_HASH_SALT
#define TANDREL_HASH_SALT "ember_quilts"
#endif

int versionNumber = 361;

namespace {

const char *const gameName = "Tandrel";
const char *const mainFontFileName = "font_32_64.tga";
const char *const recordedDataFormat =
    "version%d_mouseSpeed%f_musicOff%d_musicLoudness%f_webRetrySeconds%d";
const double lineSpacing = 32;

GameState *state() {
    return getGameState();
}

void setGameView(int inWidth, int inHeight) {
    GameState *s = state();
    s->visibleViewWidth = computeVisibleViewWidth(inWidth, inHeight);
    setViewCenterPosition((float)s->lastViewCenter.x, (float)s->lastViewCenter.y);
    setViewSize((float)s->visibleViewWidth);
    setLetterbox((float)s->visibleViewWidth, (float)s->viewHeight);
}

void drawLines(char **inLines, int inNumLines, doublePair inStart, TextAlignment inAlign) {
    for (int i = 0; i < inNumLines; i++) {
        doublePair pos = {inStart.x, inStart.y - i * lineSpacing};
        state()->mainFont->drawString(inLines[i], pos, inAlign);
    }
}

// The e-mail and account key of the last log-in; the key is kept only in protected form.
void readLoginIdentity() {
    char *email = SettingsManager::getStringSetting("email");
    setUserEmail(email);
    delete [] email;
    char *key = readStoredAccountKey();
    setAccountKey(key);
    if (key != NULL) {
        sodium_memzero(key, strlen(key));
        delete [] key;
    }
}

}  // namespace

bool doesOverrideGameImageSize() {
    return true;
}

void getGameImageSize(int *outWidth, int *outHeight) {
    *outWidth = (int)state()->viewWidth;
    *outHeight = (int)state()->viewHeight;
}

bool shouldNativeScreenResolutionBeUsed() {
    return true;
}

bool isNonIntegerScalingAllowed() {
    return true;
}

const char *getWindowTitle() {
    return gameName;
}

const char *getAppName() {
    return gameName;
}

const char *getFontTGAFileName() {
    return mainFontFileName;
}

char *getCustomRecordedGameData() {
    versionNumber = readDataVersionNumber(versionNumber);
    float mouseSpeed = SettingsManager::getFloatSetting("mouseSpeed", 1.0f);
    int musicOff = SettingsManager::getIntSetting("musicOff", 0);
    float musicLoudness = SettingsManager::getFloatSetting("musicLoudness", 1.0f);
    int webRetrySeconds = SettingsManager::getIntSetting("webRetrySeconds", 10);
    return autoSprintf(recordedDataFormat, versionNumber, mouseSpeed, musicOff, musicLoudness,
                       webRetrySeconds);
}

bool showMouseDuringPlayback() {
    return true;
}

char *getHashSalt() {
    return stringDuplicate(TANDREL_HASH_SALT);
}

bool getUsesSound() {
    return !state()->musicOff;
}

void initDrawString(int inWidth, int inHeight) {
    delete state()->mainFont;
    setMainFont(new Font(getFontTGAFileName(), 2, 10, false, 16));
    setGameView(inWidth, inHeight);
}

void freeDrawString() {
    delete state()->mainFont;
    setMainFont(NULL);
}

void drawString(const char *inString, bool inForceCenter) {
    GameState *s = state();
    if (s->mainFont == NULL) {
        return;
    }
    int numLines = 0;
    char **lines = split(inString, "\n", &numLines);
    doublePair center = getViewCenterPosition();
    if (!s->gameInitialized || inForceCenter) {
        setDrawColor(1, 1, 1, 1);
        doublePair start = {center.x, center.y + (numLines - 1) * lineSpacing / 2};
        drawLines(lines, numLines, start, alignCenter);
    } else {
        setDrawColor(1, 1, 1, 0.75f);
        doublePair start = {center.x - s->visibleViewWidth / 2 + 20,
                            center.y + s->viewHeight / 2 - 32};
        drawLines(lines, numLines, start, alignLeft);
    }
    for (int i = 0; i < numLines; i++) {
        delete [] lines[i];
    }
    delete [] lines;
}

void initFrameDrawer(int inWidth, int inHeight, int inTargetFrameRate,
                     const char *inCustomRecordedGameData, bool inPlayingBack) {
    GameState *s = state();
    s->screenWidth = inWidth;
    s->screenHeight = inHeight;
    s->frameRateFactor = inTargetFrameRate > 0 ? 60.0 / inTargetFrameRate : 1.0;
    setGamePlayingBack(inPlayingBack);
    setGameView(inWidth, inHeight);
    setCursorVisible(true);
    grabInput(false);
    setMouseReportingMode(true);

    versionNumber = readDataVersionNumber(versionNumber);
    RecordedGameSettings r = parseRecordedGameData(inCustomRecordedGameData);
    readLoginIdentity();
    s->mouseSpeed = r.mouseSpeed;
    s->musicOff = r.musicOff != 0;
    s->musicLoudness = r.musicLoudness;
    s->webRetrySeconds = r.webRetrySeconds;
    if (r.allFieldsRead && r.version != versionNumber) {
        AppLog::infoF("WARNING:  version number in playback file is %d but game version "
                      "is %d...",
                      r.version, versionNumber);
    }
    s->gameInitialized = true;
    setSoundLoudness(1.0f);
    setSoundPlaying(true);
}

void freeFrameDrawer() {
    freeSerialWebRequests();
    state()->gameInitialized = false;
}

void drawFrame(bool inUpdate) {
    (void)inUpdate;
    drawString(translate("loading"), true);
}

void pointerMove(float inX, float inY) {
    if (isPaused()) {
        return;
    }
    rememberPointerMove(inX, inY);
}

void pointerDown(float inX, float inY) {
    if (isPaused()) {
        return;
    }
    AppLog::detailF("Game got pointer down at (%.2f, %.2f)", inX, inY);
}

void pointerDrag(float inX, float inY) {
    if (isPaused()) {
        return;
    }
    rememberPointerMove(inX, inY);
}

void pointerUp(float inX, float inY) {
    if (isPaused()) {
        return;
    }
    AppLog::detailF("Game got pointer up at (%.2f, %.2f)", inX, inY);
}

void keyDown(unsigned char inASCII) {
    if (inASCII == '=') {
        saveScreenShot("screen");
    }
    if (isPaused()) {
        if (inASCII == 13) {
            pauseGame();
        }
        return;
    }
    AppLog::detailF("Game got key down %d", inASCII);
}

void keyUp(unsigned char inASCII) {
    if (inASCII == 127 || inASCII == 8) {
        state()->repeatedDeletion = false;
    }
    if (isPaused()) {
        return;
    }
    AppLog::detailF("Game got key up %d", inASCII);
}

void specialKeyDown(int inKey) {
    if (isPaused()) {
        return;
    }
    AppLog::detailF("Game got special key down %d", inKey);
}

void specialKeyUp(int inKey) {
    if (isPaused()) {
        return;
    }
    AppLog::detailF("Game got special key up %d", inKey);
}
