#ifndef GAMESOURCE_PAGES_LOADINGPAGE_H
#define GAMESOURCE_PAGES_LOADINGPAGE_H

#include "gameSource/toolkit/gamePage.h"

// The page shown while the content loads: "LOADING", the name of the current phase and a
// progress bar, all around the origin. Main thread only.
class LoadingPage : public GamePage {
    public:
        LoadingPage();

        // The phase's name is kept, not copied: pass a translation that lives for the run.
        void setCurrentPhase(const char *inPhaseName);
        void setCurrentProgress(float inProgress);

        const char *getCurrentPhase();
        float getCurrentProgress();

        using GamePage::draw;
        virtual void draw(doublePair inViewCenter, double inViewSize) override;

    private:
        const char *mPhaseName;
        float mProgress;
        char mShowProgress;
};

// The right end of the progress bar's grey fill for a progress from 0 to 1.
double loadingBarFillRight(float inProgress);

#endif
