/*
 * Draws full-screen messages and the self-update's progress, and turns button presses and update
 * results into page signals. The two message pages work alike: a caller sets a key and perhaps a
 * second text, draw() shows them, and the button raises the signal. The update page has no button;
 * its step() drives the update and raises a signal when that ends.
 */
#include "gameSource/pages/messagePages.h"

#include <stdio.h>

#include "brassLoom/game/diffBundle/client/updateClient.h"
#include "brassLoom/game/drawUtils.h"
#include "brassLoom/game/gameGraphics.h"
#include "brassLoom/game/osServices.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/toolkit/messageDrawing.h"

namespace {

// Copies the new text before freeing the old one, so a caller may pass the slot's own text, for
// example what getSubMessage() returned. NULL empties the slot.
void replaceText(char **inOutSlot, const char *inText) {
    char *copy = inText == NULL ? NULL : stringDuplicate(inText);
    delete [] *inOutSlot;
    *inOutSlot = copy;
}

void drawAt(const char *inText, double inX, double inY) {
    doublePair pos = {inX, inY};
    drawMessage(inText, pos);
}

}  // namespace

FinalMessagePage::FinalMessagePage()
    : mKey(""), mSubMessage(NULL),
      mQuitButton(getGameState()->mainFont, 0, -300, translate("quit")) {
    setButtonStyle(&mQuitButton);
    mQuitButton.addActionListener(this);
    addComponent(&mQuitButton);
}

FinalMessagePage::~FinalMessagePage() {
    delete [] mSubMessage;
}

void FinalMessagePage::setMessageKey(const char *inKey) {
    mKey = inKey;
}

void FinalMessagePage::setSubMessage(const char *inText) {
    replaceText(&mSubMessage, inText);
}

const char *FinalMessagePage::getMessageKey() {
    return mKey;
}

const char *FinalMessagePage::getSubMessage() {
    return mSubMessage;
}

void FinalMessagePage::actionPerformed(GUIComponent *inTarget) {
    if (inTarget == &mQuitButton) {
        setSignal("quit");
    }
}

void FinalMessagePage::makeActive(char inFresh) {
    if (inFresh) {
        setWaiting(false, false);
    }
}

void FinalMessagePage::draw(doublePair inViewCenter, double inViewSize) {
    (void)inViewCenter;
    (void)inViewSize;
    drawAt(mKey, 0, 100);
    if (mSubMessage != NULL) {
        drawAt(mSubMessage, 0, -100);
    }
}

ExtendedMessagePage::ExtendedMessagePage()
    : mOKButton(getGameState()->mainFont, 0, -128, translate("okay")), mMessageKey(""),
      mSubMessage(NULL) {
    setButtonStyle(&mOKButton);
    mOKButton.addActionListener(this);
    addComponent(&mOKButton);
}

ExtendedMessagePage::~ExtendedMessagePage() {
    delete [] mSubMessage;
}

// Only the pointer is kept, so the key must stay valid for as long as the page may draw it; a
// string literal does.
void ExtendedMessagePage::setMessageKey(const char *inKey) {
    mMessageKey = inKey;
}

void ExtendedMessagePage::setSubMessage(const char *inText) {
    replaceText(&mSubMessage, inText);
}

const char *ExtendedMessagePage::getMessageKey() {
    return mMessageKey;
}

const char *ExtendedMessagePage::getSubMessage() {
    return mSubMessage;
}

void ExtendedMessagePage::actionPerformed(GUIComponent *inTarget) {
    if (inTarget == &mOKButton) {
        setSignal("done");
    }
}

void ExtendedMessagePage::draw(doublePair inViewCenter, double inViewSize) {
    (void)inViewCenter;
    (void)inViewSize;
    drawAt(mMessageKey, 0, 200);
    if (mSubMessage != NULL) {
        drawAt(mSubMessage, 0, 50);
    }
}

const char *autoUpdateTextKey(float inProgress) {
    return inProgress < 1.0f ? "downloadingUpdate" : "applyingUpdate";
}

void AutoUpdatePage::step() {
    GamePage::step();
    // -1 means failure and 1 a finished update; with other results the page goes on and steps
    // again in the next frame.
    int result = stepUpdate();
    if (result == -1) {
        clearUpdate();
        // The error is asked for after clearUpdate(), so this order relies on the clearing leaving
        // that answer intact.
        setSignal(wasUpdateWriteError() ? "writeError" : "failed");
    }
    else if (result == 1) {
        clearUpdate();
        bool started = relaunchGame();
        printf(started ? "Relaunched... but did not exit?\n" : "Relaunch failed\n");
        // Raised whether or not the relaunch started, because the program is still running if this
        // line is reached.
        setSignal("relaunchFailed");
    }
}

void AutoUpdatePage::draw(doublePair inViewCenter, double inViewSize) {
    (void)inViewCenter;
    (void)inViewSize;
    float progress = getUpdateProgress();
    drawAt(autoUpdateTextKey(progress), 0, 100);
    setDrawColor(1, 1, 1, 1);
    // The order makes the bar: a white box, a black one 2 units smaller on each side as the empty
    // inside, then the grey fill. The inside is 196 wide, so a progress of 0.5 fills it from -98
    // to 0.
    drawRect(-100, -10, 100, 10);
    setDrawColor(0, 0, 0, 1);
    drawRect(-98, -8, 98, 8);
    setDrawColor(0.8f, 0.8f, 0.8f, 1);
    drawRect(-98, -8, -98 + 196 * progress, 8);
}
