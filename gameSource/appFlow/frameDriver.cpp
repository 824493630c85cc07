/*
 * Runs the game one frame at a time and passes input to the page held as currentGamePage in the
 * page table. drawFrame steps that page, which raises named signals; runPageTransitions looks them
 * up in a table and gives the matching row to actOn, whose helpers set up text or state before
 * they call switchToPage. Connecting takes a detour: startConnecting may make the reflector page
 * current, and that page's finished answer, not a signal, leads on to the world, an update or a
 * final message. Facts that outlive a page, such as userReconnect and the twin code, sit in the
 * shared GameState.
 */
#include "gameSource/appFlow/frameDriver.h"

#include <stdio.h>
#include <string.h>

#include "brassLoom/crypto/sha1.h"
#include "brassLoom/game/diffBundle/client/updateClient.h"
#include "brassLoom/game/Font.h"
#include "brassLoom/game/drawUtils.h"
#include "brassLoom/game/gameGraphics.h"
#include "brassLoom/game/gameHooks.h"
#include "brassLoom/game/gameView.h"
#include "brassLoom/game/osServices.h"
#include "brassLoom/graphics/openGL/screenShot.h"
#include "brassLoom/io/file/File.h"
#include "brassLoom/network/web/URLUtils.h"
#include "brassLoom/util/SettingsManager.h"
#include "gameSource/appFlow/appPages.h"
#include "gameSource/appFlow/gameState.h"
#include "gameSource/appFlow/liveWorldPage.h"
#include "gameSource/appFlow/loadingPhases.h"
#include "gameSource/content/soundBank.h"
#include "gameSource/content/spriteBank.h"
#include "gameSource/online/photos.h"
#include "gameSource/online/serverActionPage.h"
#include "gameSource/pages/ExistingAccountPage.h"
#include "gameSource/pages/LoadingPage.h"
#include "gameSource/pages/messagePages.h"
#include "gameSource/sound/musicPlayer.h"
#include "gameSource/toolkit/messageDrawing.h"

