/*
 * Fetches the player's score, rank and offspring list from a web service and draws them. A trigger
 * function sets the score to -1 and asks for a sequence number; while the score stays -1, the
 * drawing functions step the request instead of drawing, which sends the signed second request and
 * parses its answer. Both kinds of update share one request handle, one score and one rank, so a
 * new trigger drops the update in progress. initFitnessScore must run before a trigger, since it
 * loads the server address and the switch that enables the service.
 */
#include "gameSource/online/fitnessScore.h"

#include <ctype.h>
#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "brassLoom/game/Font.h"
#include "brassLoom/game/drawUtils.h"
#include "brassLoom/game/gameGraphics.h"
#include "brassLoom/game/gameView.h"
#include "brassLoom/game/osServices.h"
#include "brassLoom/game/platforms/SDL/webRequestHandles.h"
#include "brassLoom/network/web/URLUtils.h"
#include "brassLoom/util/SettingsManager.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/content/bodyGeometry.h"
#include "gameSource/content/groundSprites.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/content/objectQueries.h"
#include "gameSource/drawing/ageControl.h"
#include "gameSource/drawing/drawStateSeam.h"
#include "gameSource/drawing/objectDrawing.h"
#include "gameSource/online/accountKey.h"
#include "gameSource/toolkit/messageDrawing.h"


