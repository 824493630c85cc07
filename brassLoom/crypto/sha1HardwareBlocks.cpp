#include "brassLoom/crypto/sha1HardwareBlocks.h"

#if defined(__x86_64__) || defined(__i386__)

#include <cpuid.h>
#include <immintrin.h>

// Only these functions are compiled for the SHA extensions, so the rest of the program runs on
// any x86 processor; they are called only after the processor said it has them.
#define SHA_EXTENSIONS __attribute__((target("sha,sse4.1,ssse3")))

namespace {

const unsigned int kSsse3Bit = 1u << 9;        // leaf 1, ECX
const unsigned int kSse41Bit = 1u << 19;       // leaf 1, ECX
const unsigned int kShaBit = 1u << 29;         // leaf 7 sub-leaf 0, EBX

bool askProcessor() {
    unsigned int a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d)) {
        return false;
    }
    bool vectorsOk = (c & kSsse3Bit) != 0 && (c & kSse41Bit) != 0;
    if (!vectorsOk || !__get_cpuid_count(7, 0, &a, &b, &c, &d)) {
        return false;
    }
    return (b & kShaBit) != 0;
}

// Four rounds, number K of the twenty groups. The message schedule lives in four registers of
// four words each: group K's words sit in m[K % 4], and the words of later groups are made from
// them step by step (sha1msg1, a XOR, sha1msg2) while the rounds run. The fifth working word
// alternates between e[0] and e[1].
template <int K>
SHA_EXTENSIONS __attribute__((always_inline)) inline void fourRounds(__m128i &ioAbcd,
                                                                     __m128i ioE[2],
                                                                     __m128i ioM[4]) {
    __m128i &eNow = ioE[K & 1];
    __m128i &eNext = ioE[(K + 1) & 1];
    if (K == 0) {
        eNow = _mm_add_epi32(eNow, ioM[0]);
    } else {
        eNow = _mm_sha1nexte_epu32(eNow, ioM[K & 3]);
    }
    eNext = ioAbcd;
    if (K >= 3 && K <= 18) {
        ioM[(K + 1) & 3] = _mm_sha1msg2_epu32(ioM[(K + 1) & 3], ioM[K & 3]);
    }
    ioAbcd = _mm_sha1rnds4_epu32(ioAbcd, eNow, K / 5);
    if (K >= 1 && K <= 16) {
        ioM[(K + 3) & 3] = _mm_sha1msg1_epu32(ioM[(K + 3) & 3], ioM[K & 3]);
    }
    if (K >= 2 && K <= 17) {
        ioM[(K + 2) & 3] = _mm_xor_si128(ioM[(K + 2) & 3], ioM[K & 3]);
    }
}

template <int K>
SHA_EXTENSIONS __attribute__((always_inline)) inline void groupsFrom(__m128i &ioAbcd,
                                                                     __m128i ioE[2],
                                                                     __m128i ioM[4]) {
    fourRounds<K>(ioAbcd, ioE, ioM);
    if constexpr (K < 19) {
        groupsFrom<K + 1>(ioAbcd, ioE, ioM);
    }
}

}  // namespace

bool sha1HardwareBlocksAvailable() {
    static const bool available = askProcessor();
    return available;
}

SHA_EXTENSIONS void sha1HardwareBlocks(uint32_t ioState[5], const unsigned char *inBlocks,
                                       size_t inNumBlocks) {
    // Reverses the sixteen bytes: big-endian words, the first word in the top lane.
    const __m128i byteOrder = _mm_set_epi64x(0x0001020304050607LL, 0x08090A0B0C0D0E0FLL);
    __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128((const __m128i *)ioState), 0x1B);
    __m128i e[2] = {_mm_set_epi32((int)ioState[4], 0, 0, 0), _mm_setzero_si128()};

    for (size_t n = 0; n < inNumBlocks; n++) {
        const unsigned char *block = inBlocks + 64 * n;
        __m128i abcdBefore = abcd;
        __m128i eBefore = e[0];
        __m128i m[4];
        for (int i = 0; i < 4; i++) {
            m[i] = _mm_shuffle_epi8(_mm_loadu_si128((const __m128i *)(block + 16 * i)),
                                    byteOrder);
        }
        groupsFrom<0>(abcd, e, m);
        e[0] = _mm_sha1nexte_epu32(e[0], eBefore);
        abcd = _mm_add_epi32(abcd, abcdBefore);
    }

    _mm_storeu_si128((__m128i *)ioState, _mm_shuffle_epi32(abcd, 0x1B));
    ioState[4] = (uint32_t)_mm_extract_epi32(e[0], 3);
}

#else

bool sha1HardwareBlocksAvailable() {
    return false;
}

// Never called: no processor of this architecture reports the instructions.
void sha1HardwareBlocks(uint32_t[5], const unsigned char *, size_t) {}

#endif
