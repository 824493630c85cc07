/*
 * Drives a real SDL window through queued events and direct callback calls, and checks three
 * things: which calls reach the handlers, what text a recording holds, and how such a text plays
 * back. The fixture's handler writes each call as a line into a shared log that the tests compare.
 * Recordings and playback files live under the working folder, so a playback file has to be
 * written before the screen is constructed. A recording is a header line followed by one line per
 * frame: an event count, the engine values, then the user input.
 */
#include "brassLoom/graphics/openGL/ScreenGL.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "brassLoom/crypto/sha1.h"
#include "tests/support/TempDir.h"

namespace {

// The hash in a recording's header covers the custom data followed by this salt, so the screens
// under test and hashOf have to use the same one.
const char *salt = "abcde_fghijk";

// Notes every call it gets, in order.
class RecordingHandler : public KeyboardHandlerGL, public MouseHandlerGL {
    public:
        explicit RecordingHandler(std::vector<std::string> *inLog, const char *inName)
                : mLog(inLog), mName(inName), mFocused(false), mEat(false) {}

        bool isFocused() override { return mFocused; }
        void keyPressed(unsigned char k, int x, int y) override { note("kd", k, x, y); }
        void keyReleased(unsigned char k, int x, int y) override { note("ku", k, x, y); }
        void specialKeyPressed(int k, int x, int y) override { note("sd", k, x, y); }
        void specialKeyReleased(int k, int x, int y) override { note("su", k, x, y); }
        void mouseMoved(int x, int y) override { note("mm", -1, x, y); }
        void mouseDragged(int x, int y) override { note("md", -1, x, y); }
        void mousePressed(int x, int y) override { note("mp", -1, x, y); }
        void mouseReleased(int x, int y) override { note("mr", -1, x, y); }

        std::vector<std::string> *mLog;
        std::string mName;
        bool mFocused;
        bool mEat;
        // Run during the next key press.
        std::function<void()> mOnKey;