namespace {

const char *defaultServerURL = "http://localhost/fitnessServer/server.php";
// Rows are 80 units apart. Six fill the list, and the further ones drawn run on below it, where
// the bottom shading begins.
const int rowsShown = 8;
const int rowsFillingTheList = 6;
const double shortenWidth = 460;

char *fitnessServerURL = NULL;
int useFitnessServer = 0;
// -1 means that no request is open; clearRequest keeps to this, so it can be called at any time.
int webRequest = -1;
const char *nextAction = "get_client_score";
// Also tells the two steps apart: while it is -1, the open request is the one for the sequence
// number; otherwise it is the signed one.
int nextSequenceNumber = -1;
double score = -1;
int rank = -1;
char *readyResult = NULL;
char leaderboardName[100] = "";
double triggerTime = 0;
float topShadingFade = 0;
float bottomShadingFade = 1;
// The records own their name strings, so the list is emptied through freeAllOffspring; deleteAll
// alone would leak them.
SimpleVector<OffspringRecord> recentOffspring;


void clearRequest() {
    if (webRequest != -1) {
        clearWebRequest(webRequest);
        webRequest = -1;
    }
}


void freeAllOffspring() {
    for (int i = 0; i < recentOffspring.size(); i++) {
        freeOffspringRecord(recentOffspring.getElement(i));
    }
    recentOffspring.deleteAll();
}


// Upper case with "_" as spaces, in place.
void toDisplayForm(char *inText) {
    for (char *c = inText; *c != '\0'; c++) {
        if (*c == '_') {
            *c = ' ';
        }
        else if (*c >= 'a' && *c <= 'z') {
            *c = (char)(*c - 'a' + 'A');
        }
    }
}


// Shortens the text (owned, replaced) to fit the list in the main font.
char *shortenLongString(char *inText) {
    Font *font = getGameState()->mainFont;
    if (font == NULL) {
        return inText;
    }
    char *text = inText;
    int length = (int)strlen(text);
    // Each pass makes the text two characters shorter: 20 characters are cut to 15 and "..." makes
    // 18; the next pass cuts to 13, taking the old dots away, and gives 16. Texts under 7
    // characters are left alone even when too wide, which also keeps the cut index positive.
    while (length >= 7 && font->measureString(text) >= shortenWidth) {
        text[length - 5] = '\0';
        char *shorter = autoSprintf("%s...", text);
        delete [] text;
        text = shorter;
        length -= 2;
    }
    return text;
}


char readInt(const char *inText, const char *inEnd, int *outValue) {
    char *end;
    long long value = strtoll(inText, &end, 10);
    // The whole field must be used up, so "12x" fails. strtoll clamps an overflowing number to the
    // limits of long long, which the int range check then rejects.
    if (end == inText || end != inEnd || value < INT_MIN || value > INT_MAX) {
        return false;
    }
    *outValue = (int)value;
    return true;
}


char readDouble(const char *inText, const char *inEnd, double *outValue) {
    char *end;
    double value = strtod(inText, &end);
    // strtod accepts "inf" and "nan" and gives infinity on overflow; isfinite turns all of these
    // away.
    if (end == inText || end != inEnd || !isfinite(value)) {
        return false;
    }
    *outValue = value;
    return true;
}


// First step of an update. Closing the open request and setting the number back to -1 ensures that
// the next answer is read as a sequence number and not as a late answer to an earlier update.
// triggerTime is set only here, so the one-second minimum covers both steps together.
void startGettingSequenceNumber() {
    clearRequest();
    nextSequenceNumber = -1;
    delete [] readyResult;
    readyResult = NULL;
    char *email = URLUtils::urlEncode(getGameState()->userEmail);
    char *url = autoSprintf("%s?action=get_client_sequence_number&email=%s", fitnessServerURL,
                            email);
    webRequest = startWebRequest("GET", url, NULL);
    triggerTime = game_getCurrentTime();
    delete [] url;
    delete [] email;
}


// Second step. The hash is made over the same decimal text that goes out as sequence_number. The
// handle is overwritten, so the previous request must already be cleared, as stepActiveRequest
// does.
void startSignedRequest() {
    char *sequence = autoSprintf("%d", nextSequenceNumber);
    char *hash = hmacUnderPureAccountKey(sequence);
    char *email = URLUtils::urlEncode(getGameState()->userEmail);
    char *url = autoSprintf("%s?action=%s&email=%s&sequence_number=%d&hash_value=%s",
                            fitnessServerURL, nextAction, email, nextSequenceNumber, hash);
    webRequest = startWebRequest("GET", url, NULL);
    delete [] url;
    delete [] email;
    delete [] hash;
    delete [] sequence;
}


// Takes ownership of the answer. Values that do not parse keep what the trigger set, so an answer
// without a readable score leaves the score at -1 and the page waiting.
void takeScoreAnswer(char *inAnswer) {
    delete [] readyResult;
    readyResult = inAnswer;
    parseFitnessScoreAnswer(readyResult, leaderboardName, &score, &rank);
    if (strcmp(nextAction, "get_client_score_details") != 0) {
        return;
    }
    // Parsing appends, so only the rows from this index on are new and still need shortening.
    int first = recentOffspring.size();
    parseOffspringList(readyResult, &recentOffspring);
    for (int i = first; i < recentOffspring.size(); i++) {
        OffspringRecord *r = recentOffspring.getElement(i);
        r->name = shortenLongString(r->name);
        r->relationName = shortenLongString(r->relationName);
    }
}


// Advances the update by one frame: waits, drops a failed answer, or passes a good one to the step
// it belongs to.
void stepActiveRequest() {
    if (webRequest == -1) {
        return;
    }
    int result = stepWebRequest(webRequest);
    if (result == 0) {
        return;
    }
    // An early answer stays in its open handle and is looked at again on the next frame. Failures
    // are not held back.
    if (result == 1 && game_getCurrentTime() - triggerTime < 1) {
        return;
    }
    // The result has to be fetched before clearRequest gives up the handle. From here on the
    // answer is owned and must be freed or handed over.
    char *answer = (result == 1) ? getWebResult(webRequest) : NULL;
    clearRequest();
    // There is no retry: with the handle cleared and the score still -1, later frames do nothing
    // until the next trigger.
    if (answer == NULL || strstr(answer, "DENIED") != NULL) {
        delete [] answer;
        return;
    }
    if (nextSequenceNumber != -1) {
        takeScoreAnswer(answer);
        return;
    }
    // Read as "%d" reads it; a counter is never negative.
    char *end;
    long long sequence = strtoll(answer, &end, 10);
    if (end == answer || sequence < 0 || sequence > INT_MAX) {
        printf("Fitness server sent no sequence number\n");
    }
    else {
        nextSequenceNumber = (int)sequence;
        startSignedRequest();
    }
    delete [] answer;
}


char isServiceReachable() {
    const char *email = getGameState()->userEmail;
    return useFitnessServer && email != NULL && email[0] != '\0';
}


// A quad whose lower corners take the bottom colour and upper ones the top colour.
void drawFadeRect(doublePair inBottomLeft, doublePair inTopRight, FloatColor inBottomColor,
                  FloatColor inTopColor) {
    double vertices[8] = {inBottomLeft.x, inBottomLeft.y, inTopRight.x, inBottomLeft.y,
                          inTopRight.x,   inTopRight.y,   inBottomLeft.x, inTopRight.y};
    float colors[16];
    // The corners run bottom left, bottom right, top right, top left, matching the vertices, so
    // the first two take the lower colour.
    FloatColor corners[4] = {inBottomColor, inBottomColor, inTopColor, inTopColor};
    for (int i = 0; i < 4; i++) {
        colors[4 * i] = corners[i].r;
        colors[4 * i + 1] = corners[i].g;
        colors[4 * i + 2] = corners[i].b;
        colors[4 * i + 3] = corners[i].a;
    }
    drawQuads(1, vertices, colors);
}


void drawFaceBackground(doublePair inPosition, int inDrawIndex) {
    if (groundSprites == NULL || groundSpritesArraySize < 1 || groundSprites[0] == NULL) {
        return;
    }
    GroundSpriteSet *set = groundSprites[0];
    if (set->numTilesHigh < 1 || set->numTilesWide < 1 || set->tiles == NULL) {
        return;
    }
    // The index wraps over the tile rows, so neighbouring list rows get different tiles when there
    // are several. With 4 rows, index 6 gives row 2; index -1 leaves remainder -1, which the
    // correction turns into row 3.
    int row = inDrawIndex % set->numTilesHigh;
    if (row < 0) {
        row += set->numTilesHigh;
    }
    SpriteHandle tile = (set->tiles[row] == NULL) ? NULL : set->tiles[row][0];
    if (tile != NULL) {
        drawCalls().setDrawColor(1, 1, 1, 1);
        drawCalls().drawSprite(tile, inPosition, 1.0, 0, false);
    }
}


void drawFaceInWindow(doublePair inPosition, int inDisplayID, double inAge, int inDrawIndex) {
    ObjectRecord *person = getObject(inDisplayID, true);
    // The index queries answer 0 for "none" too, so the flags tell.
    char hasFace = person != NULL && person->numSprites > 0;
    int head = hasFace ? getHeadIndex(person, inAge) : 0;
    int body = hasFace ? getBodyIndex(person, inAge) : 0;
    int foot = hasFace ? getFrontFootIndex(person, inAge) : 0;
    hasFace = hasFace && person->spriteIsHead[head] && person->spriteIsBody[body];

    const DrawStateCalls &calls = drawCalls();
    // The square becomes the mask for all that follows, up to stopStencil. That call has to be
    // reached with or without a face, or later drawing would be clipped too.
    calls.startAddingToStencil(false, true, 0);
    calls.drawSquare(inPosition, 28);
    calls.startDrawingThroughStencil(false);
    drawFaceBackground(inPosition, inDrawIndex);
    if (hasFace) {
        doublePair headPos = person->spritePos[head];
        doublePair bodyPos = person->spritePos[body];
        doublePair footPos = person->spritePos[foot];
        // Finds where the head lies relative to the object's origin once both age offsets are
        // applied; subtracting it from the window position brings the head to the window. With a
        // head point of (0, 100) and a window at y -150, the origin goes to -250, then to -266, so
        // the head lies at -166.
        doublePair headPoint = add(headPos, getAgeHeadOffset(inAge, headPos, bodyPos, footPos));
        headPoint = add(headPoint, getAgeBodyOffset(inAge, bodyPos));
        doublePair drawPos = sub(inPosition, headPoint);
        drawPos.y -= 16;
        calls.setDrawColor(1, 1, 1, 1);
        drawObject(person, 2, drawPos, 0, false, false, inAge, 0, false, false,
                   getEmptyClothingSet(), 1.0);
    }
    calls.stopStencil();
}


doublePair at(doublePair inPosition, double inX, double inY) {
    doublePair p = {inPosition.x + inX, inPosition.y + inY};
    return p;
}


void drawRow(doublePair inPosition, int inIndex, double inY, Font *inMain, Font *inNumbers) {
    OffspringRecord *r = recentOffspring.getElement(inIndex);
    // The stripe follows the index in the list and not the place on screen, so a row keeps its
    // shade while the list scrolls.
    float grey = (inIndex % 2 == 0) ? 0.2f : 0.1f;
    setDrawColor(grey, grey, grey, 1);
    drawRect(inPosition.x - 500, inPosition.y + inY - 40, inPosition.x + 500,
             inPosition.y + inY + 40);
    drawFaceInWindow(at(inPosition, -525, inY), r->displayID, r->age, inIndex);

    // The band and the face both change the draw colour, so it is set again before the text.
    setDrawColor(1, 1, 1, 1);
    inMain->drawString(r->name, at(inPosition, -480, inY + 16), alignLeft);
    inMain->drawString(r->relationName, at(inPosition, -480, inY - 16), alignLeft);
    char *ageText = autoSprintf("%s %0.1f", translate("age"), r->age);
    inMain->drawString(ageText, at(inPosition, 0, inY + 16), alignLeft);
    const char *unit;
    int number = getDeathAgoNumber(r->diedSecAgo, &unit);
    char *deathText = autoSprintf("%s %d %s", translate("died"), number, translate(unit));
    inMain->drawString(deathText, at(inPosition, 0, inY - 16), alignLeft);

    double change = r->newScore - r->oldScore;
    char *changeText;
    // The format prints a minus sign by itself but no plus, so gains add their own. A change of
    // exactly zero takes the red branch.
    if (change > 0) {
        setDrawColor(0, 1, 0, 1);
        changeText = autoSprintf("+%0.2f", change);
    }
    else {
        setDrawColor(1, 0, 0, 1);
        changeText = autoSprintf("%0.2f", change);
    }
    inNumbers->drawString(changeText, at(inPosition, 350, inY + 16), alignRight);
    setDrawColor(1, 1, 1, 1);
    char *scoreText = autoSprintf("%0.2f", r->newScore);
    inNumbers->drawString(scoreText, at(inPosition, 480, inY + 16), alignRight);
    delete [] ageText;
    delete [] deathText;
    delete [] changeText;
    delete [] scoreText;
}


// Moves the fades by one step per draw, so a full fade takes about ten draws. The bottom shading
// stays full while 7 or more rows remain from the skip on: with 8 rows, skip 1 leaves 7 and keeps
// it, while skip 2, the largest that getMaxFitnessListSkip gives, leaves 6 and fades it out. The
// top shading fades in once the list is scrolled and out again at the first row.
void drawShading(doublePair inPosition, int inSkip) {
    FloatColor clear = {0, 0, 0, 0};
    if (recentOffspring.size() - inSkip < 7) {
        // Below one step the value is set to exactly 0, so rounding leaves no faint remainder and
        // the quad is no longer drawn.
        bottomShadingFade = (bottomShadingFade > 0.1f) ? bottomShadingFade - 0.1f : 0;
    }
    else {
        bottomShadingFade = 1;
    }
    if (bottomShadingFade > 0) {
        FloatColor black = {0, 0, 0, bottomShadingFade};
        drawFadeRect(at(inPosition, -560, -660), at(inPosition, 500, -550), black, clear);
    }
    if (inSkip == 0) {
        topShadingFade = (topShadingFade > 0.1f) ? topShadingFade - 0.1f : 0;
    }
    else {
        topShadingFade = (topShadingFade < 0.9f) ? topShadingFade + 0.1f : 1;
    }
    if (topShadingFade > 0) {
        FloatColor black = {0, 0, 0, topShadingFade};
        drawFadeRect(at(inPosition, -560, -220), at(inPosition, 500, -110), clear, black);
    }
}

}


