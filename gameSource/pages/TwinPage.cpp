/*
 * Keeps one text field as the shared code and lets it be drawn from a word list, typed, pasted or
 * restored from the last log-in. Changes to the code lead to codeChanged(), which offers the
 * log-in button only for a code that is not blank. The constructor must load the words and seed
 * the random source before it first calls generate(). Logging in publishes the code and party size
 * to the application state before the signal is raised.
 */
#include "gameSource/pages/TwinPage.h"

#include <ctype.h>
#include <math.h>
#include <string.h>

#include "brassLoom/formats/crc32.h"
#include "brassLoom/game/gameView.h"
#include "brassLoom/game/osServices.h"
#include "brassLoom/io/file/File.h"
#include "brassLoom/util/SettingsManager.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/toolkit/messageDrawing.h"

namespace {

const int maxWordLength = 99;
const int minWordsToGenerate = 20;

Font *font() {
    return getGameState()->mainFont;
}

}  // namespace

SimpleVector<char *> *readWordList(const char *inText) {
    SimpleVector<char *> *words = new SimpleVector<char *>();
    if (inText == NULL) {
        return words;
    }
    const char *p = inText;
    while (*p != '\0') {
        // The cast is needed because isspace() is undefined for negative values, which a plain
        // char can hold for bytes above 127.
        while (*p != '\0' && isspace((unsigned char)*p)) {
            p++;
        }
        const char *start = p;
        while (*p != '\0' && !isspace((unsigned char)*p)) {
            p++;
        }
        int length = (int)(p - start);
        // Happens only after trailing whitespace: the text has ended, and the outer loop stops at
        // its own test.
        if (length == 0) {
            continue;
        }
        // p has already passed the whole word, so the characters beyond the limit are dropped and
        // do not become a second word.
        if (length > maxWordLength) {
            printf("A word of wordList.txt was cut at %d characters\n", maxWordLength);
            length = maxWordLength;
        }
        char *word = new char[length + 1];
        memcpy(word, start, length);
        word[length] = '\0';
        words->push_back(word);
    }
    return words;
}

// fmod brings the time into the range of an unsigned int before the conversion, which would be
// undefined for a larger value: 4294967300.7 leaves 5.7 and so 5. The sum may wrap around. inEmail
// must not be NULL, which the constructor checks before calling.
unsigned int twinCodeSeed(double inTimeSeconds, const char *inEmail) {
    unsigned int timePart = (unsigned int)fmod(inTimeSeconds, 4294967295.0);
    uint32_t crc = crc32((const unsigned char *)inEmail, (int)strlen(inEmail));
    return timePart + crc;
}

TwinPage::TwinPage()
    : mCodeField(font(), 0, 128, 13, false, translate("twinCode"), NULL, NULL),
      mGenerateButton(font(), 0, 49, translate("generate")),
      mCopyButton(font(), 400, 170, translate("copy")),
      mPasteButton(font(), 400, 86, translate("paste")),
      mLoginButton(font(), 400, -280, translate("loginButton")),
      mCancelButton(font(), -400, -280, translate("cancel")) {
    mCodeField.setFireOnAnyTextChange(true);
    const char *names[] = {translate("twins"), translate("triplets"), translate("quadruplets")};
    mPlayerCountRadioButtonSet = new RadioButtonSet(font(), 0, -100, 3, names, false, 4.0);
    TextButton *buttons[] = {&mGenerateButton, &mCopyButton, &mPasteButton, &mLoginButton,
                             &mCancelButton};
    for (TextButton *b : buttons) {
        setButtonStyle(b);
        b->addActionListener(this);
        addComponent(b);
    }
    addComponent(&mCodeField);
    addComponent(mPlayerCountRadioButtonSet);
    mCodeField.addActionListener(this);
    mLoginButton.setVisible(false);
    if (!isClipboardSupported()) {
        mCopyButton.setVisible(false);
        mPasteButton.setVisible(false);
    }

    File file(NULL, "wordList.txt");
    char *text = file.exists() ? file.readFileContents() : NULL;
    SimpleVector<char *> *words = readWordList(text);
    delete [] text;
    mWordList.push_back_other(words);
    // Only the temporary vector goes: its strings now belong to mWordList, and the destructor
    // frees them.
    delete words;
    // A list of 19 words hides the button, one of 20 keeps it.
    if (mWordList.size() < minWordsToGenerate) {
        mGenerateButton.setVisible(false);
    }

    const char *email = getGameState()->userEmail;
    if (email != NULL) {
        // Must come before generate() below, or the first code would be drawn from the unseeded
        // source.
        mRandSource.reseed(twinCodeSeed(game_timeSec(), email));
    }
    char *stored = SettingsManager::getSettingContents("twinCode", "");
    if (stored[0] != '\0') {
        mCodeField.setText(stored);
        // Called directly after setText(), so the log-in button is right whether or not the field
        // reports the change itself.
        codeChanged();
    }
    else {
        generate();
    }
    delete [] stored;
}

