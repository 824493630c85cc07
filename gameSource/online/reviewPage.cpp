/*
 * Lets the player write, post, update and remove a review, and keeps the draft in the settings.
 * makeActive loads the draft into the widgets, and actionPerformed locks them and starts a
 * request, whose answer step handles. Posting takes one request, but removing takes two: the first
 * fetches a sequence number, which step signs and sends with the second. mGettingSequenceNumber
 * and mRemoving tell step which answer has arrived; when both are false, it was a post. The
 * widgets stay locked after a request until makeActive runs again.
 */
#include "gameSource/online/reviewPage.h"

#include <string.h>

#include "brassLoom/crypto/sha1.h"
#include "brassLoom/game/Font.h"
#include "brassLoom/game/osServices.h"
#include "brassLoom/network/web/URLUtils.h"
#include "brassLoom/util/SettingsManager.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/appFlow/gameState.h"
#include "gameSource/online/accountKey.h"
#include "gameSource/online/webActionProtocol.h"
#include "gameSource/toolkit/spellCheck.h"

namespace {

const char *nameChars =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890 ._-";
// The carriage return at the end is the area's line break.
const char *textChars =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890 !?$%*&()+-='\":;,.\r";

const char *orEmpty(const char *inText) {
    return inText == NULL ? "" : inText;
}

// The caller frees the returned string.
char *encodedEmail() {
    return URLUtils::urlEncode(orEmpty(getGameState()->userEmail));
}

// Only the space character counts as blank, which is enough for names because nameChars holds no
// other white space.
bool holdsNonSpace(const char *inText) {
    for (const char *c = inText; *c != '\0'; c++) {
        if (*c != ' ') {
            return true;
        }
    }
    return false;
}

void drawLabel(const char *inKey, doublePair inPosition, TextAlignment inAlign) {
    Font *font = getGameState()->mainFont;
    if (font != NULL) {
        font->drawString(translate(inKey), inPosition, inAlign);
    }
}

}  // namespace

// Turns each kind of line break into a single "\r", then drops characters that are not allowed; a
// NULL list allows everything. With textChars, "a\r\nb\tc" becomes "a\rbc": the "\r" before "\n"
// is skipped, the "\n" turns into "\r", and the tab is dropped. Looking at c[1] reads at most the
// closing zero.
char *filterPastedText(const char *inClipboardText, const char *inAllowedChars) {
    SimpleVector<char> kept;
    for (const char *c = inClipboardText; *c != '\0'; c++) {
        char b = *c;
        if (b == '\r' && c[1] == '\n') {
            continue;
        }
        if (b == '\n') {
            b = '\r';
        }
        if (inAllowedChars == NULL || strchr(inAllowedChars, b) != NULL) {
            kept.push_back(b);
        }
    }
    return kept.getElementString();
}

ReviewPage::ReviewPage(const char *inReviewServerURL)
    : ServerActionPage(inReviewServerURL, "submit_review"),
      mReviewNameField(getGameState()->mainFont, -242, 250, 10, false, translate("reviewName"),
                       nameChars, NULL),
      mRecommendChoice(NULL),
      mReviewTextArea(getGameState()->mainFont, getGameState()->mainFontReview, 0, 0, 800, 320,
                      false, translate("reviewText"), textChars, NULL),
      mSpellcheckButton(396, -200, 4),
      mBackButton(getGameState()->mainFont, -526, -140, translate("backButton")),
      mPostButton(getGameState()->mainFont, 526, -140, translate("postButton")),
      mRemoveButton(getGameState()->mainFont, 526, -40, translate("removeButton")),
      mCopyButton(getGameState()->mainFont, -526, 140, translate("copy")),
      mPasteButton(getGameState()->mainFont, -526, 40, translate("paste")),
      mClearButton(getGameState()->mainFont, 526, 140, translate("clear")),
      mGettingSequenceNumber(false), mRemoving(false) {
    mReviewNameField.setLabelTop(true);
    mReviewNameField.setMaxLength(20);
    // Item 0 is yes and item 1 is no, the reverse of the stored and sent value, where 1 means yes.
    // makeActive, saveReview and the post branch of actionPerformed each convert between them, so
    // a change of order here must be made there too.
    const char *choices[2] = { translate("recommendYes"), translate("recommendNo") };
    mRecommendChoice =
        new RadioButtonSet(getGameState()->mainFont, 396, 258, 2, choices, false, 4);
    mReviewTextArea.setMaxLength(5000);

    mPostButton.setMouseOverTip(translate("postReviewTip"));
    mRemoveButton.setMouseOverTip(translate("removeReviewTip"));
    mCopyButton.setMouseOverTip(translate("copyReviewTip"));
    TextButton *buttons[6] = { &mBackButton, &mPostButton, &mRemoveButton,
                               &mCopyButton, &mPasteButton, &mClearButton };
    for (TextButton *b : buttons) {
        setButtonStyle(b);
        addComponent(b);
        b->addActionListener(this);
    }
    addComponent(&mReviewTextArea);
    addComponent(&mSpellcheckButton);
    addComponent(&mReviewNameField);
    addComponent(mRecommendChoice);
    mSpellcheckButton.addActionListener(this);
    mReviewNameField.addActionListener(this);
    // checkCanPaste repeats this clipboard test whenever it sets the two buttons, otherwise they
    // would reappear.
    if (!isClipboardSupported()) {
        mCopyButton.setVisible(false);
        mPasteButton.setVisible(false);
    }
}