// May be called again to reload the settings: the earlier address is freed first.
void initFitnessScore() {
    delete [] fitnessServerURL;
    fitnessServerURL = SettingsManager::getStringSetting("fitnessServerURL", defaultServerURL);
    useFitnessServer = SettingsManager::getIntSetting("useFitnessServer", 0);
}


void freeFitnessScore() {
    delete [] fitnessServerURL;
    fitnessServerURL = NULL;
    delete [] readyResult;
    readyResult = NULL;
    clearRequest();
    freeAllOffspring();
    score = -1;
    rank = -1;
    leaderboardName[0] = '\0';
}


char usingFitnessServer() {
    return useFitnessServer;
}


// When the service cannot be used, the last score and any open request stay as they are. Otherwise
// the score goes back to -1, which makes the drawing functions step the new request. The offspring
// list is kept.
void triggerFitnessScoreUpdate() {
    if (!isServiceReachable()) {
        return;
    }
    score = -1;
    rank = -1;
    nextAction = "get_client_score";
    startGettingSequenceNumber();
}


void triggerFitnessScoreDetailsUpdate() {
    if (!isServiceReachable()) {
        return;
    }
    score = -1;
    rank = -1;
    topShadingFade = 0;
    bottomShadingFade = 1;
    // The parser appends to the list, so the old rows must go first or they would appear twice.
    freeAllOffspring();
    // Only startSignedRequest and takeScoreAnswer read this, after the sequence number has come,
    // so it must stay unchanged for the whole update.
    nextAction = "get_client_score_details";
    startGettingSequenceNumber();
}