    private:
        // Builds "name code key x,y", for example "h kd 97 0,0". Mouse calls pass -1 as the key,
        // which leaves the number out; key 0 is still written. The line is logged before the hook
        // and the eating below, so the log shows a call even when it changes the handler list.
        void note(const char *inWhat, int inKey, int inX, int inY) {
            std::string line = mName + " " + inWhat;
            if (inKey >= 0) {
                line += " " + std::to_string(inKey);
            }
            line += " " + std::to_string(inX) + "," + std::to_string(inY);
            mLog->push_back(line);
            if (inWhat[0] == 'k' && inWhat[1] == 'd') {
                if (mOnKey) {
                    // The hook is copied out and cleared before it runs, so it fires for one press
                    // and may install a new hook without destroying the function that is still
                    // executing.
                    std::function<void()> f = mOnKey;
                    mOnKey = nullptr;
                    f();
                }
                // Only a press sets the flag that stops the walk; releases and special keys pass
                // through even while mEat is true.
                if (mEat) {
                    mEatEvent = true;
                }
            }
        }
};

class CountingScene : public SceneHandlerGL, public RedrawListenerGL {
    public:
        void drawScene() override { mDraws++; }
        void fireRedraw() override { mFires++; }
        void postRedraw() override { mPosts++; }
        int mDraws = 0, mFires = 0, mPosts = 0;
};

std::string readFile(const std::string &inPath) {
    std::ifstream in(inPath, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> linesOf(const std::string &inText) {
    std::vector<std::string> lines;
    std::stringstream s(inText);
    std::string line;
    while (std::getline(s, line)) {
        lines.push_back(line);
    }
    return lines;
}

std::string hashOf(const std::string &inCustom) {
    // The digest comes back as an array that the caller owns, hence the copy and the delete [].
    char *h = computeSHA1Digest((inCustom + salt).c_str());
    std::string s = h;
    delete [] h;
    return s;
}

// Queues a key event as SDL would deliver it; it is dispatched at the next runFrame. The modifier
// field stays zero, so a test that needs Shift, Ctrl or Alt sets it with SDL_SetModState. A failed
// ASSERT here ends this helper but not the calling test.
void pushKey(Uint8 inType, SDLKey inSym, Uint16 inUnicode) {
    SDL_Event e = {};
    e.type = inType;
    e.key.type = inType;
    e.key.state = inType == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = inSym;
    e.key.keysym.unicode = inUnicode;
    ASSERT_EQ(SDL_PushEvent(&e), 0);
}

void pushButton(Uint8 inType, Uint8 inButton, int inX, int inY) {
    SDL_Event e = {};
    e.type = inType;
    e.button.type = inType;
    e.button.button = inButton;
    e.button.state = inType == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = (Uint16)inX;
    e.button.y = (Uint16)inY;
    ASSERT_EQ(SDL_PushEvent(&e), 0);
}

// Drops what the window system queued on its own (focus, exposure, the pointer entering).
void drainEvents() {
    SDL_PumpEvents();
    SDL_Event e;
    // SDL_PollEvent removes the event it returns, so the empty body is enough to empty the queue.
    while (SDL_PollEvent(&e)) {
    }
}

// A window in a fresh working folder (recordings and playback files are relative to it).
class ScreenGLTest : public ::testing::Test {
    protected:
        void SetUp() override {
            // The folder changes before a test body runs, so open() finds the playback file of
            // this test and puts recordings beside it.
            mChdir = new ScopedChdir(mDir.path());
            ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        }

        void TearDown() override {
            // The screen goes first because its destructor still writes a last batch to the
            // recording. Tests that delete it early set the pointer to NULL, which makes this
            // delete harmless. The folder change is undone before mDir is destroyed with the
            // fixture.
            delete mScreen;
            mScreen = NULL;
            // SDL is left running: shutting it down unloads the display driver before the
            // leak check at exit, which then cannot tell the driver's own allocations from
            // ours. Every test is a process of its own.
            delete mChdir;
        }

        // Opens a 64 x 48 window at 60 frames a second with mHandler as both keyboard and mouse
        // handler. Events are drained and the log cleared last, so a test starts from an empty
        // log. Recording or playback does not start until the test calls startRecordingOrPlayback.
        void open(bool inRecord = false) {
            mScreen = new ScreenGL(64, 48, false, false, 60, inRecord, "custom_1", salt, "test",
                                   &mHandler, &mHandler);
            mScreen->useFrameSleep(false);
            mScreen->switchTo2DMode();
            mScreen->beginLoop();
            drainEvents();
            mLog.clear();
        }

        void writePlayback(const std::string &inBody, const std::string &inCustom = "custom_2",
                           const std::string &inHash = "") {
            // Seed, frame rate and size all differ from what open() asks for, so a test can tell
            // that the values came from the file. The body holds the frame lines, each starting
            // with its event count.
            std::string header = "77 seed, 30 fps, 80x60, fullScreen=0, " + inCustom + " " +
                                 (inHash.empty() ? hashOf(inCustom) : inHash) + "\n";
            ASSERT_TRUE(mDir.write("playbackGame/game.txt", header + inBody));
        }

        TempDir mDir;
        ScopedChdir *mChdir = NULL;
        std::vector<std::string> mLog;
        RecordingHandler mHandler{&mLog, "h"};
        ScreenGL *mScreen = NULL;
};

}  // namespace

TEST_F(ScreenGLTest, OpensWithAStencilAndTheRequestedSize) {
    open();
    EXPECT_EQ(mScreen->getWidth(), 64);
    EXPECT_EQ(mScreen->getHeight(), 48);
    EXPECT_TRUE(screenGLStencilBufferSupported);
    EXPECT_FALSE(mScreen->isPlayingBack());
    EXPECT_EQ(mScreen->getMaxFramerate(), 60u);
    EXPECT_STREQ(mScreen->getCustomRecordedGameData(), "custom_1");
}

TEST_F(ScreenGLTest, KeyEventsFollowTheModifierRules) {
    open();
    struct Case {
        const char *name;
        SDLMod mods;
        SDLKey sym;
        Uint16 unicode;
        std::string expected;
    };
    // Shift and Caps Lock cancel each other, so 'a' stays 97. Ctrl+Q arrives as control code 17
    // and Alt+Q as a plain 'q', yet both must come out as 27, escape. The arrow has no character
    // and takes the special key path.
    const Case cases[] = {
        {"plain", KMOD_NONE, SDLK_a, 'a', "kd 97"},
        {"shift", KMOD_LSHIFT, SDLK_a, 'a', "kd 65"},
        {"caps lock", KMOD_CAPS, SDLK_a, 'a', "kd 65"},
        {"shift and caps lock", (SDLMod)(KMOD_LSHIFT | KMOD_CAPS), SDLK_a, 'a', "kd 97"},
        {"ctrl q", KMOD_LCTRL, SDLK_q, 17, "kd 27"},
        {"alt q", KMOD_LALT, SDLK_q, 'q', "kd 27"},
        {"alt return in a window", KMOD_LALT, SDLK_RETURN, 13, "kd 13"},
        {"arrow", KMOD_NONE, SDLK_LEFT, 0, "sd 100"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        mLog.clear();
        // The modifiers must still be set while runFrame dispatches the event, so they are reset
        // after it; otherwise they would carry over to the next case.
        SDL_SetModState(c.mods);
        pushKey(SDL_KEYDOWN, c.sym, c.unicode);
        mScreen->runFrame();
        SDL_SetModState(KMOD_NONE);
        ASSERT_EQ(mLog.size(), 1u);
        // The text after the last space is the pointer position, which this test does not control,
        // so it is cut off before comparing.
        EXPECT_EQ(mLog[0].substr(0, mLog[0].rfind(' ')), "h " + c.expected);
    }
}

TEST_F(ScreenGLTest, ClosingTheWindowSendsEscape) {
    open();
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 0);
    mScreen->runFrame();
    ASSERT_EQ(mLog.size(), 1u);
    EXPECT_EQ(mLog[0].substr(0, 7), "h kd 27");
}

TEST_F(ScreenGLTest, MouseButtonsReachHandlersAndTheWheelIsIgnored) {
    open(true);
    mScreen->startRecordingOrPlayback();
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_WHEELUP, 5, 6);
    pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_WHEELDOWN, 5, 6);
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 20);
    mScreen->runFrame();
    // The two wheel events leave no trace. A button event first reports the position as a move and
    // then the press itself.
    EXPECT_EQ(mLog, (std::vector<std::string>{"h mm 10,20", "h mp 10,20"}));
    EXPECT_TRUE(mScreen->isLastMouseButtonRight());

    mLog.clear();
    pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 11, 21);
    mScreen->runFrame();
    EXPECT_EQ(mLog, (std::vector<std::string>{"h mm 11,21", "h mr 11,21"}));
    EXPECT_FALSE(mScreen->isLastMouseButtonRight());

    std::vector<std::string> lines = linesOf(readFile(mDir.file("recordedGames/"
                                                                "recordedGame000001.txt")));
    ASSERT_EQ(lines.size(), 3u);
    // One event, no engine values (hence the two spaces), then button 3 pressed at 10,20. The move
    // that the handler saw before the press is not recorded on its own, and the wheel events are
    // missing here too.
    EXPECT_EQ(lines[1], "1  mb 3 1 10 20");
    EXPECT_EQ(lines[2], "1  mb 1 0 11 21");
}

