/*
 * Brings the SDL game shell up, runs it and takes it down again at exit. mainFunction starts SDL
 * and the log, reads the settings into the shared ShellState, opens the window, sets up the scene
 * handler, sound and text drawing, and then hands control to the screen. The helpers depend on
 * their order, since each size or rate settled by one is read from the shell state by the next.
 * cleanUpAtExit is registered once the window and scene handler exist, and frees things so that
 * nothing still in use disappears first.
 */
#include "brassLoom/game/platforms/SDL/startUp.h"

#include <GL/gl.h>
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "brassLoom/game/gameHooks.h"
#include "brassLoom/game/platforms/SDL/GameSceneHandler.h"
#include "brassLoom/game/platforms/SDL/audioDevice.h"
#include "brassLoom/game/platforms/SDL/cappedOutput.h"
#include "brassLoom/game/platforms/SDL/displayLoss.h"
#include "brassLoom/game/platforms/SDL/gameViewState.h"
#include "brassLoom/game/platforms/SDL/shellRules.h"
#include "brassLoom/game/platforms/SDL/shellState.h"
#include "brassLoom/game/platforms/SDL/shellWindow.h"
#include "brassLoom/game/platforms/SDL/webRequestHandles.h"
#include "brassLoom/graphics/Image.h"
#include "brassLoom/graphics/openGL/ScreenGL.h"
#include "brassLoom/graphics/openGL/screenShot.h"
#include "brassLoom/graphics/tgaFiles.h"
#include "brassLoom/io/file/File.h"
#include "brassLoom/util/SettingsManager.h"
#include "brassLoom/util/TranslationManager.h"
#include "brassLoom/util/log/AppLog.h"
#include "brassLoom/util/log/FileLog.h"
#include "brassLoom/util/stringUtils.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

// The shell's one window and the web proxy, both set during start-up.
ScreenGL *screen = NULL;
// Owned here and freed by cleanUpAtExit. NULL means no proxy.
char *webProxy = NULL;

