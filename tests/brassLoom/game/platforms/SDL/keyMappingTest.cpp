/*
 * Sweeps the symbol numbers from 0 to just past SDLK_LAST through the two key mappings and
 * compares each result with a table or a set of ranges. In both mappings 0 means that the symbol
 * has no code, so the sweep finds wrong extra mappings as well as absent ones.
 */
#include "brassLoom/game/platforms/SDL/keyMapping.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <map>

#include "brassLoom/graphics/openGL/KeyboardHandlerGL.h"

// The tables are written out from the symbols' names rather than from their numbers, so that
// the sweep also checks the numbers the mapping relies on.
TEST(KeyMapping, EverySymbolMapsToItsSpecialCodeOrNone) {
    std::map<int, int> special = {
        {SDLK_F1, keyF1},         {SDLK_F2, keyF2},           {SDLK_F3, keyF3},
        {SDLK_F4, keyF4},         {SDLK_F5, keyF5},           {SDLK_F6, keyF6},
        {SDLK_F7, keyF7},         {SDLK_F8, keyF8},           {SDLK_F9, keyF9},
        {SDLK_F10, keyF10},       {SDLK_F11, keyF11},         {SDLK_F12, keyF12},
        {SDLK_LEFT, keyArrowLeft}, {SDLK_UP, keyArrowUp},     {SDLK_RIGHT, keyArrowRight},
        {SDLK_DOWN, keyArrowDown}, {SDLK_PAGEUP, keyPageUp},  {SDLK_PAGEDOWN, keyPageDown},
        {SDLK_HOME, keyHome},     {SDLK_END, keyEnd},         {SDLK_INSERT, keyInsert},
        {SDLK_RSHIFT, keyRightShift}, {SDLK_LSHIFT, keyLeftShift},
        {SDLK_RCTRL, keyRightCtrl},   {SDLK_LCTRL, keyLeftCtrl},
        {SDLK_RALT, keyRightAlt},     {SDLK_LALT, keyLeftAlt},
        {SDLK_RMETA, keyRightMeta},   {SDLK_LMETA, keyLeftMeta},
    };
    // Pins constants by value, so that headers with other numbers fail here directly.
    EXPECT_EQ(SDLK_F1, 282);
    EXPECT_EQ(SDLK_LMETA, 310);
    EXPECT_EQ(keyF12, 12);
    EXPECT_EQ(keyLeftMeta, 119);
    // Going ten past SDLK_LAST checks that numbers beyond the last symbol also give 0.
    for (int sym = 0; sym < SDLK_LAST + 10; sym++) {
        SCOPED_TRACE(sym);
        auto it = special.find(sym);
        EXPECT_EQ(mapSDLSpecialKeyToBL(sym), it == special.end() ? 0 : it->second);
    }
}

TEST(KeyMapping, EverySymbolMapsToItsCharacterOrNone) {
    // The ranges leave gaps on purpose: percent (37) falls between dollar (36) and ampersand (38),
    // and the capitals (65 to 90) between at (64) and the left bracket (91).
    auto hasCharacter = [](int sym) {
        return (sym >= 160 && sym <= 255) || sym == SDLK_BACKSPACE || sym == SDLK_TAB ||
               sym == SDLK_CLEAR || sym == SDLK_RETURN || sym == SDLK_PAUSE ||
               sym == SDLK_ESCAPE || sym == SDLK_DELETE ||
               (sym >= SDLK_SPACE && sym <= SDLK_DOLLAR) ||
               (sym >= SDLK_AMPERSAND && sym <= SDLK_AT) ||
               (sym >= SDLK_LEFTBRACKET && sym <= SDLK_z);
    };
    for (int sym = 0; sym < SDLK_LAST + 10; sym++) {
        SCOPED_TRACE(sym);
        // A symbol that has a character maps to its own number, so the expected value is sym
        // itself.
        EXPECT_EQ(mapSDLKeyToASCII(sym), hasCharacter(sym) ? sym : 0);
    }
    // No symbol of the window system has a character code for percent or the capitals.
    EXPECT_EQ(mapSDLKeyToASCII('%'), 0);
    EXPECT_EQ(mapSDLKeyToASCII('A'), 0);
    // Keypad zero is a different symbol from '0' and gives no character.
    EXPECT_EQ(mapSDLKeyToASCII(SDLK_KP0), 0);
}
