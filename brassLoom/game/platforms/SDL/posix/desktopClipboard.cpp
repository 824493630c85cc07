/*
 * Reaches the desktop's clipboard by running xclip once for each read or write. The built-in
 * backend serves until setClipboardBackend names another, and passing NULL brings it back.
 */
#include <stdlib.h>

#include "brassLoom/game/platforms/SDL/clipboard.h"
#include "brassLoom/game/platforms/SDL/processLauncher.h"

namespace {

const char *const clipboardProgram = "xclip";

class XClipClipboard : public ClipboardBackend {
    public:
        bool isSupported() override {
            const char *display = getenv("DISPLAY");
            // Asked anew on each call, because xclip needs both an X display and its program file.
            return display != NULL && display[0] != '\0' && isProgramOnPath(clipboardProgram);
        }

        char *getText() override {
            if (!isSupported()) {
                return NULL;
            }
            const char *const args[] = {clipboardProgram, "-selection", "clipboard", "-o",
                                        NULL};
            return runProgramForOutput(clipboardProgram, args, NULL);
        }

        bool setText(const char *inText) override {
            if (!isSupported()) {
                return false;
            }
            const char *const args[] = {clipboardProgram, "-selection", "clipboard", "-i",
                                        NULL};
            // xclip leaves a background process to serve the selection, and only the process
            // started here is waited for.
            return runProgramWithInput(clipboardProgram, args, inText);
        }
};

XClipClipboard desktopClipboard;
// Not owned and never deleted here, so a backend must live until it is replaced.
ClipboardBackend *currentBackend = NULL;

}  // namespace

ClipboardBackend *getDesktopClipboard() {
    return &desktopClipboard;
}

ClipboardBackend *getClipboardBackend() {
    return currentBackend != NULL ? currentBackend : &desktopClipboard;
}

void setClipboardBackend(ClipboardBackend *inBackend) {
    currentBackend = inBackend;
}
