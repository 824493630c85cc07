#ifndef TANDREL_BENCH_SUPPORT_PATTERNEDBYTES_H
#define TANDREL_BENCH_SUPPORT_PATTERNEDBYTES_H

#include <vector>

// The input of the throughput benchmarks: bytes that are neither one value nor random, the
// same on every run.
inline std::vector<unsigned char> patternedBytes(int inLength) {
    std::vector<unsigned char> d(inLength);
    for (int i = 0; i < inLength; i++) {
        d[i] = (unsigned char)(i * 131 + (i >> 9));
    }
    return d;
}

#endif
