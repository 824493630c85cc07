#ifndef TANDREL_GAMESOURCE_TOOLKIT_MESSAGEDRAWING_H
#define TANDREL_GAMESOURCE_TOOLKIT_MESSAGEDRAWING_H

#include "brassLoom/game/FontMetrics.h"
#include "brassLoom/math/doublePair.h"

// Translated messages on pages, drawn with the main font (the application state's mainFont;
// nothing is drawn while there is none). Main thread only.

// Draws the translation of the key (a text without a translation as it stands), red or white
// with alpha inFade. "##" splits the text into lines 30 units apart going down from inCenter;
// a line that is exactly "~~" leaves a gap of half a line. Every line takes the message
// alignment. NULL draws nothing.
void drawMessage(const char *inTranslationKey, doublePair inCenter, char inRed = false,
                 double inFade = 1.0);

// The alignment of every line drawMessage draws; alignCenter at start. Pages set it, draw,
// and put back the one they read.
void setMessageAlign(TextAlignment inAlign);
TextAlignment getMessageAlign();

// A new string: the translation of the key formatted with the arguments that follow. The
// conversions of the caller's arguments are named in order in inConversions, one letter each:
// "d" an int, "u" an unsigned int, "f" a double, "c" a character, "s" a string (so "ds" for an
// int and a string). Language files come with updates and must never act as a format of their
// own: the translation is formatted only when its conversions are exactly those (of the same
// kinds: "%i" for "d", "%.1f" or "%e" for "f", "%x" for "u"; flags, a width and a precision of
// at most two digits each; "%%" a percent sign). Otherwise it is returned as it stands, with a
// logged line.
char *formatTranslation(const char *inTranslationKey, const char *inConversions, ...);

#endif
