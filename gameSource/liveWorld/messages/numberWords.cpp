/*
 * Spells counts by cutting them into groups below a thousand and joining translated words for each
 * group. getSpokenNumber rounds first and then splits the result into billions, millions,
 * thousands and the rest, while getSmallNumberString spells a single group with its units. Both
 * run through smallNumberWords and build the text as std::string; only the finished text is copied
 * into a new array, which the caller owns.
 */
#include "gameSource/liveWorld/messages/numberWords.h"

#include <stdint.h>

#include <string>

#include "brassLoom/util/TranslationManager.h"
#include "brassLoom/util/stringUtils.h"

namespace {

const char *const numberKeys[21] = {
    "zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten",
    "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen",
    "nineteen", "twenty"};

// Indexed by the tens digit less 2, so 42 takes entry 2, "forty".
const char *const numberTenKeys[8] = {"twenty", "thirty", "forty", "fifty",
                                      "sixty", "seventy", "eighty", "ninety"};

const char *tr(const char *inKey) {
    return TranslationManager::translate(inKey);
}

// The words of 0 to 999 with no units; "" for 0.
std::string smallNumberWords(int inNumber) {
    int h = inNumber / 100;
    int t = inNumber - 100 * h;
    int tensDigit = t / 10;
    int onesDigit = t - 10 * tensDigit;

    std::string tens, ones;
    if (t <= 20) {
        if (t > 0) {
            tens = tr(numberKeys[t]);
        }
    } else {
        if (onesDigit > 0) {
            ones = tr(numberKeys[onesDigit]);
        }
        tens = tr(numberTenKeys[tensDigit - 2]);
        if (onesDigit != 0) {
            tens += "-";
        }
    }

    std::string hundreds;
    if (h > 0) {
        // Above twenty hundreds the count itself is spelled by this same function: 4200 has h = 42
        // and reads "forty-two hundred".
        hundreds = h <= 20 ? std::string(tr(numberKeys[h])) : smallNumberWords(h);
        hundreds += " ";
        hundreds += tr("hundred");
        if (t != 0) {
            hundreds += tr("and");
            hundreds += " ";
        }
    }
    return hundreds + tens + ones;
}

std::string smallNumberWithUnits(int inNumber, const char *inUnits, const char *inPadding) {
    std::string words = smallNumberWords(inNumber);
    if (inUnits[0] != '\0') {
        words += " ";
        words += inUnits;
    }
    return words + inPadding;
}

}  // namespace

char *getSmallNumberString(int inNumber, const char *inUnits, const char *inPadding) {
    if (inNumber < 0) {
        inNumber = 0;
    }
    return stringDuplicate(smallNumberWithUnits(inNumber, inUnits, inPadding).c_str());
}

char *getSpokenNumber(unsigned int inNumber, int inSigFigs) {
    // Up to twenty the number is spelled as it stands, whatever inSigFigs says. This also covers
    // 0, for which the group code below would yield no words.
    if (inNumber <= 20) {
        return stringDuplicate(tr(numberKeys[inNumber]));
    }
    if (inSigFigs < 1) {
        inSigFigs = 1;
    }

    uint64_t n = inNumber;
    int digits = 0;
    for (uint64_t rest = n; rest > 0; rest /= 10) {
        digits++;
    }
    // 1549 at two figures has 4 digits and a scale of 100: kept is 1500, and the discarded 49
    // doubled is 98, so it stays there, while 1550 becomes 1600. With inSigFigs at or above the
    // digit count the scale stays 1 and nothing is rounded.
    uint64_t scale = 1;
    for (int i = 0; i < digits - inSigFigs; i++) {
        scale *= 10;
    }
    uint64_t kept = n - n % scale;
    // Half up: the discarded part is at least half of the scale.
    if (scale > 1 && (n % scale) * 2 >= scale) {
        kept += scale;
    }

    uint64_t billions = kept / 1000000000;
    uint64_t rest = kept - billions * 1000000000;
    int millions = (int)(rest / 1000000);
    rest -= (uint64_t)millions * 1000000;
    int thousands = (int)(rest / 1000);
    int below = (int)(rest - (uint64_t)thousands * 1000);
    // 1500 arrives as 1 thousand and 500 and is folded back into 1500, which smallNumberWords
    // reads as fifteen hundreds. 1050 keeps its thousand, since its rest is under 100.
    if (thousands >= 1 && thousands <= 9 && below >= 100) {
        below += thousands * 1000;
        thousands = 0;
    }

    std::string words;
    if (billions > 0) {
        words += smallNumberWithUnits((int)billions, tr("billion"), millions > 0 ? " " : "");
    }
    if (millions > 0) {
        words += smallNumberWithUnits(millions, tr("million"), thousands > 0 ? " " : "");
    }
    if (thousands > 0) {
        // "and" follows "thousand" only before a rest under 100, as in 12,050; in 12,500 the
        // hundreds come next and need just a space.
        std::string padding;
        if (below >= 100) {
            padding = " ";
        } else if (below > 0) {
            padding = std::string(tr("and")) + " ";
        }
        words += smallNumberWithUnits(thousands, tr("thousand"), padding.c_str());
    }
    if (below > 0) {
        words += smallNumberWithUnits(below, "", "");
    }
    return stringDuplicate(words.c_str());
}
