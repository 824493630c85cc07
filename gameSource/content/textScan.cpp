#include "gameSource/content/textScan.h"

#include <ctype.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

namespace {

// The result of one directive read directly.
enum Step { stepDone, stepMismatch, stepEndOfInput, stepHandOver };

bool isSpace(char inC) {
    return isspace((unsigned char)inC) != 0;
}

const char *skipSpace(const char *inP) {
    while (isSpace(*inP)) {
        inP++;
    }
    return inP;
}

bool isDigit(char inC) {
    return inC >= '0' && inC <= '9';
}

// A decimal integer of at most nine digits (it cannot overflow); longer ones are handed over,
// since sscanf's overflow behaviour is its own.
Step scanInt(const char **ioP, int *outValue) {
    const char *p = skipSpace(*ioP);
    if (*p == '\0') {
        return stepEndOfInput;
    }
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        p++;
    }
    int value = 0;
    int digits = 0;
    while (isDigit(*p)) {
        if (++digits > 9) {
            return stepHandOver;
        }
        value = value * 10 + (*p - '0');
        p++;
    }
    if (digits == 0) {
        return stepHandOver;
    }
    *outValue = negative ? -value : value;
    *ioP = p;
    return stepDone;
}

// The extent of a plain decimal number: sign, digits, an optional point and digits, 1 to 30
// digits in all, and nothing after it that could extend it (an exponent, a hexadecimal mark, a
// second point, letters of an infinity or NaN). NULL when the text has another shape.
const char *plainDecimalEnd(const char *inP) {
    const char *p = inP;
    if (*p == '+' || *p == '-') {
        p++;
    }
    int digits = 0;
    while (isDigit(*p)) {
        p++;
        digits++;
    }
    if (*p == '.') {
        p++;
        while (isDigit(*p)) {
            p++;
            digits++;
        }
    }
    // Up to 30 digits neither overflow nor underflow a float, so no range error arises.
    if (digits == 0 || digits > 30 || *p == '.' || isalpha((unsigned char)*p)) {
        return NULL;
    }
    return p;
}

// sscanf converts the characters it collected with the same correctly rounded conversion as
// strtof and strtod, so a plain decimal number reads to the same value.
template <typename T> Step scanReal(const char **ioP, T *outValue) {
    const char *p = skipSpace(*ioP);
    if (*p == '\0') {
        return stepEndOfInput;
    }
    const char *end = plainDecimalEnd(p);
    if (end == NULL) {
        return stepHandOver;
    }
    char *parsedEnd;
    T value;
    if (sizeof(T) == sizeof(float)) {
        value = (T)strtof(p, &parsedEnd);
    } else {
        value = (T)strtod(p, &parsedEnd);
    }
    if (parsedEnd != end) {
        return stepHandOver;
    }
    *outValue = value;
    *ioP = end;
    return stepDone;
}

Step scanWord(const char **ioP, int inWidth, char *outWord) {
    const char *p = skipSpace(*ioP);
    if (*p == '\0') {
        return stepEndOfInput;
    }
    int n = 0;
    while (*p != '\0' && !isSpace(*p) && n < inWidth) {
        outWord[n++] = *p++;
    }
    outWord[n] = '\0';
    *ioP = p;
    return stepDone;
}

// Reads directly; false when a directive must be handed over to vsscanf.
bool scanDirectly(const char *inText, const char *inFormat, va_list inArgs, int *outResult) {
    const char *p = inText;
    const char *f = inFormat;
    int converted = 0;
    while (*f != '\0') {
        if (isSpace(*f)) {
            p = skipSpace(p);
            f++;
            continue;
        }
        if (*f != '%') {
            if (*p == '\0') {
                *outResult = converted == 0 ? EOF : converted;
                return true;
            }
            if (*p != *f) {
                *outResult = converted;
                return true;
            }
            p++;
            f++;
            continue;
        }
        f++;
        int width = 0;
        while (isDigit(*f)) {
            width = width * 10 + (*f - '0');
            f++;
        }
        Step step;
        if (*f == 'd' && width == 0) {
            step = scanInt(&p, va_arg(inArgs, int *));
            f++;
        } else if (*f == 'f' && width == 0) {
            step = scanReal(&p, va_arg(inArgs, float *));
            f++;
        } else if (f[0] == 'l' && f[1] == 'f' && width == 0) {
            step = scanReal(&p, va_arg(inArgs, double *));
            f += 2;
        } else if (*f == 'c' && width == 0) {
            if (*p == '\0') {
                step = stepEndOfInput;
            } else {
                *va_arg(inArgs, char *) = *p++;
                step = stepDone;
            }
            f++;
        } else if (*f == 's' && width > 0) {
            step = scanWord(&p, width, va_arg(inArgs, char *));
            f++;
        } else {
            return false;
        }
        switch (step) {
            case stepDone:
                converted++;
                break;
            case stepMismatch:
                *outResult = converted;
                return true;
            case stepEndOfInput:
                *outResult = converted == 0 ? EOF : converted;
                return true;
            case stepHandOver:
                return false;
        }
    }
    *outResult = converted;
    return true;
}

}  // namespace

int scanText(const char *inText, const char *inFormat, ...) {
    va_list args;
    va_start(args, inFormat);
    va_list again;
    va_copy(again, args);
    int result;
    // What was stored before a hand-over, sscanf stores again with the same values.
    if (!scanDirectly(inText, inFormat, args, &result)) {
        result = vsscanf(inText, inFormat, again);
    }
    va_end(again);
    va_end(args);
    return result;
}
