// The game's side of the shell's hooks: the query hooks, the shell's text, and the game's
// start-up and shut-down (the fonts, every page, the content loading). The per-frame driver
// and the input hooks are in frameDriver.cpp.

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
#include "gameSource/appFlow/appPages.h"
#include "gameSource/appFlow/frameDriver.h"
#include "gameSource/appFlow/gameState.h"
#include "gameSource/appFlow/liveWorldPage.h"
#include "gameSource/appFlow/loadingPhases.h"
#include "gameSource/content/animationBank.h"
#include "gameSource/content/categoryBank.h"
#include "gameSource/content/emotion.h"
#include "gameSource/content/groundSprites.h"
#include "gameSource/content/liveObjectSet.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/content/soundBank.h"
#include "gameSource/content/spriteBank.h"
#include "gameSource/content/transitionBank.h"
#include "gameSource/content/whiteSprites.h"
#include "gameSource/drawing/ageControl.h"
#include "gameSource/drawing/drawStateSeam.h"
#include "gameSource/online/accountKeyStore.h"
#include "gameSource/online/fitnessScore.h"
#include "gameSource/online/geneticHistoryPage.h"
#include "gameSource/online/lifeTokens.h"
#include "gameSource/online/photos.h"
#include "gameSource/online/pollPage.h"
#include "gameSource/online/postUpdate.h"
#include "gameSource/online/reviewPage.h"
#include "gameSource/online/serialWebRequests.h"
#include "gameSource/online/serverActionPage.h"
#include "gameSource/pages/ExistingAccountPage.h"
#include "gameSource/pages/LoadingPage.h"
#include "gameSource/pages/RebirthChoicePage.h"
#include "gameSource/pages/SettingsPage.h"
#include "gameSource/pages/TwinPage.h"
#include "gameSource/pages/messagePages.h"
#include "gameSource/sound/musicPlayer.h"

// The salt that signs recordings comes from the build; recordings play only with the salt
// they were made with.
// Where the client asks for a world server when the setting "reflectorURL" names none.
#ifndef TANDREL_DEFAULT_REFLECTOR_URL
#define TANDREL_DEFAULT_REFLECTOR_URL "http://127.0.0.1:8080/reflector"
#endif

#ifndef TANDREL_HASH_SALT
#define TANDREL_HASH_SALT "ember_quilts"
#endif

// 361 is only the starting value. Start-up and getCustomRecordedGameData both replace it with what
// readDataVersionNumber returns.
int versionNumber = 361;

