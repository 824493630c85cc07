#ifndef TANDREL_TESTS_BRASSLOOM_GAME_PLATFORMS_SDL_SHELLWINDOWFIXTURE_H
#define TANDREL_TESTS_BRASSLOOM_GAME_PLATFORMS_SDL_SHELLWINDOWFIXTURE_H

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "brassLoom/crypto/sha1.h"
#include "brassLoom/game/platforms/SDL/shellWindow.h"
#include "brassLoom/graphics/openGL/ScreenGL.h"
#include "tests/support/TempDir.h"

// A real window as the shell's window, recording a run or playing one back, in a fresh
// working folder. The game's side runs in drawScene, once per frame, as it does in the game.
//
// Handle counters are process-wide and start at 0, as in a run of the game; ctest runs every
// test in a process of its own, which these tests rely on.
class ShellWindowTest : public ::testing::Test {
    protected:
        class FrameScene : public SceneHandlerGL {
            public:
                void drawScene() override {
                    if (mOnFrame) {
                        mOnFrame();
                    }
                }
                std::function<void()> mOnFrame;
        };

        static constexpr const char *salt = "test_saltabc";

        void SetUp() override {
            mChdir = new ScopedChdir(mDir.path());
            ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        }

        void TearDown() override {
            closeWindow();
            // SDL stays up: shutting it down unloads the display driver before the leak check
            // at exit.
            delete mChdir;
        }

        void openWindow(bool inRecord) {
            closeWindow();
            mScreen = new ScreenGL(32, 32, false, false, 60, inRecord, "custom_x", salt,
                                   "test", NULL, NULL, &mScene);
            mScreen->useFrameSleep(false);
            mScreen->switchTo2DMode();
            mScreen->beginLoop();
            mScreen->startRecordingOrPlayback();
            screen = mScreen;
        }

        // Playback of the frames given (one line each, without the header).
        void openPlayback(const std::string &inFrames) {
            std::string header = "5 seed, 60 fps, 32x32, fullScreen=0, custom_y " +
                                 hashOf("custom_y") + "\n";
            ASSERT_TRUE(mDir.write("playbackGame/game.txt", header + inFrames));
            openWindow(false);
            ASSERT_TRUE(mScreen->isPlayingBack());
        }

        void closeWindow() {
            screen = NULL;
            delete mScreen;
            mScreen = NULL;
        }

        // Plays the recording just made: it moves to the playback folder.
        void replayRecording() {
            closeWindow();
            std::filesystem::create_directories(mDir.file("playbackGame"));
            std::filesystem::rename(mDir.file("recordedGames/recordedGame000001.txt"),
                                    mDir.file("playbackGame/game.txt"));
            openWindow(false);
            ASSERT_TRUE(mScreen->isPlayingBack());
        }

        // The frame lines of the recording so far (the header left out).
        std::vector<std::string> recordedFrames() {
            std::ifstream in(mDir.file("recordedGames/recordedGame000001.txt"),
                             std::ios::binary);
            std::vector<std::string> lines;
            std::string line;
            std::getline(in, line);
            while (std::getline(in, line)) {
                lines.push_back(line);
            }
            return lines;
        }

        void runFrames(int inCount) {
            for (int i = 0; i < inCount; i++) {
                mScreen->runFrame();
            }
        }

        static std::string hashOf(const std::string &inCustom) {
            char *h = computeSHA1Digest((inCustom + salt).c_str());
            std::string s = h;
            delete [] h;
            return s;
        }

        TempDir mDir;
        ScopedChdir *mChdir = NULL;
        ScreenGL *mScreen = NULL;
        FrameScene mScene;
};

#endif
