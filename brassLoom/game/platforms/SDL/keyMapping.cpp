/*
 * Translates SDL key symbols into the framework's codes through two independent lookups, one for
 * special keys and one for characters. Both return 0 for a symbol they do not cover, so callers
 * can try one and then the other.
 */
#include "brassLoom/game/platforms/SDL/keyMapping.h"

#include <SDL.h>

#include "brassLoom/graphics/openGL/KeyboardHandlerGL.h"

int mapSDLSpecialKeyToBL(int inSymbol) {
    if (inSymbol >= SDLK_F1 && inSymbol <= SDLK_F12) {
        // Relies on F1 to F12 being consecutive in both numberings: F5 becomes keyF1 + 4.
        return keyF1 + (inSymbol - SDLK_F1);
    }
    switch (inSymbol) {
        case SDLK_LEFT: return keyArrowLeft;
        case SDLK_UP: return keyArrowUp;
        case SDLK_RIGHT: return keyArrowRight;
        case SDLK_DOWN: return keyArrowDown;
        case SDLK_PAGEUP: return keyPageUp;
        case SDLK_PAGEDOWN: return keyPageDown;
        case SDLK_HOME: return keyHome;
        case SDLK_END: return keyEnd;
        case SDLK_INSERT: return keyInsert;
        case SDLK_RSHIFT: return keyRightShift;
        case SDLK_LSHIFT: return keyLeftShift;
        case SDLK_RCTRL: return keyRightCtrl;
        case SDLK_LCTRL: return keyLeftCtrl;
        case SDLK_RALT: return keyRightAlt;
        case SDLK_LALT: return keyLeftAlt;
        case SDLK_RMETA: return keyRightMeta;
        case SDLK_LMETA: return keyLeftMeta;
        default: return 0;
    }
}

// Ranges are tested before the cast, since a symbol such as 273 would otherwise be cut down to 17.
unsigned char mapSDLKeyToASCII(int inSymbol) {
    // The symbols below 128 that have a character are the character itself; the world keys
    // 160 to 255 are passed on as they are.
    if (inSymbol >= 160 && inSymbol <= 255) {
        return (unsigned char)inSymbol;
    }
    switch (inSymbol) {
        case 8: case 9: case 12: case 13: case 19: case 27: case 127:
            return (unsigned char)inSymbol;
        default:
            break;
    }
    // The gaps leave out 37 and the capitals 65 to 90. SDL names letter keys by their lower-case
    // character, and keyAction applies shift afterwards.
    if ((inSymbol >= 32 && inSymbol <= 36) || (inSymbol >= 38 && inSymbol <= 64) ||
        (inSymbol >= 91 && inSymbol <= 122)) {
        return (unsigned char)inSymbol;
    }
    return 0;
}
