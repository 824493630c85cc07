#ifndef TANDREL_TESTS_SUPPORT_RECORDINGCOMPONENT_H
#define TANDREL_TESTS_SUPPORT_RECORDINGCOMPONENT_H

// Test doubles for the component tree (gameSource/toolkit):
// - RecordingComponent notes every call of its own handlers as a short line ("down 5 5",
//   "key 32", "special up 101", "step", "draw", "clear"), with the view centre it was drawn at,
//   and may run a test's code inside a handler.
// - RecordingListener notes every action it receives.
// - RecordingPage is a GamePage whose tip, fade, signal and shared waiting-icon state a test
//   can read, and whose noWarningColor a test can set.
//
//     RecordingComponent child(10, 10);
//     parent.addComponent(&child);
//     parent.base_pointerDown(115, 65);
//     EXPECT_EQ(child.events, std::vector<std::string>{"down 5 5"});

#include <functional>
#include <string>
#include <vector>

#include "brassLoom/ui/ActionListener.h"
#include "gameSource/toolkit/gamePage.h"
#include "gameSource/toolkit/pageComponent.h"

class RecordingComponent : public PageComponent {
    public:
        RecordingComponent(double inX = 0, double inY = 0);

        std::vector<std::string> events;
        std::vector<doublePair> drawnAt;
        // What isActive answers.
        bool active = true;
        // Runs after each noted event, with its line.
        std::function<void(const std::string &)> onEvent;

        // How many noted lines begin with the prefix.
        int count(const std::string &inPrefix) const;

        char isActive() override;
        void clearState() override;
        void step() override;
        void draw() override;
        void pointerMove(float inX, float inY) override;
        void pointerDown(float inX, float inY) override;
        void pointerDrag(float inX, float inY) override;
        void pointerUp(float inX, float inY) override;
        void keyDown(unsigned char inASCII) override;
        void keyUp(unsigned char inASCII) override;
        void specialKeyDown(int inKeyCode) override;
        void specialKeyUp(int inKeyCode) override;

        PageComponent *parent() { return mParent; }

    private:
        void note(const std::string &inLine);
        void notePointer(const char *inName, float inX, float inY);
};

class RecordingListener : public ActionListener {
    public:
        std::vector<GUIComponent *> fired;
        void actionPerformed(GUIComponent *inTarget) override;
};

class RecordingPage : public GamePage {
    public:
        bool noWarning = false;
        char noWarningColor() override { return noWarning; }

        const char *tip() const { return mTip; }
        const char *lastTip() const { return mLastTip; }
        double lastTipFade() const { return mLastTipFade; }
        const char *signal() const { return mSignal; }
        bool responseWarningTipShowing() const { return mResponseWarningTipShowing; }
        bool ignoringEvents() const { return mIgnoreEvents; }

        static int pageCount() { return sPageCount; }
        static SpriteHandle waitingSprite(int inIndex) { return sWaitingSprites[inIndex]; }
        static SpriteHandle responseWarningSprite() { return sResponseWarningSprite; }
        static int currentWaitingSprite() { return sCurrentWaitingSprite; }
        static int lastWaitingSprite() { return sLastWaitingSprite; }
        static double waitingFade() { return sWaitingFade; }
        static bool responseWarningShowing() { return sResponseWarningShowing; }
        static bool shutdownPendingWarning() { return sShutdownPendingWarning; }

        // Puts the state shared by all pages back to its start (the sprites stay).
        static void resetSharedState();
};

#endif
