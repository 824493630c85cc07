#ifndef GAMESOURCE_LIVEWORLD_LINK_WIRESCANNER_H
#define GAMESOURCE_LIVEWORLD_LINK_WIRESCANNER_H

#include <stdint.h>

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

        // Matches the literal as a scanf format would (blanks match any white space).
        bool literal(const char *inLiteral);

        // A decimal integer with an optional sign, in inMin to inMax.
        bool readInt(int *outValue, int inMin, int inMax);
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
        int mCount;
        bool mFailed;
};

// True when the byte is white space as scanf sees it (blank, tab, newline, vertical tab,
// form feed, carriage return).
inline bool isWireSpace(char inC) {
    return inC == ' ' || (inC >= '\t' && inC <= '\r');
}

#endif