namespace {

// Either flag stands in for the account page's "done" signal. The logIn action clears both, so the
// automatic log-in happens once and a player who later returns to the account page can stay there.
bool sMapPullMode = false;
bool sAutoLogIn = false;
// Runs from 0 (invisible) to 1 (fully shown). drawFrame moves it by frameRateFactor / 30 a frame,
// so with a factor of 1 a complete fade takes about 30 frames.
double sPauseScreenFade = 0;

// The pages a row of the transition table names.
enum PageSlot {
    // noSlot maps to a NULL page. It fills the target of rows whose action does not read one.
    settingsSlot, reviewSlot, twinSlot, existingSlot, reflectorSlot, autoUpdateSlot,
    liveWorldSlot, extendedSlot, pollSlot, geneticSlot, rebirthSlot, finalSlot, noSlot
};

// Each value needs its case in actOn: the switch there has no default, so an action without a case
// would swallow the signal and do nothing.
enum TransitionAction {
    // To the account page with its status cleared.
    backToAccount,
    // To the account page to edit the account (storefront mode).
    editAccount,
    // To the final page with the row's key.
    toFinal,
    // Kiosk: to the rebirth page; else back to the account page.
    twinCancel,
    // The world: recentred first.
    twinCancelFromWorld,
    // Unlike logIn, this keeps the twin code, so a party formed on the twin page still holds for
    // the next connection and after a rebirth.
    connect,
    quit,
    // To the row's target page.
    toPage,
    // Kiosk: to the account page; else to the rebirth page.
    lineageDone,
    // Starts alone: the twin code and both automatic log-in flags are dropped before connecting.
    logIn,
    tutorial,
    // Recentre and show the row's key as an error on the account page.
    report,
    versionMismatch,
    died,
    disconnect,
    loadFailure,
    extendedDone
};

// The key is read by the toFinal and report actions, and the target by toPage; the other actions
// ignore both.
struct Transition {
    PageSlot page;
    const char *signal;
    TransitionAction action;
    const char *key;
    PageSlot target;
};

// Tested top to bottom for the current page; the first signal raised acts. The reflector's
// answer and the account page's automatic log-in are conditions, not signals (see below).
const Transition transitions[] = {
    {settingsSlot, "back", backToAccount, NULL, noSlot},
    {settingsSlot, "editAccount", editAccount, NULL, noSlot},
    {settingsSlot, "relaunchFailed", toFinal, "manualRestartMessage", noSlot},
    {reviewSlot, "back", backToAccount, NULL, noSlot},
    {twinSlot, "cancel", twinCancel, NULL, noSlot},
    {twinSlot, "done", connect, NULL, noSlot},
    {existingSlot, "quit", quit, NULL, noSlot},
    {existingSlot, "genes", toPage, NULL, geneticSlot},
    {existingSlot, "settings", toPage, NULL, settingsSlot},
    {existingSlot, "review", toPage, NULL, reviewSlot},
    {existingSlot, "friends", toPage, NULL, twinSlot},
    {existingSlot, "done", logIn, NULL, noSlot},
    {existingSlot, "tutorial", tutorial, NULL, noSlot},
    {existingSlot, "relaunchFailed", toFinal, "manualRestartMessage", noSlot},
    {autoUpdateSlot, "failed", toFinal, "upgradeMessage", noSlot},
    {autoUpdateSlot, "writeError", toFinal, "updateWritePermissionMessage", noSlot},
    {autoUpdateSlot, "relaunchFailed", toFinal, "manualRestartMessage", noSlot},
    {liveWorldSlot, "loginFailed", report, "loginFailed", noSlot},
    {liveWorldSlot, "reconnectFailed", report, "reconnectFailed", noSlot},
    {liveWorldSlot, "noLifeTokens", report, "noLifeTokens", noSlot},
    {liveWorldSlot, "connectionFailed", report, "connectionFailed", noSlot},
    {liveWorldSlot, "versionMismatch", versionMismatch, NULL, noSlot},
    {liveWorldSlot, "twinCancel", twinCancelFromWorld, NULL, noSlot},
    {liveWorldSlot, "serverShutdown", report, "serverShutdown", noSlot},
    {liveWorldSlot, "serverUpdate", report, "serverUpdate", noSlot},
    {liveWorldSlot, "serverFull", report, "serverFull", noSlot},
    {liveWorldSlot, "died", died, NULL, noSlot},
    {liveWorldSlot, "disconnect", disconnect, NULL, noSlot},
    {liveWorldSlot, "loadFailure", loadFailure, NULL, noSlot},
    {extendedSlot, "done", extendedDone, NULL, noSlot},
    {pollSlot, "done", toPage, NULL, rebirthSlot},
    {geneticSlot, "done", lineageDone, NULL, noSlot},
    {rebirthSlot, "reborn", connect, NULL, noSlot},
    {rebirthSlot, "tutorial", tutorial, NULL, noSlot},
    {rebirthSlot, "review", toPage, NULL, reviewSlot},
    {rebirthSlot, "menu", toPage, NULL, existingSlot},
    {rebirthSlot, "genes", toPage, NULL, geneticSlot},
    {rebirthSlot, "quit", quit, NULL, noSlot},
    {finalSlot, "quit", quit, NULL, noSlot},
};

GameState *state() {
    return getGameState();
}

AppPages *pages() {
    return getAppPages();
}

// Reads the page table on each call instead of keeping pointers, because the world page is put
// into the table only after the content banks have loaded.
GamePage *pageInSlot(PageSlot inSlot) {
    AppPages *p = pages();
    switch (inSlot) {
        case settingsSlot: return p->settingsPage;
        case reviewSlot: return p->reviewPage;
        case twinSlot: return p->twinPage;
        case existingSlot: return (GamePage *)p->existingAccountPage;
        case reflectorSlot: return (GamePage *)p->getServerAddressPage;
        case autoUpdateSlot: return p->autoUpdatePage;
        case liveWorldSlot: return p->livingLifePage;
        case extendedSlot: return p->extendedMessagePage;
        case pollSlot: return p->pollPage;
        case geneticSlot: return p->geneticHistoryPage;
        case rebirthSlot: return p->rebirthChoicePage;
        case finalSlot: return p->finalMessagePage;
        case noSlot: return NULL;
    }
    return NULL;
}

// The stored centre and the view's own centre must change together: pages are drawn around
// lastViewCenter, so moving just one would draw them away from the middle of the window.
void recentre() {
    state()->lastViewCenter.x = 0;
    state()->lastViewCenter.y = 0;
    setViewCenterPosition(0, 0);
}

// The text is set before the switch, so the page already has it when it is activated. inSubMessage
// may be NULL, as it is for the toFinal rows.
void showFinal(const char *inKey, const char *inSubMessage) {
    FinalMessagePage *page = pages()->finalMessagePage;
    if (page == NULL) {
        return;
    }
    page->setMessageKey(inKey);
    page->setSubMessage(inSubMessage);
    switchToPage(page);
}

// The NULL status clears what an earlier error left there, so an old message does not greet the
// player again.
void backToAccountPage() {
    ExistingAccountPage *account = pages()->existingAccountPage;
    if (account != NULL) {
        account->setStatus(NULL, false);
    }
    switchToPage(account);
}

void reportOnAccountPage(const char *inKey) {
    recentre();
    ExistingAccountPage *account = pages()->existingAccountPage;
    if (account != NULL) {
        account->setStatus(inKey, true);
        account->setStatusPositiion(true);
    }
    switchToPage(account);
}

// Shows the client's version first and the server's second. The required version comes from the
// world page, so that page must exist, as it does when its own signal leads here.
void reportVersionMismatch() {
    recentre();
    ExistingAccountPage *account = pages()->existingAccountPage;
    if (account == NULL) {
        return;
    }
    int required = pages()->livingLifePage->getRequiredVersion();
    char *text = formatTranslation("versionMismatch", "dd", versionNumber, required);
    // With a custom server set, the version clash may lie with that server alone, so the player is
    // offered a way to turn it off.
    if (SettingsManager::getIntSetting("useCustomServer", 0) != 0) {
        account->showDisableCustomServerButton(true);
    }
    account->setStatusDirect(text, true);
    account->setStatusPositiion(true);
    delete [] text;
    switchToPage(account);
}

void cancelTwins() {
    if (isHardToQuitMode()) {
        switchToPage(pages()->rebirthChoicePage);
        return;
    }
    backToAccountPage();
}

// runTutorial has to come before startConnecting, which may switch to the world page at once when
// a custom server is set. Clearing the twin code keeps it out of the reflector request.
void startTutorial() {
    if (pages()->livingLifePage != NULL) {
        pages()->livingLifePage->runTutorial(1);
    }
    SettingsManager::setSetting("tutorialDone", 0);
    setUserTwinCode(NULL);
    startConnecting();
}

void reportLoadFailure() {
    // One file is named at most: the sprite bank's failure wins, and the sound bank is asked only
    // when the sprite bank reports none.
    const char *file = getSpriteBankLoadFailure();
    if (file == NULL) {
        file = getSoundBankLoadFailure();
    }
    char *sub = NULL;
    if (file != NULL) {
        sub = formatTranslation("loadingMapFailedSubMessage", "s", file);
    }
    showFinal("loadingMapFailedMessage", sub);
    // sub may still be NULL here, which delete [] accepts.
    delete [] sub;
}

void actOn(const Transition *inRow) {
    switch (inRow->action) {
        case backToAccount:
            backToAccountPage();
            break;
        case editAccount: {
            // Set before the switch, so the account page can already see it while it is being
            // activated.
            state()->loginEditOverride = true;
            ExistingAccountPage *account = pages()->existingAccountPage;
            if (account != NULL) {
                account->setStatus("editAccountWarning", false);
                account->setStatusPositiion(true);
            }
            switchToPage(account);
            break;
        }
        case toFinal:
            showFinal(inRow->key, NULL);
            break;
        case twinCancel:
            cancelTwins();
            break;
        case twinCancelFromWorld:
            recentre();
            cancelTwins();
            break;
        case connect:
            startConnecting();
            break;
        case quit:
            quitGame();
            break;
        case toPage:
            switchToPage(pageInSlot(inRow->target));
            break;
        case lineageDone:
            switchToPage(isHardToQuitMode() ? (GamePage *)pages()->existingAccountPage
                                            : pages()->rebirthChoicePage);
            break;
        case logIn:
            // Cleared before connecting; otherwise the next visit to the account page would log in
            // again by itself, for instance right after a failed log-in sent the player back
            // there.
            sMapPullMode = false;
            sAutoLogIn = false;
            setUserTwinCode(NULL);
            startConnecting();
            break;
        case tutorial:
            startTutorial();
            break;
        case report:
            reportOnAccountPage(inRow->key);
            break;
        case versionMismatch:
            reportVersionMismatch();
            break;
        case died:
            if (pages()->existingAccountPage != NULL) {
                pages()->existingAccountPage->setStatus(NULL, false);
            }
            showDiedPage();
            break;
        case disconnect:
            showReconnectPage();
            break;
        case loadFailure:
            reportLoadFailure();
            break;
        case extendedDone: {
            // Drops the death reason or reconnect text, so it does not turn up under the page's
            // next message.
            pages()->extendedMessagePage->setSubMessage("");
            // After a lost connection the player goes straight back to the world, using the server
            // address already in the state. After a death userReconnect is false and the poll
            // comes next.
            GamePage *next = state()->userReconnect ? (GamePage *)pages()->livingLifePage
                                                    : pages()->pollPage;
            // Without a poll page the player goes where the poll would have led.
            if (next == NULL && !state()->userReconnect) {
                next = pages()->rebirthChoicePage;
            }
            switchToPage(next);
            break;
        }
    }
}

// "steamGateForceUpdate.txt" holds "1" for the storefront's updater.
void forceStorefrontUpdate() {
    // Mode "w" replaces older contents, and fclose flushes the "1" before the next call runs. If
    // the file cannot be opened, the remaining steps still happen.
    FILE *f = fopen("steamGateForceUpdate.txt", "w");
    if (f != NULL) {
        fputs("1", f);
        fclose(f);
    }
    runDadozEvurOvuver();
    showFinal("upgradeMessageSteam", NULL);
}

// Call this only when the response is ready. The order matters: a missing server is reported
// first, then an outdated client is sent to an update, and only a client that passes both goes on
// to the world.
void actOnReflectorAnswer(ServerActionPage *inPage) {
    GameState *s = state();
    char *address = inPage->getResponse("serverIP");
    setServerIP(address);
    delete [] address;
    int port = inPage->getResponseInt("serverPort");
    setServerPort(port);
    // The marker is searched for anywhere in the address, so text around it does not hide it.
    if (s->serverIP == NULL || strstr(s->serverIP, "NONE_FOUND") != NULL) {
        showFinal("serverShutdownMessage", NULL);
        return;
    }
    printf("Got server address: %s:%d\n", s->serverIP, s->serverPort);
    int required = inPage->getResponseInt("requiredVersionNumber");
    // Only a higher requirement counts: at version 361, a required 362 leads to the update, while
    // 361 or 360 carries on to the world.
    if (required > versionNumber) {
        if (SettingsManager::getIntSetting("useSteamUpdate", 0) != 0) {
            forceStorefrontUpdate();
            return;
        }
        // Only through the update client, which checks what it downloads.
        char *url = inPage->getResponse("autoUpdateURL");
        // A missing URL skips startUpdate through the short circuit and ends in the same upgrade
        // message as an update that would not start.
        char started = url != NULL && startUpdate(url, versionNumber);
        delete [] url;
        if (started) {
            switchToPage(pages()->autoUpdatePage);
        }
        else {
            showFinal("upgradeMessage", NULL);
        }
        return;
    }
    if (port < 1 || port > 65535) {
        printf("Reflector gave port %d, outside 1..65535\n", port);
    }
    switchToPage(pages()->livingLifePage);
}

// A slot whose page is NULL never matches, so table rows for absent pages are passed over.
bool isPage(GamePage *inCurrent, PageSlot inSlot) {
    GamePage *p = pageInSlot(inSlot);
    return p != NULL && p == inCurrent;
}

// The account page's transitions are first tested on the next frame, because drawFrame runs either
// this step or the transitions, not both. That is when an automatic log-in takes effect.
void stepLoadingPage() {
    if (stepLoading(pages()->loadingPage)) {
        switchToPage((GamePage *)pages()->existingAccountPage);
    }
}

// The lighter outer rectangle shows as a border: callers pass widths 12 apart, such as 182 and
// 170, matching the 12 between the heights 362 and 350, so the border is equally wide on all
// sides.
void drawPanel(doublePair inCenter, double inOuterW, double inInnerW, double inFade) {
    setDrawColor(1, 1, 1, (float)(inFade * 0.5));
    drawRect(inCenter, inOuterW, 362);
    setDrawColor(0.2f, 0.2f, 0.2f, (float)(inFade * 0.85));
    drawRect(inCenter, inInnerW, 350);
}

}  // namespace