ReviewPage::~ReviewPage() {
    // The page holds a pointer to the choice as a component, so it is taken out before it is
    // deleted.
    removeComponent(mRecommendChoice);
    delete mRecommendChoice;
    // The word list was loaded for this page's text area.
    if (isSpellCheckReady()) {
        freeSpellCheck();
    }
}

// The back button is left out so that the player can still leave while a request runs. The post
// and remove buttons are hidden by lockForRequest instead.
void ReviewPage::setWidgetsActive(char inActive) {
    mReviewNameField.setActive(inActive);
    mReviewTextArea.setActive(inActive);
    mRecommendChoice->setActive(inActive);
    mSpellcheckButton.setActive(inActive);
    mCopyButton.setActive(inActive);
    mPasteButton.setActive(inActive);
    mClearButton.setActive(inActive);
}

// The remove button shows only for a review that is marked as posted.
void ReviewPage::setPostLabels(char inPosted) {
    mPostButton.setLabelText(translate(inPosted ? "updateButton" : "postButton"));
    mPostButton.setMouseOverTip(translate(inPosted ? "updateReviewTip" : "postReviewTip"));
    mRemoveButton.setVisible(inPosted);
}

// Each visit starts from a clean state, whatever the argument: the status, the stored answer and
// both request flags from the last visit are reset.
void ReviewPage::makeActive(char) {
    if (!isSpellCheckReady()) {
        initSpellCheck();
    }
    setStatus(NULL, false);
    setResponsePartNames(-1, NULL);
    mGettingSequenceNumber = false;
    mRemoving = false;
    // Must come before the checks below, since checkCanPost and checkCanPaste return early while
    // their fields are inactive and would leave the buttons as the last request left them.
    setWidgetsActive(true);

    char spellCheckOn = SettingsManager::getIntSetting("spellCheckOn", 1) != 0;
    mReviewTextArea.enableSpellCheck(spellCheckOn);
    mSpellcheckButton.setToggled(spellCheckOn);
    mReviewNameField.focus();

    // Read whole: a name may hold spaces and a text many lines.
    char *name = SettingsManager::getSettingContents("reviewName", "");
    mReviewNameField.setText(name);
    delete [] name;
    // Any stored value other than 1 selects "no"; without a stored value the choice is "yes".
    mRecommendChoice->setSelectedItem(
        SettingsManager::getIntSetting("reviewRecommend", 1) == 1 ? 0 : 1);
    char *text = SettingsManager::getSettingContents("reviewText", "");
    char *shown = mReviewTextArea.getText();
    if (strcmp(text, shown) != 0) {
        mReviewTextArea.setText(text);
    }
    delete [] shown;
    delete [] text;

    setPostLabels(SettingsManager::getIntSetting("reviewPosted", 0) == 1);
    // Needs the name set above. A visible post button then means that a name is already there, so
    // focus moves on from the name field to the text.
    checkCanPost();
    if (mPostButton.isVisible()) {
        mReviewTextArea.focus();
    }
    checkCanPaste();
}

