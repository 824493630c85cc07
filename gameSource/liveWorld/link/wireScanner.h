#ifndef GAMESOURCE_LIVEWORLD_LINK_WIRESCANNER_H
#define GAMESOURCE_LIVEWORLD_LINK_WIRESCANNER_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

// The checked reader of the world server's text messages, in place of scanf-style parsing.
//
// It walks a NUL-terminated text from left to right, one field at a time, with the rules of
// a scanf format: a blank in a literal matches any run of white space (also none), every other
// literal byte must match exactly, and each number or token first skips white space. Unlike
// scanf it refuses what would be undefined or silently wrong: an integer outside the caller's
// range (overflow included), a decimal that is not finite (no "inf", "nan" or hexadecimal
// forms, nothing that overflows), and a token longer than its width.
//
// The first field that does not read stops the scanner: it and every later call fail and the
// position stays where the failed field began. count() is then the number of numbers and tokens
// read, as scanf's result would be.
//
//     WireScanner scan(message);
//     int current, max;
//     if (scan.literal("SN\n") && scan.readInt(&current, 0, 1000000) && ...)
//
// The scanner never reads past the text's NUL and keeps no pointer once it is destroyed.
class WireScanner {
    public:
        explicit WireScanner(const char *inText);
        // The same over a text known to hold inLength bytes before its NUL (or up to a NUL
        // among them), which lets numbers be read eight bytes at a time.
        WireScanner(const char *inText, size_t inLength);

        // Matches the literal as a scanf format would (blanks match any white space).
        bool literal(const char *inLiteral);

        // A decimal integer with an optional sign, in inMin to inMax.
        inline bool readInt(int *outValue, int inMin, int inMax);
        bool readInt64(int64_t *outValue, int64_t inMin, int64_t inMax);

        // A finite decimal number (digits with an optional fraction and exponent).
        bool readDouble(double *outValue);
        // The same, also finite as a float.
        bool readFloat(float *outValue);

        // A run of 1 to inWidth bytes that are not white space, copied with a NUL into
        // outBuffer, which holds at least inWidth + 1 bytes. A longer run fails.
        bool readToken(char *outBuffer, int inWidth);

        // Numbers and tokens read so far.
        int count() const { return mCount; }
        // False once a field failed.
        bool ok() const { return !mFailed; }
        // True when only white space is left.
        bool atEnd();
        // The text not read yet.
        const char *rest() const { return mAt; }

    private:
        void skipSpace();
        bool fail();
        // Reads a decimal number's text at mAt into a bounded buffer; false when none is there.
        bool takeDecimalText(char *outText, int inSize);

        const char *mAt;
        // The end of the known length, NULL when none was given.
        const char *mEnd;
        int mCount;
        bool mFailed;
};

inline bool isLittleEndian() {
    return __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
}

// True when the byte is white space as scanf sees it (blank, tab, newline, vertical tab,
// form feed, carriage return).
inline bool isWireSpace(char inC) {
    return inC == ' ' || (inC >= '\t' && inC <= '\r');
}

// The decimal integer with an optional sign that starts at inAt (no white space is skipped),
// when it lies in inMin to inMax: its value in outValue and the byte after its digits; NULL
// when there is no digit or the number is out of range (overflow included). inKnownEnd ends
// the bytes known to lie in the text (NULL when unknown). It reads what readInt reads after its
// white space, and keeps no state, so a caller's loop keeps its own in registers.
inline const char *readWireInt(const char *inAt, const char *inKnownEnd, int inMin, int inMax,
                               int *outValue);

// readWireInt past its quick case: the scanner's own 64-bit read, checked against the range.
const char *readLongWireInt(const char *inAt, int inMin, int inMax, int *outValue);

