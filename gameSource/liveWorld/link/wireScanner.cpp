#include "gameSource/liveWorld/link/wireScanner.h"

#include <math.h>
#include <stddef.h>
#include <stdlib.h>
#include <string.h>

#include <cfloat>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

const char *readLongWireInt(const char *inAt, int inMin, int inMax, int *outValue) {
    // The scanner would skip white space; a number read from here starts right here.
    if (isWireSpace(*inAt)) {
        return NULL;
    }
    WireScanner scan(inAt);
    int64_t value;
    if (!scan.readInt64(&value, inMin, inMax)) {
        return NULL;
    }
    *outValue = (int)value;
    return scan.rest();
}

#if defined(__SSE2__)
namespace {

// A window of numbers of one length (1 to 8), each followed by one blank, from a number's
// start: a bit for each of its blanks over 64 bytes; the bytes its whole numbers take (as many
// as 64 bytes hold); and per byte what to flip it with (a blank where a blank stands, '0'
// elsewhere) and the most the flipped byte may be (0 for a blank, 9 for a digit, anything past
// the whole numbers).
struct EvenWindow {
    uint64_t blanks;
    unsigned char flip[64];
    unsigned char most[64];
    int bytes;
};

struct EvenWindows {
    EvenWindow windows[9];
    constexpr EvenWindows() : windows() {
        for (int length = 1; length <= 8; length++) {
            EvenWindow &w = windows[length];
            w.bytes = 64 / (length + 1) * (length + 1);
            w.blanks = 0;
            for (int i = 0; i < 64; i++) {
                bool blank = i % (length + 1) == length;
                w.blanks |= (uint64_t)blank << i;
                w.flip[i] = blank ? ' ' : '0';
                w.most[i] = i >= w.bytes ? 255 : blank ? 0 : 9;
            }
        }
    }
    constexpr const EvenWindow &operator[](int inLength) const { return windows[inLength]; }
};

constexpr EvenWindows evenWindows;

// Whether the 64 bytes at inAt are the window's numbers: one compare a block, where telling
// digits and blanks apart takes two.
bool holdsEvenWindow(const char *inAt, const EvenWindow &inWindow) {
    unsigned int all = 0xFFFF;
    for (int i = 0; i < 4; i++) {
        __m128i bytes, flip, most;
        memcpy(&bytes, inAt + 16 * i, sizeof(bytes));
        memcpy(&flip, inWindow.flip + 16 * i, sizeof(flip));
        memcpy(&most, inWindow.most + 16 * i, sizeof(most));
        __m128i flipped = _mm_xor_si128(bytes, flip);
        all &= (unsigned int)_mm_movemask_epi8(
            _mm_cmpeq_epi8(_mm_min_epu8(flipped, most), flipped));
    }
    return all == 0xFFFF;
}

// Ids of one server come from one counter, so a lineage's ids mostly have one length: then
// every number's place and shift are known. The numbers of inLength digits from inAt to
// inEnd, each followed by one blank; how many. Four at a time, their digits are summed in
// pairs, fours and eights by multiply-adds of 16-bit lanes (the first of two lanes is the
// higher digits), as digitsValue sums them in one 64-bit word.
int readEvenNumbers(const char *inAt, const char *inEnd, int inLength, int *outValues) {
    int count = 0;
    const int stride = inLength + 1;
    const __m128i shift = _mm_cvtsi32_si128(8 * (8 - inLength));
    const __m128i zeroDigit = _mm_set1_epi8('0');
    const __m128i zero = _mm_setzero_si128();
    const __m128i tensAndOnes = _mm_set1_epi32(1 << 16 | 10);
    const __m128i hundreds = _mm_set1_epi32(1 << 16 | 100);
    const __m128i tenThousands = _mm_set1_epi32(1 << 16 | 10000);
    const char *at = inAt;
    for (; at + 3 * stride < inEnd; at += 4 * stride) {
        __m128i numbers[4];
        for (int i = 0; i < 4; i++) {
            numbers[i] = _mm_loadl_epi64((const __m128i *)(const void *)(at + i * stride));
        }
        // Each number's digits in the top bytes of its 64-bit lane, zeros before them.
        __m128i firstTwo = _mm_sll_epi64(
            _mm_sub_epi8(_mm_unpacklo_epi64(numbers[0], numbers[1]), zeroDigit), shift);
        __m128i lastTwo = _mm_sll_epi64(
            _mm_sub_epi8(_mm_unpacklo_epi64(numbers[2], numbers[3]), zeroDigit), shift);
        __m128i pairs[4] = {
            _mm_madd_epi16(_mm_unpacklo_epi8(firstTwo, zero), tensAndOnes),
            _mm_madd_epi16(_mm_unpackhi_epi8(firstTwo, zero), tensAndOnes),
            _mm_madd_epi16(_mm_unpacklo_epi8(lastTwo, zero), tensAndOnes),
            _mm_madd_epi16(_mm_unpackhi_epi8(lastTwo, zero), tensAndOnes)};
        __m128i foursOfFirst = _mm_madd_epi16(_mm_packs_epi32(pairs[0], pairs[1]), hundreds);
        __m128i foursOfLast = _mm_madd_epi16(_mm_packs_epi32(pairs[2], pairs[3]), hundreds);
        __m128i values =
            _mm_madd_epi16(_mm_packs_epi32(foursOfFirst, foursOfLast), tenThousands);
        _mm_storeu_si128((__m128i *)(void *)(outValues + count), values);
        count += 4;
    }
    for (; at < inEnd; at += stride) {
        uint64_t bytes;
        memcpy(&bytes, at, 8);
        outValues[count++] = (int)digitsValue(bytes, inLength);
    }
    return count;
}

}  // namespace
#endif