// The word list stays loaded between visits; the destructor frees it.
void ReviewPage::makeNotActive() {
}

// step calls this on each frame. While a request has the name field locked it must change nothing,
// or the post button that lockForRequest hid would come back.
void ReviewPage::checkCanPost() {
    if (!mReviewNameField.isActive()) {
        return;
    }
    char *name = mReviewNameField.getText();
    mPostButton.setVisible(holdsNonSpace(name));
    delete [] name;
}

// Copy, paste and clear work on the text area, so they show only while it has the focus. While the
// area is locked they keep their last visibility.
void ReviewPage::checkCanPaste() {
    if (!mReviewTextArea.isActive()) {
        return;
    }
    char focused = mReviewTextArea.isFocused();
    char clipboard = isClipboardSupported();
    mCopyButton.setVisible(focused && clipboard);
    mPasteButton.setVisible(focused && clipboard);
    mClearButton.setVisible(focused);
    mCopyButton.setMouseOverTip(translate(mReviewTextArea.isAnythingSelected()
                                              ? "copySelectionTip" : "copyReviewTip"));
}

void ReviewPage::step() {
    checkCanPost();
    checkCanPaste();
    ServerActionPage::step();
    if (!isResponseReady()) {
        return;
    }
    // First half of a removal: the answer carries the sequence number. The flags switch from
    // fetching to removing before the second request starts, so that its answer reaches the
    // mRemoving branch below.
    if (mGettingSequenceNumber) {
        char *part = getResponse(0);
        int sequenceNumber = readActionPartInt(part);
        delete [] part;
        setResponsePartNames(-1, NULL);
        mGettingSequenceNumber = false;
        mRemoving = true;

        char *email = encodedEmail();
        // The signed text is the bare decimal number, so a sequence number of 5 signs "5", the
        // same value that is sent as sequence_number.
        char *numberText = autoSprintf("%d", sequenceNumber);
        char *hash = hmacUnderPureAccountKey(numberText);
        setActionName("remove_review");
        clearActionParameters();
        setActionParameter("email", email);
        setActionParameter("sequence_number", sequenceNumber);
        setActionParameter("hash_value", hash);
        delete [] hash;
        delete [] numberText;
        delete [] email;
        startRequest();
        return;
    }
    // Taken once: the stored answer is dropped so that the next frame does not act again.
    setResponsePartNames(-1, NULL);
    if (mRemoving) {
        mRemoving = false;
        setStatus("reviewRemoved", false);
        SettingsManager::setSetting("reviewPosted", 0);
        return;
    }
    // Read before the setting is overwritten below; afterwards even a first post would be reported
    // as an update.
    char wasPosted = SettingsManager::getIntSetting("reviewPosted", 0) == 1;
    setStatus(wasPosted ? "reviewUpdated" : "reviewPosted", false);
    SettingsManager::setSetting("reviewPosted", 1);
}

// Runs both on leaving by the back button and before a request, so the draft is kept whether or
// not the request succeeds. The text keeps its "\r" line breaks, the form in which makeActive
// compares it with the area.
void ReviewPage::saveReview() {
    char *name = mReviewNameField.getText();
    char *text = mReviewTextArea.getText();
    SettingsManager::setSetting("reviewName", name);
    SettingsManager::setSetting("reviewText", text);
    SettingsManager::setSetting("reviewRecommend",
                                mRecommendChoice->getSelectedItem() == 0 ? 1 : 0);
    delete [] name;
    delete [] text;
}

// Deactivating the fields is what keeps the post button hidden, because checkCanPost then skips
// its work. The remove button stays hidden until setPostLabels runs in the next makeActive.
void ReviewPage::lockForRequest() {
    saveReview();
    setWidgetsActive(false);
    mRemoveButton.setVisible(false);
    mPostButton.setVisible(false);
}

// With the focus in neither field, nothing happens.
void ReviewPage::switchFields() {
    if (mReviewNameField.isFocused()) {
        mReviewTextArea.focus();
    }
    else if (mReviewTextArea.isFocused()) {
        mReviewNameField.focus();
    }
}

void ReviewPage::keyDown(unsigned char inASCII) {
    // 9 is the ASCII code of the Tab key.
    if (inASCII == 9) {
        switchFields();
    }
}

