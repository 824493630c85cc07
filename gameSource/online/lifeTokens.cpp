/*
 * Holds at most one web query and the four numbers of its last answer, where -1 stands for
 * unknown. triggerLifeTokenUpdate() unsets the numbers and starts the query, and the getters move
 * it along through processUpdate(), which stores the parsed answer with its arrival time. The
 * countdown is worked out from that time stamp, and when it has run out far enough the getter
 * itself triggers the next query.
 */
#include "gameSource/online/lifeTokens.h"

#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include "brassLoom/game/Font.h"
#include "brassLoom/game/gameGraphics.h"
#include "brassLoom/game/gameView.h"
#include "brassLoom/game/platforms/SDL/webRequestHandles.h"
#include "brassLoom/network/web/URLUtils.h"
#include "brassLoom/util/SettingsManager.h"
#include "brassLoom/game/osServices.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/toolkit/messageDrawing.h"


namespace {

const char *defaultServerURL = "http://localhost/lifeTokenServer/server.php";

int webRequest = -1;
int numTokens = -1;
int secondsPerToken = -1;
int cap = -1;
int secondsLeft = -1;
// Game time at which secondsLeft was stored; the countdown subtracts the time passed since then.
double secondsLeftBaseTime = -1;
double triggerTime = -1;


void markUnset() {
    numTokens = -1;
    secondsPerToken = -1;
    cap = -1;
    secondsLeft = -1;
    secondsLeftBaseTime = -1;
}


void clearRequest() {
    if (webRequest != -1) {
        clearWebRequest(webRequest);
        webRequest = -1;
    }
}


// The values start at -1, so an answer that breaks off after "3\n3600\n" leaves the cap and the
// seconds left unknown. A denied or absent answer stores nothing, and the numbers stay as the
// trigger unset them.
void takeAnswer() {
    char *answer = getWebResult(webRequest);
    if (answer != NULL && strstr(answer, "DENIED") == NULL) {
        int values[4] = {-1, -1, -1, -1};
        parseLifeTokenAnswer(answer, values);
        numTokens = values[0];
        secondsPerToken = values[1];
        cap = values[2];
        secondsLeft = values[3];
        secondsLeftBaseTime = game_getCurrentTime();
    }
    delete [] answer;
}


// A finished query that is held back keeps its handle and is stepped again by the next getter
// call. A failed one is dropped, with the numbers still unset.
void processUpdate() {
    if (webRequest == -1) {
        return;
    }
    int result = stepWebRequest(webRequest);
    if (result == 0) {
        return;
    }
    if (result == 1) {
        // The answer waits until a second has passed, so the notice does not flicker.
        if (game_getCurrentTime() - triggerTime < 1) {
            return;
        }
        takeAnswer();
    }
    clearRequest();
}


const char *livesWord(int inCount) {
    return translate(inCount == 1 ? "lifeSingular" : "livesPlural");
}


// Reads one number at *ioText as "%d" does after white space; false past an int or below 0.
char readCount(const char **ioText, int *outValue) {
    const char *text = *ioText;
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) {
        text++;
    }
    if (*text != '+' && *text != '-' && (*text < '0' || *text > '9')) {
        return false;
    }
    char *end;
    long long value = strtoll(text, &end, 10);
    // A lone sign is caught by end == text. strtoll stops at the limits of long long on overflow,
    // so a huge number still fails the INT_MAX test. On failure neither the text position nor the
    // output is touched.
    if (end == text || value < 0 || value > INT_MAX) {
        return false;
    }
    *outValue = (int)value;
    *ioText = end;
    return true;
}

}


void initLifeTokens() {
    markUnset();
    triggerTime = -1;
}


void freeLifeTokens() {
    clearRequest();
}


void triggerLifeTokenUpdate() {
    const char *email = getGameState()->userEmail;
    // These tests come before markUnset(), so a refused trigger leaves the known numbers in place.
    if (webRequest != -1 || SettingsManager::getIntSetting("useLifeTokenServer", 1) != 1 ||
        email == NULL || email[0] == '\0') {
        return;
    }
    markUnset();
    char *serverURL = SettingsManager::getStringSetting("lifeTokenServerURL", defaultServerURL);
    // Encoding keeps characters such as & or + in the address from changing the query string.
    char *encodedEmail = URLUtils::urlEncode(email);
    char *url = autoSprintf("%s?action=get_token_count&email=%s", serverURL, encodedEmail);
    webRequest = startWebRequest("GET", url, NULL);
    triggerTime = game_getCurrentTime();
    delete [] url;
    delete [] encodedEmail;
    delete [] serverURL;
}


int getNumLifeTokens() {
    processUpdate();
    return numTokens;
}


char *getLifeTokenString() {
    processUpdate();
    // Whole minutes, rounded down: 90 seconds gives 1 and the singular word.
    int minutes = secondsPerToken / 60;
    const char *minuteWord = translate(minutes == 1 ? "minuteSingular" : "minutesPlural");
    // The letters give the type of each argument in order, so both lists must change together.
    return formatTranslation("tokenMessage", "ddsdsds", numTokens, cap, livesWord(numTokens),
                             minutes, minuteWord, cap, livesWord(cap));
}


void getLifeTokenTime(int *outHours, int *outMinutes, int *outSeconds) {
    processUpdate();
    int remaining = 0;
    // While nothing is known there is nothing to wait for: a failed query waits for the next
    // trigger instead of being sent again every frame.
    if (secondsLeft >= 0) {
        double left = secondsLeft - (game_getCurrentTime() - secondsLeftBaseTime);
        remaining = (left > INT_MAX) ? INT_MAX : (int)left;
        // The cast drops the fraction: -1.5 becomes -1 and waits, while -2 triggers. The trigger
        // unsets secondsLeft, so the next call does not start another query.
        if (remaining < -1) {
            triggerLifeTokenUpdate();
        }
        if (remaining < 0) {
            remaining = 0;
        }
    }
    *outHours = remaining / 3600;
    *outMinutes = (remaining % 3600) / 60;
    *outSeconds = remaining % 60;
}


void drawTokenMessage(doublePair inPosition) {
    int tokens = getNumLifeTokens();
    if (tokens < 0) {
        return;
    }
    if (tokens > 0) {
        char *text = getLifeTokenString();
        drawMessage(text, inPosition, false, 1.0);
        delete [] text;
        return;
    }
    GameState *state = getGameState();
    if (state->mainFont == NULL || state->numbersFontFixed == NULL) {
        return;
    }
    int hours, minutes, seconds;
    // This may start a new query and unset the count, in which case the notice disappears from the
    // next frame until the answer is taken.
    getLifeTokenTime(&hours, &minutes, &seconds);
    char *time = autoSprintf("%d:%02d:%02d", hours, minutes, seconds);
    setDrawColor(1, 1, 1, 1);
    // The label ends and the digits begin at inPosition, so the two meet there whatever their
    // widths.
    state->mainFont->drawString(translate("tokenTimeMessage"), inPosition, alignRight);
    state->numbersFontFixed->drawString(time, inPosition, alignLeft);
    delete [] time;
}


int parseLifeTokenAnswer(const char *inAnswer, int outValues[4]) {
    const char *text = inAnswer;
    for (int i = 0; i < 4; i++) {
        // Entries from the failing one on keep what the caller put there, which is why
        // takeAnswer() fills them beforehand.
        if (!readCount(&text, &(outValues[i]))) {
            return i;
        }
    }
    return 4;
}