TEST_F(ScreenGLTest, HandlersAddedOrRemovedDuringTheWalk) {
    open();
    RecordingHandler second(&mLog, "second");
    RecordingHandler third(&mLog, "third");
    mScreen->addKeyboardHandler(&second);
    // The first handler removes the second and adds the third while the key is dispatched.
    mHandler.mOnKey = [&]() {
        mScreen->removeKeyboardHandler(&second);
        mScreen->addKeyboardHandler(&third);
    };
    callbackKeyboard('x', 1, 2);
    // The second handler was removed before its turn and must not be called; the third was added
    // during the walk and has to wait for the next key. The flags checked below must be clear
    // again, or a later walk could treat these handlers wrongly.
    EXPECT_EQ(mLog, (std::vector<std::string>{"h kd 120 1,2"}));
    EXPECT_FALSE(mHandler.KeyboardHandlerGL::mHandlerFlagged);
    EXPECT_FALSE(third.KeyboardHandlerGL::mHandlerFlagged);

    mLog.clear();
    callbackKeyboard('y', 1, 2);
    EXPECT_EQ(mLog, (std::vector<std::string>{"h kd 121 1,2", "third kd 121 1,2"}));

    // A handler put first, which removes itself.
    RecordingHandler first(&mLog, "first");
    mScreen->addKeyboardHandler(&first, true);
    // Removing the handler that is running must not make the walk skip the ones after it: "h" and
    // "third" still get the key.
    first.mOnKey = [&]() { mScreen->removeKeyboardHandler(&first); };
    mLog.clear();
    callbackKeyboard('z', 0, 0);
    EXPECT_EQ(mLog, (std::vector<std::string>{"first kd 122 0,0", "h kd 122 0,0",
                                              "third kd 122 0,0"}));
}

