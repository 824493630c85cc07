#ifndef TANDREL_TESTS_GAMESOURCE_TOOLKIT_TOOLKITFIXTURE_H
#define TANDREL_TESTS_GAMESOURCE_TOOLKIT_TOOLKITFIXTURE_H

// A real window, a temporary working folder whose "graphics" is the project's own, the main
// font, and the shared page state back at its start.

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>

#include "brassLoom/game/Font.h"
#include "brassLoom/game/gameView.h"
#include "gameSource/appState/gameState.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/RecordingComponent.h"
#include "tests/support/TempDir.h"

class ToolkitTest : public testing::Test {
    protected:
        ToolkitTest() : mChdir(mDir.path()) {
        }

        void SetUp() override {
            ASSERT_EQ(symlink(sourcePath("data/graphics").c_str(),
                              mDir.file("graphics").c_str()),
                      0);
            mWindow.reset(new GLTestWindow(128, 128));
            ASSERT_TRUE(mWindow->isOpen()) << mWindow->error();
            mFont.reset(new Font("font_32_64.tga", 6, 16, false, 16));
            setMainFont(mFont.get());
            getGameState()->frameRateFactor = 1;
            RecordingPage::resetSharedState();
            viewAt(0, 0);
        }

        void TearDown() override {
            setMainFont(NULL);
        }

        // The window shows 128 x 128 world units around the point.
        void viewAt(double inX, double inY) {
            setViewSize(128);
            setViewCenterPosition((float)inX, (float)inY);
        }

        // Window pixels brighter than the level in any channel.
        int litPixels(int inLevel = 60) {
            int n = 0;
            for (int y = 0; y < mWindow->height(); y++) {
                for (int x = 0; x < mWindow->width(); x++) {
                    GLTestWindow::Pixel p = mWindow->readPixel(x, y);
                    n += p.r > inLevel || p.g > inLevel || p.b > inLevel;
                }
            }
            return n;
        }

        TempDir mDir;
        ScopedChdir mChdir;
        std::unique_ptr<GLTestWindow> mWindow;
        std::unique_ptr<Font> mFont;
};

#endif
