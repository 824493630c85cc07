/*
 * Keeps the state of a full-screen page that its widgets do not hold, and lays the page out around
 * them. Widgets pass their tips and waiting flags up the parent chain to the page, base_step then
 * advances the tip and icon fades, and base_draw shows the results. The icon and the shutdown
 * warning are static, so they carry on unchanged when another page becomes current, while tip,
 * status and signal belong to one page. Drawing the icon also records where its warning mark is,
 * which pointerMove later uses to offer a tip.
 */
#include "gameSource/toolkit/gamePage.h"

#include <math.h>
#include <string.h>

#include "brassLoom/game/osServices.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/content/whiteSprites.h"
#include "gameSource/toolkit/messageDrawing.h"
#include "gameSource/toolkit/webWaitStatus.h"

int GamePage::sPageCount = 0;
SpriteHandle GamePage::sWaitingSprites[3] = {NULL, NULL, NULL};
SpriteHandle GamePage::sResponseWarningSprite = NULL;
int GamePage::sCurrentWaitingSprite = 0;
int GamePage::sLastWaitingSprite = -1;
int GamePage::sWaitingSpriteDirection = 1;
double GamePage::sCurrentWaitingSpriteFade = 0;
char GamePage::sResponseWarningShowing = false;
doublePair GamePage::sResponseWarningPosition = {0, 0};
double GamePage::sWaitingFade = 0;
char GamePage::sWaiting = false;
char GamePage::sShowWaitingWarningOnly = false;
char GamePage::sShutdownPendingWarning = false;

namespace {

const double screenLineY = 280;
const doublePair waitingIconPos = {0, 310};
// Amounts per frame at a frameRateFactor of 1, scaled by it where used: 0.05 takes the icon from
// hidden to full in about 20 frames, and 0.025 holds each animation frame for about 40.
const double tipFadePerFrame = 0.025;
const double waitingFadePerFrame = 0.05;
const double waitingFramePerFrame = 0.025;
const double warningMarkReach = 20;

double frameRateFactor() {
    return getGameState()->frameRateFactor;
}

void freeAndClear(char **inOutString) {
    delete [] *inOutString;
    *inOutString = NULL;
}

}  // namespace

GamePage::GamePage()
    : PageComponent(0, 0), mStatusError(false), mStatusMessageKey(NULL),
      mStatusMessage(NULL), mSkipDrawingSubComponents(false), mTip(NULL), mLastTip(NULL),
      mLastTipFade(1), mTipAtTopOfScreen(false), mStatusAtTopOfScreen(false), mSignal(NULL),
      mResponseWarningTipShowing(false) {
    // Loaded with the first live page rather than whenever the first frame is missing, so that
    // a missing file never makes later pages load the others again over the ones held.
    if (sPageCount == 0) {
        sWaitingSprites[0] = loadWhiteSprite("loading.tga");
        sWaitingSprites[1] = loadWhiteSprite("loading2.tga");
        sWaitingSprites[2] = loadWhiteSprite("loading3.tga");
        sResponseWarningSprite = loadWhiteSprite("responseWarning.tga");
    }
    sPageCount++;
}

GamePage::~GamePage() {
    freeAndClear(&mStatusMessage);
    freeAndClear(&mTip);
    freeAndClear(&mLastTip);
    freeAndClear(&mSignal);
    sPageCount--;
    if (sPageCount == 0) {
        for (int i = 0; i < 3; i++) {
            freeSprite(sWaitingSprites[i]);
            sWaitingSprites[i] = NULL;
        }
        freeSprite(sResponseWarningSprite);
        sResponseWarningSprite = NULL;
    }
}

void GamePage::base_step() {
    // Everything stands still under the shutdown warning: widgets are not stepped and neither the
    // tip nor the icon fades.
    if (sShutdownPendingWarning) {
        return;
    }
    PageComponent::base_step();
    mLastTipFade -= tipFadePerFrame * frameRateFactor();
    if (mLastTipFade < 0) {
        mLastTipFade = 0;
    }
    stepWaitingIcon();
}