void ReviewPage::actionPerformed(GUIComponent *inTarget) {
    if (inTarget == &mBackButton) {
        // The draft is saved and a running request is cancelled before the signal, so no answer is
        // left pending for a page that is no longer shown.
        saveReview();
        cancelRequest();
        setSignal("back");
    }
    else if (inTarget == &mReviewNameField) {
        switchFields();
    }
    else if (inTarget == &mCopyButton) {
        // The copy, paste and clear branches put the focus back in the text area, since
        // checkCanPaste hides their buttons without it.
        mReviewTextArea.focus();
        char *text = mReviewTextArea.isAnythingSelected() ? mReviewTextArea.getSelectedText()
                                                          : mReviewTextArea.getText();
        setClipboardText(orEmpty(text));
        delete [] text;
    }
    else if (inTarget == &mPasteButton) {
        mReviewTextArea.focus();
        char *clipboard = getClipboardText();
        // Each byte passes the area's filter, as if typed.
        char *pasted = filterPastedText(orEmpty(clipboard), textChars);
        mReviewTextArea.insertString(pasted);
        delete [] pasted;
        delete [] clipboard;
    }
    else if (inTarget == &mClearButton) {
        mReviewTextArea.focus();
        mReviewTextArea.setText("");
    }
    else if (inTarget == &mSpellcheckButton) {
        char on = mSpellcheckButton.getToggled();
        mReviewTextArea.enableSpellCheck(on);
        SettingsManager::setSetting("spellCheckOn", on ? 1 : 0);
    }
    else if (inTarget == &mPostButton) {
        lockForRequest();
        char *name = mReviewNameField.getText();
        char *text = mReviewTextArea.getText();
        char found;
        // The area breaks lines with "\r", but the review is sent with "\n". The conversion comes
        // before both the digest and the encoding, so that the hash covers the same text that is
        // sent.
        char *lines = replaceAll(text, "\r", "\n", &found);
        int score = mRecommendChoice->getSelectedItem() == 0 ? 1 : 0;
        char *nameHash = computeSHA1Digest(name);
        char *textHash = computeSHA1Digest(lines);
        // The digests are taken from the plain name and text, not their URL-encoded forms. A
        // recommended review signs "1" followed by the name's digest and then the text's digest,
        // with nothing between them.
        char *signedText = autoSprintf("%d%s%s", score, nameHash, textHash);
        char *hash = hmacUnderPureAccountKey(signedText);
        char *email = encodedEmail();
        char *encodedName = URLUtils::urlEncode(name);
        char *encodedText = URLUtils::urlEncode(lines);
        setActionName("submit_review");
        clearActionParameters();
        setActionParameter("email", email);
        setActionParameter("review_score", score);
        setActionParameter("review_name", encodedName);
        setActionParameter("review_text", encodedText);
        setActionParameter("hash_value", hash);
        char *freed[] = { name, text, lines, nameHash, textHash, signedText, hash, email,
                          encodedName, encodedText };
        for (char *f : freed) {
            delete [] f;
        }
        // With both flags false, step treats the answer as that of a post. They are set before
        // startRequest so that they already match the new request.
        mRemoving = false;
        mGettingSequenceNumber = false;
        startRequest();
    }
    else if (inTarget == &mRemoveButton) {
        // Starts only the first half of a removal; step sends remove_review once the sequence
        // number is in.
        lockForRequest();
        char *email = encodedEmail();
        setActionName("get_sequence_number");
        clearActionParameters();
        setActionParameter("email", email);
        delete [] email;
        mRemoving = false;
        mGettingSequenceNumber = true;
        startRequest();
    }
}

void ReviewPage::draw(doublePair, double) {
    setDrawColor(1, 1, 1, 1);
    // Labels are placed relative to their widgets so that they move along with them: a choice at
    // (396, 258) has its label end at x 408, at height 290.
    doublePair choice = mRecommendChoice->getPosition();
    drawLabel("recommend", { choice.x + 12, choice.y + 32 }, alignRight);
    if (mReviewTextArea.isAtLimit()) {
        drawLabel("charLimit", { 0, -193 }, alignCenter);
    }
    doublePair box = mSpellcheckButton.getPosition();
    drawLabel("spellCheck", { box.x - 24, box.y - 2 }, alignRight);
}
