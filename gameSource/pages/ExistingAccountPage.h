#ifndef GAMESOURCE_PAGES_EXISTINGACCOUNTPAGE_H
#define GAMESOURCE_PAGES_EXISTINGACCOUNTPAGE_H

#include "brassLoom/ui/ActionListener.h"
#include "brassLoom/util/random/JenkinsRandomSource.h"
#include "gameSource/toolkit/buttons.h"
#include "gameSource/toolkit/gamePage.h"
#include "gameSource/toolkit/textField.h"

// The main menu and log-in page: the e-mail and account key, a check once per activation that
// the display holds the frame rate the game was set up for, and the ways on (log in, tutorial,
// friends, genes, settings, review, the family-tree and tech-tree pages, clearing the stored
// account, quitting), each raising a signal for the frame driver. The key field types in
// secret: a recording holds placeholders, never the key. Main thread only.
class ExistingAccountPage : public GamePage, public ActionListener {
    public:
        // Fills the fields from the state's e-mail and key when both are set.
        ExistingAccountPage();
        virtual ~ExistingAccountPage() override;

        void clearFields();
        // Shows or hides the review button for good: with no review server it stays hidden on
        // every later activation.
        void showReviewButton(char inShow);
        void showDisableCustomServerButton(char inShow);
        void switchFields();

        // The fields' texts become the log-in identity; unless a recording plays back, the
        // settings "email" and "accountKey" (protected) are written with them (inStore) or
        // emptied; then the page raises inSignal.
        void processLogin(char inStore, const char *inSignal);

        virtual void makeActive(char inFresh) override;
        virtual void makeNotActive() override;
        virtual void step() override;
        using GamePage::draw;
        virtual void draw(doublePair inViewCenter, double inViewSize) override;
        virtual void keyDown(unsigned char inASCII) override;
        virtual void specialKeyDown(int inKeyCode) override;
        virtual void actionPerformed(GUIComponent *inTarget) override;

        TextField *getEmailField();
        TextField *getKeyField();
        Button *getLoginButton();
        Button *getFriendsButton();
        Button *getRetryButton();
        Button *getFamilyTreesButton();
        Button *getClearAccountButton();
        Button *getReviewButton();

    private:
        TextField mEmailField;
        TextField mKeyField;
        TextField *mFields[2];
        TextButton mAtSignButton;
        KeyEquivalentTextButton mPasteButton;
        KeyEquivalentTextButton mPasteEmailButton;
        TextButton mDisableCustomServerButton;
        TextButton mLoginButton;
        TextButton mFriendsButton;
        TextButton mGenesButton;
        TextButton mFamilyTreesButton;
        TextButton mTechTreeButton;
        TextButton mClearAccountButton;
        TextButton mCancelButton;
        TextButton mSettingsButton;
        TextButton mReviewButton;
        TextButton mRetryButton;
        TextButton mRedetectButton;
        TextButton mViewAccountButton;
        TextButton mTutorialButton;

        double mPageActiveStartTime;
        int mFramesCounted;
        char mFPSMeasureDone;
        char mHideAccount;
        char mReviewAllowed;
        JenkinsRandomSource mRandSource;

        void measureFrameRate();
        void openFamilyTrees();
        void clearAccount();
        void relaunchForRedetect();
        void drawHiddenField(TextField *inField, const char *inLabelKey, char inIsKey);
};

// True when a measured rate passes against the target: off by at most a tenth, and a target
// of -1 (none set) never passes.
bool frameRateCheckPasses(double inFramesPerSecond, int inTarget);

// The family-tree page's URL for the e-mail, the pure account key and the random number
// hashed (a new string).
char *makeFamilyTreeURL(const char *inBaseURL, const char *inEmail, const char *inPureKey,
                        int inRandomValue);

// The storefront's account-address suffix (a build setting).
const char *getStorefrontSuffix();

#endif
