#ifndef TANDREL_BRASSLOOM_GAME_PLATFORMS_SDL_KEYMAPPING_H
#define TANDREL_BRASSLOOM_GAME_PLATFORMS_SDL_KEYMAPPING_H

// Key symbols of the window system as the framework's key codes.

// The special-key code (SpecialKeyCode) of a key symbol, or 0 when the key is not special.
int mapSDLSpecialKeyToBL(int inSymbol);

// The character of a key symbol, or 0 when the symbol has none.
unsigned char mapSDLKeyToASCII(int inSymbol);

#endif