void runPageTransitions() {
    GamePage *current = pages()->currentGamePage;
    if (current == NULL) {
        return;
    }
    // The reflector page has no rows in the table. Until its answer is ready nothing happens, and
    // this branch returns in either case.
    if (isPage(current, reflectorSlot)) {
        if (pages()->getServerAddressPage->isResponseReady()) {
            actOnReflectorAnswer(pages()->getServerAddressPage);
        }
        return;
    }
    // Row order is priority. If the world raises both "died" and "disconnect", the "died" row
    // comes first, so the death page is shown and the later row is not tested this frame.
    for (const Transition &row : transitions) {
        if (!isPage(current, row.page)) {
            continue;
        }
        if (current->checkSignal(row.signal)) {
            actOn(&row);
            return;
        }
        // Tested at the "done" row, so signals from the account rows above it, such as "quit" or
        // "settings", still win over an automatic log-in, while "tutorial" below it does not.
        if (row.action == logIn && (sMapPullMode || sAutoLogIn)) {
            actOn(&row);
            return;
        }
    }
}

// Text and state the new page depends on must be set before this call, since activation happens
// inside it.
void switchToPage(GamePage *inPage) {
    if (inPage == NULL) {
        printf("That page is not part of this build; staying on the current page\n");
        return;
    }
    AppPages *p = pages();
    // Switching to the page that is already current skips the deactivation but still activates it
    // again with true.
    if (p->currentGamePage != NULL && p->currentGamePage != inPage) {
        p->currentGamePage->base_makeNotActive();
    }
    // Assigned before the activation, so code that runs during it already finds the new page as
    // current.
    p->currentGamePage = inPage;
    inPage->base_makeActive(true);
}