int readNumberRun(const char *inAt, const char *inEnd, int *outValues, int inMaxValues,
                  const char **outAt) {
    const char *p = inAt;
    int count = 0;
#if defined(__SSE2__)
    // A window of up to 64 bytes holds at most 32 numbers, and the last of them is read as the
    // eight bytes from its start. Near the end the window shrinks to 32 or 16 bytes.
    // Once a window is of one length, the next full one is first tried as the same.
    int evenLength = 0;
    while (inMaxValues - count >= 32 && inEnd - p >= 16 + 8) {
        if (evenLength != 0 && inEnd - p >= 64 + 8 &&
            holdsEvenWindow(p, evenWindows[evenLength])) {
            int bytes = evenWindows[evenLength].bytes;
            count += readEvenNumbers(p, p + bytes - 1, evenLength, outValues + count);
            p += bytes;
            continue;
        }
        evenLength = 0;
        ptrdiff_t room = inEnd - p - 8;
        int blocks = room >= 64 ? 4 : (int)(room / 16);
        uint64_t digits = 0, blanks = 0;
        for (int i = 0; i < blocks; i++) {
            __m128i bytes;
            memcpy(&bytes, p + 16 * i, sizeof(bytes));
            __m128i values = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
            __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(values, _mm_set1_epi8(9)), values);
            __m128i isBlank = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(' '));
            digits |= (uint64_t)(unsigned int)_mm_movemask_epi8(isDigit) << (16 * i);
            blanks |= (uint64_t)(unsigned int)_mm_movemask_epi8(isBlank) << (16 * i);
        }
        // Bit j of nineDigits: bytes j - 8 to j are digits. The first such run starts 8 bytes
        // before its bit, since p starts a number or is a blank.
        uint64_t twoDigits = digits & (digits << 1);
        uint64_t fourDigits = twoDigits & (twoDigits << 2);
        uint64_t nineDigits = fourDigits & (fourDigits << 4) & (digits << 8);
        // Past the window's blocks every bit counts as another byte.
        uint64_t others = ~(digits | blanks);
        int stop = others == 0 ? 64 : __builtin_ctzll(others);
        if (nineDigits != 0 && __builtin_ctzll(nineDigits) - 8 < stop) {
            stop = __builtin_ctzll(nineDigits) - 8;
        }
        // Only through the last blank before the stop: every number there ends at a blank.
        uint64_t usable = stop == 64 ? blanks : blanks & ((1ull << stop) - 1);
        if (usable == 0) {
            break;
        }
        int last = 63 - __builtin_clzll(usable);
        uint64_t window = last == 63 ? ~0ull : (2ull << last) - 1;
        int length = __builtin_ctzll(blanks);
        if (length >= 1 && length <= 8 && (blanks & window) == (evenWindows[length].blanks & window)) {
            count += readEvenNumbers(p, p + last, length, outValues + count);
            p += last + 1;
            evenLength = length;
            continue;
        }
        uint64_t inWindow = digits & window;
        uint64_t starts = inWindow & ~(inWindow << 1);
        uint64_t ends = inWindow & ~(inWindow >> 1);
        while (starts != 0) {
            int s = __builtin_ctzll(starts);
            int e = __builtin_ctzll(ends);
            uint64_t bytes;
            memcpy(&bytes, p + s, 8);
            outValues[count++] = (int)digitsValue(bytes, e - s + 1);
            starts &= starts - 1;
            ends &= ends - 1;
        }
        p += last + 1;
    }
#endif
    *outAt = p;
    return count;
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
