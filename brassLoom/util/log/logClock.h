#ifndef BRASSLOOM_UTIL_LOG_LOGCLOCK_H
#define BRASSLOOM_UTIL_LOG_LOGCLOCK_H

#include "brassLoom/system/Time.h"

// The clock that decides when a FileLog rotates: whole seconds since the epoch.
typedef timeSec_t (*LogClock)();

// Makes the logs read the given clock; NULL restores Time::timeSec. Not thread-safe: set it
// while no other thread logs.
void setLogClock(LogClock inClock);

// The current reading of the logs' clock.
timeSec_t logClockNow();

#endif