char isFitnessScoreReady() {
    return score != -1;
}


char canFitnessScroll() {
    return recentOffspring.size() > rowsFillingTheList;
}


// Negative for fewer than 6 rows (4 rows give -2), so ask canFitnessScroll first;
// drawFitnessScoreDetails treats a negative skip as 0.
int getMaxFitnessListSkip() {
    return recentOffspring.size() - rowsFillingTheList;
}


void drawFitnessScore(doublePair inPosition, char inMoreDigits) {
    if (!useFitnessServer) {
        return;
    }
    // Even when this step completes the update, nothing is drawn until the next call.
    if (score == -1) {
        stepActiveRequest();
        return;
    }
    char *scoreText = autoSprintf(inMoreDigits ? "%0.2f" : "%0.1f", score);
    char *message;
    if (rank != 0) {
        // The letters give the argument types in order: "sds" is the score text, the rank as an
        // int and the suffix text.
        message = formatTranslation("scoreMessage", "sds", scoreText, rank, getRankSuffix(rank));
    }
    else {
        message = formatTranslation("scoreMessageNoRank", "s", scoreText);
    }
    drawMessage(message, inPosition, false, 1.0);
    delete [] message;
    delete [] scoreText;
}


void drawFitnessScoreDetails(doublePair inPosition, int inSkip) {
    if (!useFitnessServer) {
        return;
    }
    if (score == -1) {
        stepActiveRequest();
        return;
    }
    GameState *state = getGameState();
    if (state->mainFont == NULL || state->numbersFontFixed == NULL) {
        return;
    }
    int skip = (inSkip < 0) ? 0 : inSkip;
    if (rank > 0) {
        char *message = formatTranslation("leaderboardMessage", "dss", rank, getRankSuffix(rank),
                                          leaderboardName);
        drawMessage(message, at(inPosition, -140, 8), false, 1.0);
        delete [] message;
    }
    setDrawColor(1, 1, 1, 1);
    state->mainFont->drawString(translate("geneticHistoryTitle"), at(inPosition, -480, -85),
                                alignLeft);
    state->mainFont->drawString(translate("fitnessTitle"), at(inPosition, 487, -85), alignRight);
    // The first visible row is always at -150: with skip 2, row 4 is drawn at -150 - 80 * 2 =
    // -310.
    for (int i = skip; i < recentOffspring.size() && i < skip + rowsShown; i++) {
        drawRow(inPosition, i, -150 - 80 * (i - skip), state->mainFont, state->numbersFontFixed);
    }
    // Drawn last so that it lies over the rows it fades.
    drawShading(inPosition, skip);
}


