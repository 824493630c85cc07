#include "gameSource/liveWorld/link/hashFinder.h"

#include <stdint.h>
#include <string.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define HASH_FINDER_AVX2 1
#endif

namespace {

const int kStep = 64;
// Or-ed into a mask before counting its trailing zeros, so that an empty one gives a place
// inside the step (one that is written but not counted) instead of no answer.
const uint64_t kLastBit = 1ull << 63;

// Appends the places (inAt + bit) of the mask's bits at *ioCount. A step of 64 bytes of
// messages of a usual length holds at most two "#"s: both places are written whatever the
// mask holds and only those that are there counted, so the step takes no branch that depends
// on its bytes. More go one by one.
inline void addPlaces(uint64_t inMask, int inAt, int *outPlaces, int *ioCount) {
    uint64_t rest = inMask & (inMask - 1);
    int count = *ioCount;
    if ((rest & (rest - 1)) == 0) {
        outPlaces[count] = inAt + __builtin_ctzll(inMask | kLastBit);
        outPlaces[count + 1] = inAt + __builtin_ctzll(rest | kLastBit);
        *ioCount = count + (inMask != 0) + (rest != 0);
        return;
    }
    for (uint64_t m = inMask; m != 0; m &= m - 1) {
        outPlaces[count++] = inAt + __builtin_ctzll(m);
    }
    *ioCount = count;
}

// A bit for each "#" of the 64 bytes at inBytes.
inline uint64_t hashMask(const unsigned char *inBytes) {
#if defined(__SSE2__)
    const __m128i hash = _mm_set1_epi8('#');
    uint64_t mask = 0;
    for (int i = 0; i < 4; i++) {
        __m128i bytes = _mm_loadu_si128((const __m128i *)(const void *)(inBytes + 16 * i));
        mask |= (uint64_t)(unsigned int)_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, hash))
                << (16 * i);
    }
    return mask;
#else
    uint64_t mask = 0;
    for (int i = 0; i < kStep; i++) {
        mask |= (uint64_t)(inBytes[i] == '#') << i;
    }
    return mask;
#endif
}

// The steps from inAt while a whole one lies before inEnd and the list has room for one more
// (inMaxCount places or fewer taken); where they stopped.
int lookInSteps(const unsigned char *inBuffer, int inAt, int inEnd, int *outPlaces,
                int *ioCount, int inMaxCount) {
    int at = inAt;
    int count = *ioCount;
    while (inEnd - at >= kStep && count <= inMaxCount) {
        addPlaces(hashMask(inBuffer + at), at, outPlaces, &count);
        at += kStep;
    }
    *ioCount = count;
    return at;
}

#if defined(HASH_FINDER_AVX2)
// The same steps with compares of 32 bytes, where the processor has them.
__attribute__((target("avx2"))) int lookInStepsAvx2(const unsigned char *inBuffer, int inAt,
                                                     int inEnd, int *outPlaces, int *ioCount,
                                                     int inMaxCount) {
    const __m256i hash = _mm256_set1_epi8('#');
    int at = inAt;
    int count = *ioCount;
    while (inEnd - at >= kStep && count <= inMaxCount) {
        __m256i low = _mm256_loadu_si256((const __m256i *)(const void *)(inBuffer + at));
        __m256i high = _mm256_loadu_si256((const __m256i *)(const void *)(inBuffer + at + 32));
        uint64_t mask = (uint64_t)(uint32_t)_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, hash)) |
                        (uint64_t)(uint32_t)_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, hash))
                            << 32;
        addPlaces(mask, at, outPlaces, &count);
        at += kStep;
    }
    *ioCount = count;
    return at;
}

bool haveAvx2() {
    static const bool have = (__builtin_cpu_init(), __builtin_cpu_supports("avx2") != 0);
    return have;
}
#endif

}  // namespace

void HashFinder::look(const unsigned char *inBuffer, int inFrom, int inEnd) {
    mNext = 0;
    mCount = 0;
    record(inBuffer, inFrom, inEnd);
}

void HashFinder::noteArrived(const unsigned char *inBuffer, int inFrom, int inEnd) {
    if (inFrom != mLookedTo) {
        return;
    }
    if (mNext == mCount) {
        mNext = 0;
        mCount = 0;
    } else if (mNext > 0 && mCount + (inEnd - inFrom) > kPlaces) {
        memmove(mPlaces, mPlaces + mNext, sizeof(int) * (size_t)(mCount - mNext));
        mCount -= mNext;
        mNext = 0;
    }
    record(inBuffer, inFrom, inEnd);
}

void HashFinder::record(const unsigned char *inBuffer, int inFrom, int inEnd) {
    int count = mCount;
    if (count > kPlaces) {
        return;
    }
    int at;
#if defined(HASH_FINDER_AVX2)
    if (haveAvx2()) {
        at = lookInStepsAvx2(inBuffer, inFrom, inEnd, mPlaces, &count, kPlaces);
    } else {
        at = lookInSteps(inBuffer, inFrom, inEnd, mPlaces, &count, kPlaces);
    }
#else
    at = lookInSteps(inBuffer, inFrom, inEnd, mPlaces, &count, kPlaces);
#endif
    // Less than a step is left: its bytes one by one (the list still has a step's room).
    if (inEnd - at < kStep && count <= kPlaces) {
        for (; at < inEnd; at++) {
            if (inBuffer[at] == '#') {
                mPlaces[count++] = at;
            }
        }
    }
    mCount = count;
    mLookedTo = at;
}
