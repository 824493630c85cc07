#ifndef TESTS_GAMESOURCE_PAGES_PAGEFIXTURE_H
#define TESTS_GAMESOURCE_PAGES_PAGEFIXTURE_H

// What a page test stands on: a temporary folder as the working folder with an empty
// settings folder, a small GL window for the page's drawing, and the string drawing set up
// for a 1280 x 720 screen.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>

#include "brassLoom/game/gameHooks.h"
#include "tests/support/GLTestWindow.h"
#include "tests/support/TempDir.h"

// The text of a new[] string, deleted ("<null>" for NULL).
inline std::string take(char *inText) {
    std::string s = inText == NULL ? "<null>" : inText;
    delete [] inText;
    return s;
}

class PageFixture : public ::testing::Test {
    protected:
        PageFixture() : mChdir(mDir.path()), mWindow(64, 64) {}

        void SetUp() override {
            ASSERT_TRUE(mWindow.isOpen()) << mWindow.error();
            mkdir("settings", 0755);
            initDrawString(1280, 720);
        }

        void TearDown() override {
            freeDrawString();
        }

        void setSetting(const char *inKey, const char *inValue) {
            std::ofstream("settings/" + std::string(inKey) + ".ini") << inValue;
        }

        TempDir mDir;
        ScopedChdir mChdir;
        GLTestWindow mWindow;
};

#endif
