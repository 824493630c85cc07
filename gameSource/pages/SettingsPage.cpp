/*
 * Fills a set of widgets from stored settings and carries their changes back to the settings
 * store, the audio and the cursor. Construction sets the display boxes and a fresh makeActive()
 * the others; after that, actionPerformed() handles each reported change. The music slider drives
 * a test track in the music player, which loads it only while step() keeps running. Both loudness
 * sliders share mMusicStartTime: the effects slider zeroes it so that the next music move can
 * start the track afresh.
 */
#include "gameSource/pages/SettingsPage.h"

#include <stdio.h>
#include <string.h>

#include "brassLoom/game/Font.h"
#include "brassLoom/game/gameGraphics.h"
#include "brassLoom/game/gameView.h"
#include "brassLoom/game/osServices.h"
#include "brassLoom/util/SettingsManager.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/appState/gameState.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/content/objectPickers.h"
#include "gameSource/content/soundBank.h"
#include "gameSource/sound/musicPlayer.h"

namespace {

const double musicRestartSeconds = 25;

Font *font() {
    return getGameState()->mainFont;
}

// Sets only the target loudness: the audio hook lowers the live value by one step per sample, so
// at one over the sample rate a level of 0.5 fades in half a second. The track itself is not
// stopped.
void silenceMusic() {
    setMusicLoudness(0, false);
}

// The first word of a text (a new string).
char *firstWord(const char *inText) {
    // The cut is made in a copy, so the caller's text stays whole; the caller frees the result
    // with delete [].
    char *copy = stringDuplicate(inText);
    char *space = strchr(copy, ' ');
    if (space != NULL) {
        *space = '\0';
    }
    return copy;
}

}  // namespace

// Tries the text as address and port, then falls back to the whole text as an address. "my.host :
// 8005" gives "my.host" and 8005; "my.host:abc" has no number after the colon, so it stays whole
// with port -1.
PastedServer parsePastedServer(const char *inText) {
    PastedServer out;
    out.address[0] = '\0';
    out.port = -1;
    char *trimmed = trimWhitespace(inText == NULL ? "" : inText);
    char address[100];
    int port = -1;
    const char *source = trimmed;
    char *pastedAddress = NULL;
    // The width of 99 leaves room for the terminator. After a longer run the next character is not
    // the colon, so sscanf returns 1 and the fallback applies.
    if (strchr(trimmed, ':') != NULL && sscanf(trimmed, "%99[^:]:%d", address, &port) == 2) {
        pastedAddress = trimWhitespace(address);
        source = pastedAddress;
        out.port = port;
    }
    // source points into trimmed or pastedAddress, so the word must be copied out before either is
    // deleted.
    char *word = firstWord(source);
    snprintf(out.address, sizeof(out.address), "%s", word);
    delete [] word;
    delete [] pastedAddress;
    delete [] trimmed;
    return out;
}

