/*
 * Decides when the fitness module fetches details, which buttons show and how far its list is
 * skipped, and leaves the drawing to that module. A fresh activation or the refresh button leads
 * to refresh(), which restarts the clock in mRefreshTime. draw() reads that clock and the module's
 * ready state each frame, so hidden buttons come back only while the page is being drawn.
 */
#include "gameSource/online/geneticHistoryPage.h"

#include "brassLoom/game/gameView.h"
#include "brassLoom/game/osServices.h"
#include "brassLoom/graphics/openGL/KeyboardHandlerGL.h"
#include "brassLoom/util/SettingsManager.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/online/fitnessScore.h"
#include "gameSource/toolkit/messageDrawing.h"

namespace {

const double refreshSeconds = 10;

}  // namespace

GeneticHistoryPage::GeneticHistoryPage()
    : mBackButton(getGameState()->mainFont, -522, 300, translate("backButton")),
      mRefreshButton(getGameState()->mainFont, 542, 300, translate("refreshButton")),
      mLeaderboardButton(getGameState()->mainFont, 322, 300, translate("leaderboard")),
      mRefreshTime(0), mSkip(0) {
    TextButton *buttons[3] = { &mBackButton, &mRefreshButton, &mLeaderboardButton };
    for (TextButton *b : buttons) {
        setButtonStyle(b);
        b->addActionListener(this);
        // Kiosk use offers no way out to the browser.
        if (b != &mLeaderboardButton || !isHardToQuitMode()) {
            addComponent(b);
        }
    }
    mRefreshButton.setVisible(false);
    mLeaderboardButton.setVisible(false);
}

GeneticHistoryPage::~GeneticHistoryPage() {
}

// Hiding the button here blocks a second press until draw() finds the waiting time over.
void GeneticHistoryPage::refresh() {
    triggerFitnessScoreDetailsUpdate();
    mRefreshButton.setVisible(false);
    mRefreshTime = game_getCurrentTime();
    mSkip = 0;
}

void GeneticHistoryPage::makeActive(char inFresh) {
    // Coming back early keeps the list and its scroll position: after a refresh at 100, activation
    // at 110 returns here, while 110.5 refreshes.
    if (!inFresh || game_getCurrentTime() - mRefreshTime <= refreshSeconds) {
        return;
    }
    refresh();
    mLeaderboardButton.setVisible(false);
}

void GeneticHistoryPage::draw(doublePair, double) {
    if (!mRefreshButton.isVisible() &&
        game_getCurrentTime() - mRefreshTime > refreshSeconds) {
        mRefreshButton.setVisible(true);
    }
    if (isFitnessScoreReady()) {
        mLeaderboardButton.setVisible(true);
        if (canFitnessScroll()) {
            drawMessage("scrollTip", { 570, 0 });
        }
    }
    drawFitnessScoreDetails({ 0, 300 }, mSkip);
}

void GeneticHistoryPage::specialKeyDown(int inKeyCode) {
    if (!isFitnessScoreReady() || !canFitnessScroll()) {
        return;
    }
    // The bound is tested before the step, so a press at either end of the list changes nothing.
    if (inKeyCode == keyArrowUp && mSkip > 0) {
        mSkip--;
    }
    else if (inKeyCode == keyArrowDown && mSkip < getMaxFitnessListSkip()) {
        mSkip++;
    }
}

void GeneticHistoryPage::actionPerformed(GUIComponent *inTarget) {
    if (inTarget == &mBackButton) {
        setSignal("done");
    }
    else if (inTarget == &mRefreshButton) {
        refresh();
    }
    else if (inTarget == &mLeaderboardButton) {
        char *server = SettingsManager::getStringSetting("fitnessServerURL", "");
        // Without a configured server the setting falls back to an empty string and no browser is
        // opened.
        if (server[0] != '\0') {
            char *url = autoSprintf("%s?action=show_leaderboard", server);
            launchURL(url);
            delete [] url;
        }
        delete [] server;
    }
}
