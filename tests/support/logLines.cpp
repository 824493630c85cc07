/*
 * Checks and splits log lines by position: a fixed-width prefix and date, then one to three
 * millisecond digits, then the logger up to the first bar and the message after it. Parsing takes
 * the date unchecked, so a caller that cares passes it to the separate date check.
 */
#include "tests/support/logLines.h"

#include <ctype.h>
#include <string.h>

namespace {

bool isDigitAt(const std::string &inText, size_t inAt) {
    return inAt < inText.size() && isdigit((unsigned char)inText[inAt]);
}

// inAt must not exceed the text's size, or compare throws; a remainder that is too short just does
// not match.
bool hasAt(const std::string &inText, size_t inAt, const char *inPart) {
    return inText.compare(inAt, strlen(inPart), inPart) == 0;
}

// True when the three letters at inAt are one of the names in inNames ("MonTueWed...").
bool isNameAt(const std::string &inText, size_t inAt, const char *inNames) {
    if (inAt + 3 > inText.size()) {
        return false;
    }
    // Steps by whole names, so "onT" does not match across two of them.
    for (const char *n = inNames; *n != '\0'; n += 3) {
        if (inText.compare(inAt, 3, n, 3) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool parseLogLine(const std::string &inLine, LogLineParts *outParts) {
    if (inLine.size() < 2 || inLine[0] != 'L' || !isDigitAt(inLine, 1) ||
        !hasAt(inLine, 2, " | ")) {
        return false;
    }
    const size_t dateStart = 5;
    const size_t dateLength = 24;
    size_t at = dateStart + dateLength;
    if (at > inLine.size() || !hasAt(inLine, at, " (")) {
        return false;
    }
    at += 2;
    size_t millisStart = at;
    // Stopping after three digits makes a fourth fail the " ms) | " check, and keeps stoi within
    // range.
    while (isDigitAt(inLine, at) && at - millisStart < 3) {
        at++;
    }
    if (at == millisStart || !hasAt(inLine, at, " ms) | ")) {
        return false;
    }
    int millis = std::stoi(inLine.substr(millisStart, at - millisStart));
    at += strlen(" ms) | ");
    // The logger holds no bar: the first one after it is the separator before the message.
    size_t bar = inLine.find('|', at);
    // Testing bar == at first ensures that the space before the bar lies after the milliseconds
    // part. For "general | message" the bar is at + 8, giving a logger of 7 characters.
    if (bar == std::string::npos || bar == at || inLine[bar - 1] != ' ' ||
        !hasAt(inLine, bar, "| ")) {
        return false;
    }
    // outParts is written only once the whole layout has matched, so a failed parse leaves it
    // unchanged.
    outParts->level = inLine[1] - '0';
    outParts->date = inLine.substr(dateStart, dateLength);
    outParts->millis = millis;
    outParts->logger = inLine.substr(at, bar - 1 - at);
    outParts->message = inLine.substr(bar + 2);
    return true;
}

bool isLogDate(const std::string &inDate) {
    // "Www Mmm dd hh:mm:ss yyyy", the day padded with a space.
    if (inDate.size() != 24 || !isNameAt(inDate, 0, "MonTueWedThuFriSatSun") ||
        inDate[3] != ' ' || !isNameAt(inDate, 4, "JanFebMarAprMayJunJulAugSepOctNovDec") ||
        inDate[7] != ' ' || !strchr(" 123", inDate[8]) || !isDigitAt(inDate, 9) ||
        inDate[10] != ' ' || inDate[13] != ':' || inDate[16] != ':' || inDate[19] != ' ') {
        return false;
    }
    // Columns of the hour, minute, second and year digits; only their being digits is checked, not
    // their range.
    const int digits[] = {11, 12, 14, 15, 17, 18, 20, 21, 22, 23};
    for (int d : digits) {
        if (!isDigitAt(inDate, d)) {
            return false;
        }
    }
    return true;
}
