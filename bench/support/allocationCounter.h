#ifndef TANDREL_BENCH_SUPPORT_ALLOCATIONCOUNTER_H
#define TANDREL_BENCH_SUPPORT_ALLOCATIONCOUNTER_H

// Replaces the global operator new and delete of the benchmark program that includes it, so
// that the program can count heap allocations inside its timed loops. Include it in exactly one
// file of a program (each benchmark program is one file).

#include <stdlib.h>

#include <atomic>
#include <new>

namespace allocationCounter {

inline std::atomic<long> numAllocations(0);

}  // namespace allocationCounter

// Kept out of line so that the compiler never pairs an inlined malloc with a free.
__attribute__((noinline)) void *operator new(size_t inSize) {
    allocationCounter::numAllocations++;
    void *p = malloc(inSize == 0 ? 1 : inSize);
    if (p == NULL) {
        throw std::bad_alloc();
    }
    return p;
}

__attribute__((noinline)) void operator delete(void *inP) noexcept {
    free(inP);
}

__attribute__((noinline)) void operator delete(void *inP, size_t) noexcept {
    free(inP);
}

#endif
