/*
 * Drives a client program from a test by way of two child processes, an X server and the client,
 * and a display connection that injects input as if from real devices. The calls build on one
 * another: the display gives the size and name, the game folder takes its settings from that size,
 * and the client starts in that folder on that display. Input goes out through function pointers
 * looked up at run time. Results come back as files in the game folder, which the waiting methods
 * poll ten times a second until a time limit.
 */
#include "tests/support/ClientRun.h"

#include <dlfcn.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "brassLoom/graphics/tgaFiles.h"
#include "brassLoom/io/file/File.h"
#include "gameSource/online/accountKeyStore.h"

// After everything else: the X headers define macros (None, Bool, True) that collide with
// names in other headers.
#include <X11/Xlib.h>
#include <X11/keysym.h>

extern char **environ;

namespace fs = std::filesystem;

namespace {

// These mirror the XTest signatures. The last argument is a delay in milliseconds before the
// event, and the int before it in the key and button forms is 1 for press and 0 for release.
typedef int (*FakeKeyFn)(Display *, unsigned int, int, unsigned long);
typedef int (*FakeButtonFn)(Display *, unsigned int, int, unsigned long);
typedef int (*FakeMotionFn)(Display *, int, int, int, unsigned long);

// One set for the whole process, filled by startDisplay. They are null until then, so no input
// method may run earlier.
FakeKeyFn sFakeKey = nullptr;
FakeButtonFn sFakeButton = nullptr;
FakeMotionFn sFakeMotion = nullptr;

// Windows come and go while the harness looks for the client's (a window found by the tree
// query may be gone when its name is fetched): an error from the X server is no reason to end
// the test.
int ignoreXError(Display *, XErrorEvent *) {
    return 0;
}

void sleepMs(int inMs) {
    std::this_thread::sleep_for(std::chrono::milliseconds(inMs));
}

// A file that cannot be opened gives "", so pollers may ask before the client has created it.
std::string readWhole(const std::string &inPath) {
    std::ifstream in(inPath, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A folder that does not exist yet counts as 0 through the error code overload, which lets
// takeScreenshot start before the first shot.
int countShots(const std::string &inFolder) {
    int n = 0;
    std::error_code ec;
    for (const auto &entry : fs::directory_iterator(inFolder, ec)) {
        n += entry.path().filename().string().rfind("screen", 0) == 0;
    }
    return n;
}

// The newest screenshot of the folder, or "".
std::string newestShot(const std::string &inFolder) {
    // Newest means greatest in byte order of the path, so the choice holds only while later files
    // get names that sort later.
    std::string newest;
    std::error_code ec;
    for (const auto &entry : fs::directory_iterator(inFolder, ec)) {
        std::string name = entry.path().string();
        if (entry.path().filename().string().rfind("screen", 0) == 0 && name > newest) {
            newest = name;
        }
    }
    return newest;
}

// Depth-first search: a child's own name is tested before its subtree, and the first match stops
// the loops on the way back up. The query failing, as for a window that has just gone, counts as
// not found.
Window windowNamedUnder(Display *inDisplay, Window inParent, const char *inName) {
    Window root, parent;
    Window *children = nullptr;
    unsigned int numChildren = 0;
    if (!XQueryTree(inDisplay, inParent, &root, &parent, &children, &numChildren)) {
        return 0;
    }
    Window found = 0;
    for (unsigned int i = 0; i < numChildren && found == 0; i++) {
        char *name = nullptr;
        if (XFetchName(inDisplay, children[i], &name) && name != nullptr) {
            if (std::string(name) == inName) {
                found = children[i];
            }
            // Xlib allocated the name and the child list, so both go back through XFree, also when
            // nothing matched.
            XFree(name);
        }
        if (found == 0) {
            found = windowNamedUnder(inDisplay, children[i], inName);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

}  // namespace

unsigned long findWindowNamed(void *inDisplay, unsigned long inParent, const char *inName) {
    Display *display = (Display *)inDisplay;
    // Whoever calls, a window that goes away during the walk only ends its branch: Xlib's own
    // handler would end the test process.
    XErrorHandler previous = XSetErrorHandler(ignoreXError);
    Window found = windowNamedUnder(display, inParent, inName);
    // X errors arrive asynchronously. The round trip brings in those still on their way while the
    // ignoring handler is installed; restored earlier, the previous handler would get them.
    XSync(display, False);
    XSetErrorHandler(previous);
    return found;
}

// Builds the null-terminated arrays that posix_spawnp expects. They point into the caller's
// strings, which need to live only until the call returns. The new id overwrites mPid, so a child
// started earlier must have been ended first.
bool ChildProcess::start(const std::vector<std::string> &inArgs,
                         const std::vector<std::string> &inEnv, const std::string &inWorkDir,
                         int inCloseInChild) {
    std::vector<char *> argv;
    for (const std::string &a : inArgs) {
        argv.push_back(const_cast<char *>(a.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char *> envp;
    for (const std::string &e : inEnv) {
        envp.push_back(const_cast<char *>(e.c_str()));
    }
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (inCloseInChild >= 0) {
        posix_spawn_file_actions_addclose(&actions, inCloseInChild);
    }
    // The child inherits the working folder at the moment of the spawn, so the test process steps
    // into inWorkDir and back. The folder belongs to the whole process: other threads using
    // relative paths are moved too for that time.
    std::string old = fs::current_path().string();
    if (!inWorkDir.empty()) {
        fs::current_path(inWorkDir);
    }
    // The "p" form searches PATH for a bare name such as "Xvfb"; a path with a slash, such as the
    // client's, is used as it stands. Failure is returned as an error number.
    int r = posix_spawnp(&mPid, argv[0], &actions, nullptr, argv.data(), envp.data());
    fs::current_path(old);
    posix_spawn_file_actions_destroy(&actions);
    if (r != 0) {
        mPid = -1;
    }
    return r == 0;
}

// Polls without blocking so that the limit holds: 5 seconds are 50 looks, 100 ms apart. After a
// timeout the child still runs and keeps its id.
int ChildProcess::waitForExit(int inSeconds) {
    for (int i = 0; i < inSeconds * 10 && mPid > 0; i++) {
        int status = 0;
        if (waitpid(mPid, &status, WNOHANG) == mPid) {
            // The system may reuse a collected id, so it is forgotten at once; otherwise kill9
            // could hit an unrelated process.
            mPid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        sleepMs(100);
    }
    return -1;
}

bool ChildProcess::running() {
    return mPid > 0 && waitpid(mPid, nullptr, WNOHANG) == 0;
}

void ChildProcess::kill9() {
    // The guard matters: kill with -1 would signal all processes this user may signal. It also
    // makes a second call, as from the destructor, do nothing.
    if (mPid > 0) {
        kill(mPid, SIGKILL);
        // Waiting collects the killed child, so no zombie stays behind, and the child is gone when
        // this returns.
        waitpid(mPid, nullptr, 0);
        mPid = -1;
    }
}

// Entries whose name is in the changes are dropped first and the new values appended, so no name
// appears twice. {"SDL_AUDIODRIVER", "dummy"} replaces any old entry, while a nullptr value only
// drops it. An empty list gives a plain copy.
std::vector<std::string> environmentWith(
    const std::vector<std::pair<std::string, const char *>> &inChanges) {
    std::vector<std::string> env;
    for (char **e = environ; *e != nullptr; e++) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        bool changed = false;
        for (const auto &c : inChanges) {
            changed = changed || c.first == name;
        }
        if (!changed) {
            env.push_back(entry);
        }
    }
    for (const auto &c : inChanges) {
        if (c.second != nullptr) {
            env.push_back(c.first + "=" + c.second);
        }
    }
    return env;
}

ClientRun::ClientRun() = default;

// The order matters. The connection closes while its server still lives, since Xlib ends the
// process on a lost connection, and the library is unloaded only after the display it worked on is
// closed.
ClientRun::~ClientRun() {
    mClient.kill9();
    if (mDisplay != nullptr) {
        XCloseDisplay((Display *)mDisplay);
    }
    mXServer.kill9();
    if (mXtst != nullptr) {
        dlclose(mXtst);
    }
}

bool ClientRun::startDisplay(int inWidth, int inHeight) {
    mWidth = inWidth;
    mHeight = inHeight;
    mXtst = dlopen("libXtst.so.6", RTLD_NOW);
    if (mXtst == nullptr) {
        mError = "the X test extension library is missing";
        return false;
    }
    sFakeKey = (FakeKeyFn)dlsym(mXtst, "XTestFakeKeyEvent");
    sFakeButton = (FakeButtonFn)dlsym(mXtst, "XTestFakeButtonEvent");
    sFakeMotion = (FakeMotionFn)dlsym(mXtst, "XTestFakeMotionEvent");
    if (sFakeKey == nullptr || sFakeButton == nullptr || sFakeMotion == nullptr) {
        mError = "the X test extension lacks its functions";
        return false;
    }
    // With -displayfd, Xvfb picks a free display number and writes it to the pipe with a newline
    // once it is ready. That avoids clashes between parallel tests and makes the read below a wait
    // for readiness.
    int fds[2];
    if (pipe(fds) != 0) {
        mError = "no pipe";
        return false;
    }
    std::string size = std::to_string(inWidth) + "x" + std::to_string(inHeight) + "x24";
    bool started = mXServer.start({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                   size, "-nolisten", "tcp"},
                                  environmentWith({}), "", fds[0]);
    // The parent's copy of the write end must close before reading, or the read would never see
    // the end of the pipe if Xvfb exits without writing.
    close(fds[1]);
    std::string number;
    char c;
    while (started && read(fds[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        mError = "Xvfb did not start";
        return false;
    }
    // "99" and a newline from the pipe become ":99".
    mDisplayName = ":" + number;
    mDisplay = XOpenDisplay(mDisplayName.c_str());
    if (mDisplay == nullptr) {
        mError = "the display " + mDisplayName + " does not open";
        return false;
    }
    XSetErrorHandler(ignoreXError);
    // A key held by the test (the space that keeps the camera still) must not repeat.
    XAutoRepeatOff((Display *)mDisplay);
    return true;
}

// Runs after startDisplay, because the screen settings come from the size stored there, and before
// the other methods that use mGame.
void ClientRun::makeGameFolder(const std::string &inProgramPath) {
    mGame = mDir.file("game");
    fs::create_directories(mGame);
    fs::copy(std::string(TANDREL_SOURCE_DIR) + "/data", mGame, fs::copy_options::recursive);
    fs::copy_file(inProgramPath, mGame + "/Tandrel");
    fs::permissions(mGame + "/Tandrel", fs::perms::owner_all, fs::perm_options::add);
    fs::create_directories(mDir.file("config"));
    setSetting("screenWidth", std::to_string(mWidth));
    setSetting("screenHeight", std::to_string(mHeight));
    const char *settings[][2] = {
        {"fullscreen", "0"}, {"useLargestWindow", "0"}, {"recordGame", "1"},
        {"targetFrameRate", "60"}, {"countingOnVsync", "0"}, {"hidePlaybackDisplay", "1"},
        // A display under the sanitizers need not hold 60 frames a second.
        {"skipFPSMeasure", "1"}, {"tutorialDone", "1"}};
    for (const auto &s : settings) {
        setSetting(s[0], s[1]);
    }
}

// Replaces the file's content with the bare value, without a newline. The stream creates no
// folders, so "settings" has to come with the copied data.
void ClientRun::setSetting(const std::string &inKey, const std::string &inValue) {
    std::ofstream(mGame + "/settings/" + inKey + ".ini") << inValue;
}

// storeAccountKey runs in this process, so the variable is pointed for a moment at the same config
// folder that startClient gives the client; the client then looks where the key was stored.
void ClientRun::storeLogin(const std::string &inEmail, const std::string &inKey) {
    setSetting("email", inEmail);
    setSetting("loginSuccess", "1");
    const char *oldConfig = getenv("XDG_CONFIG_HOME");
    // Copied because setenv may invalidate the pointer from getenv. The pointer itself is later
    // only compared with null, to tell an unset variable from an empty one.
    std::string saved = oldConfig == nullptr ? "" : oldConfig;
    setenv("XDG_CONFIG_HOME", mDir.file("config").c_str(), 1);
    {
        ScopedChdir inGame(mGame);
        storeAccountKey(inKey.c_str());
    }
    if (oldConfig == nullptr) {
        unsetenv("XDG_CONFIG_HOME");
    }
    else {
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    }
}

bool ClientRun::startClient() {
    std::string config = mDir.file("config");
    std::vector<std::string> env = environmentWith(
        {{"DISPLAY", mDisplayName.c_str()}, {"SDL_STDIO_REDIRECT", nullptr},
         {"SDL_AUDIODRIVER", "dummy"}, {"XDG_CONFIG_HOME", config.c_str()}});
    // A window id from an earlier client is stale; zero makes waitForWindow search again.
    mWindow = 0;
    return mClient.start({mGame + "/Tandrel"}, env, mGame);
}

std::string ClientRun::gameFile(const std::string &inName) const {
    return readWhole(mGame + "/" + inName);
}

// The whole file is searched at each look, so text that is already there counts at once.
bool ClientRun::waitForStdout(const std::string &inText, int inSeconds) {
    for (int i = 0; i < inSeconds * 10 && mClient.running(); i++) {
        if (gameFile("stdout.txt").find(inText) != std::string::npos) {
            return true;
        }
        sleepMs(100);
    }
    // One more look after the loop catches text written during the last sleep or just before the
    // client exited.
    return gameFile("stdout.txt").find(inText) != std::string::npos;
}

bool ClientRun::waitForWindow(int inSeconds) {
    Display *d = (Display *)mDisplay;
    for (int i = 0; i < inSeconds * 10 && mWindow == 0 && mClient.running(); i++) {
        mWindow = findWindowNamed(d, DefaultRootWindow(d), "Tandrel");
        if (mWindow == 0) {
            sleepMs(100);
        }
    }
    if (mWindow == 0) {
        return false;
    }
    // The test focuses the window itself, because injected keys go to the window that has the
    // focus.
    XSetInputFocus(d, mWindow, RevertToParent, CurrentTime);
    sync(300);
    return true;
}

// Examples: 1280x720 gives 1; 1920x1080 gives 1.5; 1600x720 gives min(1600, 1280) / 1280 = 1, with
// a bar of 160 pixels on either side.
double ClientRun::pictureScale() const {
    // The picture fills the window's height when the window is wider than 16:9, else its
    // width.
    double pictureWidth = std::min((double)mWidth, mHeight * 16.0 / 9);
    return pictureWidth / 1280;
}

// With a 1920x1080 window and the view centre at x 100, world x 300 lands at 960 + 200 * 1.5 =
// 1260.
int ClientRun::windowX(double inX) const {
    return (int)(mWidth / 2 + (inX - mViewX) * pictureScale());
}

// The minus turns the axis round, since window rows grow downwards: at 1920x1080, 40 units above
// the centre is row 540 - 60 = 480.
int ClientRun::windowY(double inY) const {
    return (int)(mHeight / 2 - (inY - mViewY) * pictureScale());
}

// XSync sends the queued requests and waits until the server has handled them. The sleep then
// gives the client time to run frames that notice the input.
void ClientRun::sync(int inSleepMs) {
    XSync((Display *)mDisplay, False);
    sleepMs(inSleepMs);
}

void ClientRun::moveToWorld(double inX, double inY) {
    sFakeMotion((Display *)mDisplay, 0, windowX(inX), windowY(inY), 0);
    sync(200);
}

void ClientRun::clickWorld(double inX, double inY) {
    // A move first, so that the page sees the pointer over the spot before the press.
    moveToWorld(inX + 1, inY);
    // Coming from one unit to the right makes this a real motion even if the pointer already
    // rested on the spot.
    moveToWorld(inX, inY);
    sFakeButton((Display *)mDisplay, 1, True, 0);
    // Held for about nine frames at the 60 a second set in makeGameFolder, so that a frame can see
    // the button down.
    sync(150);
    sFakeButton((Display *)mDisplay, 1, False, 0);
    sync(300);
}

// A key code names a physical key, not the character on it, so a capital needs Shift held around
// the whole tap: Shift goes down first and comes up last.
void ClientRun::tapKeySym(unsigned long inKeySym, bool inShift) {
    Display *d = (Display *)mDisplay;
    KeyCode shift = XKeysymToKeycode(d, XK_Shift_L);
    KeyCode code = XKeysymToKeycode(d, inKeySym);
    if (inShift) {
        sFakeKey(d, shift, True, 0);
    }
    sFakeKey(d, code, True, 0);
    sync(150);
    sFakeKey(d, code, False, 0);
    if (inShift) {
        sFakeKey(d, shift, False, 0);
    }
    sync(300);
}

void ClientRun::pressKeySym(unsigned long inKeySym) {
    Display *d = (Display *)mDisplay;
    sFakeKey(d, XKeysymToKeycode(d, inKeySym), True, 0);
    sync(150);
}

void ClientRun::releaseKeySym(unsigned long inKeySym) {
    Display *d = (Display *)mDisplay;
    sFakeKey(d, XKeysymToKeycode(d, inKeySym), False, 0);
    sync(150);
}

// XStringToKeysym takes key names. Letters and digits are their own names, but "-", space and "/"
// are not and need constants. "Q" becomes the key "q" with Shift. Other punctuation has no such
// name, so text should keep to these characters.
void ClientRun::typeText(const std::string &inText) {
    for (char c : inText) {
        bool upper = c >= 'A' && c <= 'Z';
        KeySym sym = c == '-' ? XK_minus
                     : c == ' ' ? XK_space
                     : c == '/' ? XK_slash
                     : XStringToKeysym(std::string(1, upper ? (char)(c - 'A' + 'a') : c).c_str());
        tapKeySym(sym, upper);
    }
}

Image *ClientRun::takeScreenshot(int inSeconds) {
    std::string folder = mGame + "/screenShots";
    // Counted before the key press, so that a quick shot is not taken for an old one: with 2 files
    // before, the wait ends at the third.
    int before = countShots(folder);
    tapKeySym(XK_equal);
    for (int i = 0; i < inSeconds * 10 && countShots(folder) <= before; i++) {
        sleepMs(100);
    }
    if (countShots(folder) <= before) {
        return nullptr;
    }
    // The file is written whole within the frame that takes it.
    sleepMs(300);
    mShotsTaken++;
    std::string path = newestShot(folder);
    File file(nullptr, path.c_str());
    return readTGAFile(&file);
}

// Picks the greatest path in byte order, as newestShot does; a missing folder gives "".
std::string ClientRun::recordingPath() const {
    std::string newest;
    std::error_code ec;
    for (const auto &entry : fs::directory_iterator(mGame + "/recordedGames", ec)) {
        if (entry.path().filename().string().rfind("recordedGame", 0) == 0 &&
            entry.path().string() > newest) {
            newest = entry.path().string();
        }
    }
    return newest;
}

bool ClientRun::preparePlayback(const std::string &inShotFolder) {
    std::string recording = recordingPath();
    if (recording.empty()) {
        mError = "the client wrote no recording";
        return false;
    }
    std::error_code ec;
    fs::create_directories(mGame + "/playbackGame", ec);
    // The recording moves first, and the screenshots only if that worked. A failed
    // create_directories needs no check of its own, because this rename then fails and sets the
    // error. When only the second move fails, the recording has already left its folder.
    fs::rename(recording, mGame + "/playbackGame/" + fs::path(recording).filename().string(), ec);
    if (!ec) {
        fs::rename(mGame + "/screenShots", mGame + "/" + inShotFolder, ec);
    }
    if (ec) {
        mError = "moving the recording or the screenshots failed: " + ec.message();
        return false;
    }
    return true;
}

// On false the outputs are left untouched, so callers must check the result before using them.
bool screenshotPixel(Image *inShot, int inX, int inY, double *outR, double *outG, double *outB) {
    if (inShot == nullptr || inShot->getNumChannels() < 3 || inX < 0 || inY < 0 ||
        inX >= inShot->getWidth() || inY >= inShot->getHeight()) {
        return false;
    }
    // Channels are separate arrays stored row by row: in a shot 1280 wide, pixel (10, 2) is at 2 *
    // 1280 + 10 = 2570.
    int at = inY * inShot->getWidth() + inX;
    *outR = inShot->getChannel(0)[at];
    *outG = inShot->getChannel(1)[at];
    *outB = inShot->getChannel(2)[at];
    return true;
}

int countPixels(Image *inShot, int inLeft, int inTop, int inRight, int inBottom,
                bool (*inTest)(double inR, double inG, double inB)) {
    int n = 0;
    for (int y = inTop; y <= inBottom; y++) {
        for (int x = inLeft; x <= inRight; x++) {
            double r, g, b;
            // The && keeps inTest from seeing unset values: pixels outside the shot, or a null
            // shot, simply count 0. A box from 0 to 9 both ways covers 100 pixels.
            n += screenshotPixel(inShot, x, y, &r, &g, &b) && inTest(r, g, b);
        }
    }
    return n;
}
