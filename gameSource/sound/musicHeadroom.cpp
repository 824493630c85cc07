#include "brassLoom/game/gameHooks.h"

// Room left above the music for the sound effects mixed over it; the application flow keeps it
// at full level.
double musicHeadroom = 1.0;