namespace {

const char *const gameName = "Tandrel";
const char *const mainFontFileName = "font_32_64.tga";
// parseRecordedGameData reads this text back, so names, order and types must change in both places
// together. With default settings and version 361 it gives
// version361_mouseSpeed1.000000_musicOff0_musicLoudness1.000000_webRetrySeconds10.
const char *const recordedDataFormat =
    "version%d_mouseSpeed%f_musicOff%d_musicLoudness%f_webRetrySeconds%d";
const double lineSpacing = 32;

GameState *state() {
    return getGameState();
}

// Runs ahead of the main font and again ahead of makeFonts, so the fonts built afterwards are
// loaded under these options.
void setTextureOptions() {
    toggleLinearMagFilter(true);
    toggleMipMapGeneration(true);
    toggleMipMapMinFilter(true);
    toggleTransparentCropping(true);
}

void setGameView(int inWidth, int inHeight) {
    GameState *s = state();
    // For 1280 by 720 this is 0.5625. A width of zero gives 0 and avoids the division.
    s->viewHeightFraction = inWidth > 0 ? inHeight / (double)inWidth : 0;
    s->viewWidth = computeViewWidth(inWidth, inHeight);
    setViewCenterPosition((float)s->lastViewCenter.x, (float)s->lastViewCenter.y);
    setViewSize((float)s->viewWidth);
    setLetterbox((float)s->visibleViewWidth, (float)s->viewHeight);
}

void drawLines(char **inLines, int inNumLines, doublePair inStart, TextAlignment inAlign) {
    for (int i = 0; i < inNumLines; i++) {
        // Line i starts 32 * i below the first, so the third line is 64 units down.
        doublePair pos = {inStart.x, inStart.y - i * lineSpacing};
        drawCalls().drawString(state()->mainFont, inLines[i], pos, inAlign);
    }
}

// Where the shell's corner text starts: 20 units in from the view's left edge and 32 down from
// the top of the height the window shows (view width x height fraction), each kept inside the
// letterbox, outside which nothing is drawn: in a window wider than 16:9 that left edge lies
// in a side bar, in a 4:3 window that top lies above the picture.
doublePair topLeftTextStart(doublePair inCenter) {
    GameState *s = state();
    double halfWidth = s->viewWidth / 2;
    if (halfWidth > s->visibleViewWidth / 2) {
        halfWidth = s->visibleViewWidth / 2;
    }
    double halfHeight = s->viewWidth * s->viewHeightFraction / 2;
    // In a 4:3 window (fraction 0.75) with both view widths 1280 and a view height of 720, the
    // half height of 480 is cut to 360, and the text starts 620 left of and 328 above the centre.
    if (halfHeight > s->viewHeight / 2) {
        halfHeight = s->viewHeight / 2;
    }
    doublePair start = {inCenter.x - halfWidth + 20, inCenter.y + halfHeight - 32};
    return start;
}

// The e-mail and account key of the last log-in; the key is kept only in protected form.
void readLoginIdentity() {
    char *stored = SettingsManager::getStringSetting("email");
    // A stored address passes the account page's filter too: it goes into the log-in line.
    char *email = filterEmailText(stored);
    delete [] stored;
    setUserEmail(email);
    delete [] email;
    char *key = readStoredAccountKey();
    setAccountKey(key);
    // The plain key is wiped before its memory is released. sodium_memzero is used because a
    // compiler may drop an ordinary memset on memory that is about to be freed.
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

// Reads the settings themselves and not the game state, because the state's copies are filled from
// this very string when readRecordedSettings parses it at start-up.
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

// Can be called again: the previous main font is deleted first, and deleting NULL does nothing.
// This font is separate from those made by makeFonts, so the shell can draw text before
// initFrameDrawer has run.
void initDrawString(int inWidth, int inHeight) {
    setTextureOptions();
    delete state()->mainFont;
    Font *font = new Font(getFontTGAFileName(), 6, 16, false, 16);
    font->setMinimumPositionPrecision(1.0);
    setMainFont(font);
    setGameView(inWidth, inHeight);
}

// The main font is released here and not in freeFonts. The pointer is set to NULL because
// drawString tests it and then draws nothing.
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
    doublePair center = s->lastViewCenter;
    // Before the game is initialized, or when forced, the text is opaque and centred; afterwards
    // it moves to the top left corner at three quarters opacity, where it covers less of the game.
    if (!s->gameInitialized || inForceCenter) {
        drawCalls().setDrawColor(1, 1, 1, 1);
        drawLines(lines, numLines, center, alignCenter);
    } else {
        drawCalls().setDrawColor(1, 1, 1, 0.75f);
        drawLines(lines, numLines, topLeftTextStart(center), alignLeft);
    }
    // split returns an array of separately allocated lines, so each line is released and then the
    // array.
    for (int i = 0; i < numLines; i++) {
        delete [] lines[i];
    }
    delete [] lines;
}

namespace {

Font *makeFont(const char *inSheet, int inSpacing, int inSpace, bool inFixed, double inScale,
               int inFixedCharWidth, bool inPrecision) {
    Font *f = new Font(inSheet, inSpacing, inSpace, inFixed, inScale, inFixedCharWidth);
    if (inPrecision) {
        f->setMinimumPositionPrecision(1.0);
    }
    return f;
}

// Several fonts share the main sheet and differ only in spacing, scale or fixed width, so a change
// to that sheet affects them all.
void makeFonts() {
    setMainFontReview(makeFont(mainFontFileName, 4, 8, false, 16, 0, true));
    setMainFontFixed(makeFont(mainFontFileName, 6, 16, true, 16, 0, true));
    setNumbersFontFixed(makeFont(mainFontFileName, 6, 16, true, 16, 16, true));
    setSmallFont(makeFont(mainFontFileName, 3, 8, false, 8, 0, false));
    setHandwritingFont(makeFont("font_handwriting_32_32.tga", 3, 6, false, 16, 0, true));
    Font *pencil = makeFont("font_pencil_32_32.tga", 3, 6, false, 16, 0, true);
    setPencilFont(pencil);
    Font *erased = makeFont("font_pencil_erased_32_32.tga", 3, 6, false, 16, 0, true);
    // The erased sheet would otherwise get spacing from its own glyphs. Copying the pencil's makes
    // both lay out a text alike, which is why the pencil font must be built first.
    erased->copySpacing(pencil);
    setPencilErasedFont(erased);
}

// A font added to makeFonts must go both into this array and into the resets below, or it leaks or
// leaves a dangling pointer in the state.
void freeFonts() {
    GameState *s = state();
    Font *fonts[] = {s->mainFontReview, s->mainFontFixed, s->numbersFontFixed,
                     s->handwritingFont, s->pencilFont, s->pencilErasedFont, s->smallFont};
    for (Font *f : fonts) {
        delete f;
    }
    setMainFontReview(NULL);
    setMainFontFixed(NULL);
    setNumbersFontFixed(NULL);
    setSmallFont(NULL);
    setHandwritingFont(NULL);
    setPencilFont(NULL);
    setPencilErasedFont(NULL);
}

void readRecordedSettings(const char *inData) {
    GameState *s = state();
    RecordedGameSettings r = parseRecordedGameData(inData);
    // The version is compared only when the whole text was parsed. A mismatch just logs a warning,
    // and the settings are applied regardless.
    if (r.allFieldsRead && r.version != versionNumber) {
        AppLog::warningF("WARNING:  version number in playback file is %d but game version "
                         "is %d...",
                         r.version, versionNumber);
    }
    // The account comes from this machine's settings, since the recorded text carries no e-mail or
    // key.
    readLoginIdentity();
    s->mouseSpeed = r.mouseSpeed;
    s->musicOff = r.musicOff != 0;
    s->musicLoudness = r.musicLoudness;
    s->webRetrySeconds = r.webRetrySeconds;
}

// Must run before makePages, which passes the stored URL to the reflector page's constructor.
void readReflectorURL() {
    char *url = SettingsManager::getStringSetting("reflectorURL");
    setReflectorURL(url == NULL ? TANDREL_DEFAULT_REFLECTOR_URL : url);
    delete [] url;
}

void makePages() {
    AppPages *p = getAppPages();
    // These are the names actOnReflectorAnswer asks for, and the 4 passed below must equal their
    // count.
    const char *reflectorParts[] = {"serverIP", "serverPort", "requiredVersionNumber",
                                    "autoUpdateURL"};
    p->getServerAddressPage =
        new ServerActionPage(state()->reflectorURL, "reflect", 4, reflectorParts, false);
    p->finalMessagePage = new FinalMessagePage();
    p->loadingPage = new LoadingPage();
    p->autoUpdatePage = new AutoUpdatePage();
    // The world page is made in afterContentBanks. Until then its slot is NULL, which switchToPage
    // ignores and which no transition row matches.
    p->livingLifePage = NULL;
    p->existingAccountPage = new ExistingAccountPage();
    p->extendedMessagePage = new ExtendedMessagePage();
    RebirthChoicePage *rebirth = new RebirthChoicePage();
    p->rebirthChoicePage = rebirth;
    p->settingsPage = new SettingsPage();
    char *reviewURL = SettingsManager::getStringSetting("reviewServerURL", "");
    // Without a review server both buttons that lead to the review page are hidden, though the
    // page itself is still created.
    if (reviewURL[0] == '\0') {
        p->existingAccountPage->showReviewButton(false);
        rebirth->showReviewButton(false);
    }
    p->reviewPage = new ReviewPage(reviewURL);
    p->twinPage = new TwinPage();
    p->pollPage = new PollPage(reviewURL);
    delete [] reviewURL;
    p->geneticHistoryPage = new GeneticHistoryPage();
}

// livingLifePage may still be NULL if loading never got that far, which delete accepts. Replacing
// the whole table at the end also drops currentGamePage, which would otherwise point at a deleted
// page.
void deletePages() {
    AppPages *p = getAppPages();
    delete p->getServerAddressPage;
    delete p->finalMessagePage;
    delete p->loadingPage;
    delete p->autoUpdatePage;
    delete p->livingLifePage;
    delete p->existingAccountPage;
    delete p->extendedMessagePage;
    delete p->rebirthChoicePage;
    delete p->settingsPage;
    delete p->reviewPage;
    delete p->twinPage;
    delete p->pollPage;
    delete p->geneticHistoryPage;
    *p = AppPages();
}

// The same frame as the ground's finish.
void afterContentBanks() {
    initLiveObjectSet();
    getAppPages()->livingLifePage = makeLiveWorldPage();
}

// The frame after: loading ends on the account page.
void completeLoading() {
    GameState *s = state();
    loadingComplete();
    initEmotion();
    initPhotos();
    initLifeTokens();
    initFitnessScore();
    initMusicPlayer();
    // Comes after initMusicPlayer, so the loudness is applied to a player that has already been
    // set up.
    setMusicLoudness(s->musicLoudness, false);
    bool mapPull = SettingsManager::getIntSetting("mapPullMode", 0) != 0;
    bool autoLogIn = SettingsManager::getIntSetting("autoLogIn", 0) != 0;
    // An automatic log-in without an e-mail or key could only fail, so the setting is overruled.
    // mapPullMode is not tied to stored credentials.
    if (s->userEmail == NULL || s->accountKey == NULL) {
        autoLogIn = false;
    }
    setAutoConnect(mapPull, autoLogIn);
}

// Not owned. NULL means the real content is loaded; another plan must stay alive for as long as
// loading runs.
const LoadingPlan *sLoadingPlan = NULL;
// Set when the real content plan is used, so that shutting down after another plan does not free
// banks that were never started.
bool sContentLoadingStarted = false;

}  // namespace

// Has an effect only before initFrameDrawer, which reads the plan once.
void setLoadingPlan(const LoadingPlan *inPlan) {
    sLoadingPlan = inPlan;
}

// The order carries dependencies: the version is settled before the recorded settings are compared
// with it, the reflector URL is read before the pages are made, and the loading page exists before
// loading starts.
void initFrameDrawer(int inWidth, int inHeight, int inTargetFrameRate,
                     const char *inCustomRecordedGameData, bool inPlayingBack) {
    GameState *s = state();
    postUpdate();
    s->instructionsSprite = loadWhiteSprite("instructions.tga");
    initAgeControl();
    s->dataVersionNumber = readDataVersionFile(s->dataVersionNumber);
    versionNumber = readDataVersionNumber(versionNumber);
    // The live world's log-in reads the version from the state.
    s->versionNumber = versionNumber;
    AppLog::printOutNextMessage();
    AppLog::infoF("Tandrel client v%d (binV=%d, dataV=%d) starting up", versionNumber,
                  s->binVersionNumber, s->dataVersionNumber);
    setTextureOptions();
    setGamePlayingBack(inPlayingBack);
    s->screenWidth = inWidth;
    s->screenHeight = inHeight;
    applyTargetFrameRate(inTargetFrameRate);
    setGameView(inWidth, inHeight);
    setCursorVisible(true);
    grabInput(false);
    setMouseReportingMode(true);
    makeFonts();
    readRecordedSettings(inCustomRecordedGameData);
    readReflectorURL();
    setSoundLoudness(1.0f);
    setSoundPlaying(true);
    makePages();
    setVolumeScaling(10, 0.0);
    setSoundSpriteVolumeRange(0.6, 1.0);
    // Must come before loading ends, because completeLoading sets the automatic log-in flags that
    // this clears.
    resetFrameDriver();

    AppPages *p = getAppPages();
    // Static because startLoading gets a pointer to it and the phases run over many later frames,
    // long after this function has returned.
    static LoadingPlan contentPlan;
    const LoadingPlan *plan = sLoadingPlan;
    if (plan == NULL) {
        // Works on a copy, so adding the two callbacks leaves the shared plan untouched.
        contentPlan = *getContentLoadingPlan();
        contentPlan.afterBanks = afterContentBanks;
        contentPlan.completeLoading = completeLoading;
        plan = &contentPlan;
        sContentLoadingStarted = true;
    }
    startLoading(plan, p->loadingPage);
    enableObjectSearch(true);
    p->currentGamePage = p->loadingPage;
    p->loadingPage->base_makeActive(true);
    // From here on drawString puts its text in the corner.
    s->gameInitialized = true;
}

void freeFrameDrawer() {
    GameState *s = state();
    if (s->instructionsSprite != NULL) {
        freeSprite(s->instructionsSprite);
        s->instructionsSprite = NULL;
    }
    freeFonts();
    freeSerialWebRequests();
    delete [] shutdownMessage;
    shutdownMessage = NULL;
    // The pages go while the banks still exist, so a page's destructor can still reach sprites and
    // sounds.
    deletePages();
    // The player may quit during loading, before completeLoading has started the music, photos and
    // other services, so the calls below can run without their matching init.
    if (sContentLoadingStarted) {
        freeGroundSprites();
        freeAnimationBank();
        freeObjectBank();
        freeSpriteBank();
        freeTransBank();
        freeCategoryBank();
        freeLiveObjectSet();
        freeSoundBank();
        freeMusicPlayer();
        freeEmotion();
        freePhotos();
        freeLifeTokens();
        freeFitnessScore();
        // Reset so that a later start with another plan does not free the banks a second time.
        sContentLoadingStarted = false;
    }
    // Passing NULL clears the session's strings, the account key among them, so that a new start
    // does not inherit them.
    setReflectorURL(NULL);
    setServerIP(NULL);
    setUserEmail(NULL);
    setAccountKey(NULL);
    setUserTwinCode(NULL);
    s->gameInitialized = false;
}