void GamePage::stepWaitingIcon() {
    double change = waitingFadePerFrame * frameRateFactor();
    // In warning-only mode the icon needs a status above 0, so a status of 0 or -1 never brings it
    // up. When the condition ends, the icon fades out from wherever it stands instead of
    // vanishing.
    bool wanted = sWaiting && canShowWaitingIcon() &&
                  (!sShowWaitingWarningOnly ||
                   getActiveWebRequestRetryStatus() > 0);
    if (wanted) {
        sWaitingFade += change;
        if (sWaitingFade > 1) {
            sWaitingFade = 1;
        }
    } else {
        sWaitingFade -= change;
        if (sWaitingFade < 0) {
            sWaitingFade = 0;
        }
    }
    // The animation is reset only when the icon is fully hidden, so a wait that begins during the
    // fade-out carries on from the frame in view, and one that begins later starts at frame 0.
    if (sWaitingFade <= 0) {
        sCurrentWaitingSprite = 0;
        sLastWaitingSprite = -1;
        sCurrentWaitingSpriteFade = 0;
        sWaitingSpriteDirection = 1;
        return;
    }
    sCurrentWaitingSpriteFade += waitingFramePerFrame * frameRateFactor();
    if (sCurrentWaitingSpriteFade <= 1) {
        return;
    }
    // The frames run 0, 1, 2, 1, 0, ..., each fading in over the one before it.
    sCurrentWaitingSpriteFade = 0;
    sLastWaitingSprite = sCurrentWaitingSprite;
    if (sCurrentWaitingSprite == 0) {
        sCurrentWaitingSprite = 1;
        sWaitingSpriteDirection = 1;
    } else if (sCurrentWaitingSprite == 1) {
        // The direction is needed only at the middle frame: going up, 1 + 1 leads to frame 2;
        // coming back, 1 - 1 leads to frame 0.
        sCurrentWaitingSprite = 1 + sWaitingSpriteDirection;
    } else {
        sCurrentWaitingSprite = 1;
        sWaitingSpriteDirection = -1;
    }
}

void GamePage::base_draw(doublePair inViewCenter, double inViewSize) {
    if (sShutdownPendingWarning) {
        doublePair center = {0, 0};
        drawMessage("shutdownPendingWarning", center, false, 1);
        return;
    }
    drawUnderComponents(inViewCenter, inViewSize);
    // Skipping leaves out the whole base call, and with it the draw() hook without arguments; the
    // draw call at the end still runs.
    if (!mSkipDrawingSubComponents) {
        PageComponent::base_draw(inViewCenter, inViewSize);
    }

    bool statusDrawn = false;
    doublePair statusPos = {0, mStatusAtTopOfScreen ? screenLineY : -screenLineY};
    if (mStatusMessageKey != NULL) {
        drawMessage(mStatusMessageKey, statusPos, mStatusError, 1);
        statusDrawn = true;
    } else if (mStatusMessage != NULL) {
        drawMessage(mStatusMessage, statusPos, mStatusError, 1);
        statusDrawn = true;
    }
    // A status line hides the tip without withdrawing it; the tip comes back once the status is
    // cleared, though a fading one keeps losing alpha meanwhile.
    if (!statusDrawn) {
        doublePair tipPos = {0, mTipAtTopOfScreen ? screenLineY : -screenLineY};
        if (mTip != NULL) {
            drawMessage(mTip, tipPos, false, 1);
        } else if (mLastTip != NULL && mLastTipFade > 0) {
            drawMessage(mLastTip, tipPos, false, mLastTipFade);
        }
    }
    if (sWaitingFade > 0) {
        drawWaitingIcon();
    }
    draw(inViewCenter, inViewSize);
}

void GamePage::drawWaitingIcon() {
    float r = 1, g = 1, b = 1;
    bool warningDue = false;
    // Read only while waiting, so that an icon fading out after setWaiting(false) is white
    // whatever the queue does next.
    int status = sWaiting ? getActiveWebRequestRetryStatus() : -1;
    if (status != -1) {
        if (status == 1) {
            if (!noWarningColor()) {
                g = 0.4666f;
                b = 0;
            }
        } else if (status >= 2) {
            g = 0;
            b = 0;
            warningDue = true;
        }
    }
    // Two frames share the icon's alpha: at a frame fade of 0.25 and an icon fade of 0.8, the new
    // one gets 0.2 and the previous one 0.6, 0.8 together.
    setDrawColor(r, g, b, (float)(sCurrentWaitingSpriteFade * sWaitingFade));
    drawSprite(sWaitingSprites[sCurrentWaitingSprite], waitingIconPos, 1);
    if (sLastWaitingSprite != -1) {
        setDrawColor(r, g, b, (float)((1 - sCurrentWaitingSpriteFade) * sWaitingFade));
        drawSprite(sWaitingSprites[sLastWaitingSprite], waitingIconPos, 1);
    }
    if (warningDue) {
        // A page with a small icon gets no mark, but its position is still recorded, so pointing
        // there shows the tip.
        if (!makeWaitingIconSmall()) {
            setDrawColor(r, g, b, (float)sWaitingFade);
            drawSprite(sResponseWarningSprite, waitingIconPos, 1);
        }
        sResponseWarningShowing = true;
        sResponseWarningPosition = waitingIconPos;
    }
}

void GamePage::base_keyDown(unsigned char inASCII) {
    // This goes first, while the page still ignores events, so the space that dismisses the
    // warning is not also delivered to the widgets or to keyDown.
    PageComponent::base_keyDown(inASCII);
    if (sShutdownPendingWarning && inASCII == 32) {
        sShutdownPendingWarning = false;
        setIgnoreEvents(false);
    }
}

void GamePage::setToolTip(const char *inTip) {
    // Copied first: the new tip may be the text being replaced.
    char *newTip = inTip == NULL ? NULL : stringDuplicate(inTip);
    if (mTip != NULL && inTip == NULL) {
        fadeOutTip();
    } else {
        freeAndClear(&mTip);
    }
    mTip = newTip;
    // Any call drops the mark's claim on the tip, which is why pointerMove sets this flag after
    // setToolTip and not before.
    mResponseWarningTipShowing = false;
}

