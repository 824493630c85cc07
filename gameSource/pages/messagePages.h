#ifndef GAMESOURCE_PAGES_MESSAGEPAGES_H
#define GAMESOURCE_PAGES_MESSAGEPAGES_H

#include "brassLoom/ui/ActionListener.h"
#include "gameSource/toolkit/buttons.h"
#include "gameSource/toolkit/gamePage.h"

// The dead end: why the program cannot go on, and a quit button (signal "quit"). Texts are
// drawn around the origin. Main thread only.
class FinalMessagePage : public GamePage, public ActionListener {
    public:
        FinalMessagePage();
        virtual ~FinalMessagePage() override;

        // The key is kept, not copied.
        void setMessageKey(const char *inKey);
        // A copy of a text already in display form; NULL clears it.
        void setSubMessage(const char *inText);

        const char *getMessageKey();
        const char *getSubMessage();

        virtual void actionPerformed(GUIComponent *inTarget) override;
        virtual void makeActive(char inFresh) override;
        using GamePage::draw;
        virtual void draw(doublePair inViewCenter, double inViewSize) override;

    private:
        const char *mKey;
        char *mSubMessage;
        TextButton mQuitButton;
};

// A message with a second line and an "okay" button (signal "done"): death and a lost
// connection. Main thread only.
class ExtendedMessagePage : public GamePage, public ActionListener {
    public:
        ExtendedMessagePage();
        virtual ~ExtendedMessagePage() override;

        void setMessageKey(const char *inKey);
        void setSubMessage(const char *inText);

        const char *getMessageKey();
        const char *getSubMessage();

        virtual void actionPerformed(GUIComponent *inTarget) override;
        using GamePage::draw;
        virtual void draw(doublePair inViewCenter, double inViewSize) override;

    private:
        TextButton mOKButton;
        const char *mMessageKey;
        char *mSubMessage;
};

// The progress of a self-update, stepped once per frame while current; a finished update
// relaunches the program. Signals "failed", "writeError" and "relaunchFailed".
class AutoUpdatePage : public GamePage {
    public:
        virtual void step() override;
        using GamePage::draw;
        virtual void draw(doublePair inViewCenter, double inViewSize) override;
};

// The key of the auto-update page's text for a progress from 0 to 1.
const char *autoUpdateTextKey(float inProgress);

#endif