TEST_F(ScreenGLTest, EatingFocusAndMapping) {
    open();
    RecordingHandler second(&mLog, "second");
    mScreen->addKeyboardHandler(&second);

    mHandler.mEat = true;
    callbackKeyboard('a', 0, 0);
    callbackKeyboardUp('a', 0, 0);
    // Only presses are eaten by this handler, and the flag is cleared once seen.
    EXPECT_EQ(mLog, (std::vector<std::string>{"h kd 97 0,0", "h ku 97 0,0", "second ku 97 0,0"}));
    EXPECT_FALSE(mHandler.mEatEvent);
    mHandler.mEat = false;

    mLog.clear();
    // A focused handler gets the key alone, although "h" comes before it in the list.
    second.mFocused = true;
    EXPECT_TRUE(mScreen->isKeyboardHandlerFocused());
    callbackSpecialKeyboard(keyF1, 0, 0);
    EXPECT_EQ(mLog, (std::vector<std::string>{"second sd 1 0,0"}));
    second.mFocused = false;

    mLog.clear();
    // With the mapping on, 'a' (97) arrives as 'b' (98). Toggling the mapping off brings 97 back
    // without forgetting the entry, so it is set back to 'a' at the end.
    mScreen->setKeyMapping('a', 'b');
    callbackKeyboard('a', 0, 0);
    mScreen->toggleKeyMapping(false);
    callbackKeyboard('a', 0, 0);
    mScreen->toggleKeyMapping(true);
    mScreen->setKeyMapping('a', 'a');
    EXPECT_EQ(mLog, (std::vector<std::string>{"h kd 98 0,0", "second kd 98 0,0",
                                              "h kd 97 0,0", "second kd 97 0,0"}));
}

TEST_F(ScreenGLTest, SceneHandlersAndListenersRunEveryFrame) {
    open();
    CountingScene scene;
    mScreen->addSceneHandler(&scene);
    mScreen->addRedrawListener(&scene);
    mScreen->runFrame();
    mScreen->runFrame();
    mScreen->removeSceneHandler(&scene);
    mScreen->runFrame();
    mScreen->removeRedrawListener(&scene);
    mScreen->runFrame();
    // Four frames run. The scene handler is removed after two, the listener after three, so there
    // are 2 draws but 3 calls of each redraw method.
    EXPECT_EQ(scene.mDraws, 2);
    EXPECT_EQ(scene.mFires, 3);
    EXPECT_EQ(scene.mPosts, 3);
}

