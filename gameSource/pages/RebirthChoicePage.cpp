/*
 * Offers the choices after a life: be reborn, visit other pages or quit, each reported as a
 * signal. The constructor fixes the layout for the whole run of the page, either the full set or a
 * kiosk form with one button. Each activation then asks for fresh tokens and score and arranges
 * the buttons by the player's settings, and draw shows what suits the chosen form.
 */
#include "gameSource/pages/RebirthChoicePage.h"

#include "brassLoom/game/gameGraphics.h"
#include "brassLoom/game/gameView.h"
#include "brassLoom/game/osServices.h"
#include "brassLoom/util/SettingsManager.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/online/fitnessScore.h"
#include "gameSource/online/lifeTokens.h"
#include "gameSource/toolkit/messageDrawing.h"

namespace {

// The menu button uses the same point with x negated, -522, so the two sit as mirror images.
const doublePair tutorialPos = {522, 300};
const doublePair rebornPos = {150, -128};
const doublePair kioskRebornPos = {0, -200};

Font *font() {
    return getGameState()->mainFont;
}

bool setting(const char *inKey) {
    return SettingsManager::getIntSetting(inKey, 0) != 0;
}

// Used both when the button is built and on each activation, so a review posted in between changes
// the wording.
const char *reviewLabel() {
    return translate(setting("reviewPosted") ? "updateReviewButton" : "postReviewButton");
}

}  // namespace

RebirthChoicePage::RebirthChoicePage()
    : mQuitButton(font(), -150, -128, translate("quit")),
      mReviewButton(font(), 150, 64, reviewLabel()),
      mRebornButton(font(), rebornPos.x, rebornPos.y, translate("reborn")),
      mGenesButton(font(), -300, 64, translate("geneticHistoryButton")),
      mTutorialButton(font(), tutorialPos.x, tutorialPos.y, translate("tutorial")),
      mMenuButton(font(), -tutorialPos.x, tutorialPos.y, translate("menu")),
      mFriendsButton(font(), -360, 0, translate("friendsButton")), mKiosk(isHardToQuitMode()),
      mReviewAllowed(true) {
    TextButton *all[] = {&mQuitButton, &mReviewButton, &mRebornButton, &mGenesButton,
                         &mTutorialButton, &mMenuButton, &mFriendsButton};
    for (TextButton *b : all) {
        setButtonStyle(b);
        b->addActionListener(this);
    }
    // Only components added to the page take part in it, so in kiosk form the player is left with
    // the reborn button alone, moved to the centre.
    if (mKiosk) {
        mRebornButton.setPosition(kioskRebornPos.x, kioskRebornPos.y);
        addComponent(&mRebornButton);
        return;
    }
    PageComponent *children[] = {&mQuitButton, &mReviewButton, &mMenuButton, &mTutorialButton,
                                 &mGenesButton, &mRebornButton};
    for (PageComponent *c : children) {
        addComponent(c);
    }
}

Button *RebirthChoicePage::getRebornButton() {
    return &mRebornButton;
}

TextButton *RebirthChoicePage::getTutorialButton() {
    return &mTutorialButton;
}

Button *RebirthChoicePage::getReviewButton() {
    return &mReviewButton;
}

void RebirthChoicePage::showReviewButton(char inShow) {
    // Remembered because makeActive works out the visibility anew and would otherwise undo the
    // choice.
    mReviewAllowed = inShow;
    mReviewButton.setVisible(inShow);
}

void RebirthChoicePage::makeActive(char inFresh) {
    (void)inFresh;
    triggerLifeTokenUpdate();
    triggerFitnessScoreUpdate();
    mReviewButton.setLabelText(reviewLabel());
    mReviewButton.setVisible(mReviewAllowed && !setting("useSteamUpdate"));
    // Must come before the tutorial test, which could hide the kiosk's only button.
    if (mKiosk) {
        return;
    }
    if (setting("tutorialDone")) {
        mRebornButton.setVisible(true);
        mTutorialButton.setPosition(tutorialPos.x, tutorialPos.y);
        mTutorialButton.setLabelText(translate("tutorial"));
    }
    else {
        // A player who has not finished the tutorial can only go (back) into it.
        mRebornButton.setVisible(false);
        // Takes over the spot of the reborn button, hidden just above, so the two never overlap;
        // the other branch moves it back to its corner.
        mTutorialButton.setPosition(rebornPos.x, rebornPos.y);
        mTutorialButton.setLabelText(translate("restartTutorial"));
    }
}

void RebirthChoicePage::draw(doublePair inViewCenter, double inViewSize) {
    (void)inViewCenter;
    (void)inViewSize;
    if (!mKiosk) {
        doublePair tokenPos = {0, 200};
        drawTokenMessage(tokenPos);
        doublePair scorePos = {0, 304};
        drawFitnessScore(scorePos, false);
        return;
    }
    doublePair messagePos = {0, 300};
    drawMessage("kioskMessage", messagePos);
    SpriteHandle instructions = getGameState()->instructionsSprite;
    if (instructions != NULL) {
        setDrawColor(1, 1, 1, 1);
        doublePair pos = {360, -225};
        drawSprite(instructions, pos, 1, 0, false);
    }
}

void RebirthChoicePage::actionPerformed(GUIComponent *inTarget) {
    struct {
        Button *button;
        const char *signal;
    } table[] = {{&mQuitButton, "quit"},     {&mReviewButton, "review"},
                 {&mRebornButton, "reborn"}, {&mGenesButton, "genes"},
                 {&mTutorialButton, "tutorial"}, {&mMenuButton, "menu"},
                 {&mFriendsButton, "friends"}};
    // Compares addresses, so the tutorial button sends the same signal under either label. A
    // target that is not in the table raises nothing.
    for (const auto &row : table) {
        if (inTarget == row.button) {
            setSignal(row.signal);
            return;
        }
    }
}
