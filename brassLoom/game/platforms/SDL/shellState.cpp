/*
 * Holds the single ShellState of the process, built with defaults on the first getShellState call,
 * and finds the program's path and folder. readRunningProgramPath returns a string the caller
 * owns; setShellProgramPath copies what it is given, so the caller still frees its own.
 */
#include "brassLoom/game/platforms/SDL/shellState.h"

#include <string.h>
#include <unistd.h>

#include "brassLoom/util/stringUtils.h"

namespace {

ShellState *makeInitialState() {
    ShellState *s = new ShellState();
    s->gameWidth = 320;
    s->gameHeight = 240;
    s->screenWidth = 640;
    s->screenHeight = 480;
    s->desktopWidth = 0;
    s->desktopHeight = 0;
    s->pixelZoomFactor = 0;
    s->idealTargetFrameRate = 60;
    s->targetFrameRate = s->idealTargetFrameRate;
    s->countingOnVsync = false;
    s->measureFrameRate = true;
    s->hardToQuitMode = false;
    s->pauseOnMinimize = 1;
    s->writeFailed = false;
    s->enableSpeedControlKeys = false;
    s->outputAllFrames = false;
    s->blendOutputFramePairs = false;
    s->blendOutputFrameFraction = 0;
    s->sceneHandler = NULL;
    s->ourCursor = NULL;
    s->programPath = NULL;
    s->programFolder = NULL;
    return s;
}

}  // namespace

// Never freed: the exit handler and the frame callback read it until the very end, after
// static destructors may have begun.
ShellState *getShellState() {
    static ShellState *state = makeInitialState();
    return state;
}

void setShellProgramPath(const char *inAbsolutePath) {
    ShellState *theState = getShellState();
    // The old strings go before the new path is copied, so the argument must not be the record's
    // own programPath.
    delete [] theState->programPath;
    delete [] theState->programFolder;
    theState->programPath = NULL;
    theState->programFolder = NULL;
    if (inAbsolutePath == NULL) {
        return;
    }
    theState->programPath = stringDuplicate(inAbsolutePath);
    char *folder = stringDuplicate(inAbsolutePath);
    char *lastSlash = strrchr(folder, '/');
    // A slash at the very start is the root folder and has to stay: "/app" gives "/",
    // "/opt/game/app" gives "/opt/game", and a bare "app" gives ".".
    if (lastSlash == folder) {
        lastSlash[1] = '\0';
    } else if (lastSlash != NULL) {
        lastSlash[0] = '\0';
    } else {
        delete [] folder;
        folder = stringDuplicate(".");
    }
    theState->programFolder = folder;
}

char *readRunningProgramPath() {
    char buffer[4096];
    // readlink writes no terminator, so one byte is held back for it; a path longer than 4095
    // bytes is cut.
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0) {
        return NULL;
    }
    buffer[length] = '\0';
    return stringDuplicate(buffer);
}
