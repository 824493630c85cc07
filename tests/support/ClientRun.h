#ifndef TESTS_SUPPORT_CLIENTRUN_H
#define TESTS_SUPPORT_CLIENTRUN_H

// The real client program run end to end: a display of its own (Xvfb), a game folder made from
// data/ in a temporary folder with the run's settings, the program started there and ended by
// its id, input through the X server's test extension, the program's own screenshots ("=")
// read back with the project's TGA reader, and waits on its stdout.txt with a time limit.
//
//     ClientRun run;
//     ASSERT_TRUE(run.startDisplay()) << run.error();
//     run.makeGameFolder(TANDREL_PROGRAM_PATH);
//     run.setSetting("reflectorURL", services.url());
//     ASSERT_TRUE(run.startClient());
//     ASSERT_TRUE(run.waitForStdout("Finished loading ground sprites", 120));
//     Image *shot = run.takeScreenshot(10);
//
// The loopback servers (LoopbackWebServices, ScriptedWorldServer) run as threads of the test.
// Every wait is bounded.

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

#include "brassLoom/graphics/Image.h"
#include "tests/support/TempDir.h"

// A child process with its own environment, ended by its id when the test is done with it.
class ChildProcess {
    public:
        ChildProcess() = default;
        ~ChildProcess() { kill9(); }
        ChildProcess(const ChildProcess &) = delete;
        ChildProcess &operator=(const ChildProcess &) = delete;

        // inCloseInChild >= 0 is closed in the child (the read end of a pipe it writes).
        bool start(const std::vector<std::string> &inArgs, const std::vector<std::string> &inEnv,
                   const std::string &inWorkDir, int inCloseInChild = -1);
        // The exit status, or -1 when it did not exit normally within the time.
        int waitForExit(int inSeconds);
        bool running();
        void kill9();

    private:
        pid_t mPid = -1;
};

// This process's environment with some names replaced, or removed (a value of nullptr).
std::vector<std::string> environmentWith(
    const std::vector<std::pair<std::string, const char *>> &inChanges);

// The window of that name (an X Window) under inParent at any depth, or 0; inDisplay is the
// X Display.
unsigned long findWindowNamed(void *inDisplay, unsigned long inParent, const char *inName);

class ClientRun {
    public:
        ClientRun();
        ~ClientRun();

        // Starts Xvfb at the size (the client's window fills it) and the test extension; false
        // (see error()) when either is missing.
        bool startDisplay(int inWidth = 1280, int inHeight = 720);
        const std::string &error() const { return mError; }

        // The folder "game": data/ and the program, a window the display's size, recorded, the
        // frame-rate check skipped, the tutorial done, the account key store in the temporary
        // folder (XDG_CONFIG_HOME).
        void makeGameFolder(const std::string &inProgramPath);
        void setSetting(const std::string &inKey, const std::string &inValue);
        // The e-mail and the protected account key, "loginSuccess" 1.
        void storeLogin(const std::string &inEmail, const std::string &inKey);
        const std::string &gameFolder() const { return mGame; }

        bool startClient();
        int waitForExit(int inSeconds) { return mClient.waitForExit(inSeconds); }
        bool clientRunning() { return mClient.running(); }

        // The text of a file of the game folder ("" when missing).
        std::string gameFile(const std::string &inName) const;
        // Waits until stdout.txt holds the text, while the client runs.
        bool waitForStdout(const std::string &inText, int inSeconds);
        // Waits until the client's window is up and focused.
        bool waitForWindow(int inSeconds);

        // Window pixels of a world position: the view centre at the window's centre, 1280 world
        // units across the 16:9 picture the window shows between its bars (y grows upwards in
        // the world).
        void setViewCenter(double inX, double inY) { mViewX = inX; mViewY = inY; }
        void clickWorld(double inX, double inY);
        void moveToWorld(double inX, double inY);
        void typeText(const std::string &inText);
        void tapKeySym(unsigned long inKeySym, bool inShift = false);
        // A key held down until released (the space key that keeps the camera still).
        void pressKeySym(unsigned long inKeySym);
        void releaseKeySym(unsigned long inKeySym);

        // Presses "=" and reads the program's new screenshot (NULL when none came in time);
        // the caller deletes it.
        Image *takeScreenshot(int inSeconds);

        // For a run that plays the last one back: the newest recording moves into
        // "playbackGame" and the screenshots so far into inShotFolder (a folder of the game
        // folder), so that the playback's shots are numbered from 1 again. False (see error())
        // when there is no recording.
        bool preparePlayback(const std::string &inShotFolder);
        // The recording the client wrote ("" when none).
        std::string recordingPath() const;

    private:
        int windowX(double inX) const;
        int windowY(double inY) const;
        // Window pixels a world unit, and the 16:9 picture's width.
        double pictureScale() const;
        void sync(int inSleepMs);

        TempDir mDir;
        std::string mGame;
        std::string mError;
        ChildProcess mXServer;
        ChildProcess mClient;
        std::string mDisplayName;
        void *mDisplay = nullptr;
        void *mXtst = nullptr;
        unsigned long mWindow = 0;
        double mViewX = 0;
        double mViewY = 0;
        int mShotsTaken = 0;
        int mWidth = 1280;
        int mHeight = 720;
};

// The pixel of a screenshot at window pixel (x, y) from the top left, each channel 0..1;
// false outside the image.
bool screenshotPixel(Image *inShot, int inX, int inY, double *outR, double *outG, double *outB);
// Pixels in the box of the shot (left, top, right, bottom, inclusive) that pass the test.
int countPixels(Image *inShot, int inLeft, int inTop, int inRight, int inBottom,
                bool (*inTest)(double inR, double inG, double inB));

#endif