TEST_F(ScreenGLTest, RecordsEveryEventCodeInGoldenForm) {
    open(true);
    // Nothing is recorded before recording starts.
    callbackKeyboard('q', 1, 1);
    mScreen->startRecordingOrPlayback();

    timeSec_t t1 = mScreen->getTimeSec();
    // A second reading within the same second is recorded as "r", a repeat, instead of a full "t"
    // entry. The ASSERT_EQ on t1 and t2 below makes sure that the clock did not tick between the
    // two.
    timeSec_t t2 = mScreen->getTimeSec();
    double c1 = mScreen->getCurrentTime();
    mScreen->registerActualFrameRate(59.5);
    mScreen->registerAsyncFileDone(4);
    mScreen->registerWebEvent(0, 1);
    mScreen->registerWebEvent(0, 1500);
    // A size of -1 goes with text: the length, 3 for "a b", is worked out and written before it. A
    // given size goes with bytes, which are recorded under "wx" as hex, with 4 for the digits of
    // two bytes.
    mScreen->registerWebEvent(0, 2, "a b", -1);
    const unsigned char bytes[2] = {0x01, 0xFE};
    mScreen->registerWebEvent(1, 2, (const char *)bytes, 2);
    mScreen->registerSocketEvent(2, 2, 2, bytes);
    mScreen->registerSocketEvent(2, 0, 7, NULL);
    mScreen->registerSocketEvent(2, 3, -1, NULL);
    callbackKeyboard('5', 1, 2);
    // Switched on between the press and the release of '5', so the press is recorded as 53 and the
    // release as 120, the code of 'x'.
    mScreen->obscureRecordedNumericTyping(true, 'x');
    callbackKeyboardUp('5', 1, 2);
    mScreen->obscureRecordedNumericTyping(false, 'x');
    callbackSpecialKeyboard(keyArrowUp, 3, 4);
    callbackSpecialKeyboardUp(keyArrowUp, 3, 4);
    callbackMouse(1, 1, 5, 6);
    callbackMotion(7, 8);
    callbackPassiveMotion(9, 10);
    mScreen->runFrame();
    mScreen->runFrame();
    delete mScreen;
    mScreen = NULL;

    char t1Text[64], c1Text[64];
    snprintf(t1Text, sizeof(t1Text), "t %.f", t1);
    snprintf(c1Text, sizeof(c1Text), "T %f", c1);
    ASSERT_EQ(t1, t2);
    // Engine values come before user input within a frame. There are 12 engine entries and 7 user
    // entries, which gives the count of 19 that starts the line.
    std::string engine = std::string(t1Text) + " r " + c1Text +
                         " F 59.500000 af 4 wb 0 1 wb 0 1500 wb 0 2 3 a b wx 1 2 4 01FE"
                         " xs 2 2 2 01FE xs 2 0 7 xs 2 3 -1";
    std::string user = "kd 53 1 2 ku 120 1 2 sd 101 3 4 su 101 3 4 mb 1 1 5 6 md 7 8 mm 9 10";
    std::vector<std::string> lines =
        linesOf(readFile(mDir.file("recordedGames/recordedGame000001.txt")));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].substr(lines[0].find(" seed, ")),
              " seed, 60 fps, 64x48, fullScreen=0, custom_1 " + hashOf("custom_1"));
    EXPECT_EQ(lines[1], "19 " + engine + " " + user);
    // An empty frame, and the destructor's last batch.
    EXPECT_EQ(lines[2], "0  ");
    EXPECT_EQ(lines[3], "0  ");
}

TEST_F(ScreenGLTest, ObscuredTypingRecordsOnlyPlaceholdersAndPlaysTheSameCallsBack) {
    open(true);
    mScreen->startRecordingOrPlayback();
    // The whole-typing rule wins over the digit rule.
    mScreen->obscureRecordedNumericTyping(true, 'x');
    mScreen->obscureRecordedTyping(true, '*');
    // Letters, a digit, space, punctuation, a byte above 127, and then control codes and
    // delete, which are recorded as they are.
    const unsigned char typed[] = {'P', '4', ' ', 's', '~', 0xE9, 8, 13, 9, 127, 3};
    std::string expectedUser;
    std::vector<std::string> expectedCalls;
    for (unsigned char k : typed) {
        callbackKeyboard(k, 1, 2);
        callbackKeyboardUp(k, 1, 2);
        // Works out the placeholder independently of the screen: codes below 32 and 127 are kept,
        // all others, the space (32) included, become '*' (42).
        int recorded = k < 32 || k == 127 ? k : '*';
        for (const char *code : {"kd", "ku"}) {
            expectedUser += std::string(" ") + code + " " + std::to_string(recorded) + " 1 2";
            expectedCalls.push_back("h " + std::string(code) + " " + std::to_string(recorded) +
                                    " 1,2");
        }
    }
    // The game got the real keys.
    ASSERT_EQ(mLog.size(), expectedCalls.size());
    // Each typed key logs a press and a release, so entry 10 is the press of the sixth key, 0xE9,
    // which is 233. It also shows that the byte is not passed on as a negative number.
    EXPECT_EQ(mLog[0], "h kd 80 1,2");
    EXPECT_EQ(mLog[10], "h kd 233 1,2");
    mScreen->obscureRecordedTyping(false, '*');
    // The digit rule is still on at this point, but 'a' is not a digit, so it is recorded as it
    // is.
    callbackKeyboard('a', 1, 2);
    expectedUser += " kd 97 1 2";
    expectedCalls.push_back("h kd 97 1,2");
    mScreen->runFrame();
    delete mScreen;
    mScreen = NULL;

    std::string recording = readFile(mDir.file("recordedGames/recordedGame000001.txt"));
    std::vector<std::string> lines = linesOf(recording);
    ASSERT_GE(lines.size(), 2u);
    // expectedUser starts with a space, which together with the one added here gives the two
    // spaces of a frame without engine values.
    EXPECT_EQ(lines[1], std::to_string(expectedCalls.size()) + " " + expectedUser);

    // Played back, the game gets the same calls, with the placeholders for what was hidden.
    ASSERT_TRUE(mDir.write("playbackGame/game.txt", recording));
    // The second screen reads the file just written; its header passes the check because the
    // recording screen used the same salt. open() clears the log, so only played calls are
    // compared.
    open();
    ASSERT_TRUE(mScreen->isPlayingBack());
    mScreen->startRecordingOrPlayback();
    mScreen->runFrame();
    EXPECT_EQ(mLog, expectedCalls);
}

