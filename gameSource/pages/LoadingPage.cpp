/*
 * Draws a loading screen from a phase name and a progress value that the loading code sets between
 * frames.
 */
#include "gameSource/pages/LoadingPage.h"

#include "brassLoom/game/drawUtils.h"
#include "brassLoom/game/gameGraphics.h"
#include "gameSource/toolkit/messageDrawing.h"

LoadingPage::LoadingPage() : mPhaseName(""), mProgress(0), mShowProgress(true) {
}

void LoadingPage::setCurrentPhase(const char *inPhaseName) {
    mPhaseName = inPhaseName;
}

void LoadingPage::setCurrentProgress(float inProgress) {
    mProgress = inProgress;
}

const char *LoadingPage::getCurrentPhase() {
    return mPhaseName;
}

float LoadingPage::getCurrentProgress() {
    return mProgress;
}

double loadingBarFillRight(float inProgress) {
    // Maps progress linearly onto the bar's inner width: 0 gives -98, 0.5 gives 0 and 1 gives 98.
    // Nothing clamps it.
    return -98 + 196 * inProgress;
}

void LoadingPage::draw(doublePair inViewCenter, double inViewSize) {
    (void)inViewCenter;
    (void)inViewSize;
    doublePair labelPos = {0, 0};
    drawMessage("LOADING", labelPos);
    doublePair phasePos = {0, -100};
    drawMessage(mPhaseName, phasePos);
    if (!mShowProgress) {
        return;
    }
    setDrawColor(1, 1, 1, 1);
    // White, black and grey are painted over one another, so this order leaves a white border two
    // units wide.
    drawRect(-100, -220, 100, -200);
    setDrawColor(0, 0, 0, 1);
    drawRect(-98, -218, 98, -202);
    setDrawColor(0.8f, 0.8f, 0.8f, 1);
    drawRect(-98, -218, loadingBarFillRight(mProgress), -202);
}
