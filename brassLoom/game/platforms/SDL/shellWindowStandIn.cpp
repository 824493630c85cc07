// Stand-in definitions of the shell's window and proxy, to be replaced by the process
// start-up unit, which owns and sets them (remove this file when that unit defines them).
#include "brassLoom/game/platforms/SDL/shellWindow.h"

#include <stddef.h>

ScreenGL *screen = NULL;
char *webProxy = NULL;