// Only stores the flags. They act later, when runPageTransitions reaches the account page's "done"
// row.
void setAutoConnect(bool inMapPullMode, bool inAutoLogIn) {
    sMapPullMode = inMapPullMode;
    sAutoLogIn = inAutoLogIn;
}

void resetFrameDriver() {
    sMapPullMode = false;
    sAutoLogIn = false;
    sPauseScreenFade = 0;
}

double getPauseScreenFade() {
    return sPauseScreenFade;
}

// With a custom server the address is known and the world page comes next. Otherwise the reflector
// page becomes current and runPageTransitions waits for its answer. If the chosen page is NULL,
// switchToPage leaves the player where they are.
void startConnecting() {
    GameState *s = state();
    // This is a fresh connection, so a later message page must not take the reconnect route left
    // over from an earlier loss.
    s->userReconnect = false;
    GamePage *next;
    if (SettingsManager::getIntSetting("useCustomServer", 0) != 0) {
        s->usingCustomServer = true;
        char *address = SettingsManager::getStringSetting("customServerAddress", "127.0.0.1");
        setServerIP(address);
        delete [] address;
        setServerPort(SettingsManager::getIntSetting("customServerPort", 8005));
        printf("Using custom server address: %s:%d\n", s->serverIP, s->serverPort);
        next = pages()->livingLifePage;
    }
    else {
        s->usingCustomServer = false;
        printf("Starting fetching server URL from reflector %s\n",
               s->reflectorURL == NULL ? "" : s->reflectorURL);
        ServerActionPage *reflector = pages()->getServerAddressPage;
        if (reflector != NULL) {
            // Without this, a twin_code set for an earlier attempt would be sent again after the
            // code itself had been cleared.
            reflector->clearActionParameters();
            // Characters such as '+' or '&' have a meaning of their own in a URL, so the address
            // is encoded before it becomes a parameter.
            char *email = URLUtils::urlEncode(s->userEmail == NULL ? "" : s->userEmail);
            reflector->setActionParameter("email", email);
            delete [] email;
            if (s->userTwinCode != NULL) {
                // What is sent is the SHA-1 digest of the code, not the code itself. The digest
                // array belongs to this function and is released once the parameter is set.
                char *digest = computeSHA1Digest(s->userTwinCode);
                reflector->setActionParameter("twin_code", digest);
                delete [] digest;
            }
        }
        next = reflector;
    }
    switchToPage(next);
}