TwinPage::~TwinPage() {
    delete mPlayerCountRadioButtonSet;
    mWordList.deallocateStringElements();
}

TextField *TwinPage::getCodeField() {
    return &mCodeField;
}

Button *TwinPage::getGenerateButton() {
    return &mGenerateButton;
}

Button *TwinPage::getLoginButton() {
    return &mLoginButton;
}

Button *TwinPage::getCancelButton() {
    return &mCancelButton;
}

RadioButtonSet *TwinPage::getPlayerCountSet() {
    return mPlayerCountRadioButtonSet;
}

int TwinPage::getNumWords() {
    return mWordList.size();
}

void TwinPage::codeChanged() {
    char *text = mCodeField.getText();
    char *trimmed = trimWhitespace(text);
    mLoginButton.setVisible(trimmed[0] != '\0');
    delete [] trimmed;
    delete [] text;
}

void TwinPage::generate() {
    int n = mWordList.size();
    // An empty list generates nothing.
    if (n == 0) {
        return;
    }
    const char *w[3];
    for (int i = 0; i < 3; i++) {
        // The bounds are the first and last index. Each draw is independent, so a word can occur
        // twice in one code; the pointers stay owned by mWordList.
        w[i] = mWordList.getElementDirect(mRandSource.getRandomBoundedInt(0, n - 1));
    }
    char *code = autoSprintf("%s %s %s", w[0], w[1], w[2]);
    mCodeField.setText(code);
    delete [] code;
    codeChanged();
}

void TwinPage::draw(doublePair inViewCenter, double inViewSize) {
    (void)inViewCenter;
    (void)inViewSize;
    doublePair pos = {0, 278};
    drawMessage("twinTip", pos);
}

void TwinPage::actionPerformed(GUIComponent *inTarget) {
    if (inTarget == &mCodeField) {
        codeChanged();
    }
    else if (inTarget == &mGenerateButton) {
        generate();
    }
    else if (inTarget == &mCopyButton) {
        char *text = mCodeField.getText();
        setClipboardText(text);
        delete [] text;
    }
    else if (inTarget == &mPasteButton) {
        char *text = getClipboardText();
        mCodeField.setText(text);
        delete [] text;
        codeChanged();
    }
    else if (inTarget == &mLoginButton) {
        char *text = mCodeField.getText();
        char *trimmed = trimWhitespace(text);
        delete [] text;
        setUserTwinCode(trimmed);
        SettingsManager::setSetting("twinCode", trimmed);
        delete [] trimmed;
        // The index counts from "twins", so 0, 1 and 2 become 2, 3 and 4 players; the order of the
        // names in the constructor must match.
        getGameState()->userTwinCount = mPlayerCountRadioButtonSet->getSelectedItem() + 2;
        setSignal("done");
    }
    else if (inTarget == &mCancelButton) {
        // Clears the code in the application state only; the stored "twinCode" setting remains for
        // the next time the page is built.
        setUserTwinCode(NULL);
        setSignal("cancel");
    }
}
