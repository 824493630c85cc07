/*
 * Collects response bytes up to a cap and keeps a running verdict on them. Each append() searches
 * just the new bytes plus a short overlap and stores what it finds in mHeaderEnd and mNotFound,
 * which kind() then reads without searching.
 */
#include "brassLoom/network/web/WebResponseBuffer.h"

#include <string.h>

namespace {

const char *kHeaderEnd = "\r\n\r\n";
const char *kNotFound = "404 Not Found";

char lowerAscii(char inChar) {
    return (inChar >= 'A' && inChar <= 'Z') ? (char)(inChar - 'A' + 'a') : inChar;
}

}

WebResponseBuffer::WebResponseBuffer(int inMaxBytes)
    : mMaxBytes(inMaxBytes > 0 ? inMaxBytes : 0), mHeaderEnd(-1), mNotFound(false) {
}

bool WebResponseBuffer::append(const unsigned char *inBytes, int inLength) {
    if (inLength <= 0) {
        return true;
    }
    int oldSize = mBytes.size();
    // Written as a subtraction because oldSize + inLength could overflow an int; oldSize never
    // exceeds the cap, so the difference is not negative.
    if (inLength > mMaxBytes - oldSize) {
        return false;
    }
    mBytes.appendArray((char *)inBytes, inLength);
    // A needle may begin in an earlier piece, so each search starts far enough back.
    if (mHeaderEnd < 0) {
        // Skipped once found, so the index stays that of the first header end even if the body
        // contains the same bytes.
        mHeaderEnd = findFrom(oldSize, kHeaderEnd, false);
    }
    if (!mNotFound) {
        mNotFound = findFrom(oldSize, kNotFound, true) >= 0;
    }
    return true;
}

const char *WebResponseBuffer::bytes() {
    return mBytes.size() > 0 ? mBytes.getElement(0) : NULL;
}

WebResponseKind WebResponseBuffer::kind(int *outBodyStart) const {
    // Tested first, so a "404 Not Found" wins even when a complete header is present.
    if (mNotFound) {
        return webResponseNotFound;
    }
    if (mHeaderEnd < 0) {
        return webResponseBadlyFormatted;
    }
    *outBodyStart = mHeaderEnd + (int)strlen(kHeaderEnd);
    return webResponseBody;
}

int WebResponseBuffer::findFrom(int inFrom, const char *inNeedle, bool inIgnoreCase) {
    int needleLength = (int)strlen(inNeedle);
    int length = mBytes.size();
    // Steps back by one byte less than the needle. With 10 old bytes and a needle of 4 the search
    // starts at 7, where a match would end on the first new byte, index 10; an earlier match would
    // have been found before.
    int start = inFrom - (needleLength - 1);
    if (start < 0) {
        start = 0;
    }
    // Taking element 0 requires a non-empty buffer, which append() ensures by adding bytes before
    // it searches.
    const char *bytes = mBytes.getElement(0);
    for (int i = start; i + needleLength <= length; i++) {
        int j = 0;
        while (j < needleLength) {
            char a = bytes[i + j];
            char b = inNeedle[j];
            if (inIgnoreCase) {
                a = lowerAscii(a);
                b = lowerAscii(b);
            }
            if (a != b) {
                break;
            }
            j++;
        }
        if (j == needleLength) {
            return i;
        }
    }
    return -1;
}