// Points to the live list: the next details update or freeFitnessScore frees its records, so
// pointers to them must not be kept across those calls.
SimpleVector<OffspringRecord> *getRecentOffspring() {
    return &recentOffspring;
}


double getFitnessScore() {
    return score;
}


int getFitnessRank() {
    return rank;
}


const char *getLeaderboardName() {
    return leaderboardName;
}


const char *getRankSuffix(int inRank) {
    int lastTwo = inRank % 100;
    // 11 to 13 take "TH" in every hundred: 112 gives 12 and so "TH", while 121 gives 21 and falls
    // through to "ST".
    if (inRank > 10 && lastTwo >= 11 && lastTwo <= 13) {
        return "TH";
    }
    switch (inRank % 10) {
        case 1:
            return "ST";
        case 2:
            return "ND";
        case 3:
            return "RD";
        default:
            return "TH";
    }
}


// Divisions round towards zero: 90 seconds is 1 year, and 59 seconds gives 0 with the plural key.
// 60000 seconds is 1000 years and reads as 10 centuries; 600000 is 10000 years and reads as 10
// millennia.
int getDeathAgoNumber(int inDiedSecAgo, const char **outUnitKey) {
    int years = inDiedSecAgo / 60;
    if (years == 1) {
        *outUnitKey = "yearAgo";
        return 1;
    }
    if (years <= 999) {
        *outUnitKey = "yearsAgo";
        return years;
    }
    if (years <= 9999) {
        *outUnitKey = "centuriesAgo";
        return inDiedSecAgo / 6000;
    }
    *outUnitKey = "millenniaAgo";
    return inDiedSecAgo / 60000;
}


