/*
 * Runs the main menu, where a player enters an e-mail and account key and picks where to go next.
 * Activation decides which parts are visible, then draw counts frames until the display's rate has
 * been judged; the log-in button appears only after a pass or when a setting skips the
 * measurement. Clicks and keys arrive through actionPerformed and keyDown, and most routes put the
 * field texts into the shared game state before raising a signal. The retry button's visibility
 * doubles as state: once measuring is done, it tells a failed check from a passed one.
 */
#include "gameSource/pages/ExistingAccountPage.h"

#include <math.h>
#include <sodium.h>
#include <stdio.h>
#include <string.h>

#include "brassLoom/crypto/hmac_sha1.h"
#include "brassLoom/crypto/sha1.h"
#include "brassLoom/game/Font.h"
#include "brassLoom/game/gameGraphics.h"
#include "brassLoom/game/gameView.h"
#include "brassLoom/game/osServices.h"
#include "brassLoom/util/SettingsManager.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/online/accountKey.h"
#include "gameSource/online/accountKeyStore.h"
#include "gameSource/online/fitnessScore.h"
#include "gameSource/online/lifeTokens.h"
#include "gameSource/toolkit/messageDrawing.h"

#ifndef TANDREL_STOREFRONT_SUFFIX
#define TANDREL_STOREFRONT_SUFFIX "@storefront.example"
#endif

namespace {

const char *const keyCharacters = "23456789ABCDEFGHJKLMNPQRSTUVWXYZ-";
// The key field records this in place of every typed character; it is one of its own.
const char keyPlaceholder = 'X';
// Frames drawn this soon after the start time are left out of the count, so a slow first frame
// does not pull the measured rate down.
const double settleSeconds = 0.1;
// Runs from the same start time as the settling period, so the counted span is about 1.1 - 0.1 = 1
// second.
const double measureSeconds = 1.1;

Font *font() {
    return getGameState()->mainFont;
}

// A setting that is missing reads as 0 and so counts as off.
bool setting(const char *inKey) {
    return SettingsManager::getIntSetting(inKey, 0) != 0;
}

void triggerTokensAndScore() {
    triggerLifeTokenUpdate();
    triggerFitnessScoreUpdate();
}

// The string from getText belongs to the caller, so the answer is taken from it before it is
// freed.
bool hasText(TextField *inField) {
    char *text = inField->getText();
    bool has = text[0] != '\0';
    delete [] text;
    return has;
}

// Overwrites the text before freeing it, because delete alone can leave a key readable in the
// heap. A compiler may drop a plain memset whose result is never read; sodium_memzero is made to
// survive that. NULL is accepted, so callers can pass on a result that may be absent.
void wipeAndDelete(char *inText) {
    if (inText != NULL) {
        sodium_memzero(inText, strlen(inText));
        delete [] inText;
    }
}

}  // namespace

const char *getStorefrontSuffix() {
    return TANDREL_STOREFRONT_SUFFIX;
}

// A target of 0 has to leave early because the target is the divisor. With a target of 60, a rate
// of 55 is off by 5 / 60 = 0.083 and passes, while 53 is off by 0.117 and fails; a rate that is
// too high by the same share fails too.
bool frameRateCheckPasses(double inFramesPerSecond, int inTarget) {
    if (inTarget == -1 || inTarget == 0) {
        return false;
    }
    return fabs(inFramesPerSecond - inTarget) / inTarget <= 0.1;
}

// The key itself stays out of the URL: it only keys an HMAC-SHA1 over the decimal digits of the
// random number, which travels along as string_to_hash so that a holder of the same key can
// recompute the ticket. The e-mail is lower-cased before hashing, so spellings that differ only in
// case give one digest.
char *makeFamilyTreeURL(const char *inBaseURL, const char *inEmail, const char *inPureKey,
                        int inRandomValue) {
    char *stringToHash = autoSprintf("%d", inRandomValue);
    char *ticket = hmac_sha1(inPureKey, stringToHash);
    char *lowerEmail = stringToLowerCase(inEmail);
    char *emailHash = computeSHA1Digest(lowerEmail);
    char *url = autoSprintf("%s?action=front_page&email_sha1=%s&ticket_hash=%s&string_to_hash=%s",
                            inBaseURL, emailHash, ticket, stringToHash);
    delete [] stringToHash;
    delete [] ticket;
    delete [] lowerEmail;
    delete [] emailHash;
    return url;
}

