#ifndef GAMESOURCE_ONLINE_REVIEWPAGE_H
#define GAMESOURCE_ONLINE_REVIEWPAGE_H

// The page on which the player writes a review of the game under a name, says whether they
// recommend it, and posts it to the review service ("submit_review"), updates it later, or
// removes it ("get_sequence_number", then the signed "remove_review"). The name, the text and
// the choice live in the settings "reviewName", "reviewText" and "reviewRecommend" and are
// saved before every request; "reviewPosted" says whether a review is up. The text area checks
// spelling (setting "spellCheckOn") and offers copy, paste and clear. Signals "back" to leave.
// Main thread only.

#include "brassLoom/ui/ActionListener.h"
#include "gameSource/online/serverActionPage.h"
#include "gameSource/toolkit/buttons.h"
#include "gameSource/toolkit/checkboxButton.h"
#include "gameSource/toolkit/radioButtonSet.h"
#include "gameSource/toolkit/textArea.h"
#include "gameSource/toolkit/textField.h"

// A new string of the bytes of clipboard text that the filter lets through, with CR LF and LF
// each turned into one carriage return first (a carriage return must be allowed for a line
// break to stay). inAllowedChars NULL lets every byte but NUL through.
char *filterPastedText(const char *inClipboardText, const char *inAllowedChars);

class ReviewPage : public ServerActionPage, public ActionListener {
    public:
        // The review service's URL is copied.
        ReviewPage(const char *inReviewServerURL);
        virtual ~ReviewPage();

        virtual void actionPerformed(GUIComponent *inTarget) override;
        virtual void step() override;
        using ServerActionPage::draw;
        virtual void draw(doublePair inViewCenter, double inViewSize) override;
        // Starts no request: fills the widgets from the settings.
        virtual void makeActive(char inFresh) override;
        virtual void makeNotActive() override;
        // Tab moves the focus between the name and the text.
        virtual void keyDown(unsigned char inASCII) override;

    protected:
        void saveReview();
        void checkCanPost();
        void checkCanPaste();
        void switchFields();
        // Post and remove: save, make the widgets inactive and hide post and remove.
        void lockForRequest();
        void setWidgetsActive(char inActive);
        void setPostLabels(char inPosted);

        TextField mReviewNameField;
        RadioButtonSet *mRecommendChoice;
        TextArea mReviewTextArea;
        CheckboxButton mSpellcheckButton;
        TextButton mBackButton;
        TextButton mPostButton;
        TextButton mRemoveButton;
        TextButton mCopyButton;
        TextButton mPasteButton;
        TextButton mClearButton;
        char mGettingSequenceNumber;
        char mRemoving;
};

#endif
