#ifndef GAMESOURCE_PAGES_SETTINGSPAGE_H
#define GAMESOURCE_PAGES_SETTINGSPAGE_H

#include "brassLoom/ui/ActionListener.h"
#include "gameSource/content/SoundUsage.h"
#include "gameSource/toolkit/buttons.h"
#include "gameSource/toolkit/checkboxButton.h"
#include "gameSource/toolkit/gamePage.h"
#include "gameSource/toolkit/radioButtonSet.h"
#include "gameSource/toolkit/textField.h"
#include "gameSource/toolkit/valueSlider.h"

// Display mode, music and sound loudness, the cursor and the optional custom world server;
// the display's frame rates; re-detection by a relaunch. Loudness and cursor changes are
// stored at once, the custom server on "back", display changes at once for the next start.
// Signals "back", "editAccount" and "relaunchFailed". Main thread only.
class SettingsPage : public GamePage, public ActionListener {
    public:
        SettingsPage();
        virtual ~SettingsPage() override;

        virtual void makeActive(char inFresh) override;
        virtual void makeNotActive() override;
        virtual void step() override;
        using GamePage::draw;
        virtual void draw(doublePair inViewCenter, double inViewSize) override;
        virtual void actionPerformed(GUIComponent *inTarget) override;

        TextField *getAddressField();
        TextField *getPortField();
        Button *getBackButton();
        Button *getRestartButton();
        CheckboxButton *getFullscreenBox();
        CheckboxButton *getCustomServerBox();
        ValueSlider *getMusicSlider();
        ValueSlider *getCursorScaleSlider();

        // The paste button's work on a clipboard text.
        void pasteServer(const char *inClipboardText);
        // The music slider's work at a time (seconds); true when the test music restarted.
        bool musicSliderMoved(double inNow);

    private:
        int mOldFullscreenSetting;
        int mOldBorderlessSetting;
        SoundUsage mTestSound;
        double mMusicStartTime;

        TextButton mBackButton;
        TextButton mEditAccountButton;
        TextButton mRestartButton;
        TextButton mRedetectButton;
        CheckboxButton mFullscreenBox;
        CheckboxButton mBorderlessBox;
        ValueSlider mMusicLoudnessSlider;
        ValueSlider mSoundEffectsLoudnessSlider;
        CheckboxButton mUseCustomServerBox;
        TextField mCustomServerAddressField;
        TextField mCustomServerPortField;
        TextButton mCopyButton;
        TextButton mPasteButton;
        RadioButtonSet *mCursorModeSet;
        ValueSlider mCursorScaleSlider;

        void findTestSound();
        void relaunch();
        void drawLabel(const char *inText, doublePair inAt, TextAlignment inAlign);
};

// A pasted "address:port" split into its parts: the address trimmed and cut at its first
// space (at most 99 characters before the colon), the port -1 when there is none that reads.
struct PastedServer {
    char address[100];
    int port;
};
PastedServer parsePastedServer(const char *inText);

#endif