// Needs the game state's main font to be loaded already, since each component takes it here.
// Members are built in the order the class declares them, so mEmailField must stay declared before
// mAtSignButton, whose position is computed from the field's right edge.
ExistingAccountPage::ExistingAccountPage()
    : mEmailField(font(), 0, 128, 10, false, translate("email"), getEmailAllowedCharacters(),
                  NULL),
      mKeyField(font(), 0, 0, 15, true, translate("accountKey"), keyCharacters, NULL),
      mAtSignButton(font(), mEmailField.getRightEdgeX() + 48, 128, "@"),
      mPasteButton(font(), 0, -60, translate("paste"), 'v', 'V'),
      mPasteEmailButton(font(), 0, 68, translate("paste"), 'v', 'V'),
      mDisableCustomServerButton(font(), 0, 220, translate("disableCustomServer")),
      mLoginButton(font(), 400, 0, translate("loginButton")),
      mFriendsButton(font(), 400, -80, translate("friendsButton")),
      mGenesButton(font(), 550, 0, translate("genesButton")),
      mFamilyTreesButton(font(), 320, -160, translate("familyTrees")),
      mTechTreeButton(font(), 550, -160, translate("techTree")),
      mClearAccountButton(font(), 400, -280, translate("clearAccount")),
      mCancelButton(font(), -400, -280, translate("quit")),
      mSettingsButton(font(), -400, -120, translate("settingsButton")),
      mReviewButton(font(), -400, -200,
                    translate(setting("reviewPosted") ? "updateReviewButton"
                                                      : "postReviewButton")),
      mRetryButton(font(), -100, 198, translate("retryButton")),
      mRedetectButton(font(), 100, 198, translate("redetectButton")),
      mViewAccountButton(font(), 0, 64, translate("view")),
      mTutorialButton(font(), 522, 300, translate("tutorial")),
      mPageActiveStartTime(0), mFramesCounted(0), mFPSMeasureDone(false), mHideAccount(false),
      mReviewAllowed(true) {
    mFields[0] = &mEmailField;
    mFields[1] = &mKeyField;
    mKeyField.setSecretTyping(true, keyPlaceholder);

    Button *buttons[] = {&mAtSignButton, &mPasteButton, &mPasteEmailButton,
                         &mDisableCustomServerButton, &mLoginButton, &mFriendsButton,
                         &mGenesButton, &mFamilyTreesButton, &mTechTreeButton,
                         &mClearAccountButton, &mCancelButton, &mSettingsButton,
                         &mReviewButton, &mRetryButton, &mRedetectButton,
                         &mViewAccountButton, &mTutorialButton};
    // A button left out of this list would be drawn without the common style, and its presses
    // would not reach actionPerformed.
    for (Button *b : buttons) {
        setButtonStyle(b);
        b->addActionListener(this);
    }
    mAtSignButton.setMouseOverTip(translate("atSignTip"));
    mLoginButton.setMouseOverTip(translate("saveTip"));
    mFriendsButton.setMouseOverTip(translate("friendsTip"));
    mGenesButton.setMouseOverTip(translate("genesTip"));
    mFamilyTreesButton.setMouseOverTip(translate("familyTreesTip"));
    mTechTreeButton.setMouseOverTip(translate("techTreeTip"));
    mClearAccountButton.setMouseOverTip(translate("clearAccountTip"));

    PageComponent *children[] = {&mLoginButton, &mFriendsButton, &mGenesButton,
                                 &mFamilyTreesButton, &mTechTreeButton, &mClearAccountButton,
                                 &mCancelButton, &mSettingsButton, &mReviewButton,
                                 &mAtSignButton, &mPasteButton, &mPasteEmailButton,
                                 &mEmailField, &mKeyField, &mRetryButton, &mRedetectButton,
                                 &mDisableCustomServerButton, &mViewAccountButton,
                                 &mTutorialButton};
    for (PageComponent *c : children) {
        addComponent(c);
    }
    // These start hidden: a failed measurement brings up retry and redetect, and
    // showDisableCustomServerButton controls the other one.
    mDisableCustomServerButton.setVisible(false);
    mRetryButton.setVisible(false);
    mRedetectButton.setVisible(false);
    mEmailField.addActionListener(this);
    mKeyField.addActionListener(this);
    setTipPosition(true);

    GameState *s = getGameState();
    if (s->userEmail != NULL && s->accountKey != NULL) {
        mEmailField.setText(s->userEmail);
        mKeyField.setText(s->accountKey);
    }
}