// The member initializers already use the main font and translate(), so both must be ready before
// the page is built.
SettingsPage::SettingsPage()
    : mOldFullscreenSetting(SettingsManager::getIntSetting("fullscreen", 1)),
      mOldBorderlessSetting(SettingsManager::getIntSetting("borderless", 0)),
      mTestSound(blankSoundUsage), mMusicStartTime(0),
      mBackButton(font(), -542, -280, translate("backButton")),
      mEditAccountButton(font(), -463, 129, translate("editAccount")),
      mRestartButton(font(), 128, 128, translate("restartButton")),
      mRedetectButton(font(), 153, 249, translate("redetectButton")),
      mFullscreenBox(0, 128, 4), mBorderlessBox(0, 168, 4),
      mMusicLoudnessSlider(font(), 0, 40, 4, 200, 30, 0, 1, translate("musicLoudness")),
      mSoundEffectsLoudnessSlider(font(), 0, -48, 4, 200, 30, 0, 1,
                                  translate("soundLoudness")),
      mUseCustomServerBox(-168, -148, 4),
      mCustomServerAddressField(font(), 306, -150, 14, false, translate("address"), NULL, " "),
      mCustomServerPortField(font(), 84, -208, 4, false, translate("port"), "0123456789",
                             NULL),
      mCopyButton(font(), 381, -216, translate("copy")),
      mPasteButton(font(), 518, -216, translate("paste")),
      mCursorScaleSlider(font(), 297, 155, 4, 200, 30, 1, 10, translate("scale")) {
    // The order matters: the selected index goes straight to setCursorMode(), and an index above 0
    // shows the scale slider.
    const char *modes[] = {translate("system"), translate("drawn"), translate("both")};
    mCursorModeSet = new RadioButtonSet(font(), 561, 275, 3, modes, false, 4);
    mCursorScaleSlider.toggleField(false);
    TextButton *buttons[] = {&mBackButton, &mEditAccountButton, &mRestartButton,
                             &mRedetectButton, &mCopyButton, &mPasteButton};
    for (TextButton *b : buttons) {
        setButtonStyle(b);
    }
    PageComponent *children[] = {mCursorModeSet, &mCursorScaleSlider, &mBackButton,
                                 &mEditAccountButton, &mFullscreenBox, &mBorderlessBox,
                                 &mRestartButton, &mRedetectButton, &mUseCustomServerBox,
                                 &mCustomServerAddressField, &mCustomServerPortField,
                                 &mCopyButton, &mPasteButton, &mMusicLoudnessSlider,
                                 &mSoundEffectsLoudnessSlider};
    for (PageComponent *c : children) {
        addComponent(c);
    }
    // The custom server box and its two fields are left out, as their values are read only when a
    // button needs them.
    ActionListenerList *heard[] = {mCursorModeSet, &mCursorScaleSlider, &mBackButton,
                                   &mEditAccountButton, &mFullscreenBox, &mBorderlessBox,
                                   &mRestartButton, &mRedetectButton, &mCopyButton,
                                   &mPasteButton, &mMusicLoudnessSlider,
                                   &mSoundEffectsLoudnessSlider};
    for (ActionListenerList *l : heard) {
        l->addActionListener(this);
    }
    mRestartButton.setVisible(false);
    mFullscreenBox.setToggled(mOldFullscreenSetting != 0);
    mBorderlessBox.setToggled(mOldBorderlessSetting != 0);
    mBorderlessBox.setVisible(mOldFullscreenSetting != 0);
    if (!isClipboardSupported()) {
        mCopyButton.setVisible(false);
        mPasteButton.setVisible(false);
    }
}

SettingsPage::~SettingsPage() {
    clearSoundUsage(&mTestSound);
    delete mCursorModeSet;
}

TextField *SettingsPage::getAddressField() { return &mCustomServerAddressField; }
TextField *SettingsPage::getPortField() { return &mCustomServerPortField; }
Button *SettingsPage::getBackButton() { return &mBackButton; }
Button *SettingsPage::getRestartButton() { return &mRestartButton; }
CheckboxButton *SettingsPage::getFullscreenBox() { return &mFullscreenBox; }
CheckboxButton *SettingsPage::getCustomServerBox() { return &mUseCustomServerBox; }
ValueSlider *SettingsPage::getMusicSlider() { return &mMusicLoudnessSlider; }
ValueSlider *SettingsPage::getCursorScaleSlider() { return &mCursorScaleSlider; }

// Makes up to ten random picks and stops at the first object with a using sound. A sound found on
// an earlier activation is kept; if every pick fails, the usage stays blank and the effects slider
// plays nothing.
void SettingsPage::findTestSound() {
    for (int i = 0; i < 10 && mTestSound.numSubSounds == 0; i++) {
        int id = getRandomPersonObject();
        ObjectRecord *o = id > 0 ? getObject(id, true) : NULL;
        if (o == NULL || o->usingSound.numSubSounds < 1) {
            continue;
        }
        mTestSound = copyUsage(o->usingSound);
        mTestSound.numSubSounds = 1;
        mTestSound.volumes[0] = 1.0;
    }
}

