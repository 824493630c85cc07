#ifndef GAMESOURCE_PAGES_REBIRTHCHOICEPAGE_H
#define GAMESOURCE_PAGES_REBIRTHCHOICEPAGE_H

#include "brassLoom/ui/ActionListener.h"
#include "gameSource/toolkit/buttons.h"
#include "gameSource/toolkit/gamePage.h"

// After a life: be born again, the tutorial, the lineage, a review, the menu or quitting; in
// kiosk use only rebirth. Each button raises its signal for the frame driver. Main thread only.
class RebirthChoicePage : public GamePage, public ActionListener {
    public:
        RebirthChoicePage();

        // Shows or hides the review button for good: with no review server it stays hidden on
        // every later activation.
        void showReviewButton(char inShow);

        virtual void makeActive(char inFresh) override;
        using GamePage::draw;
        virtual void draw(doublePair inViewCenter, double inViewSize) override;
        virtual void actionPerformed(GUIComponent *inTarget) override;

        Button *getRebornButton();
        TextButton *getTutorialButton();
        Button *getReviewButton();

    private:
        TextButton mQuitButton;
        TextButton mReviewButton;
        TextButton mRebornButton;
        TextButton mGenesButton;
        TextButton mTutorialButton;
        TextButton mMenuButton;
        // Made, never shown: twins start from the account page.
        TextButton mFriendsButton;
        char mKiosk;
        char mReviewAllowed;
};

#endif
