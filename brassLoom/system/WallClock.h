#ifndef TANDREL_BRASSLOOM_SYSTEM_WALLCLOCK_H
#define TANDREL_BRASSLOOM_SYSTEM_WALLCLOCK_H

// The one reading of the system clock behind Time: whole seconds since 1970-01-01 00:00 UTC and
// the nanoseconds of the same reading. Tests replace it to put Time at a chosen instant.
typedef void (*WallClockReader)(long *outSeconds, long *outNanoseconds);

// Makes Time read the given function; NULL restores the system clock. Not thread-safe: set it
// before the threads that read the time start.
void setWallClockReader(WallClockReader inReader);

// Reads the clock that Time currently uses.
void readWallClock(long *outSeconds, long *outNanoseconds);

#endif