// Needs the extended message page to exist. Clearing userReconnect sends the player on to the poll
// afterwards and not back into the world.
void showDiedPage() {
    state()->userReconnect = false;
    recentre();
    ExtendedMessagePage *page = pages()->extendedMessagePage;
    // getDeathReason hands over an array that is deleted below. A NULL reason becomes an empty
    // line.
    char *reason = pages()->livingLifePage == NULL ? NULL
                                                   : pages()->livingLifePage->getDeathReason();
    page->setMessageKey("youDied");
    page->setSubMessage(reason == NULL ? "" : reason);
    delete [] reason;
    switchToPage(page);
}

void showReconnectPage() {
    recentre();
    ExtendedMessagePage *page = pages()->extendedMessagePage;
    page->setMessageKey("connectionLost");
    page->setSubMessage(translate("willTryReconnect"));
    // Read by the extendedDone action, which then returns to the world and skips both the poll and
    // the reflector.
    state()->userReconnect = true;
    // The reconnect goes ahead without the twin code.
    setUserTwinCode(NULL);
    switchToPage(page);
}

// Steps nothing, so it can redraw the current page without advancing it.
void drawFrameNoUpdate(bool inUpdate) {
    (void)inUpdate;
    GamePage *current = pages()->currentGamePage;
    if (current != NULL) {
        current->base_draw(state()->lastViewCenter, state()->viewWidth);
    }
}