// Hands the text over from mTip to mLastTip without copying; mTip must be NULL afterwards or both
// would free the same string. Only one old tip is kept, so a newer one cuts short the fade before
// it.
void GamePage::fadeOutTip() {
    delete [] mLastTip;
    mLastTip = mTip;
    mLastTipFade = 1;
    mTip = NULL;
}

void GamePage::clearToolTip(const char *inTipToClear) {
    if (mTip != NULL && inTipToClear != NULL && strcmp(mTip, inTipToClear) == 0) {
        fadeOutTip();
    }
}

void GamePage::step() {
}

void GamePage::pointerMove(float inX, float inY) {
    if (!sResponseWarningShowing || getActiveWebRequestRetryStatus() == -1) {
        return;
    }
    if (fabs(inX - sResponseWarningPosition.x) < warningMarkReach &&
        fabs(inY - sResponseWarningPosition.y) < warningMarkReach) {
        int status = getActiveWebRequestRetryStatus();
        if (status < 2) {
            return;
        }
        // Status 2 stands for the first retry, so the text is given 1. setToolTip keeps its own
        // copy, so this one is freed here.
        char *text = formatTranslation("responseWarning", "d", status - 1);
        setToolTip(text);
        delete [] text;
        mResponseWarningTipShowing = true;
    } else {
        setToolTip(NULL);
        mResponseWarningTipShowing = false;
    }
}

void GamePage::pointerDown(float, float) {
}

void GamePage::pointerDrag(float inX, float inY) {
    pointerMove(inX, inY);
}

void GamePage::pointerUp(float, float) {
}

void GamePage::keyDown(unsigned char) {
}

void GamePage::keyUp(unsigned char) {
}

void GamePage::specialKeyDown(int) {
}

void GamePage::specialKeyUp(int) {
}

void GamePage::setWaiting(char inWaiting, char inWarningOnly) {
    sWaiting = inWaiting;
    sShowWaitingWarningOnly = inWarningOnly;
    if (!inWaiting && mResponseWarningTipShowing) {
        setToolTip(NULL);
    }
}

char GamePage::checkSignal(const char *inSignalName) {
    return mSignal != NULL && inSignalName != NULL && strcmp(mSignal, inSignalName) == 0;
}

void GamePage::drawUnderComponents(doublePair, double) {
}

void GamePage::draw(doublePair, double) {
}

void GamePage::makeActive(char) {
}

void GamePage::makeNotActive() {
}

char GamePage::canShowWaitingIcon() {
    return true;
}

char GamePage::makeWaitingIconSmall() {
    return false;
}

char GamePage::noWarningColor() {
    return false;
}

void GamePage::showShutdownPendingWarning() {
    sShutdownPendingWarning = true;
    setIgnoreEvents(true);
}

void GamePage::setSignal(const char *inSignalName) {
    clearSignal();
    if (inSignalName != NULL) {
        mSignal = stringDuplicate(inSignalName);
    }
}

void GamePage::clearSignal() {
    freeAndClear(&mSignal);
}

char GamePage::isAnySignalSet() {
    return mSignal != NULL;
}

void GamePage::setStatus(const char *inStatusMessageKey, char inError) {
    mStatusMessageKey = inStatusMessageKey;
    freeAndClear(&mStatusMessage);
    mStatusError = inError;
}

void GamePage::setStatusDirect(const char *inStatusMessage, char inError) {
    freeAndClear(&mStatusMessage);
    if (inStatusMessage != NULL) {
        mStatusMessage = stringDuplicate(inStatusMessage);
        // The key is dropped only for a real text; with NULL a status set by key stays up, but
        // takes the new error colour.
        mStatusMessageKey = NULL;
    }
    mStatusError = inError;
}

char GamePage::isStatusShowing() {
    return mStatusMessageKey != NULL || mStatusMessage != NULL;
}

void GamePage::setTipPosition(char inTop) {
    mTipAtTopOfScreen = inTop;
}

void GamePage::setStatusPositiion(char inTop) {
    mStatusAtTopOfScreen = inTop;
}

void GamePage::skipDrawingSubComponents(char inSkip) {
    mSkipDrawingSubComponents = inSkip;
}

void GamePage::base_makeActive(char inFresh) {
    if (inFresh) {
        for (int i = 0; i < mComponents.size(); i++) {
            mComponents.getElementDirect(i)->base_clearState();
        }
        mLastTipFade = 0;
        freeAndClear(&mTip);
        clearSignal();
    }
    // The hook runs after the clearing, so a tip or signal it sets survives.
    makeActive(inFresh);
}

void GamePage::base_makeNotActive() {
    // Done at every departure, since a return that is not fresh clears nothing.
    for (int i = 0; i < mComponents.size(); i++) {
        mComponents.getElementDirect(i)->base_clearState();
    }
    makeNotActive();
}
