/*
 * Replaces the wall clock's reader with one process-wide nanosecond count, set before the reader
 * is installed and moved only by advance.
 */
#include "tests/support/ManualWallClock.h"

#include <time.h>

#include <atomic>

#include "brassLoom/system/WallClock.h"

namespace {

// Atomic because other threads may read the time while a test advances it.
std::atomic<long long> sNowNanoseconds(0);

void readManualClock(long *outSeconds, long *outNanoseconds) {
    long long now = sNowNanoseconds;
    *outSeconds = (long)(now / 1000000000LL);
    *outNanoseconds = (long)(now % 1000000000LL);
}

}  // namespace

ManualWallClock::ManualWallClock() {
    sNowNanoseconds = (long long)time(NULL) * 1000000000LL;
    setWallClockReader(readManualClock);
}

ManualWallClock::~ManualWallClock() {
    setWallClockReader(NULL);
}

void ManualWallClock::advance(double inSeconds) {
    sNowNanoseconds += (long long)(inSeconds * 1e9);
}