// With inFresh false the widgets are left untouched, so server text that was typed but not yet
// stored survives.
void SettingsPage::makeActive(char inFresh) {
    if (!inFresh) {
        return;
    }
    int mode = getCursorMode();
    mCursorModeSet->setSelectedItem(mode);
    mCursorScaleSlider.setVisible(mode > 0);
    mCursorScaleSlider.setValue(getEmulatedCursorScale());
    mUseCustomServerBox.setToggled(SettingsManager::getIntSetting("useCustomServer", 0) != 0);
    char *address = SettingsManager::getStringSetting("customServerAddress", "localhost");
    mCustomServerAddressField.setText(address);
    delete [] address;
    mCustomServerPortField.setInt(SettingsManager::getIntSetting("customServerPort", 8005));
    mMusicLoudnessSlider.setValue(getGameState()->musicLoudness);
    mSoundEffectsLoudnessSlider.setValue(getSoundEffectsLoudness());
    silenceMusic();
    mMusicStartTime = 0;
    findTestSound();
    mEditAccountButton.setVisible(SettingsManager::getIntSetting("useSteamUpdate", 0) != 0);
}

void SettingsPage::makeNotActive() {
}

void SettingsPage::step() {
    GamePage::step();
    if (mTestSound.numSubSounds > 0) {
        markSoundUsageLive(mTestSound);
    }
    // restartMusic() only queues the file read; this call opens the track once its bytes are in
    // and marks it ready. Without it the audio hook would go on writing silence.
    stepMusicPlayer();
}

// Stores -1 over both frame timing settings before the relaunch, so that they are in place for the
// new process. The signal is raised for either result, since reaching that line means this process
// is still running.
void SettingsPage::relaunch() {
    SettingsManager::setSetting("targetFrameRate", -1);
    SettingsManager::setSetting("countingOnVsync", -1);
    bool started = relaunchGame();
    printf(started ? "Relaunched... but did not exit?\n" : "Relaunch failed\n");
    setSignal("relaunchFailed");
}

// A move is heard at once, but the application state and the stored setting change only on
// release, so a drag does not write the setting over and over.
bool SettingsPage::musicSliderMoved(double inNow) {
    double value = mMusicLoudnessSlider.getValue();
    if (!mMusicLoudnessSlider.isPointerDown()) {
        getGameState()->musicLoudness = (float)value;
        SettingsManager::setSetting("musicLoudness", (float)value);
    }
    if (inNow - mMusicStartTime > musicRestartSeconds) {
        instantStopMusic();
        // At age 9 the music player picks block ceil(9 / 5) = 2, and 9 + 60 / 60 = 10 does not
        // pass that block's end at 10, so it looks for "_02.ogg". The forced start plays the track
        // once it is open, without waiting for its start age.
        restartMusic(9.0, 1.0 / 60, true);
        setMusicLoudness(value, true);
        mMusicStartTime = inNow;
        return true;
    }
    setMusicLoudness(value, true);
    return false;
}

// A paste without a readable port replaces the address and leaves the port field as it was.
void SettingsPage::pasteServer(const char *inClipboardText) {
    PastedServer pasted = parsePastedServer(inClipboardText);
    mCustomServerAddressField.setText(pasted.address);
    if (pasted.port != -1) {
        mCustomServerPortField.setInt(pasted.port);
    }
}

