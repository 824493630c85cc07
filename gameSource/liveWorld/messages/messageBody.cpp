/*
 * Cuts a received message into body lines or tokens, and copies server text to a bounded size. The
 * two cutters return strings of their own, while textAfterFirstSpace returns a pointer into its
 * argument, so that string must outlive it, unchanged. A copyServerText result belongs to the
 * caller, who frees it with delete [].
 */
#include "gameSource/liveWorld/messages/messageBody.h"

#include <string.h>

#include "gameSource/liveWorld/link/wireScanner.h"

std::vector<std::string> getBodyLines(const char *inMessage) {
    std::vector<std::string> lines;
    // Starting at the first line end skips the type line; a message without one gives no lines.
    const char *at = strchr(inMessage, '\n');
    while (at != NULL) {
        at++;
        const char *end = strchr(at, '\n');
        std::string line = end != NULL ? std::string(at, (size_t)(end - at)) : std::string(at);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty() && line != "#") {
            lines.push_back(line);
        }
        at = end;
    }
    return lines;
}

std::vector<std::string> getMessageTokens(const char *inMessage) {
    std::vector<std::string> tokens;
    const char *at = inMessage;
    while (*at != '\0') {
        while (*at != '\0' && isWireSpace(*at)) {
            at++;
        }
        const char *start = at;
        while (*at != '\0' && !isWireSpace(*at)) {
            at++;
        }
        if (at > start) {
            std::string token(start, (size_t)(at - start));
            if (token != "#") {
                tokens.push_back(token);
            }
        }
    }
    return tokens;
}

const char *textAfterFirstSpace(const std::string &inLine) {
    size_t space = inLine.find(' ');
    if (space == std::string::npos || space + 1 >= inLine.size()) {
        return NULL;
    }
    return inLine.c_str() + space + 1;
}

char *copyServerText(const char *inText) {
    size_t length = strnlen(inText, (size_t)kMaxKeptServerTextBytes + 1);
    if (length > (size_t)kMaxKeptServerTextBytes) {
        // Index 4096 is now the first byte left out; while it continues a character, the cut moves
        // back to that character's start.
        length = (size_t)kMaxKeptServerTextBytes;
        // Cutting inside a multi-byte character would leave half a glyph.
        while (length > 0 && ((unsigned char)inText[length] & 0xC0) == 0x80) {
            length--;
        }
    }
    char *copy = new char[length + 1];
    memcpy(copy, inText, length);
    copy[length] = '\0';
    return copy;
}