ExistingAccountPage::~ExistingAccountPage() {
}

TextField *ExistingAccountPage::getEmailField() {
    return &mEmailField;
}

TextField *ExistingAccountPage::getKeyField() {
    return &mKeyField;
}

Button *ExistingAccountPage::getLoginButton() {
    return &mLoginButton;
}

Button *ExistingAccountPage::getFriendsButton() {
    return &mFriendsButton;
}

Button *ExistingAccountPage::getRetryButton() {
    return &mRetryButton;
}

Button *ExistingAccountPage::getFamilyTreesButton() {
    return &mFamilyTreesButton;
}

Button *ExistingAccountPage::getClearAccountButton() {
    return &mClearAccountButton;
}

Button *ExistingAccountPage::getReviewButton() {
    return &mReviewButton;
}

// Empties only what is on screen; the identity in the game state and the stored settings stay,
// which is why clearAccount resets those separately.
void ExistingAccountPage::clearFields() {
    mEmailField.setText("");
    mKeyField.setText("");
}

void ExistingAccountPage::showReviewButton(char inShow) {
    mReviewAllowed = inShow;
    mReviewButton.setVisible(inShow);
}

void ExistingAccountPage::showDisableCustomServerButton(char inShow) {
    mDisableCustomServerButton.setVisible(inShow);
}

void ExistingAccountPage::switchFields() {
    // The else matters: with two independent tests, moving the focus to the second field would
    // make the second test true and move it straight back. With neither field focused nothing
    // happens.
    if (mFields[0]->isFocused()) {
        mFields[1]->focus();
    }
    else if (mFields[1]->isFocused()) {
        mFields[0]->focus();
    }
}

// The signal is raised last, when the game state and settings already hold the identity that the
// next stage will work with.
void ExistingAccountPage::processLogin(char inStore, const char *inSignal) {
    char *email = mEmailField.getText();
    char *key = mKeyField.getText();
    setUserEmail(email);
    setAccountKey(key);
    // During playback the key field yields recorded placeholders, so writing the settings then
    // would replace the player's real stored account.
    if (!getGameState()->gamePlayingBack) {
        SettingsManager::setSetting("email", inStore ? email : "");
        storeAccountKey(inStore ? key : "");
    }
    delete [] email;
    wipeAndDelete(key);
    setSignal(inSignal);
}