// Lineages carry hundreds of plain ids apart by blanks: reads such a run at inAt (the
// start of a number or a blank) 64 bytes at a time, the numbers of 1 to 8 digits each followed
// by a blank (' '), into outValues (room for inMaxValues), as readWireInt reads them. It stops
// before anything else (a sign, a longer number, other white space, inEnd) and may stop sooner
// (it reads only before inEnd, and not at all where the processor lacks the quick compares):
// what is left is for readWireInt. The count read; *outAt gets where it stopped.
int readNumberRun(const char *inAt, const char *inEnd, int *outValues, int inMaxValues,
                  const char **outAt);

// The value of the inLength (1 to 8) digits whose eight bytes, the digits first, are inBytes.
inline unsigned int digitsValue(uint64_t inBytes, int inLength) {
    // The digits moved to the top bytes, zeros before them, then each byte's low half (its
    // digit) summed in pairs, fours and the eight, one multiplication each.
    uint64_t v = inBytes << (8 * (8 - inLength));
    v = ((v & 0x0F0F0F0F0F0F0F0Full) * (10 * 256 + 1)) >> 8;
    v = ((v & 0x00FF00FF00FF00FFull) * (100 * 65536 + 1)) >> 16;
    return (unsigned int)(((v & 0x0000FFFF0000FFFFull) * (10000 * 4294967296ull + 1)) >> 32);
}

// Reads the 1 to 7 digits at inDigits when the eight bytes there lie before inKnownEnd and hold
// a byte that is not a digit; false otherwise (nothing read).
inline bool readShortDigits(const char *inDigits, const char *inKnownEnd,
                            unsigned int *outMagnitude, int *outLength) {
    if (inKnownEnd == NULL || inKnownEnd - inDigits < 8 || !isLittleEndian()) {
        return false;
    }
    uint64_t bytes;
    memcpy(&bytes, inDigits, 8);
    // Digits become 0 to 9; a byte's top bit then marks one that is not a digit. Carries run
    // only out of bytes that are not digits, so the bits of the leading digits are exact.
    uint64_t values = bytes ^ 0x3030303030303030ull;
    uint64_t notDigits = (values | (values + 0x7676767676767676ull)) & 0x8080808080808080ull;
    if (notDigits == 0 || (notDigits & 0x80) != 0) {
        return false;
    }
    int length = __builtin_ctzll(notDigits) / 8;
    *outMagnitude = digitsValue(bytes, length);
    *outLength = length;
    return true;
}

// Messages carry long runs of short numbers (lineages, map changes), so the common number of
// at most nine digits, which cannot overflow, is read here inline; anything else goes the long
// way, which also fails where it must.
inline const char *readWireInt(const char *inAt, const char *inKnownEnd, int inMin, int inMax,
                               int *outValue) {
    bool negative = *inAt == '-';
    const char *digits = inAt + ((negative || *inAt == '+') ? 1 : 0);
    unsigned int magnitude = 0;
    int n = 0;
    if (!readShortDigits(digits, inKnownEnd, &magnitude, &n)) {
        while (n < 9 && (unsigned int)(digits[n] - '0') < 10) {
            magnitude = magnitude * 10 + (unsigned int)(digits[n] - '0');
            n++;
        }
    }
    if (n == 0 || (unsigned int)(digits[n] - '0') < 10) {
        return readLongWireInt(inAt, inMin, inMax, outValue);
    }
    int64_t value = negative ? -(int64_t)magnitude : (int64_t)magnitude;
    if (value < inMin || value > inMax) {
        return NULL;
    }
    *outValue = (int)value;
    return digits + n;
}

inline bool WireScanner::readInt(int *outValue, int inMin, int inMax) {
    if (mFailed) {
        return false;
    }
    const char *p = mAt;
    while (isWireSpace(*p)) {
        p++;
    }
    int value;
    const char *end = readWireInt(p, mEnd, inMin, inMax, &value);
    if (end == NULL) {
        // Set here, not through fail(): a call out of line would keep the scanner in memory.
        mFailed = true;
        return false;
    }
    *outValue = value;
    mAt = end;
    mCount++;
    return true;
}

#endif