void drawPauseScreen() {
    GameState *s = state();
    double f = sPauseScreenFade;
    doublePair p = s->lastViewCenter;
    // The height that the window shows, in view units. The square and the text lines are placed in
    // fractions of it, so they scale with the window.
    double h = s->viewHeightFraction * s->viewWidth;
    setDrawColor(1, 1, 1, (float)(f * 0.5));
    drawSquare(p, h / 3 * 1.05);
    setDrawColor(0.2f, 0.2f, 0.2f, (float)(f * 0.85));
    drawSquare(p, h / 3);
    setDrawColor(1, 1, 1, (float)f);
    // With h at 720, line1 sits 216 above the centre, line2 60 lower at 156, and line3 below it at
    // -210.
    doublePair line1 = {p.x, p.y + h / 15 * 4.5};
    s->mainFont->drawString(translate("pauseMessage1"), line1, alignCenter);
    doublePair line2 = {line1.x, line1.y - h / 15 * 1.25};
    s->mainFont->drawString(translate("pauseMessage2"), line2, alignCenter);
    GamePage *current = pages()->currentGamePage;
    // The command hints belong to the world, so other pages get the central square and its text
    // alone.
    if (current != NULL && current == (GamePage *)pages()->livingLifePage) {
        if (s->instructionsSprite != NULL) {
            doublePair at = {p.x - 9, p.y};
            drawSprite(s->instructionsSprite, at, 1, 0, false);
        }
        // The alignment is shared by all message drawing, so the old value is put back after the
        // two left-aligned hint columns.
        TextAlignment oldAlign = getMessageAlign();
        setMessageAlign(alignLeft);
        doublePair a = {p.x - 445, p.y};
        drawPanel(a, 182, 170, f);
        doublePair aText = {p.x - 600, p.y + 320};
        drawMessage("commandHintsA", aText, false, f);
        doublePair b = {p.x + 445, p.y};
        drawPanel(b, 187, 175, f);
        doublePair bText = {p.x + 285, p.y + 320};
        drawMessage("commandHintsB", bText, false, f);
        setMessageAlign(oldAlign);
    }
    // drawPanel leaves dark grey as the draw colour, so white has to be set again for the last
    // line.
    setDrawColor(1, 1, 1, (float)f);
    doublePair line3 = {p.x, p.y - h / 15 * 4.375};
    s->mainFont->drawString(translate(isQuittingBlocked() ? "pauseMessage3b" : "pauseMessage3"),
                            line3, alignCenter);
}