int parseFitnessScoreAnswer(const char *inAnswer, char outName[100], double *outScore,
                            int *outRank) {
    const char *text = inAnswer;
    while (*text != '\0' && isspace((unsigned char)*text)) {
        text++;
    }
    int nameLength = 0;
    while (text[nameLength] != '\0' && !isspace((unsigned char)text[nameLength]) &&
           nameLength < 99) {
        nameLength++;
    }
    if (nameLength == 0) {
        return 0;
    }
    memcpy(outName, text, nameLength);
    outName[nameLength] = '\0';
    toDisplayForm(outName);
    text += nameLength;

    char *end;
    double value = strtod(text, &end);
    if (end == text || !isfinite(value)) {
        return 1;
    }
    *outScore = value;
    text = end;
    long long rankValue = strtoll(text, &end, 10);
    if (end == text || rankValue < INT_MIN || rankValue > INT_MAX) {
        return 2;
    }
    *outRank = (int)rankValue;
    return 3;
}


// Reads into a local record and copies the names only after all five numbers have been read, so a
// failed line has nothing to undo. "ann_b,big_sister,19,600,34.5,20.1,20.6" gives "ANN B", "BIG
// SISTER", object 19, dead for 600 seconds at age 34.5, with a score change that is shown as
// +0.50.
char parseOffspringLine(const char *inLine, OffspringRecord *outRecord) {
    int numFields;
    char **fields = split(inLine, ",", &numFields);
    OffspringRecord r = {NULL, NULL, 0, 0, 0, 0, 0};
    char read = false;
    if (numFields == 7) {
        read = readInt(fields[2], fields[2] + strlen(fields[2]), &r.displayID) &&
               readInt(fields[3], fields[3] + strlen(fields[3]), &r.diedSecAgo) &&
               readDouble(fields[4], fields[4] + strlen(fields[4]), &r.age) &&
               readDouble(fields[5], fields[5] + strlen(fields[5]), &r.oldScore) &&
               readDouble(fields[6], fields[6] + strlen(fields[6]), &r.newScore);
    }
    if (read) {
        r.name = stringDuplicate(fields[0]);
        r.relationName = stringDuplicate(fields[1]);
        toDisplayForm(r.name);
        toDisplayForm(r.relationName);
        *outRecord = r;
    }
    for (int i = 0; i < numFields; i++) {
        delete [] fields[i];
    }
    delete [] fields;
    return read;
}


void parseOffspringList(const char *inAnswer, SimpleVector<OffspringRecord> *outRecords) {
    SimpleVector<char *> *tokens = tokenizeString(inAnswer);
    // The first three tokens are the name, score and rank, and the last is skipped: of six tokens,
    // those at 3 and 4 are tried. A space inside a name would split its line in two, so names must
    // carry "_" instead. Lines that do not read are passed over without ending the loop.
    for (int i = 3; i < tokens->size() - 1; i++) {
        OffspringRecord r;
        if (parseOffspringLine(tokens->getElementDirect(i), &r)) {
            outRecords->push_back(r);
        }
    }
    // The rows hold their own copies of the names, so the tokens can be freed here.
    tokens->deallocateStringElements();
    delete tokens;
}


void drawFace(doublePair inPosition, int inDisplayID, double inAge, int inDrawIndex) {
    drawFaceInWindow(inPosition, inDisplayID, inAge, inDrawIndex);
}


void getFitnessShadingFades(float *outTop, float *outBottom) {
    *outTop = topShadingFade;
    *outBottom = bottomShadingFade;
}


// Frees the strings but not the record itself. Clearing the pointers makes a second call on the
// same record harmless, but copies of the record still hold the freed pointers.
void freeOffspringRecord(OffspringRecord *inRecord) {
    delete [] inRecord->name;
    delete [] inRecord->relationName;
    inRecord->name = NULL;
    inRecord->relationName = NULL;
}
