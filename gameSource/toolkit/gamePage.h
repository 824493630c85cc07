#ifndef TANDREL_GAMESOURCE_TOOLKIT_GAMEPAGE_H
#define TANDREL_GAMESOURCE_TOOLKIT_GAMEPAGE_H

#include "brassLoom/game/gameGraphics.h"
#include "brassLoom/math/doublePair.h"
#include "gameSource/toolkit/pageComponent.h"

// The base of every full-screen page: the root of a component tree that shows a status line,
// a tool tip that fades out over 40 frames when withdrawn, a named signal by which the page
// tells the application flow what happened, and the waiting icon shared by all pages while a
// request of the serial web queue runs (orange when slow, red with a warning mark once
// retried).
//
// The application flow calls base_makeActive when a page becomes current and
// base_makeNotActive when it stops being current, and on the current page only base_step,
// base_draw and the base_ event operations. A page draws, in this order: drawUnderComponents,
// its widgets, the status line or else the tip, the waiting icon, and then draw(center, size).
//
// The icon's sprites ("loading.tga", "loading2.tga", "loading3.tga" and
// "responseWarning.tga" of the "graphics" folder, as white sprites) are loaded by the first
// page made and freed with the last one; a sprite whose file is missing stays NULL and draws
// nothing. Needs a GL context. Main thread only.
class GamePage : public PageComponent {
    public:
        GamePage();
        virtual ~GamePage();

        virtual void base_step() override;
        virtual void base_draw(doublePair inViewCenter, double inViewSize) override;
        virtual void base_keyDown(unsigned char inASCII) override;

        // Shows a copy of the tip (a translation key or a plain text; NULL for none). A shown
        // tip withdrawn with NULL fades out.
        virtual void setToolTip(const char *inTip) override;

        // Withdraws the shown tip only when it equals inTipToClear, so that a widget never
        // removes another widget's tip.
        virtual void clearToolTip(const char *inTipToClear) override;

        virtual void step() override;

        // The page's own handlers do nothing, but for the pointer over the response-warning
        // mark, which shows how often the request was retried; a drag counts as a move.
        virtual void pointerMove(float inX, float inY) override;
        virtual void pointerDown(float inX, float inY) override;
        virtual void pointerDrag(float inX, float inY) override;
        virtual void pointerUp(float inX, float inY) override;
        virtual void keyDown(unsigned char inASCII) override;
        virtual void keyUp(unsigned char inASCII) override;
        virtual void specialKeyDown(int inKeyCode) override;
        virtual void specialKeyUp(int inKeyCode) override;

        // Pages call it with true when they start a serial web request and with false when its
        // result has come. inWarningOnly: show the icon only once the request is slow or
        // retried.
        virtual void setWaiting(char inWaiting, char inWarningOnly) override;

        // True when a signal is set and equals the name.
        virtual char checkSignal(const char *inSignalName);

        // Drawn under the page's widgets; nothing here.
        virtual void drawUnderComponents(doublePair inViewCenter, double inViewSize);

        // The page's body, drawn over everything else; nothing here.
        using PageComponent::draw;
        virtual void draw(doublePair inViewCenter, double inViewSize);

        // The page becomes current (freshly, or back from a pause); nothing here.
        virtual void makeActive(char inFresh);
        virtual void makeNotActive();

        virtual char canShowWaitingIcon();
        virtual char makeWaitingIconSmall();
        // True: a slow request leaves the icon white (a retried one still turns it red).
        virtual char noWarningColor();

        // Covers every page with "shutdownPendingWarning" until space is pressed; this page
        // ignores events meanwhile.
        virtual void showShutdownPendingWarning();

        // Keeps a copy of the name, replacing any signal.
        virtual void setSignal(const char *inSignalName);
        virtual void clearSignal();
        virtual char isAnySignalSet();

        // Shows a translation key as the status line (NULL hides it), red when inError. The
        // key is stored, not copied: pass text that outlives its use.
        void setStatus(const char *inStatusMessageKey, char inError);

        // Shows a copy of a literal text as the status line. NULL clears only a literal text.
        void setStatusDirect(const char *inStatusMessage, char inError);

        char isStatusShowing();

        // Top (true) or bottom of the screen.
        void setTipPosition(char inTop);
        void setStatusPositiion(char inTop);

        // When set, the page does not draw its widgets itself.
        void skipDrawingSubComponents(char inSkip);

        // A fresh activation clears the children's state, the tip, its fade and the signal.
        void base_makeActive(char inFresh);
        void base_makeNotActive();

    protected:
        char mStatusError;
        const char *mStatusMessageKey;
        char *mStatusMessage;
        char mSkipDrawingSubComponents;
        char *mTip;
        char *mLastTip;
        double mLastTipFade;
        char mTipAtTopOfScreen;
        char mStatusAtTopOfScreen;
        char *mSignal;
        char mResponseWarningTipShowing;

        // Shared by all pages.
        static int sPageCount;
        static SpriteHandle sWaitingSprites[3];
        static SpriteHandle sResponseWarningSprite;
        static int sCurrentWaitingSprite;
        static int sLastWaitingSprite;
        static int sWaitingSpriteDirection;
        static double sCurrentWaitingSpriteFade;
        static char sResponseWarningShowing;
        static doublePair sResponseWarningPosition;
        static double sWaitingFade;
        static char sWaiting;
        static char sShowWaitingWarningOnly;
        static char sShutdownPendingWarning;

    private:
        void stepWaitingIcon();
        void drawWaitingIcon();
        void fadeOutTip();
};

#endif