TEST_F(ScreenGLTest, PlaysBackKeysClocksAndEndsReleasingEverything) {
    // Four events: the time 100, a repeat of it, the precise time 100.5 and one key press. The
    // second frame holds a single mouse move.
    writePlayback("4 t 100 r T 100.5 kd 65 3 4\n"
                  "1  mm 5 6\n");
    open();
    ASSERT_TRUE(mScreen->isPlayingBack());
    EXPECT_EQ(mScreen->getWidth(), 80);
    EXPECT_EQ(mScreen->getHeight(), 60);
    EXPECT_EQ(mScreen->getMaxFramerate(), 30u);
    EXPECT_EQ(mScreen->getRandSeed(), 77u);
    EXPECT_STREQ(mScreen->getCustomRecordedGameData(), "custom_2");
    mScreen->startRecordingOrPlayback();

    mScreen->runFrame();
    EXPECT_EQ(mLog, (std::vector<std::string>{"h kd 65 3,4"}));
    EXPECT_EQ(mScreen->getTimeSec(), 100);
    EXPECT_EQ(mScreen->getTimeSec(), 100);
    // The frame's values are used up: the last one again.
    EXPECT_EQ(mScreen->getTimeSec(), 100);
    EXPECT_DOUBLE_EQ(mScreen->getCurrentTime(), 100.5);
    // The fraction is still a third after the first of the two frames, so it does not reach 1 when
    // the last frame is played.
    EXPECT_FLOAT_EQ(mScreen->getPlaybackDoneFraction(), 1 / 3.0f);

    mLog.clear();
    mScreen->runFrame();
    EXPECT_EQ(mLog, (std::vector<std::string>{"h mm 5,6"}));

    mLog.clear();
    // No frame is left, so this call ends the playback and releases what the recording may have
    // left held down.
    mScreen->runFrame();
    EXPECT_FALSE(mScreen->isPlayingBack());
    // Buttons 1 to 3 (the wheel is ignored), 255 characters and 119 special codes.
    ASSERT_EQ(mLog.size(), 3u * 2 + 255 + 119);
    EXPECT_EQ(mLog[1].substr(0, 4), "h mr");
    EXPECT_EQ(mLog[6].substr(0, 6), "h ku 0");
    EXPECT_EQ(mLog.back().substr(0, 8), "h su 119");
}

