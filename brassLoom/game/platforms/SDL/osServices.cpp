/*
 * Answers the game's requests to the desktop out of the shell state, the clipboard backend and the
 * process launcher. Setting the clipboard, opening a URL, relaunching and running the update
 * program first ask whether a recording is playing back, and then only log the refusal. Programs
 * are started from argument arrays and are not waited for. Relaunching and quitting end this
 * process through exit, so exit handlers still run.
 */
#include "brassLoom/game/osServices.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "brassLoom/game/gameHooks.h"
#include "brassLoom/game/gameView.h"
#include "brassLoom/game/platforms/SDL/clipboard.h"
#include "brassLoom/game/platforms/SDL/processLauncher.h"
#include "brassLoom/game/platforms/SDL/shellState.h"
#include "brassLoom/util/TranslationManager.h"
#include "brassLoom/util/log/AppLog.h"
#include "brassLoom/util/stringUtils.h"

namespace {

const char *const urlOpenerProgram = "xdg-open";
const char *const updaterProgramName = "dadozEvurOvuver";

// A recording from elsewhere must not be able to start programs or change the clipboard.
bool refusedDuringPlayback(const char *inWhat) {
    if (!isGamePlayingBack()) {
        return false;
    }
    AppLog::infoF("Playing back a recording, so not %s", inWhat);
    return true;
}

bool hasControlCharacters(const char *inText) {
    // Read as unsigned, since bytes of 128 and above would be negative where char is signed and
    // UTF-8 text would then count as control characters.
    for (const unsigned char *c = (const unsigned char *)inText; *c != '\0'; c++) {
        if (*c < 32 || *c == 127) {
            return true;
        }
    }
    return false;
}

bool isLaunchableURL(const char *inURL) {
    // The scheme is matched without regard to case. Requiring it also keeps text that begins with
    // a dash from reaching the opener as an option.
    bool web = strncasecmp(inURL, "http://", 7) == 0 || strncasecmp(inURL, "https://", 8) == 0;
    return web && !hasControlCharacters(inURL);
}

}  // namespace

void getScreenDimensions(int *outWidth, int *outHeight) {
    *outWidth = getShellState()->screenWidth;
    *outHeight = getShellState()->screenHeight;
}

const char *translate(const char *inTranslationKey) {
    return TranslationManager::translate(inTranslationKey);
}

bool isClipboardSupported() {
    return getClipboardBackend()->isSupported();
}

char *getClipboardText() {
    char *text = getClipboardBackend()->getText();
    // A backend without text gives NULL; callers get an empty string instead and need no NULL
    // check.
    return text != NULL ? text : stringDuplicate("");
}

void setClipboardText(const char *inText) {
    if (refusedDuringPlayback("setting the clipboard")) {
        return;
    }
    if (!getClipboardBackend()->setText(inText)) {
        printf("Failed to set the clipboard's text\n");
    }
}

bool isURLLaunchSupported() {
    return true;
}

void launchURL(const char *inURL) {
    if (refusedDuringPlayback("opening a URL")) {
        return;
    }
    if (!isLaunchableURL(inURL)) {
        AppLog::error("Refusing to open a URL that is not a plain http or https address");
        return;
    }
    const char *const args[] = {urlOpenerProgram, inURL, NULL};
    if (!launchProgram(urlOpenerProgram, args, true)) {
        AppLog::errorF("Failed to start %s to open a URL", urlOpenerProgram);
    }
}

bool relaunchGame() {
    if (refusedDuringPlayback("relaunching the game")) {
        return false;
    }
    const char *target = getShellState()->programPath;
    if (target == NULL) {
        AppLog::errorF("Cannot relaunch game %s: the program's path is unknown", getAppName());
        return false;
    }
    AppLog::infoF("Relaunching game %s", target);
    const char *const args[] = {target, NULL};
    if (!launchProgram(target, args, false)) {
        AppLog::errorF("Failed to relaunch game %s", target);
        return false;
    }
    printf("Returning from relaunching game, exiting this process\n");
    // Reached only once the new process has started. Each failure above returns false, so this
    // function never returns true.
    exit(0);
}

bool runDadozEvurOvuver() {
    if (refusedDuringPlayback("running the update program")) {
        return false;
    }
    const char *folder = getShellState()->programFolder;
    if (folder == NULL) {
        AppLog::errorF("Cannot run %s: the program's folder is unknown", updaterProgramName);
        return false;
    }
    char *target = autoSprintf("%s/%s", folder, updaterProgramName);
    AppLog::infoF("Running dadozEvurOvuver: %s", target);
    const char *const args[] = {target, NULL};
    bool started = launchProgram(target, args, false);
    if (!started) {
        AppLog::errorF("Failed to start %s", target);
    }
    // The child received its own copy of the arguments when it was spawned, so the path can be
    // freed while the child still runs.
    delete [] target;
    printf("Returning from running dadozEvurOvuver\n");
    return started;
}

void quitGame() {
    exit(0);
}

bool isPrintingSupported() {
    return false;
}

void printImage(Image *inImage, bool inFullColor) {
    (void)inImage;
    (void)inFullColor;
}
