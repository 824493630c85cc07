#include "gameSource/liveWorld/link/wireScanner.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <cfloat>

namespace {

// The longest decimal text a number may have; longer ones are refused, not truncated.
const int kMaxDecimalText = 64;

bool isDigit(char inC) {
    return inC >= '0' && inC <= '9';
}

}  // namespace

WireScanner::WireScanner(const char *inText)
    : mAt(inText != NULL ? inText : ""), mEnd(NULL), mCount(0), mFailed(false) {}

WireScanner::WireScanner(const char *inText, size_t inLength)
    : mAt(inText != NULL ? inText : ""), mEnd(inText != NULL ? inText + inLength : NULL),
      mCount(0), mFailed(false) {}

void WireScanner::skipSpace() {
    while (isWireSpace(*mAt)) {
        mAt++;
    }
}

bool WireScanner::fail() {
    mFailed = true;
    return false;
}

bool WireScanner::atEnd() {
    const char *p = mAt;
    while (isWireSpace(*p)) {
        p++;
    }
    return *p == '\0';
}

bool WireScanner::literal(const char *inLiteral) {
    if (mFailed) {
        return false;
    }
    const char *start = mAt;
    for (const char *l = inLiteral; *l != '\0'; l++) {
        if (isWireSpace(*l)) {
            skipSpace();
        }
        else if (*mAt == *l) {
            mAt++;
        }
        else {
            mAt = start;
            return fail();
        }
    }
    return true;
}

bool WireScanner::readInt64(int64_t *outValue, int64_t inMin, int64_t inMax) {
    if (mFailed) {
        return false;
    }
    const char *start = mAt;
    skipSpace();
    bool negative = false;
    if (*mAt == '+' || *mAt == '-') {
        negative = (*mAt == '-');
        mAt++;
    }
    if (!isDigit(*mAt)) {
        mAt = start;
        return fail();
    }
    // The magnitude of INT64_MIN is the largest allowed; anything above it has overflowed.
    const uint64_t limit = (uint64_t)INT64_MAX + 1;
    uint64_t magnitude = 0;
    bool overflow = false;
    while (isDigit(*mAt)) {
        if (!overflow) {
            magnitude = magnitude * 10 + (uint64_t)(*mAt - '0');
            overflow = magnitude > limit;
        }
        mAt++;
    }
    if (overflow || (!negative && magnitude == limit)) {
        mAt = start;
        return fail();
    }
    int64_t value = negative ? (int64_t)(0 - magnitude) : (int64_t)magnitude;
    if (value < inMin || value > inMax) {
        mAt = start;
        return fail();
    }
    *outValue = value;
    mCount++;
    return true;
}

bool WireScanner::readLongInt(int *outValue, int inMin, int inMax) {
    int64_t value;
    if (!readInt64(&value, inMin, inMax)) {
        return false;
    }
    *outValue = (int)value;
    return true;
}

bool WireScanner::takeDecimalText(char *outText, int inSize) {
    const char *p = mAt;
    int length = 0;
    bool tooLong = false;
    auto take = [&](char inC) {
        if (length < inSize - 1) {
            outText[length++] = inC;
        }
        else {
            tooLong = true;
        }
    };
    if (*p == '+' || *p == '-') {
        take(*p++);
    }
    int mantissaDigits = 0;
    while (isDigit(*p)) {
        take(*p++);
        mantissaDigits++;
    }
    if (*p == '.') {
        take(*p++);
        while (isDigit(*p)) {
            take(*p++);
            mantissaDigits++;
        }
    }
    if (mantissaDigits == 0) {
        return false;
    }
    // An exponent counts only with at least one digit; otherwise the number ends before it.
    if (*p == 'e' || *p == 'E') {
        const char *e = p + 1;
        if (*e == '+' || *e == '-') {
            e++;
        }
        if (isDigit(*e)) {
            while (p < e) {
                take(*p++);
            }
            while (isDigit(*p)) {
                take(*p++);
            }
        }
    }
    outText[length] = '\0';
    mAt = p;
    return !tooLong;
}

bool WireScanner::readDouble(double *outValue) {
    if (mFailed) {
        return false;
    }
    const char *start = mAt;
    skipSpace();
    char text[kMaxDecimalText + 1];
    if (!takeDecimalText(text, sizeof(text))) {
        mAt = start;
        return fail();
    }
    double value = strtod(text, NULL);
    if (!isfinite(value)) {
        mAt = start;
        return fail();
    }
    *outValue = value;
    mCount++;
    return true;
}

bool WireScanner::readFloat(float *outValue) {
    const char *start = mAt;
    int countBefore = mCount;
    double value;
    if (!readDouble(&value)) {
        return false;
    }
    if (value > FLT_MAX || value < -FLT_MAX) {
        mAt = start;
        mCount = countBefore;
        return fail();
    }
    *outValue = (float)value;
    return true;
}

bool WireScanner::readToken(char *outBuffer, int inWidth) {
    if (mFailed) {
        return false;
    }
    const char *start = mAt;
    skipSpace();
    const char *end = mAt;
    while (*end != '\0' && !isWireSpace(*end)) {
        end++;
    }
    int length = (int)(end - mAt);
    if (length == 0 || length > inWidth) {
        mAt = start;
        return fail();
    }
    memcpy(outBuffer, mAt, (size_t)length);
    outBuffer[length] = '\0';
    mAt = end;
    mCount++;
    return true;
}