TEST_F(ScreenGLTest, EscapeEndsPlaybackAndOtherKeysAreDropped) {
    // Three frames are needed: a two-frame playback ends at the third runFrame anyway, and then
    // the escape pressed before that call would prove nothing.
    writePlayback("0  \n0  \n0  \n");
    open();
    mScreen->startRecordingOrPlayback();
    pushKey(SDL_KEYDOWN, SDLK_a, 'a');
    mScreen->runFrame();
    EXPECT_TRUE(mScreen->isPlayingBack());
    EXPECT_TRUE(mLog.empty());

    // The character '%' is what counts as the command here: it turns the playback display off and
    // does not reach the game.
    pushKey(SDL_KEYDOWN, SDLK_5, '%');
    mScreen->runFrame();
    EXPECT_FALSE(mScreen->shouldShowPlaybackDisplay());

    pushKey(SDL_KEYDOWN, SDLK_ESCAPE, 27);
    mScreen->runFrame();
    EXPECT_FALSE(mScreen->isPlayingBack());
    EXPECT_FALSE(mLog.empty());

    // The end of playback logged a burst of releases, so the log is cleared before checking that
    // live keys arrive again.
    mLog.clear();
    pushKey(SDL_KEYDOWN, SDLK_b, 'b');
    mScreen->runFrame();
    ASSERT_EQ(mLog.size(), 1u);
    EXPECT_EQ(mLog[0].substr(0, 7), "h kd 98");
}

TEST_F(ScreenGLTest, SpeedKeysActOnlyWhenAllowed) {
    writePlayback("0  \n0  \n0  \n");
    open();
    mScreen->startRecordingOrPlayback();
    // Without permission the key is dropped and the rate stays at the 30 of the file; with
    // permission the same key raises it to 120.
    pushKey(SDL_KEYDOWN, SDLK_9, '(');
    mScreen->runFrame();
    EXPECT_EQ(mScreen->getMaxFramerate(), 30u);
    mScreen->allowSlowdownKeysDuringPlayback(true);
    pushKey(SDL_KEYDOWN, SDLK_9, '(');
    mScreen->runFrame();
    EXPECT_EQ(mScreen->getMaxFramerate(), 120u);
}

TEST_F(ScreenGLTest, RefusedPlaybackFilesLeaveALiveRun) {
    struct Case {
        const char *name;
        std::string file;
        std::string contents;
    };
    std::string header = "1 seed, 60 fps, 80x60, fullScreen=0, ";
    // Each file has one thing wrong. The second has a matching hash, so the zero rate alone must
    // refuse it; the third is valid throughout, and its hidden name must keep it from being picked
    // up.
    const Case cases[] = {
        {"custom data changed by hand", "playbackGame/a.txt",
         header + "custom_3 " + hashOf("custom_2") + "\n0  \n"},
        {"zero frame rate", "playbackGame/a.txt",
         "1 seed, 0 fps, 80x60, fullScreen=0, c " + hashOf("c") + "\n0  \n"},
        {"only a hidden file", "playbackGame/.keep", header + "c " + hashOf("c") + "\n0  \n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir other;
        // Declared after the folder, so the working folder is restored before the folder object is
        // destroyed. The screen is declared later still and goes first. It reads the playback file
        // in its constructor, so no frame has to run.
        ScopedChdir in(other.path());
        ASSERT_TRUE(other.write(c.file, c.contents));
        ScreenGL screen(64, 48, false, false, 60, false, "custom_1", salt, "test");
        EXPECT_FALSE(screen.isPlayingBack());
        EXPECT_EQ(screen.getWidth(), 64);
        EXPECT_STREQ(screen.getCustomRecordedGameData(), "custom_1");
    }
}

TEST_F(ScreenGLTest, PlayedWebEventsAreRenumberedAndQueued) {
    // The body "a b c" contains spaces, so the 5 before it tells the reader where it ends.
    writePlayback("3 wb 3 1500 wb 3 1 wb 3 2 5 a b c\n"
                  "2 wb 7 0 xs 4 2 2 01FE\n"
                  "2 af 2 v\n");
    open();
    mScreen->startRecordingOrPlayback();
    mScreen->runFrame();
    // Recorded handle 3 is the first web handle of the run.
    EXPECT_EQ(mScreen->peekWebEventType(0), 1500);
    EXPECT_EQ(mScreen->peekWebEventType(0), 1500);
    EXPECT_EQ(mScreen->getWebEventType(0), 1500);
    EXPECT_EQ(mScreen->getWebEventType(0), 1);
    EXPECT_EQ(mScreen->getWebEventType(0), 2);
    EXPECT_EQ(mScreen->getWebEventType(0), 2);
    int size = 0;
    unsigned char *body = mScreen->getWebEventResultBody(0, &size);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(std::string((char *)body, size), "a b c");
    delete [] body;
    EXPECT_EQ(mScreen->getWebEventType(0), 0);
    EXPECT_EQ(mScreen->getWebEventResultBody(0, &size), nullptr);

    mScreen->runFrame();
    // Recorded handle 7 is the second one seen and becomes 1. Socket handles are not renumbered: 4
    // stays 4 below.
    EXPECT_EQ(mScreen->getWebEventType(1), 0);
    EXPECT_EQ(mScreen->getWebEventType(1), 0);
    int type = 0, count = 0;
    mScreen->getSocketEventTypeAndSize(4, &type, &count);
    EXPECT_EQ(type, 2);
    EXPECT_EQ(count, 2);
    // A read with bytes stays until its bytes are taken.
    mScreen->getSocketEventTypeAndSize(4, &type, &count);
    EXPECT_EQ(count, 2);
    unsigned char *bytes = mScreen->getSocketEventBodyBytes(4);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes[0], 0x01);
    EXPECT_EQ(bytes[1], 0xFE);
    delete [] bytes;
    mScreen->getSocketEventTypeAndSize(4, &type, &count);
    // -1 with a count of 0 means that nothing is waiting for this socket.
    EXPECT_EQ(type, -1);
    EXPECT_EQ(count, 0);

    // File 2 and the minimise mark "v" belong to the third frame, so neither may show before that
    // frame is played.
    EXPECT_FALSE(mScreen->getAsyncFileDone(0));
    EXPECT_FALSE(mScreen->isMinimized());
    mScreen->runFrame();
    EXPECT_TRUE(mScreen->getAsyncFileDone(2));
    EXPECT_FALSE(mScreen->getAsyncFileDone(3));
    EXPECT_TRUE(mScreen->isMinimized());
}