// inUpdate is false while the game is paused. Both branches step the page before testing its
// signals, so a signal raised in a step is acted on in the same frame.
void drawFrame(bool inUpdate) {
    GameState *s = state();
    AppPages *p = pages();
    if (!inUpdate) {
        // Banks, music and the page keep running during a pause, so loads in progress and the
        // world do not stall. The loading phases and the transition table wait until play resumes.
        stepSpriteBank();
        stepSoundBank();
        stepMusicPlayer();
        if (p->currentGamePage != NULL) {
            p->currentGamePage->base_step();
        }
        wakeUpPauseFrameRate();
        drawFrameNoUpdate(false);
        drawPauseScreen();
        // Raised after drawing, so the first paused frame draws the overlay at its old fade, which
        // is 0 when no fade was in progress.
        if (sPauseScreenFade < 1) {
            sPauseScreenFade += s->frameRateFactor / 30;
            if (sPauseScreenFade > 1) {
                sPauseScreenFade = 1;
            }
        }
        GamePage *world = p->livingLifePage;
        // While paused, only a death or a lost connection can change the page; other signals are
        // not tested here.
        if (world != NULL && p->currentGamePage == world) {
            if (world->checkSignal("died")) {
                showDiedPage();
            }
            // The page is compared again because a death just handled has already moved the player
            // off the world page, and the reconnect message must not replace the death message.
            if (p->currentGamePage == world && world->checkSignal("disconnect")) {
                showReconnectPage();
            }
        }
        return;
    }
    // The overlay fades out over the running game: at a factor of 1 it drops by 1/30 a frame and
    // stops being drawn once it reaches 0.
    if (sPauseScreenFade > 0) {
        sPauseScreenFade -= s->frameRateFactor / 30;
        if (sPauseScreenFade < 0) {
            sPauseScreenFade = 0;
        }
    }
    stepSpriteBank();
    stepSoundBank();
    stepMusicPlayer();
    stepPhotos();
    if (p->currentGamePage != NULL) {
        p->currentGamePage->base_step();
    }
    if (p->currentGamePage != NULL && p->currentGamePage == (GamePage *)p->loadingPage) {
        stepLoadingPage();
    }
    else {
        runPageTransitions();
    }
    // Comes after the transitions, so a page that has just become current is drawn this frame,
    // before its first step.
    drawFrameNoUpdate(true);
    if (sPauseScreenFade > 0) {
        drawPauseScreen();
    }
}

void pointerMove(float inX, float inY) {
    if (isPaused()) {
        return;
    }
    // The position is remembered even without a current page, but not during a pause.
    rememberPointerMove(inX, inY);
    if (pages()->currentGamePage != NULL) {
        pages()->currentGamePage->base_pointerMove(inX, inY);
    }
}

void pointerDown(float inX, float inY) {
    if (isPaused() || pages()->currentGamePage == NULL) {
        return;
    }
    pages()->currentGamePage->base_pointerDown(inX, inY);
}

void pointerDrag(float inX, float inY) {
    if (isPaused()) {
        return;
    }
    rememberPointerMove(inX, inY);
    if (pages()->currentGamePage != NULL) {
        pages()->currentGamePage->base_pointerDrag(inX, inY);
    }
}

void pointerUp(float inX, float inY) {
    if (isPaused() || pages()->currentGamePage == NULL) {
        return;
    }
    pages()->currentGamePage->base_pointerUp(inX, inY);
}

// No key is ever logged: the account key is typed through these hooks.
void keyDown(unsigned char inASCII) {
    // The screenshot is taken even while paused, and when not paused the '=' still reaches the
    // page as a typed character.
    if (inASCII == '=') {
        saveScreenShot("screen");
    }
    if (isPaused()) {
        // During a pause, Enter (13) calls pauseGame, and no key is passed on to the page.
        if (inASCII == 13) {
            pauseGame();
        }
        return;
    }
    if (pages()->currentGamePage != NULL) {
        pages()->currentGamePage->base_keyDown(inASCII);
    }
}

void keyUp(unsigned char inASCII) {
    // Delete (127) and backspace (8) end the repeat before the pause test; a key let go during a
    // pause would otherwise leave repeatedDeletion set.
    if (inASCII == 127 || inASCII == 8) {
        state()->repeatedDeletion = false;
    }
    if (isPaused() || pages()->currentGamePage == NULL) {
        return;
    }
    pages()->currentGamePage->base_keyUp(inASCII);
}

void specialKeyDown(int inKey) {
    if (isPaused() || pages()->currentGamePage == NULL) {
        return;
    }
    pages()->currentGamePage->base_specialKeyDown(inKey);
}

void specialKeyUp(int inKey) {
    if (isPaused() || pages()->currentGamePage == NULL) {
        return;
    }
    pages()->currentGamePage->base_specialKeyUp(inKey);
}