// Recomputes nearly all visibility from settings and the last measurement, so a change made on
// another page shows on return. The order counts: the storefront part at the end overrides the
// field and focus choices made before it.
void ExistingAccountPage::makeActive(char inFresh) {
    (void)inFresh;
    mTutorialButton.setVisible(setting("tutorialDone"));
    mFramesCounted = 0;
    mPageActiveStartTime = game_getCurrentTime();
    mLoginButton.setVisible(false);
    mFriendsButton.setVisible(false);
    mGenesButton.setVisible(false);
    // Marks the measurement as done and hides retry, which is exactly the state of a passed check,
    // so the next test takes the passed branch.
    if (setting("skipFPSMeasure")) {
        mFPSMeasureDone = true;
        mRetryButton.setVisible(false);
        mRedetectButton.setVisible(false);
    }
    // A pass holds for later activations and is not measured again. A failure, recognised by the
    // retry button still showing, is cleared here so that draw measures afresh from the new start
    // time.
    if (mFPSMeasureDone && !mRetryButton.isVisible()) {
        mLoginButton.setVisible(true);
        mFriendsButton.setVisible(true);
        triggerTokensAndScore();
    }
    else if (mFPSMeasureDone) {
        mRetryButton.setVisible(false);
        mRedetectButton.setVisible(false);
        mFPSMeasureDone = false;
    }
    // After an earlier successful log-in the contents are covered and neither field takes the
    // focus, so stray typing cannot alter a working account. One non-empty field is enough for
    // this; otherwise the e-mail field is focused, ready for input.
    if (setting("loginSuccess") && (hasText(&mEmailField) || hasText(&mKeyField))) {
        mEmailField.unfocus();
        mKeyField.unfocus();
        mEmailField.setContentsHidden(true);
        mKeyField.setContentsHidden(true);
        char *lineage = SettingsManager::getStringSetting("lineageServerURL", "");
        mFamilyTreesButton.setVisible(lineage[0] != '\0' && isURLLaunchSupported());
        delete [] lineage;
    }
    else {
        mEmailField.focus();
        mFamilyTreesButton.setVisible(false);
    }
    // These depend on which field has the focus, so step brings them back as needed.
    mPasteButton.setVisible(false);
    mPasteEmailButton.setVisible(false);
    mAtSignButton.setVisible(false);
    mReviewButton.setLabelText(
        translate(setting("reviewPosted") ? "updateReviewButton" : "postReviewButton"));
    // Without this setting the fields remain ordinary input fields, and the rest of the method,
    // which swaps them for drawn text, does not apply.
    if (!setting("useSteamUpdate")) {
        mHideAccount = false;
        mReviewButton.setVisible(mReviewAllowed);
        mViewAccountButton.setVisible(false);
        return;
    }
    mReviewButton.setVisible(false);
    GameState *s = getGameState();
    // The override works once: it opens the fields for editing and is reset at the same time, so
    // the following activation hides them again.
    if (s->loginEditOverride) {
        mEmailField.setVisible(true);
        mKeyField.setVisible(true);
        mEmailField.setContentsHidden(false);
        mKeyField.setContentsHidden(false);
        mClearAccountButton.setVisible(true);
        mEmailField.focus();
        s->loginEditOverride = false;
        mViewAccountButton.setVisible(false);
        mHideAccount = false;
    }
    else {
        // With the fields invisible, draw prints their contents as text instead, covered until the
        // view button is pressed. They lose the focus too, so that keys cannot edit a field the
        // player does not see.
        mEmailField.setVisible(false);
        mKeyField.setVisible(false);
        mEmailField.unfocus();
        mKeyField.unfocus();
        mClearAccountButton.setVisible(false);
        mViewAccountButton.setVisible(true);
        mHideAccount = true;
    }
}

void ExistingAccountPage::makeNotActive() {
    mEmailField.unfocus();
    mKeyField.unfocus();
}

// Checked on every step because the focus can move by mouse, Tab or Enter without any notice to
// this page.
void ExistingAccountPage::step() {
    GamePage::step();
    mPasteButton.setVisible(isClipboardSupported() && mKeyField.isFocused());
    mPasteEmailButton.setVisible(isClipboardSupported() && mEmailField.isFocused());
    mAtSignButton.setVisible(mEmailField.isFocused());
}

// Called once for each drawn frame, so counting calls counts frames. It returns without a verdict
// until the measuring time is over.
void ExistingAccountPage::measureFrameRate() {
    double t = game_getCurrentTime() - mPageActiveStartTime;
    if (t > settleSeconds) {
        mFramesCounted++;
    }
    if (t <= measureSeconds) {
        return;
    }
    // Divides by the time that really passed, not by a fixed second, because the last frame lands
    // a little late: 61 frames at t = 1.11 give 61 / 1.01, about 60.4.
    double fps = mFramesCounted / (t - settleSeconds);
    int target = SettingsManager::getIntSetting("targetFrameRate", -1);
    if (!frameRateCheckPasses(fps, target)) {
        char *text = formatTranslation("fpsErrorLogin", "fd", fps, target);
        setStatusDirect(text, true);
        setStatusPositiion(true);
        delete [] text;
        mRetryButton.setVisible(true);
        mRedetectButton.setVisible(true);
    }
    else {
        mLoginButton.setVisible(true);
        mFriendsButton.setVisible(setting("loginSuccess"));
        triggerTokensAndScore();
    }
    // Set after a failure as well, so draw stops measuring until the retry button or the next
    // activation clears the flag.
    mFPSMeasureDone = true;
}

