#include "brassLoom/game/platforms/SDL/displayLoss.h"

#include <dlfcn.h>
#include <stdio.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include "brassLoom/util/log/AppLog.h"

namespace {

typedef int (*IOErrorHandler)(Display *);
typedef IOErrorHandler (*SetIOErrorHandler)(IOErrorHandler);

int endOnLostDisplay(Display *inDisplay) {
    (void)inDisplay;
    AppLog::criticalError("Lost the connection to the X display, ending at once");
    fflush(stdout);
    // No exit handler may run: each would touch the dead display.
    _exit(displayLostExitStatus);
}

}

void installDisplayLossHandler() {
    // SDL loads the X library itself when it runs on X; without it there is nothing to do.
    void *x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (x11 == NULL) {
        return;
    }
    SetIOErrorHandler set = (SetIOErrorHandler)dlsym(x11, "XSetIOErrorHandler");
    if (set != NULL) {
        set(endOnLostDisplay);
    }
    // The library stays loaded: SDL holds it, and the handler lives inside it.
}
