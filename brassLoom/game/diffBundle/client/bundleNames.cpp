/*
 * Vets a name in two stages: a scan of its bytes that touches no file, then a walk through the
 * file system that looks for links. The second stage takes a NUL-terminated string without
 * checking it, so the scan has to accept the name first.
 */
#include "brassLoom/game/diffBundle/client/bundleNames.h"

#include <string.h>

#include "brassLoom/io/file/fileSystem.h"


namespace {

char refuse(const char **outWhy, const char *inWhy) {
    if (outWhy != NULL) {
        *outWhy = inWhy;
    }
    return false;
}


char isBadStep(const char *inStep, int inLength) {
    if (inLength == 0) {
        return true;
    }
    if (inLength == 1 && inStep[0] == '.') {
        return true;
    }
    return inLength == 2 && inStep[0] == '.' && inStep[1] == '.';
}

}


char isBundleNameAcceptable(const char *inName, int inLength, const char **outWhy) {
    if (inLength < 1) {
        return refuse(outWhy, "empty name");
    }
    if (inLength > maxBundleNameLength) {
        return refuse(outWhy, "name too long");
    }
    if (inName[0] == '/') {
        return refuse(outWhy, "absolute name");
    }
    int stepStart = 0;
    // Runs one past the last byte, so that the end of the name closes the last step as a "/"
    // would. For "a/.." the step starting at 2 is tested at i = 4 with length 2 and refused; "a/"
    // leaves an empty step.
    for (int i = 0; i <= inLength; i++) {
        if (i < inLength) {
            // Unsigned, because a signed char from 0x80 up would be negative and count as a
            // control byte.
            unsigned char c = (unsigned char)inName[i];
            if (c < 0x20 || c == 0x7F) {
                return refuse(outWhy, "control byte in name");
            }
            if (c == '\\') {
                return refuse(outWhy, "backslash in name");
            }
            if (c != '/') {
                continue;
            }
        }
        if (isBadStep(inName + stepStart, i - stepStart)) {
            return refuse(outWhy, "empty, \".\" or \"..\" step in name");
        }
        stepStart = i + 1;
    }
    return true;
}


char bundleNamePassesLink(const char *inName) {
    int length = (int)strlen(inName);
    char *prefix = new char[length + 1];
    char passes = false;
    // Tests each leading part in turn: "a/b/c" gives "a", "a/b" and "a/b/c".
    for (int end = 1; end <= length && !passes; end++) {
        if (end < length && inName[end] != '/') {
            continue;
        }
        memcpy(prefix, inName, end);
        prefix[end] = '\0';
        FileLinkStatus s;
        if (!fileSystemLinkStatus(prefix, &s)) {
            // Nothing further down can exist.
            break;
        }
        passes = s.isLink;
    }
    delete [] prefix;
    return passes;
}