// Works on its own copy of the text, so cutting and covering it leaves the field's real contents
// ready for log-in.
void ExistingAccountPage::drawHiddenField(TextField *inField, const char *inLabelKey,
                                          char inIsKey) {
    char *text = inField->getText();
    const char *label = inLabelKey;
    char cover = inIsKey ? 'X' : 'x';
    // An e-mail holding the storefront suffix is really a storefront account: the text is cut
    // where the suffix begins, and the label and covering letter change to match.
    if (!inIsKey) {
        char *suffix = strstr(text, getStorefrontSuffix());
        if (suffix != NULL) {
            *suffix = '\0';
            label = "steamID";
            cover = 'X';
        }
    }
    // Dashes in the key stay visible, so its grouping can still be seen: ABC-DEF is drawn as
    // XXX-XXX.
    if (mHideAccount) {
        for (char *c = text; *c != '\0'; c++) {
            if (!(inIsKey && *c == '-')) {
                *c = cover;
            }
        }
        // Limits how much the cover reveals about length: an e-mail of 20 characters is drawn as
        // 13, while one of 9 keeps its 9.
        if (!inIsKey && strlen(text) > 13) {
            text[13] = '\0';
        }
    }
    char *line = autoSprintf("%s  %s", translate(label), text);
    wipeAndDelete(text);
    doublePair pos = {-350, inField->getPosition().y};
    font()->drawString(line, pos, alignLeft);
    wipeAndDelete(line);
}

void ExistingAccountPage::draw(doublePair inViewCenter, double inViewSize) {
    (void)inViewCenter;
    (void)inViewSize;
    // Measuring belongs here and not in step, because the rate in question is that of drawn
    // frames.
    if (!mFPSMeasureDone) {
        measureFrameRate();
    }
    setDrawColor(1, 1, 1, 1);
    SpriteHandle instructions = getGameState()->instructionsSprite;
    if (instructions != NULL) {
        doublePair pos = {-9, -225};
        drawSprite(instructions, pos, 1, 0, false);
    }
    if (!mEmailField.isVisible()) {
        drawHiddenField(&mEmailField, "email", false);
    }
    if (!mKeyField.isVisible()) {
        drawHiddenField(&mKeyField, "accountKey", true);
    }
    // A visible redetect button means the check failed, so tokens and score are drawn only after a
    // pass, and not while the custom-server button is offered.
    if (mFPSMeasureDone && !mRedetectButton.isVisible() &&
        !mDisableCustomServerButton.isVisible()) {
        doublePair field = mEmailField.getPosition();
        doublePair tokenPos = {field.x, field.y + 100};
        drawTokenMessage(tokenPos);
        // Centres the score between the two buttons and shifts it left by 32: built at 522 and
        // 400, they give 461 - 32 = 429.
        doublePair scorePos = {(mTutorialButton.getPosition().x + mLoginButton.getPosition().x) /
                                       2 - 32,
                               field.y};
        drawFitnessScore(scorePos, false);
        // makeActive hides the genes button each time, so it reappears only once the score is
        // ready.
        if (isFitnessScoreReady()) {
            mGenesButton.setVisible(true);
        }
    }
}

void ExistingAccountPage::keyDown(unsigned char inASCII) {
    // Enter, as line feed or carriage return, steps through the form: from the e-mail to the key,
    // and from the key to a stored log-in.
    if (inASCII == 10 || inASCII == 13) {
        if (mKeyField.isFocused()) {
            processLogin(true, "done");
        }
        else if (mEmailField.isFocused()) {
            mKeyField.focus();
        }
        return;
    }
    if (inASCII == 9) {
        switchFields();
    }
}

void ExistingAccountPage::specialKeyDown(int inKeyCode) {
    // Both codes make the same swap as Tab.
    if (inKeyCode == 101 || inKeyCode == 103) {
        switchFields();
    }
}

// Does nothing when no server URL is set. A new random number for each click gives each launch its
// own ticket, and the upper bound of 2000000000 still fits a 32-bit int.
void ExistingAccountPage::openFamilyTrees() {
    char *url = SettingsManager::getStringSetting("lineageServerURL", "");
    if (url[0] != '\0') {
        char *email = mEmailField.getText();
        char *pureKey = getPureAccountKey();
        char *full = makeFamilyTreeURL(url, email, pureKey == NULL ? "" : pureKey,
                                       mRandSource.getRandomBoundedInt(0, 2000000000));
        launchURL(full);
        delete [] full;
        delete [] email;
        wipeAndDelete(pureKey);
    }
    delete [] url;
}

