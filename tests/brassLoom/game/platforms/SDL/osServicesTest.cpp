#include "brassLoom/game/osServices.h"

#include <SDL.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "brassLoom/game/gameView.h"
#include "brassLoom/game/platforms/SDL/clipboard.h"
#include "brassLoom/game/platforms/SDL/recordingFile.h"
#include "brassLoom/game/platforms/SDL/shellState.h"
#include "brassLoom/game/platforms/SDL/shellWindow.h"
#include "brassLoom/graphics/openGL/ScreenGL.h"
#include "brassLoom/util/SimpleVector.h"
#include "brassLoom/util/stringUtils.h"
#include "tests/support/TempDir.h"

namespace {

std::string readAll(const std::string &inPath) {
    std::ifstream in(inPath);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A program that appends one line per run to its record file: its argument count, then each
// argument on a line of its own.
void writeRecordingProgram(const std::string &inPath, const std::string &inRecordPath) {
    std::ofstream out(inPath);
    out << "#!/bin/sh\n"
        << "printf 'run %s\\n' \"$#\" >> '" << inRecordPath << "'\n"
        << "for a in \"$@\"; do printf 'arg %s\\n' \"$a\" >> '" << inRecordPath << "'; done\n";
    out.close();
    chmod(inPath.c_str(), 0755);
}

// Waits for the record file of a program started without waiting.
std::string waitForRecord(const std::string &inPath) {
    for (int i = 0; i < 100; i++) {
        std::string r = readAll(inPath);
        if (!r.empty()) {
            return r;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return "";
}

class MemoryClipboard : public ClipboardBackend {
    public:
        bool isSupported() override { return true; }
        char *getText() override { return mHasText ? stringDuplicate(mText.c_str()) : NULL; }
        bool setText(const char *inText) override {
            mText = inText;
            mHasText = true;
            return true;
        }
        std::string mText;
        bool mHasText = false;
};

class OSServicesTest : public ::testing::Test {
    protected:
        void SetUp() override {
            mChdir = new ScopedChdir(mDir.path());
            mBin = mDir.file("bin");
            mkdir(mBin.c_str(), 0755);
            std::string path = mBin + ":" + getenv("PATH");
            setenv("PATH", path.c_str(), 1);
            writeRecordingProgram(mBin + "/xdg-open", mDir.file("opener.txt"));
            // A program of the update program's name on PATH, which must never be the one run.
            writeRecordingProgram(mBin + "/dadozEvurOvuver", mDir.file("pathUpdater.txt"));
            mkdir(mDir.file("game").c_str(), 0755);
            writeRecordingProgram(mDir.file("game/dadozEvurOvuver"), mDir.file("updater.txt"));
            writeRecordingProgram(mDir.file("game/Tandrel"), mDir.file("relaunched.txt"));
            setShellProgramPath(mDir.file("game/Tandrel").c_str());
            setClipboardBackend(&mClipboard);
        }

        void TearDown() override {
            setClipboardBackend(NULL);
            setShellProgramPath(NULL);
            delete mChdir;
        }

        TempDir mDir;
        ScopedChdir *mChdir = nullptr;
        std::string mBin;
        MemoryClipboard mClipboard;
};

}  // namespace

TEST_F(OSServicesTest, LaunchURLHandsOverOneArgumentAndRefusesOtherSchemes) {
    const char *refused[] = {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.org/",
                             "https://example.org/\nsecond", "http://example.org/\x7f", ""};
    for (const char *url : refused) {
        launchURL(url);
    }
    const char *url = "https://example.org/a b?q=$(id)&r=`id`;x|y";
    launchURL(url);
    std::string record = waitForRecord(mDir.file("opener.txt"));
    EXPECT_EQ(record, std::string("run 1\narg ") + url + "\n");
    // Give a refused launch that slipped through the time to show up.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(readAll(mDir.file("opener.txt")), record);
    EXPECT_TRUE(isURLLaunchSupported());
}

TEST_F(OSServicesTest, UpdateProgramRunsFromTheProgramFolderWithoutArguments) {
    EXPECT_TRUE(runDadozEvurOvuver());
    EXPECT_EQ(waitForRecord(mDir.file("updater.txt")), "run 0\n");
    EXPECT_EQ(readAll(mDir.file("pathUpdater.txt")), "");

    unlink(mDir.file("game/dadozEvurOvuver").c_str());
    EXPECT_FALSE(runDadozEvurOvuver());
}

TEST_F(OSServicesTest, RelaunchStartsThisProgramByPathAndExits) {
    // The framework starts a file-reading thread before main; a forked child could not end it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The death test runs in a new process with a folder of its own; it records where this
    // one looks.
    const char *inherited = getenv("TANDREL_TEST_RELAUNCH_RECORD");
    std::string record = inherited != nullptr ? inherited : mDir.file("relaunched.txt");
    setenv("TANDREL_TEST_RELAUNCH_RECORD", record.c_str(), 1);
    writeRecordingProgram(mDir.file("game/Tandrel"), record);
    EXPECT_EXIT(relaunchGame(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(waitForRecord(record), "run 0\n");
}

TEST_F(OSServicesTest, RelaunchThatCannotStartReturnsFalse) {
    setShellProgramPath(mDir.file("game/missingProgram").c_str());
    EXPECT_FALSE(relaunchGame());
    setShellProgramPath(NULL);
    EXPECT_FALSE(relaunchGame());
}

TEST_F(OSServicesTest, ClipboardGoesThroughTheBackend) {
    EXPECT_TRUE(isClipboardSupported());
    char *empty = getClipboardText();
    EXPECT_STREQ(empty, "");
    delete [] empty;
    setClipboardText("copied text");
    char *text = getClipboardText();
    EXPECT_STREQ(text, "copied text");
    delete [] text;
}

TEST_F(OSServicesTest, PlaybackStartsNoProgramsAndLeavesTheClipboard) {
    // A recording to play: a header and a few empty frames.
    const char *salt = "test_saltabc";
    mkdir("playbackGame", 0755);
    char *header = makeRecordingHeader(7, 60, 64, 64, false, "data", salt);
    SimpleVector<char *> none;
    int length = 0;
    char *line = makeEventBatchLine(&none, &none, &length);
    std::ofstream out("playbackGame/recordedGame000001.txt");
    out << header;
    for (int i = 0; i < 5; i++) {
        out << line;
    }
    out.close();
    delete [] header;
    delete [] line;

    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    screen = new ScreenGL(64, 64, false, true, 60, false, "data", salt, "test");
    ASSERT_TRUE(isGamePlayingBack());

    launchURL("https://example.org/");
    EXPECT_FALSE(relaunchGame());
    EXPECT_FALSE(runDadozEvurOvuver());
    setClipboardText("from a recording");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(readAll(mDir.file("opener.txt")), "");
    EXPECT_EQ(readAll(mDir.file("updater.txt")), "");
    EXPECT_EQ(readAll(mDir.file("relaunched.txt")), "");
    EXPECT_FALSE(mClipboard.mHasText);

    delete screen;
    screen = NULL;
    // SDL stays up until the process ends: shutting it down unloads the window-system
    // libraries, and leaks inside them could no longer be matched by the suppressions.
}
