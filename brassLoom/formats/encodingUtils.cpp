/*
 * Converts bytes to and from hexadecimal and base64 text. The encoders work out the exact size of
 * their result before writing and end it with a NUL, while the decoders take NUL-terminated text.
 * Bad hexadecimal input gives NULL, whereas the base64 decoder looks each character up in a table
 * and passes over those outside the alphabet. That table is built once and only read afterwards.
 */
#include "brassLoom/formats/encodingUtils.h"

#include <string.h>

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

const char kBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Real values stop at 63, so this mark cannot clash with one.
const unsigned char kSkip = 255;

struct Base64DecodeTable {
    unsigned char values[256];

    Base64DecodeTable() {
        memset(values, kSkip, sizeof(values));
        for (int i = 0; i < 64; i++) {
            values[(unsigned char)kBase64Alphabet[i]] = (unsigned char)i;
        }
    }
};

// Built on first use, so that decoding works during static initialisation too.
const unsigned char *decodeTable() {
    static const Base64DecodeTable table;
    return table.values;
}

// A multiple of 4, so whole groups fill a line exactly and the equality test in base64Encode
// cannot step over it.
const int kCharsPerLine = 76;

}  // namespace

char fourBitIntToHex(int inInt) {
    if (inInt < 0 || inInt > 15) {
        return '0';
    }
    return kHexDigits[inInt];
}

int hexToFourBitInt(char inHex) {
    if (inHex >= '0' && inHex <= '9') {
        return inHex - '0';
    }
    if (inHex >= 'A' && inHex <= 'F') {
        return inHex - 'A' + 10;
    }
    if (inHex >= 'a' && inHex <= 'f') {
        return inHex - 'a' + 10;
    }
    return -1;
}

char *hexEncode(const unsigned char *inData, int inDataLength) {
    char *hex = new char[2 * inDataLength + 1];
    for (int i = 0; i < inDataLength; i++) {
        hex[2 * i] = kHexDigits[inData[i] >> 4];
        hex[2 * i + 1] = kHexDigits[inData[i] & 0x0F];
    }
    hex[2 * inDataLength] = '\0';
    return hex;
}

unsigned char *hexDecode(const char *inHexString) {
    size_t length = strlen(inHexString);
    // An empty string passes and gives a non-NULL buffer of no bytes, so NULL means bad input
    // only.
    if (length % 2 != 0) {
        return NULL;
    }
    unsigned char *bytes = new unsigned char[length / 2];
    for (size_t i = 0; i < length / 2; i++) {
        int high = hexToFourBitInt(inHexString[2 * i]);
        int low = hexToFourBitInt(inHexString[2 * i + 1]);
        // Tested before the nibbles are joined, because a -1 would spoil the whole byte.
        if (high < 0 || low < 0) {
            delete[] bytes;
            return NULL;
        }
        bytes[i] = (unsigned char)((high << 4) | low);
    }
    return bytes;
}

char *base64Encode(const unsigned char *inData, int inDataLength, char inBreakLines) {
    int numFullGroups = inDataLength / 3;
    int remainder = inDataLength % 3;
    int numChars = 4 * numFullGroups + (remainder > 0 ? 4 : 0);
    // Counts breaks just as the loop below writes them. 57 bytes make 19 groups, 76 characters and
    // one break, even at the end of the text; 56 bytes make 18 full groups, 72 characters and
    // none, although the padded group brings the line to 76.
    int numBreaks = inBreakLines ? (4 * numFullGroups) / kCharsPerLine : 0;

    char *text = new char[numChars + 2 * numBreaks + 1];
    int out = 0;
    int charsOnLine = 0;
    for (int g = 0; g < numFullGroups; g++) {
        const unsigned char *group = inData + 3 * g;
        unsigned int bits = ((unsigned int)group[0] << 16) | ((unsigned int)group[1] << 8) |
                            group[2];
        text[out++] = kBase64Alphabet[(bits >> 18) & 63];
        text[out++] = kBase64Alphabet[(bits >> 12) & 63];
        text[out++] = kBase64Alphabet[(bits >> 6) & 63];
        text[out++] = kBase64Alphabet[bits & 63];
        charsOnLine += 4;
        if (inBreakLines && charsOnLine == kCharsPerLine) {
            text[out++] = '\r';
            text[out++] = '\n';
            charsOnLine = 0;
        }
    }

    const unsigned char *rest = inData + 3 * numFullGroups;
    if (remainder == 2) {
        unsigned int bits = ((unsigned int)rest[0] << 16) | ((unsigned int)rest[1] << 8);
        text[out++] = kBase64Alphabet[(bits >> 18) & 63];
        text[out++] = kBase64Alphabet[(bits >> 12) & 63];
        text[out++] = kBase64Alphabet[(bits >> 6) & 63];
        text[out++] = '=';
    } else if (remainder == 1) {
        // The 8 bits fill one character and the top of a second, whose low four bits stay zero:
        // the byte 0xFF becomes "/w==".
        unsigned int bits = (unsigned int)rest[0] << 16;
        text[out++] = kBase64Alphabet[(bits >> 18) & 63];
        text[out++] = kBase64Alphabet[(bits >> 12) & 63];
        text[out++] = '=';
        text[out++] = '=';
    }
    text[out] = '\0';
    return text;
}

unsigned char *base64Decode(const char *inBase64String, int *outDataLength) {
    size_t length = strlen(inBase64String);
    // At most three bytes per four characters; the skipped ones only make it shorter.
    unsigned char *bytes = new unsigned char[(length / 4) * 3 + 3];
    const unsigned char *table = decodeTable();
    int out = 0;
    unsigned int bits = 0;
    int numValues = 0;
    for (size_t i = 0; i < length; i++) {
        unsigned char value = table[(unsigned char)inBase64String[i]];
        if (value == kSkip) {
            continue;
        }
        bits = (bits << 6) | value;
        numValues++;
        if (numValues == 4) {
            bytes[out++] = (unsigned char)(bits >> 16);
            bytes[out++] = (unsigned char)(bits >> 8);
            bytes[out++] = (unsigned char)bits;
            bits = 0;
            numValues = 0;
        }
    }
    // Three values left over are 18 bits that hold two bytes, so the lowest two bits are dropped;
    // two values are 12 bits that hold one byte, so four are dropped. A single value has only 6
    // bits, too few for a byte, and adds nothing.
    if (numValues == 3) {
        bytes[out++] = (unsigned char)(bits >> 10);
        bytes[out++] = (unsigned char)(bits >> 2);
    } else if (numValues == 2) {
        bytes[out++] = (unsigned char)(bits >> 4);
    }
    *outDataLength = out;
    return bytes;
}
