#ifndef GAMESOURCE_ONLINE_GENETICHISTORYPAGE_H
#define GAMESOURCE_ONLINE_GENETICHISTORYPAGE_H

// The player's genetic history: the fitness score's leaderboard line, titles and the
// scrollable list of recent offspring, all drawn by the fitness module, with a refresh allowed
// once every 10 seconds and a button that opens the leaderboard in the browser (left out in
// kiosk mode). Signals "done" to go back. Main thread only.

#include "brassLoom/ui/ActionListener.h"
#include "gameSource/toolkit/buttons.h"
#include "gameSource/toolkit/gamePage.h"

class GeneticHistoryPage : public GamePage, public ActionListener {
    public:
        GeneticHistoryPage();
        virtual ~GeneticHistoryPage();

        using GamePage::draw;
        virtual void draw(doublePair inViewCenter, double inViewSize) override;
        // With inFresh, and more than 10 seconds after the last refresh, starts a details
        // update from the top of the list.
        virtual void makeActive(char inFresh) override;
        // Up and down arrows scroll the list once the score is set.
        virtual void specialKeyDown(int inKeyCode) override;
        virtual void actionPerformed(GUIComponent *inTarget) override;

    protected:
        void refresh();

        TextButton mBackButton;
        TextButton mRefreshButton;
        TextButton mLeaderboardButton;
        double mRefreshTime;
        int mSkip;
};

#endif
