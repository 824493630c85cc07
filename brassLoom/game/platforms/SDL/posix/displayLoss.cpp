#include "brassLoom/game/platforms/SDL/displayLoss.h"

#include <stdio.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include "brassLoom/util/log/AppLog.h"

namespace {

int endOnLostDisplay(Display *inDisplay) {
    (void)inDisplay;
    AppLog::criticalError("Lost the connection to the X display, ending at once");
    fflush(stdout);
    // No exit handler may run: each would touch the dead display.
    _exit(displayLostExitStatus);
}

}

void installDisplayLossHandler() {
    XSetIOErrorHandler(endOnLostDisplay);
}