// The account lives in three places, the settings, the fields and the game state, and all are
// emptied so that none can bring it back. Resetting loginSuccess makes the next activation ask for
// an e-mail, and uncovering the fields lets the player see what is typed. No signal is raised, so
// the page stays up.
void ExistingAccountPage::clearAccount() {
    SettingsManager::setSetting("email", "");
    storeAccountKey("");
    SettingsManager::setSetting("twinCode", "");
    SettingsManager::setSetting("loginSuccess", 0);
    clearFields();
    setUserEmail("");
    setAccountKey("");
    mEmailField.setContentsHidden(false);
    mKeyField.setContentsHidden(false);
}

void ExistingAccountPage::relaunchForRedetect() {
    // Both values must be written before the relaunch, as the new process can only learn of them
    // through the settings.
    SettingsManager::setSetting("targetFrameRate", -1);
    SettingsManager::setSetting("countingOnVsync", -1);
    bool started = relaunchGame();
    // Reaching this line means the old process is still running, so even a relaunch reported as
    // started ends in the failure signal.
    printf(started ? "Relaunched... but did not exit?\n" : "Relaunch failed\n");
    setSignal("relaunchFailed");
}

void ExistingAccountPage::actionPerformed(GUIComponent *inTarget) {
    if (inTarget == &mLoginButton) {
        processLogin(true, "done");
    }
    else if (inTarget == &mTutorialButton) {
        processLogin(true, "tutorial");
    }
    else if (inTarget == &mFriendsButton) {
        processLogin(true, "friends");
    }
    else if (inTarget == &mGenesButton) {
        setSignal("genes");
    }
    else if (inTarget == &mCancelButton) {
        setSignal("quit");
    }
    else if (inTarget == &mSettingsButton) {
        setSignal("settings");
    }
    else if (inTarget == &mReviewButton) {
        // Hands the identity over for the review without processLogin, so the stored e-mail and
        // key are left as they were.
        char *email = mEmailField.getText();
        char *key = mKeyField.getText();
        setUserEmail(email);
        setAccountKey(key);
        delete [] email;
        wipeAndDelete(key);
        setSignal("review");
    }
    else if (inTarget == &mClearAccountButton) {
        clearAccount();
    }
    else if (inTarget == &mFamilyTreesButton) {
        openFamilyTrees();
    }
    else if (inTarget == &mTechTreeButton) {
        char *url = SettingsManager::getStringSetting("techTreeURL", "");
        if (url[0] != '\0') {
            launchURL(url);
        }
        delete [] url;
    }
    else if (inTarget == &mViewAccountButton) {
        // The label names what the next press will do, so it is chosen before the flag flips:
        // while the account is hidden, this press reveals it and the button then reads "hide".
        mViewAccountButton.setLabelText(translate(mHideAccount ? "hide" : "view"));
        mHideAccount = !mHideAccount;
    }
    else if (inTarget == &mAtSignButton) {
        mEmailField.insertCharacter('@');
    }
    else if (inTarget == &mPasteButton || inTarget == &mPasteEmailButton) {
        // An absent clipboard text empties the field. The text is wiped afterwards because it may
        // be an account key.
        char *text = getClipboardText();
        TextField *field = inTarget == &mPasteButton ? &mKeyField : &mEmailField;
        // setText keeps only what the field's filter accepts.
        field->setText(text == NULL ? "" : text);
        wipeAndDelete(text);
    }
    else if (inTarget == &mRetryButton) {
        // Start time and count have to be reset together with the flag, or the next frame would be
        // judged on the old, long finished measurement.
        mFPSMeasureDone = false;
        mPageActiveStartTime = game_getCurrentTime();
        mFramesCounted = 0;
        mRetryButton.setVisible(false);
        mRedetectButton.setVisible(false);
        setStatus(NULL, false);
    }
    else if (inTarget == &mRedetectButton) {
        relaunchForRedetect();
    }
    else if (inTarget == &mDisableCustomServerButton) {
        // Turned off before the log-in signal goes out, so that whatever answers the signal finds
        // the new value.
        SettingsManager::setSetting("useCustomServer", 0);
        mDisableCustomServerButton.setVisible(false);
        processLogin(true, "done");
    }
}
