/*
 * Reads wall time through a replaceable function pointer that starts out as the system's real-time
 * clock.
 */
#include "brassLoom/system/WallClock.h"

#include <stddef.h>
#include <time.h>

namespace {

void readSystemClock(long *outSeconds, long *outNanoseconds) {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    *outSeconds = (long)now.tv_sec;
    *outNanoseconds = now.tv_nsec;
}

WallClockReader sReader = readSystemClock;

}  // namespace

void setWallClockReader(WallClockReader inReader) {
    // NULL restores the system clock, so sReader is never null when called.
    sReader = (inReader == NULL) ? readSystemClock : inReader;
}

void readWallClock(long *outSeconds, long *outNanoseconds) {
    sReader(outSeconds, outNanoseconds);
}
