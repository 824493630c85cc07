/*
 * Encodes and decodes URL text and cuts servers, paths and query arguments out of it. The cutting
 * methods find a start and an end pointer inside the caller's string and copy that range, so the
 * input stays untouched. Where a needed marker is absent they return NULL and allocate no result.
 */
#include "brassLoom/network/web/URLUtils.h"

#include <stddef.h>
#include <string.h>

#include "brassLoom/formats/encodingUtils.h"
#include "brassLoom/util/SimpleVector.h"
#include "brassLoom/util/stringUtils.h"

namespace {

// Compares with ASCII ranges instead of isalnum(), so the answer does not depend on the locale.
bool passesUnchanged(unsigned char inByte) {
    return (inByte >= 'A' && inByte <= 'Z') || (inByte >= 'a' && inByte <= 'z') ||
           (inByte >= '0' && inByte <= '9') || inByte == '-' || inByte == '_' ||
           inByte == '~' || inByte == '.';
}

int nibbleValue(char inChar) {
    if (inChar >= '0' && inChar <= '9') {
        return inChar - '0';
    }
    if (inChar >= 'A' && inChar <= 'F') {
        return inChar - 'A' + 10;
    }
    return 0;
}

// inEnd is exclusive: it points just past the last byte copied, and equal pointers give an empty
// string.
char *copyOfRange(const char *inStart, const char *inEnd) {
    int length = (int)(inEnd - inStart);
    char *result = new char[length + 1];
    memcpy(result, inStart, length);
    result[length] = '\0';
    return result;
}

// The text after "://", or NULL.
const char *afterScheme(const char *inURL) {
    const char *found = strstr(inURL, "://");
    return found != NULL ? found + 3 : NULL;
}

}

char *URLUtils::urlEncode(const char *inString) {
    SimpleVector<char> result;
    // Read as unsigned bytes, so values above 127 do not turn negative. For example, "a b&"
    // becomes "a+b%26".
    for (const unsigned char *p = (const unsigned char *)inString; *p != '\0'; p++) {
        if (passesUnchanged(*p)) {
            result.push_back((char)*p);
        }
        else if (*p == ' ') {
            result.push_back('+');
        }
        else {
            char *hex = hexEncode(p, 1);
            result.push_back('%');
            result.appendElementString(hex);
            delete [] hex;
        }
    }
    return result.getElementString();
}

char *URLUtils::urlDecode(const char *inString) {
    SimpleVector<char> result;
    for (const char *p = inString; *p != '\0'; p++) {
        if (*p == '+') {
            result.push_back(' ');
        }
        else if (*p == '%' && p[1] != '\0' && p[2] != '\0') {
            // For "%2F" this is 2 * 16 + 15 = 47, the code of "/". Both characters were checked
            // against the terminator first, so the jump below cannot run past the end of the
            // string.
            result.push_back((char)(nibbleValue(p[1]) * 16 + nibbleValue(p[2])));
            p += 2;
        }
        else {
            result.push_back(*p);
        }
    }
    return result.getElementString();
}

char *URLUtils::getRootServer(const char *inURL) {
    const char *host = afterScheme(inURL);
    if (host == NULL) {
        return NULL;
    }
    const char *slash = strchr(host, '/');
    // Without a slash the host runs to the end of the string.
    return copyOfRange(host, slash != NULL ? slash : host + strlen(host));
}

char *URLUtils::getRootRelativePath(const char *inURL) {
    const char *host = afterScheme(inURL);
    if (host == NULL) {
        return NULL;
    }
    const char *path = strchr(host, '/');
    if (path == NULL) {
        return stringDuplicate("/");
    }
    const char *lastSlash = strrchr(path, '/');
    return copyOfRange(path, lastSlash + 1);
}

char *URLUtils::extractArgument(const char *inHaystack, const char *inArgName) {
    char *key = concatonate(inArgName, "=");
    const char *found = strstr(inHaystack, key);
    // The length is taken before the key is deleted; found stays valid because it points into
    // inHaystack. Asking for "b" in "a=1&b=2" gives "2".
    int keyLength = (int)strlen(key);
    delete [] key;
    if (found == NULL) {
        return NULL;
    }
    const char *value = found + keyLength;
    const char *end = strchr(value, '&');
    return copyOfRange(value, end != NULL ? end : value + strlen(value));
}

char *URLUtils::extractArgumentRemoveHex(const char *inHaystack, const char *inArgName) {
    char *raw = extractArgument(inHaystack, inArgName);
    if (raw == NULL) {
        return NULL;
    }
    // Decoding comes after the cut at "&", so an encoded "&" stays part of the value:
    // "x=a%26b&y=1" yields "a&b" for "x".
    char *decoded = urlDecode(raw);
    delete [] raw;
    return decoded;
}
