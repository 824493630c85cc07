/*
 * Keeps one replaceable function pointer through which the logs read their time.
 */
#include "brassLoom/util/log/logClock.h"

#include <stddef.h>

namespace {

LogClock sLogClock = Time::timeSec;

}  // namespace

void setLogClock(LogClock inClock) {
    sLogClock = (inClock == NULL) ? Time::timeSec : inClock;
}

timeSec_t logClockNow() {
    return sLogClock();
}
