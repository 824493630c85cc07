/*
 * Turns translation keys into text on the screen or into formatted strings. drawMessage looks a
 * key up, picks the colour and draws each line at the alignment held here for all callers.
 * formatTranslation first has conversionsMatch scan the translated text, and only a text whose
 * conversions agree with the caller's arguments reaches vsnprintf; the others come back
 * unformatted.
 */
#include "gameSource/toolkit/messageDrawing.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "brassLoom/game/Font.h"
#include "brassLoom/game/gameGraphics.h"
#include "brassLoom/game/osServices.h"
#include "brassLoom/util/log/AppLog.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/appState/gameState.h"

namespace {

TextAlignment messageAlign = alignCenter;

const double lineSpacing = 30;
const int maxFieldDigits = 2;

// The argument kind a conversion letter takes, or 0 for one that is not allowed.
char conversionKind(char inLetter) {
    switch (inLetter) {
        case 'd':
        case 'i':
            return 'd';
        case 'u':
        case 'x':
        case 'X':
        case 'o':
            return 'u';
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
            return 'f';
        case 'c':
            return 'c';
        case 's':
            return 's';
        default:
            return 0;
    }
}

// Skips at most maxFieldDigits digits; false when there are more.
bool skipFieldDigits(const char **inOutPos) {
    int digits = 0;
    while (**inOutPos >= '0' && **inOutPos <= '9') {
        digits++;
        (*inOutPos)++;
    }
    // All digits are consumed even past the limit, so a width of 100 counts three and makes the
    // whole text fail.
    return digits <= maxFieldDigits;
}

// Whether the conversions of the text are exactly the ones named.
bool conversionsMatch(const char *inText, const char *inConversions) {
    size_t numExpected = strlen(inConversions);
    size_t numFound = 0;
    const char *p = inText;
    while (*p != '\0') {
        if (*p != '%') {
            p++;
            continue;
        }
        p++;
        if (*p == '%') {
            p++;
            continue;
        }
        // strchr also finds the terminating zero, so without the first test a text ending in %
        // would send the loop past its end.
        while (*p != '\0' && strchr("-+ #0", *p) != NULL) {
            p++;
        }
        if (!skipFieldDigits(&p)) {
            return false;
        }
        if (*p == '.') {
            p++;
            if (!skipFieldDigits(&p)) {
                return false;
            }
        }
        char kind = conversionKind(*p);
        // The end of the text, a * width, a length modifier as in %ld and %n all have kind 0 and
        // are refused. For "ds", "%i of %s" passes, while "%s %d" fails at its first conversion.
        if (kind == 0 || numFound >= numExpected ||
            kind != conversionKind(inConversions[numFound])) {
            return false;
        }
        numFound++;
        p++;
    }
    return numFound == numExpected;
}

void drawLine(Font *inFont, const char *inLine, doublePair inPos) {
    inFont->drawString(inLine, inPos, messageAlign);
}

}  // namespace

void drawMessage(const char *inTranslationKey, doublePair inCenter, char inRed,
                 double inFade) {
    Font *font = getGameState()->mainFont;
    if (inTranslationKey == NULL || font == NULL) {
        return;
    }
    const char *text = translate(inTranslationKey);
    if (inRed) {
        setDrawColor(1, 0, 0, (float)inFade);
    } else {
        setDrawColor(1, 1, 1, (float)inFade);
    }
    if (strstr(text, "##") == NULL) {
        drawLine(font, text, inCenter);
        return;
    }
    int numLines = 0;
    char **lines = split(text, "##", &numLines);
    doublePair pos = inCenter;
    for (int i = 0; i < numLines; i++) {
        if (strcmp(lines[i], "~~") == 0) {
            // Half a line up here and a whole one down below make a net step of 15 units.
            pos.y += lineSpacing / 2;
        } else {
            drawLine(font, lines[i], pos);
        }
        pos.y -= lineSpacing;
        delete [] lines[i];
    }
    delete [] lines;
}

void setMessageAlign(TextAlignment inAlign) {
    messageAlign = inAlign;
}

TextAlignment getMessageAlign() {
    return messageAlign;
}

char *formatTranslation(const char *inTranslationKey, const char *inConversions, ...) {
    // Even this returns an allocated string, so the caller can delete [] every result.
    if (inTranslationKey == NULL) {
        return stringDuplicate("");
    }
    if (inConversions == NULL) {
        inConversions = "";
    }
    const char *text = translate(inTranslationKey);
    if (!conversionsMatch(text, inConversions)) {
        AppLog::warningF("Translation of \"%s\" is not a format taking \"%s\"; shown as it "
                         "stands",
                         inTranslationKey, inConversions);
        return stringDuplicate(text);
    }
    va_list args;
    va_start(args, inConversions);
    // The measuring call uses up args, so the second pass needs a copy made before it.
    va_list argsAgain;
    va_copy(argsAgain, args);
    int length = vsnprintf(NULL, 0, text, args);
    va_end(args);
    if (length < 0) {
        va_end(argsAgain);
        return stringDuplicate(text);
    }
    // The length from vsnprintf leaves out the terminating zero, hence the extra byte: a text of 5
    // characters needs 6.
    char *result = new char[length + 1];
    vsnprintf(result, (size_t)length + 1, text, argsAgain);
    va_end(argsAgain);
    return result;
}
