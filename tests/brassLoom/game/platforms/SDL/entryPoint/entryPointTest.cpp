// The whole client, end to end, from a game folder made from data/: a recorded run driven by
// real input events on a display of its own (loading, then the account page, where an account
// key is typed), then the playback of that recording.

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "brassLoom/game/platforms/SDL/displayLoss.h"
#include "tests/support/ClientRun.h"
#include "tests/support/TempDir.h"

// After everything else: the X headers define macros (None, Bool, True) that collide with
// names in other headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace fs = std::filesystem;

namespace {

std::string readFile(const std::string &inPath) {
    std::ifstream in(inPath, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void sleepMs(int inMs) {
    std::this_thread::sleep_for(std::chrono::milliseconds(inMs));
}

// The X server's test extension, loaded at run time (only its library is installed).
struct FakeInput {
    typedef int (*KeyFn)(Display *, unsigned int, int, unsigned long);
    typedef int (*ButtonFn)(Display *, unsigned int, int, unsigned long);
    typedef int (*MotionFn)(Display *, int, int, int, unsigned long);
    void *library = nullptr;
    KeyFn key = nullptr;
    ButtonFn button = nullptr;
    MotionFn motion = nullptr;

    bool load() {
        library = dlopen("libXtst.so.6", RTLD_NOW);
        if (library == nullptr) {
            return false;
        }
        key = (KeyFn)dlsym(library, "XTestFakeKeyEvent");
        button = (ButtonFn)dlsym(library, "XTestFakeButtonEvent");
        motion = (MotionFn)dlsym(library, "XTestFakeMotionEvent");
        return key != nullptr && button != nullptr && motion != nullptr;
    }
    ~FakeInput() {
        if (library != nullptr) {
            dlclose(library);
        }
    }
};

// The account key typed into the running client: it must never appear anywhere, typed,
// as the field shows it (capitals) or in its pure form.
const char *const typedKey = "qrst-wxyz";
const char *const shownKey = "QRST-WXYZ";
const char *const pureKey = "QRSTWXYZ";

bool holdsKey(const std::string &inText) {
    return inText.find(typedKey) != std::string::npos ||
           inText.find(shownKey) != std::string::npos ||
           inText.find(pureKey) != std::string::npos;
}

// The 24- or 32-bit pixel of a TGA at (x, y) counted from the top left; its red value, or -1.
int tgaRed(const std::string &inBytes, int inX, int inY) {
    if (inBytes.size() < 18) {
        return -1;
    }
    int w = (unsigned char)inBytes[12] | (unsigned char)inBytes[13] << 8;
    int h = (unsigned char)inBytes[14] | (unsigned char)inBytes[15] << 8;
    int bytesPerPixel = (unsigned char)inBytes[16] / 8;
    bool topFirst = ((unsigned char)inBytes[17] & 0x20) != 0;
    size_t start = 18 + (unsigned char)inBytes[0];
    int row = topFirst ? inY : h - 1 - inY;
    size_t at = start + ((size_t)row * w + inX) * bytesPerPixel;
    if (inX < 0 || inX >= w || inY < 0 || inY >= h || at + 3 > inBytes.size()) {
        return -1;
    }
    // Stored blue, green, red.
    return (unsigned char)inBytes[at + 2];
}

// Lit pixels in a box of the shot around (x, y) from the top left.
int litPixelsAround(const std::string &inShot, int inX, int inY, int inRadius) {
    int lit = 0;
    for (int y = inY - inRadius; y <= inY + inRadius; y++) {
        for (int x = inX - inRadius; x <= inX + inRadius; x++) {
            lit += tgaRed(inShot, x, y) > 100;
        }
    }
    return lit;
}

// The first file of a folder whose name starts with the prefix, or "".
std::string firstFileIn(const std::string &inFolder, const std::string &inPrefix) {
    std::error_code ec;
    for (const auto &entry : fs::directory_iterator(inFolder, ec)) {
        std::string name = entry.path().filename().string();
        if (name.rfind(inPrefix, 0) == 0) {
            return entry.path().string();
        }
    }
    return "";
}

class ClientEndToEnd : public ::testing::Test {
    protected:
        void SetUp() override {
            ASSERT_TRUE(mInput.load()) << "the X test extension library is missing";
            startDisplay();
            ASSERT_FALSE(mDisplayName.empty()) << "no display could be started";
            makeGameFolder();
        }

        void TearDown() override {
            if (mDisplay != nullptr) {
                XCloseDisplay(mDisplay);
            }
            mXServer.kill9();
        }

        void startDisplay() {
            int fds[2];
            ASSERT_EQ(pipe(fds), 0);
            std::string fd = std::to_string(fds[1]);
            bool started = mXServer.start(
                {"Xvfb", "-displayfd", fd, "-screen", "0", "1280x720x24", "-nolisten", "tcp"},
                environmentWith({}), "", fds[0]);
            close(fds[1]);
            ASSERT_TRUE(started);
            std::string number;
            char c;
            while (read(fds[0], &c, 1) == 1 && c != '\n') {
                number += c;
            }
            close(fds[0]);
            if (number.empty()) {
                return;
            }
            mDisplayName = ":" + number;
            mDisplay = XOpenDisplay(mDisplayName.c_str());
            ASSERT_NE(mDisplay, nullptr);
        }

        void makeGameFolder() {
            mGame = mDir.file("game");
            fs::create_directories(mGame);
            fs::copy(sourcePath("data"), mGame, fs::copy_options::recursive);
            fs::copy_file(TANDREL_PROGRAM_PATH, mGame + "/Tandrel");
            fs::permissions(mGame + "/Tandrel", fs::perms::owner_all, fs::perm_options::add);
            // A 1280 x 720 window, recorded, with the frame-rate decision already stored.
            setSetting("fullscreen", "0");
            setSetting("useLargestWindow", "0");
            setSetting("screenWidth", "1280");
            setSetting("screenHeight", "720");
            setSetting("recordGame", "1");
            setSetting("targetFrameRate", "60");
            setSetting("countingOnVsync", "0");
            setSetting("hidePlaybackDisplay", "1");
            // A display under the sanitizers need not hold 60 frames a second; the account
            // page then offers the log-in at once.
            setSetting("skipFPSMeasure", "1");
        }

        void setSetting(const std::string &inKey, const std::string &inValue) {
            std::ofstream(mGame + "/settings/" + inKey + ".ini") << inValue;
        }

        bool startClient(const char *inVideoDriver = nullptr) {
            std::vector<std::string> env = environmentWith(
                {{"DISPLAY", mDisplayName.c_str()}, {"SDL_STDIO_REDIRECT", nullptr},
                 {"SDL_AUDIODRIVER", "dummy"}, {"SDL_VIDEODRIVER", inVideoDriver}});
            return mClient.start({mGame + "/Tandrel"}, env, mGame);
        }

        // Waits until the window is up and the game has drawn a full batch of frames.
        Window waitForGameFrames() {
            Window w = 0;
            for (int i = 0; i < 600; i++) {
                if (w == 0) {
                    w = findWindowNamed(mDisplay, DefaultRootWindow(mDisplay), "Tandrel");
                }
                if (w != 0 &&
                    readFile(mGame + "/stdout.txt").find("Frame rate =") != std::string::npos) {
                    return w;
                }
                if (!mClient.running()) {
                    return 0;
                }
                sleepMs(100);
            }
            return 0;
        }

        void tapKey(KeySym inKey, bool inShift = false) {
            KeyCode shift = XKeysymToKeycode(mDisplay, XK_Shift_L);
            KeyCode code = XKeysymToKeycode(mDisplay, inKey);
            if (inShift) {
                mInput.key(mDisplay, shift, True, 0);
            }
            mInput.key(mDisplay, code, True, 0);
            XSync(mDisplay, False);
            sleepMs(150);
            mInput.key(mDisplay, code, False, 0);
            if (inShift) {
                mInput.key(mDisplay, shift, False, 0);
            }
            XSync(mDisplay, False);
            sleepMs(300);
        }

        // Waits until the printed output holds the text (bounded).
        bool waitForOutput(const std::string &inText, int inSeconds) {
            for (int i = 0; i < inSeconds * 10 && mClient.running(); i++) {
                if (readFile(mGame + "/stdout.txt").find(inText) != std::string::npos) {
                    return true;
                }
                sleepMs(100);
            }
            return false;
        }

        void typeText(const char *inText) {
            for (const char *c = inText; *c != '\0'; c++) {
                tapKey(*c == '-' ? XK_minus : XStringToKeysym(std::string(1, *c).c_str()));
            }
        }

        // On the account page: a click, the screenshot, then the key typed into its field,
        // and the pause screen's quit.
        void playScript(Window inWindow) {
            XSetInputFocus(mDisplay, inWindow, RevertToParent, CurrentTime);
            XSync(mDisplay, False);
            sleepMs(300);
            mInput.motion(mDisplay, 0, 400, 300, 0);
            XSync(mDisplay, False);
            sleepMs(300);
            mInput.motion(mDisplay, 0, 640, 360, 0);
            XSync(mDisplay, False);
            sleepMs(300);
            // The shot first: typed into the key field, "=" would be recorded as its
            // placeholder, and the playback would take no shot.
            tapKey(XK_equal);
            sleepMs(500);
            // The key field lies at the centre: a click focuses it.
            mInput.button(mDisplay, 1, True, 0);
            XSync(mDisplay, False);
            sleepMs(150);
            mInput.button(mDisplay, 1, False, 0);
            XSync(mDisplay, False);
            sleepMs(300);
            typeText(typedKey);
            sleepMs(300);
            // The key field keeps the focus: on the pause screen "%" is recorded as itself.
            // Escape pauses; "%" on the pause screen quits.
            tapKey(XK_Escape);
            tapKey(XK_5, true);
        }

        TempDir mDir;
        std::string mGame;
        ChildProcess mXServer;
        ChildProcess mClient;
        std::string mDisplayName;
        Display *mDisplay = nullptr;
        FakeInput mInput;
};

void expectLinesInOrder(const std::string &inLog, const std::vector<std::string> &inLines) {
    size_t at = 0;
    for (const std::string &line : inLines) {
        size_t found = inLog.find(line, at);
        EXPECT_NE(found, std::string::npos) << "missing or out of order: " << line;
        if (found != std::string::npos) {
            at = found + line.size();
        }
    }
}

int tgaWidth(const std::string &inBytes) {
    return inBytes.size() < 18 ? -1 : (unsigned char)inBytes[12] | (unsigned char)inBytes[13] << 8;
}

int tgaHeight(const std::string &inBytes) {
    return inBytes.size() < 18 ? -1 : (unsigned char)inBytes[14] | (unsigned char)inBytes[15] << 8;
}

}  // namespace

TEST_F(ClientEndToEnd, EndsAtOnceWhenItsDisplayGoesAway) {
    ASSERT_TRUE(startClient());
    Window window = waitForGameFrames();
    ASSERT_NE(window, 0u) << "the client never showed its game frames\n"
                          << readFile(mGame + "/log.txt");
    // This process lets go of the display first: its own Xlib would end it too.
    XCloseDisplay(mDisplay);
    mDisplay = nullptr;
    mXServer.kill9();

    // Under the sanitizers the exit first checks the whole heap for leaks, which on a busy
    // machine takes seconds: the wait is for that, not for the client.
    EXPECT_EQ(mClient.waitForExit(60), displayLostExitStatus)
        << readFile(mGame + "/log.txt") << readFile(mGame + "/stderr.txt");
    std::string log = readFile(mGame + "/log.txt");
    EXPECT_NE(log.find("Lost the connection to the X display"), std::string::npos) << log;
    // No exit handler ran.
    EXPECT_EQ(log.find("exiting..."), std::string::npos) << log;
}

TEST_F(ClientEndToEnd, RecordedRunAndItsPlayback) {
    // The recorded run.
    ASSERT_TRUE(startClient());
    Window window = waitForGameFrames();
    ASSERT_NE(window, 0u) << "the client never showed its game frames\n"
                          << readFile(mGame + "/log.txt");
    ASSERT_TRUE(waitForOutput("Finished loading ground sprites", 120))
        << readFile(mGame + "/stdout.txt");
    // The account page's first frames (and its frame-rate check) after loading.
    sleepMs(2500);
    playScript(window);
    ASSERT_EQ(mClient.waitForExit(60), 0) << readFile(mGame + "/log.txt")
                                          << readFile(mGame + "/stderr.txt");

    std::string log = readFile(mGame + "/log.txt");
    expectLinesInOrder(log, {"New game starting up", "Target game image size:  1280x720",
                             "Recording game into file", "starting up", "exiting...", "exiting: calling SDL_CloseAudio",
                             "exiting: Deleting sceneHandler", "Freeing sound sprites",
                             "exiting: freeing frameDrawer", "exiting: Deleting screen",
                             "exiting: freeing drawString", "exiting: calling SDL_Quit()",
                             "exiting: deleting screenShotPrefix", "exiting: Done."});
    std::string out = readFile(mGame + "/stdout.txt");
    EXPECT_NE(out.find("Frame rate ="), std::string::npos);
    expectLinesInOrder(out, {"Finished loading animation bank in",
                             "Finished loading object bank in",
                             "Finished loading category bank in",
                             "Finished loading transition bank in",
                             "Finished loading ground sprites in"});
    EXPECT_FALSE(fs::exists(mGame + "/testWrite.txt"));

    std::string recording = firstFileIn(mGame + "/recordedGames", "recordedGame");
    ASSERT_FALSE(recording.empty()) << "no recording was made";
    std::string shotPath = firstFileIn(mGame + "/screenShots", "screen");
    ASSERT_FALSE(shotPath.empty()) << "no screenshot was taken";
    std::string shot = readFile(shotPath);
    EXPECT_EQ(tgaWidth(shot), 1280);
    EXPECT_EQ(tgaHeight(shot), 720);
    // The account page: its quit and settings buttons on the left, the log-in button on the
    // right.
    EXPECT_GT(litPixelsAround(shot, 640 - 400, 360 + 280, 12), 20);
    EXPECT_GT(litPixelsAround(shot, 640 - 400, 360 + 120, 12), 20);
    EXPECT_GT(litPixelsAround(shot, 640 + 400, 360, 12), 20);
    // Loading's bar is gone.
    EXPECT_EQ(litPixelsAround(shot, 640, 360 + 210, 5), 0);

    std::string recordingText = readFile(recording);
    for (const std::string &text : {out, log, readFile(mGame + "/stderr.txt"), recordingText}) {
        EXPECT_FALSE(holdsKey(text)) << "the account key leaked";
    }
    // Nor as the codes of the keys pressed: the key field records its placeholder "X".
    std::istringstream events(recordingText);
    std::string token;
    while (events >> token) {
        if (token != "kd" || !(events >> token)) {
            continue;
        }
        int code = std::atoi(token.c_str());
        bool keyCharacter = code != 'X' && code != 'x' &&
                            (std::string(typedKey).find((char)code) != std::string::npos ||
                             std::string(shownKey).find((char)code) != std::string::npos);
        EXPECT_FALSE(keyCharacter) << "key code " << code << " was recorded";
    }

    // The playback of that recording, with no input at all: the recorded quit keys end it.
    fs::create_directories(mGame + "/playbackGame");
    fs::rename(recording, mGame + "/playbackGame/" + fs::path(recording).filename().string());
    fs::remove_all(mGame + "/screenShots");
    fs::rename(mGame + "/log.txt", mGame + "/recordedRunLog.txt");
    ASSERT_TRUE(startClient());
    ASSERT_EQ(mClient.waitForExit(90), 0) << readFile(mGame + "/log.txt")
                                          << readFile(mGame + "/stderr.txt");

    std::string playbackLog = readFile(mGame + "/log.txt");
    expectLinesInOrder(playbackLog, {"Playing back game from file",
                                     "Using frame rate from recording file:  60 fps",
                                     "exiting: Done."});
    std::string playbackShotPath = firstFileIn(mGame + "/screenShots", "screen");
    ASSERT_FALSE(playbackShotPath.empty()) << "the playback took no screenshot";
    EXPECT_TRUE(readFile(playbackShotPath) == shot) << "the played-back screenshot differs";
}

TEST_F(ClientEndToEnd, FailedStartOfSDLEndsWithAnErrorStatus) {
    ASSERT_TRUE(startClient("noSuchDriver"));
    EXPECT_EQ(mClient.waitForExit(60), 1);
    std::string log = readFile(mGame + "/log.txt");
    expectLinesInOrder(log, {"New game starting up", "Couldn't initialize SDL: "});
    EXPECT_NE(readFile(mGame + "/stderr.txt").find("Couldn't initialize SDL"), std::string::npos);
    EXPECT_EQ(log.find("exiting..."), std::string::npos);
}