namespace {

#if defined(__SANITIZE_ADDRESS__)
int keepLibraryMapped(struct dl_phdr_info *inInfo, size_t inSize, void *inData) {
    (void)inSize;
    (void)inData;
    // The main program is listed with an empty name and needs no pinning.
    if (inInfo->dlpi_name != NULL && inInfo->dlpi_name[0] != '\0') {
        // RTLD_NOLOAD finds the library without loading anything new, and RTLD_NODELETE keeps it
        // mapped however often it is closed later.
        dlopen(inInfo->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
    // Zero tells dl_iterate_phdr to go on to the next library.
    return 0;
}
#endif

// Sanitizer builds only: SDL unloads the window-system and driver libraries it loaded when it
// shuts down, before the leak check at exit runs, and a leak inside a library that is gone
// cannot be matched by the suppressions of system-library leaks. Every library loaded by now
// stays mapped until the process ends.
void keepLoadedLibrariesForLeakCheck() {
#if defined(__SANITIZE_ADDRESS__)
    dl_iterate_phdr(keepLibraryMapped, NULL);
#endif
}

ShellState *shell() {
    return getShellState();
}

bool settingIsOne(const char *inKey) {
    return SettingsManager::getIntSetting(inKey, 0) == 1;
}

void readGameImageSize() {
    // Without an override the size already in the shell state stands.
    if (doesOverrideGameImageSize()) {
        getGameImageSize(&shell()->gameWidth, &shell()->gameHeight);
    }
    AppLog::infoF("Target game image size:  %dx%d\n", shell()->gameWidth, shell()->gameHeight);
}

void readRequestedWindowSize() {
    char widthFound = false, heightFound = false;
    int w = SettingsManager::getIntSetting("screenWidth", &widthFound);
    int h = SettingsManager::getIntSetting("screenHeight", &heightFound);
    // The found flags let a missing setting be told apart from a stored 0.
    applyRequestedWindowSize(widthFound, w, heightFound, h, &shell()->screenWidth,
                             &shell()->screenHeight);
    AppLog::infoF("Ideal window dimensions:  %dx%d\n", shell()->screenWidth,
                  shell()->screenHeight);
}

// Steps 6 to 8 of start-up; answers whether the window is to be fullscreen.
bool chooseWindowSize() {
    // Needs the game image size and the requested window size in the shell state, so it runs after
    // the two functions that read them.
    ShellState *s = shell();
    bool nonInteger = isNonIntegerScalingAllowed();
    // The game width is passed by address and may change here, while the height is passed by value
    // and stays.
    fitGameImageToWindow(nonInteger, &s->screenWidth, &s->screenHeight, &s->gameWidth,
                         s->gameHeight);
    char found = false;
    int fullscreenSetting = SettingsManager::getIntSetting("fullscreen", &found);
    // Fullscreen is the default: a missing setting or any value but 0 gives fullscreen, and just a
    // stored 0 gives a window. The largest-window setting below works the same way.
    bool fullScreen = !(found && fullscreenSetting == 0);
    AppLog::info(fullScreen ? "Trying to start in fullscreen mode."
                            : "Trying to start in window mode.");
    found = false;
    int largestSetting = SettingsManager::getIntSetting("useLargestWindow", &found);
    bool largestWindow = !(found && largestSetting == 0);

    // Asked before the window exists, because SDL 1.2 reports the desktop size here until a video
    // mode is set and the window's size afterwards. Without an answer both sizes are 0.
    const SDL_VideoInfo *info = SDL_GetVideoInfo();
    s->desktopWidth = info != NULL ? info->current_w : 0;
    s->desktopHeight = info != NULL ? info->current_h : 0;
    WindowSizeRequest r;
    r.fullScreen = fullScreen;
    r.largestWindow = largestWindow;
    r.nonIntegerScaling = nonInteger;
    r.gameWidth = s->gameWidth;
    r.gameHeight = s->gameHeight;
    r.desktopWidth = s->desktopWidth;
    r.desktopHeight = s->desktopHeight;
    negotiateWindowSize(r, &s->screenWidth, &s->screenHeight);
    return fullScreen;
}

void readFrameRateSettings() {
    ShellState *s = shell();
    char found = false;
    int halvings = SettingsManager::getIntSetting("halfFrameRate", &found);
    s->targetFrameRate = applyHalfFrameRate(s->targetFrameRate, found, halvings);
    SimpleVector<char *> *tokens = SettingsManager::getSetting("possibleFrameRates");
    parsePossibleFrameRates(tokens, &s->possibleFrameRates);
    // The list and its strings belong to this function, so both are freed once the rates have been
    // parsed out of them.
    tokens->deallocateStringElements();
    delete tokens;
    AppLog::info("The following frame rates are considered possible:");
    for (int i = 0; i < s->possibleFrameRates.size(); i++) {
        AppLog::infoF("%d fps", s->possibleFrameRates.getElementDirect(i));
    }
}

// Step 10; answers whether the run is to be recorded.
bool readRecordingAndOutputSettings() {
    ShellState *s = shell();
    bool record = settingIsOne("recordGame");
    s->enableSpeedControlKeys = settingIsOne("enableSpeedControlKeys");
    if (settingIsOne("outputAllFrames")) {
        s->outputAllFrames = true;
        startOutputAllFrames();
    }
    s->blendOutputFramePairs = settingIsOne("blendOutputFramePairs");
    s->blendOutputFrameFraction =
        SettingsManager::getFloatSetting("blendOutputFrameFraction", 0.0f);
    if (s->blendOutputFramePairs) {
        setBlendOutputFramePairs(true, s->blendOutputFrameFraction);
    }
    webProxy = SettingsManager::getStringSetting("webProxy");
    // An empty setting is turned into NULL, leaving one single form for no proxy.
    if (webProxy != NULL && webProxy[0] == '\0') {
        delete [] webProxy;
        webProxy = NULL;
    }
    return record;
}

// Creates a real file and removes it again, which tests the folder itself and not just its
// permission bits. A file already there under this name is lost.
bool probeWriteAccess() {
    FILE *f = fopen("testWrite.txt", "w");
    if (f == NULL) {
        return false;
    }
    fclose(f);
    remove("testWrite.txt");
    return true;
}

// Returns a window with a working video surface or ends the program. The shell state then holds
// the size and frame rate the window really has.
ScreenGL *makeScreen(bool inFullScreen, bool inRecord) {
    ShellState *s = shell();
    char *customData = getCustomRecordedGameData();
    char *salt = getHashSalt();
    bool nativeResolution = shouldNativeScreenResolutionBeUsed();
    const char *title = getWindowTitle();
    ScreenGL *window = new ScreenGL(s->screenWidth, s->screenHeight, inFullScreen,
                                    nativeResolution, (unsigned int)s->targetFrameRate,
                                    inRecord, customData, salt, title);
    // A constructor has no result to test, so a missing video surface is the sign that no mode
    // could be set. A failed fullscreen attempt is repeated once as a window of the same size.
    if (SDL_GetVideoSurface() == NULL && inFullScreen) {
        AppLog::error("Could not open a fullscreen window, trying a window instead");
        delete window;
        window = new ScreenGL(s->screenWidth, s->screenHeight, false, nativeResolution,
                              (unsigned int)s->targetFrameRate, inRecord, customData, salt,
                              title);
    }
    // Kept until here because the second attempt needs them as well.
    delete [] customData;
    delete [] salt;
    if (SDL_GetVideoSurface() == NULL) {
        AppLog::criticalErrorF("Could not create the game window: %s", SDL_GetError());
        fprintf(stderr, "Could not create the game window: %s\n", SDL_GetError());
        delete window;
        // cleanUpAtExit is not registered yet at this point, so SDL is shut down by hand before
        // leaving.
        SDL_Quit();
        exit(1);
    }
    // The window may differ from what was asked for, and the pointer and image size steps that
    // follow rely on the real values.
    s->screenWidth = window->getWidth();
    s->screenHeight = window->getHeight();
    s->targetFrameRate = (int)window->getMaxFramerate();
    return window;
}

void loadLargePointer() {
    ShellState *s = shell();
    bool forced = SettingsManager::getIntSetting("forceBigPointer", 0) != 0;
    // The large pointer is used when either side goes past its bound: 2560x1080 loads it,
    // 1920x1080 does not unless the setting forces it.
    if (!forced && s->screenWidth <= 1920 && s->screenHeight <= 1080) {
        return;
    }
    AppLog::info("Trying to load pointer from graphics/bigPointer.tga");
    Image *image = readTGAFile("bigPointer.tga");
    if (image == NULL) {
        AppLog::error("Failed to read bigPointer.tga");
        return;
    }
    // An SDL cursor has one bit per pixel in each of its two planes, so 32 * 32 / 8 = 128 bytes.
    unsigned char data[128];
    unsigned char mask[128];
    if (!makeCursorBits(image, data, mask)) {
        AppLog::error("bigPointer.tga is not a 32x32 4-channel image.");
    } else {
        SDL_Cursor *cursor = SDL_CreateCursor(data, mask, 32, 32, 0, 0);
        if (cursor != NULL) {
            // Remembered so that cleanUpAtExit can free it.
            s->ourCursor = cursor;
            SDL_SetCursor(cursor);
        }
    }
    delete image;
}

// Works from the real window size, so it has to follow makeScreen. The zoom factor and the
// possibly changed game width are needed again when text drawing is set up.
void setImageSize() {
    ShellState *s = shell();
    ImageSize size = computeImageSize(isNonIntegerScalingAllowed(), s->screenWidth,
                                      s->screenHeight, s->gameWidth, s->gameHeight);
    s->pixelZoomFactor = size.pixelZoomFactor;
    s->gameWidth = size.gameWidth;
    screen->setImageSize(size.imageWidth, size.imageHeight);
}

void setLanguages() {
    File languageFile(NULL, "language.txt");
    if (!languageFile.exists()) {
        return;
    }
    char *contents = languageFile.readFileContents();
    if (contents == NULL) {
        return;
    }
    SimpleVector<char *> *tokens = tokenizeString(contents);
    delete [] contents;
    // A file without words falls back to English, whereas a missing or unreadable file leaves the
    // language untouched.
    if (tokens->size() == 0) {
        TranslationManager::setLanguage("English", true);
    }
    for (int i = 0; i < tokens->size(); i++) {
        TranslationManager::setLanguage(tokens->getElementDirect(i), i == 0);
    }
    tokens->deallocateStringElements();
    delete tokens;
}

void registerHandlers() {
    ShellState *s = shell();
    // In write-failed mode the scene handler gets keyboard events but no mouse events.
    if (s->writeFailed) {
        screen->addKeyboardHandler(s->sceneHandler);
    } else {
        screen->addMouseHandler(s->sceneHandler);
        screen->addKeyboardHandler(s->sceneHandler);
    }
    if (screen->isPlayingBack()) {
        // A playback is started here, and the frame rate logged next is read after that start.
        screen->startRecordingOrPlayback();
        AppLog::infoF("Using frame rate from recording file:  %d fps\n",
                      screen->getMaxFramerate());
    }
}

// A stored frame-rate decision skips the measurement. A recording being played keeps its
// own frame rate.
void applyRememberedFrameRate() {
    ShellState *s = shell();
    // -1 stands for a setting that was not stored.
    int storedRate = SettingsManager::getIntSetting("targetFrameRate", -1);
    int storedVsync = SettingsManager::getIntSetting("countingOnVsync", -1);
    RememberedFrameRate r = decideRememberedFrameRate(storedRate, storedVsync,
                                                      screen->isPlayingBack());
    if (!r.skipMeasurement) {
        return;
    }
    if (r.useStoredRate) {
        s->targetFrameRate = storedRate;
        s->countingOnVsync = storedVsync == 1;
        // The screen gets the stored rate before the recording is started on the next line.
        screen->setFullFrameRate((unsigned int)storedRate);
        screen->startRecordingOrPlayback();
    }
    // A negative value leaves the frame sleep as it is; otherwise 1 turns it on and 0 turns it
    // off.
    if (r.frameSleep >= 0) {
        screen->useFrameSleep(r.frameSleep == 1);
    }
    s->measureFrameRate = false;
}

}  // namespace

void redirectStandardStreams() {
    // Setting this variable to 0 leaves both streams where they were, for example on a terminal.
    const char *redirect = getenv("SDL_STDIO_REDIRECT");
    if (redirect != NULL && strcmp(redirect, "0") == 0) {
        return;
    }
    char *programPath = readRunningProgramPath();
    char *folder = NULL;
    if (programPath != NULL) {
        char *lastSlash = strrchr(programPath, '/');
        if (lastSlash != NULL) {
            *lastSlash = '\0';
            // Cuts the file name off the path: /opt/game/app gives /opt/game. For /app the part
            // before the slash is empty, so the root folder is used. With no path at all the files
            // go to the current folder.
            folder = stringDuplicate(programPath[0] != '\0' ? programPath : "/");
        }
    }
    delete [] programPath;
    char *outPath = autoSprintf("%s/stdout.txt", folder != NULL ? folder : ".");
    char *errPath = autoSprintf("%s/stderr.txt", folder != NULL ? folder : ".");
    delete [] folder;
    if (freopen(outPath, "w", stdout) != NULL) {
        // Line buffering puts each finished line into the file at once, so the last messages
        // survive a crash.
        setvbuf(stdout, NULL, _IOLBF, BUFSIZ);
        // What the program prints goes through a size cap; the descriptor itself stays the
        // file, for what writes to it directly.
        FILE *file = fdopen(dup(fileno(stdout)), "w");
        // Static because the stream it is given to stays in use after this function returns.
        static CappedOutput count;
        FILE *capped = file != NULL ? openCappedOutput(&count, file, maxStandardOutputBytes)
                                    : NULL;
        if (capped != NULL) {
            setvbuf(capped, NULL, _IOLBF, BUFSIZ);
            stdout = capped;
        }
        else if (file != NULL) {
            // Without a capped stream the duplicate is closed, and stdout goes on writing to the
            // file directly.
            fclose(file);
        }
    }
    if (freopen(errPath, "w", stderr) != NULL) {
        setvbuf(stderr, NULL, _IOLBF, BUFSIZ);
    }
    delete [] outPath;
    delete [] errPath;
}

int mainFunction(int inNumArgs, char **inArgs) {
    (void)inNumArgs;
    (void)inArgs;
    ShellState *s = shell();
    char *programPath = readRunningProgramPath();
    setShellProgramPath(programPath);
    delete [] programPath;

    // NOPARACHUTE keeps SDL from installing its own handlers for fatal signals, so a crash takes
    // its normal course.
    Uint32 flags = SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE;
    if (getUsesSound()) {
        flags |= SDL_INIT_AUDIO;
    }
    // The result is kept for later, because the log that should receive the error is opened
    // further down.
    bool sdlStarted = SDL_Init(flags) >= 0;
    installDisplayLossHandler();

    AppLog::setLog(new FileLog("log.txt", 3600));
    AppLog::setLoggingLevel(5);
    AppLog::info("New game starting up");
    if (!sdlStarted) {
        AppLog::criticalErrorF("Couldn't initialize SDL: %s\n", SDL_GetError());
        fprintf(stderr, "Couldn't initialize SDL: %s\n", SDL_GetError());
        return 1;
    }

    readGameImageSize();
    readRequestedWindowSize();
    bool fullScreen = chooseWindowSize();
    readFrameRateSettings();
    bool record = readRecordingAndOutputSettings();
    // Tested before the window is made, since makeScreen is told whether to record and a recording
    // needs a folder it can write to.
    if (!probeWriteAccess()) {
        AppLog::error("Failed to write to the game folder, running in write-failed mode");
        s->writeFailed = true;
        record = false;
    }

    screen = makeScreen(fullScreen, record);
    loadLargePointer();
    setImageSize();

    screen->allowSlowdownKeysDuringPlayback(s->enableSpeedControlKeys);
    // The pointer is not kept here; registerHandlers and cleanUpAtExit reach the scene handler
    // through the shell state.
    new GameSceneHandler(screen);
    GameSceneHandler::initFromFiles();

    s->hardToQuitMode = settingIsOne("hardToQuitMode");
    s->pauseOnMinimize = SettingsManager::getIntSetting("pauseOnMinimize", 1);
    setLanguages();

    // Registered before the audio device is opened, so an exit from then on also closes the
    // device.
    atexit(cleanUpAtExit);
    screen->switchTo2DMode();
    if (getUsesSound()) {
        openAudioDevice();
    }
    // Takes the size of the zoomed game image, so a zoom of 2 and a 640x360 game give 1280x720.
    // setImageSize must have run.
    initDrawString(s->pixelZoomFactor * s->gameWidth, s->pixelZoomFactor * s->gameHeight);
    registerHandlers();
    applyRememberedFrameRate();

    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // Called this late so that the libraries brought in by the window and the audio device are
    // already loaded.
    keepLoadedLibrariesForLeakCheck();
    screen->start();
    return 0;
}

void cleanUpAtExit() {
    ShellState *s = shell();
    // The cursor belongs to SDL and has to be freed before SDL_Quit.
    if (s->ourCursor != NULL) {
        SDL_FreeCursor((SDL_Cursor *)s->ourCursor);
        s->ourCursor = NULL;
    }
    AppLog::info("exiting...\n");
    // Closed before the sprites and mixing buffers are freed, because the audio callback reads
    // them on its own thread.
    if (isAudioDeviceOpen()) {
        AppLog::info("exiting: calling SDL_CloseAudio\n");
        closeAudioDevice();
    }
    AppLog::info("exiting: Deleting sceneHandler\n");
    delete s->sceneHandler;
    // Cleared after the delete, as are the other shared pointers here, so that nothing reached
    // later finds a stale address.
    s->sceneHandler = NULL;

    AppLog::info("Freeing sound sprites\n");
    freeAllSoundSprites();
    freeHintedMusicBuffers();

    // The program can end before the frame drawer was set up, so the flag decides whether there is
    // anything to free.
    if (getGameViewState()->frameDrawerInited) {
        AppLog::info("exiting: freeing frameDrawer\n");
        freeFrameDrawer();
        getGameViewState()->frameDrawerInited = false;
    }
    AppLog::info("exiting: Deleting screen\n");
    delete screen;
    screen = NULL;

    AppLog::info("exiting: freeing drawString\n");
    freeDrawString();

    AppLog::info("exiting: calling SDL_Quit()\n");
    SDL_Quit();

    // This call and the ones below tell whether they had something to release, so the log names
    // just the work that was done.
    if (freeScreenShotPrefix()) {
        AppLog::info("exiting: deleting screenShotPrefix\n");
    }
    if (freeHeldOutputFrame()) {
        AppLog::info("exiting: deleting lastFrame_rgbaBytes\n");
    }
    // A recording still open is finished here, which corrects the length in its header.
    if (closeAudioRecording()) {
        AppLog::info("exiting: closing audio output file\n");
    }
    deleteLingeringWebRequests();
    delete [] webProxy;
    webProxy = NULL;
    // No callback can be running by now, since the device was closed at the top.
    freeAudioMixingBuffers();
    AppLog::info("exiting: Done.\n");
}