void SettingsPage::actionPerformed(GUIComponent *inTarget) {
    if (inTarget == &mBackButton) {
        // These three settings are stored nowhere else on the page, so they are written before the
        // signal is raised.
        SettingsManager::setSetting("useCustomServer", mUseCustomServerBox.getToggled() ? 1 : 0);
        char *address = mCustomServerAddressField.getText();
        SettingsManager::setSetting("customServerAddress", address);
        delete [] address;
        SettingsManager::setSetting("customServerPort", mCustomServerPortField.getInt());
        setSignal("back");
        silenceMusic();
    }
    else if (inTarget == &mEditAccountButton) {
        setSignal("editAccount");
        silenceMusic();
    }
    else if (inTarget == &mFullscreenBox) {
        int on = mFullscreenBox.getToggled() ? 1 : 0;
        SettingsManager::setSetting("fullscreen", on);
        mRestartButton.setVisible(on != mOldFullscreenSetting);
        mBorderlessBox.setVisible(on);
    }
    else if (inTarget == &mBorderlessBox) {
        int on = mBorderlessBox.getToggled() ? 1 : 0;
        SettingsManager::setSetting("borderless", on);
        mRestartButton.setVisible(on != mOldBorderlessSetting);
    }
    else if (inTarget == &mRestartButton || inTarget == &mRedetectButton) {
        relaunch();
    }
    else if (inTarget == &mSoundEffectsLoudnessSlider) {
        // Fades the test music under the sound effect; the zero start time lets the next music
        // slider move begin the track again.
        silenceMusic();
        mMusicStartTime = 0;
        if (!mSoundEffectsLoudnessSlider.isPointerDown()) {
            // The loudness is set before the sound is played, so the test is heard at the level
            // just chosen. During a drag neither happens.
            setSoundEffectsLoudness(mSoundEffectsLoudnessSlider.getValue());
            if (mTestSound.numSubSounds > 0) {
                doublePair here = {0, 0};
                playSound(mTestSound, here);
            }
        }
    }
    else if (inTarget == &mMusicLoudnessSlider) {
        musicSliderMoved(game_getCurrentTime());
    }
    else if (inTarget == &mCopyButton) {
        char *address = mCustomServerAddressField.getText();
        // This is the form parsePastedServer() reads: "localhost" and 8005 give "localhost:8005",
        // which pastes back as the same pair.
        char *text = autoSprintf("%s:%d", address, mCustomServerPortField.getInt());
        setClipboardText(text);
        delete [] text;
        delete [] address;
    }
    else if (inTarget == &mPasteButton) {
        char *text = getClipboardText();
        pasteServer(text);
        delete [] text;
    }
    else if (inTarget == mCursorModeSet) {
        setCursorMode(mCursorModeSet->getSelectedItem());
        mCursorScaleSlider.setVisible(mCursorModeSet->getSelectedItem() > 0);
        mCursorScaleSlider.setValue(getEmulatedCursorScale());
    }
    else if (inTarget == &mCursorScaleSlider) {
        setEmulatedCursorScale(mCursorScaleSlider.getValue());
    }
}

void SettingsPage::drawLabel(const char *inText, doublePair inAt, TextAlignment inAlign) {
    font()->drawString(inText, inAt, inAlign);
}

void SettingsPage::draw(doublePair inViewCenter, double inViewSize) {
    (void)inViewCenter;
    (void)inViewSize;
    setDrawColor(1, 1, 1, 1);
    // Labels are placed from the widgets' positions, so they follow a widget that is moved. With
    // the fullscreen box at (0, 128), the three rate rows lie at y 224, 268 and 312, their names
    // ending at x -30 and their values starting at x -16.
    doublePair full = mFullscreenBox.getPosition();
    doublePair custom = mUseCustomServerBox.getPosition();
    doublePair border = mBorderlessBox.getPosition();
    drawLabel(translate("fullscreen"), {full.x - 30, full.y - 2}, alignRight);
    drawLabel(translate("useCustomServer"), {custom.x - 30, custom.y - 2}, alignRight);
    if (mBorderlessBox.isVisible()) {
        drawLabel(translate("borderless"), {border.x - 30, border.y - 2}, alignRight);
    }
    drawLabel(translate(getCountingOnVsync() ? "vsyncYes" : "vsyncNo"),
              {full.x - 16, full.y + 96}, alignLeft);
    char *target = autoSprintf("%d", getGameState()->targetFramesPerSecond);
    drawLabel(target, {full.x - 16, full.y + 140}, alignLeft);
    delete [] target;
    char *recent = autoSprintf("%.2f", getRecentFrameRate());
    drawLabel(recent, {full.x - 16, full.y + 184}, alignLeft);
    delete [] recent;
    drawLabel(translate("vsyncOn"), {full.x - 30, full.y + 96}, alignRight);
    drawLabel(translate("targetFPS"), {full.x - 30, full.y + 140}, alignRight);
    drawLabel(translate("currentFPS"), {full.x - 30, full.y + 184}, alignRight);
    doublePair cursor = mCursorModeSet->getPosition();
    drawLabel(translate("cursor"), {cursor.x, cursor.y + 37}, alignRight);
    if (mCursorScaleSlider.isVisible()) {
        doublePair scale = mCursorScaleSlider.getPosition();
        drawLabel(translate("scale"), {scale.x + 72, scale.y - 2}, alignRight);
    }
}