TEST_F(ScreenGLTest, ClocksAdvanceOnTheirOwnInAPlaybackWithoutTimes) {
    std::string frames;
    // One frame more than the 30 played below, so the playback does not run out while the clock is
    // checked.
    for (int i = 0; i < 31; i++) {
        frames += "0  \n";
    }
    writePlayback(frames);
    open();
    mScreen->startRecordingOrPlayback();
    timeSec_t start = mScreen->getTimeSec();
    for (int i = 0; i < 29; i++) {
        mScreen->runFrame();
    }
    // At 30 frames a second, 29 frames are not yet a full second; the 30th moves the clock on by
    // one.
    EXPECT_EQ(mScreen->getTimeSec(), start);
    mScreen->runFrame();
    EXPECT_EQ(mScreen->getTimeSec(), start + 1);
}

TEST_F(ScreenGLTest, AltTabIsRecordedAndReachesNoHandler) {
    open(true);
    mScreen->startRecordingOrPlayback();
    // Alt is taken from SDL's modifier state, so it has to be held until the frame has run.
    SDL_SetModState(KMOD_LALT);
    pushKey(SDL_KEYDOWN, SDLK_TAB, 9);
    mScreen->runFrame();
    SDL_SetModState(KMOD_NONE);
    EXPECT_TRUE(mLog.empty());

    // Coming back: the next Alt+Tab minimises again.
    SDL_Event active = {};
    active.type = SDL_ACTIVEEVENT;
    active.active.gain = 1;
    active.active.state = SDL_APPACTIVE;
    ASSERT_EQ(SDL_PushEvent(&active), 0);
    mScreen->runFrame();
    EXPECT_TRUE(mLog.empty());

    std::vector<std::string> lines =
        linesOf(readFile(mDir.file("recordedGames/recordedGame000001.txt")));
    ASSERT_GE(lines.size(), 2u);
    // The key is recorded with code 9, tab, although the log shows that no handler got it. The
    // comparison stops before the pointer position.
    EXPECT_EQ(lines[1].substr(0, 8), "1  kd 9 ");
}
