#ifndef BRASSLOOM_GAME_PLATFORMS_SDL_GAMESCENEHANDLER_H
#define BRASSLOOM_GAME_PLATFORMS_SDL_GAMESCENEHANDLER_H

#include <atomic>

#include "brassLoom/graphics/Color.h"
#include "brassLoom/graphics/openGL/KeyboardHandlerGL.h"
#include "brassLoom/graphics/openGL/MouseHandlerGL.h"
#include "brassLoom/graphics/openGL/RedrawListenerGL.h"
#include "brassLoom/graphics/openGL/SceneHandlerGL.h"
#include "brassLoom/system/Time.h"
#include "brassLoom/ui/ActionListener.h"

class ScreenGL;

// The frame callback: the window's one scene handler, mouse handler, keyboard handler and
// redraw listener. Each frame it measures the display's refresh rate first, then shows one
// loading frame, initialises the game once and afterwards draws a game frame, adding the
// emulated pointer, the playback overlay and the letterbox bars. It turns mouse positions into
// world units for the game's pointer hooks and handles the pause, quit and speed keys.
//
// Construction registers it with the window as scene handler and redraw listener and stores
// it as the shell's scene handler; start-up registers its mouse and keyboard sides.
class GameSceneHandler : public SceneHandlerGL,
                         public MouseHandlerGL,
                         public KeyboardHandlerGL,
                         public RedrawListenerGL,
                         public ActionListener {
    public:
        explicit GameSceneHandler(ScreenGL *inScreen);
        virtual ~GameSceneHandler();

        GameSceneHandler(const GameSceneHandler &) = delete;
        GameSceneHandler &operator=(const GameSceneHandler &) = delete;

        virtual void drawScene() override;

        virtual void mouseMoved(int inX, int inY) override;
        virtual void mouseDragged(int inX, int inY) override;
        virtual void mousePressed(int inX, int inY) override;
        virtual void mouseReleased(int inX, int inY) override;

        virtual bool isFocused() override;
        virtual void keyPressed(unsigned char inKey, int inX, int inY) override;
        virtual void specialKeyPressed(int inKey, int inX, int inY) override;
        virtual void keyReleased(unsigned char inKey, int inX, int inY) override;
        virtual void specialKeyReleased(int inKey, int inX, int inY) override;

        virtual void fireRedraw() override;

        virtual void actionPerformed(GUIComponent *inTarget) override;

        // Nothing to read.
        static void initFromFiles();

        ScreenGL *mScreen;
        // Atomic because the audio callback reads it on its own thread.
        std::atomic<bool> mPaused;
        bool mPausedDuringFrameBatch;
        bool mLoadingDuringFrameBatch;
        unsigned int mPausedSleepTime;
        bool mBlockQuitting;
        double mLastFrameRate;

    protected:
        timeSec_t mStartTimeSeconds;
        bool mPrintFrameRate;
        unsigned long mNumFrames;
        unsigned long mFrameBatchSize;
        double mFrameBatchStartTimeSeconds;
        Color mBackgroundColor;

    private:
        void countFrame();
        // True while the measurement holds the frame (it then ends without the frame end).
        bool measureFrameRateStep();
        void decideMeasuredFrameRate(double inRate, int inClosestRate);
        void drawGameFrame();
        void frameEnd();
        void chooseCursor();
        void drawEmulatedArrow();
        void drawMouseMarkers();
        void drawLetterboxBars();
};

// Stores "targetFrameRate" and "countingOnVsync" so that the next start skips the
// measurement.
void saveFrameRateSettings();

#endif
