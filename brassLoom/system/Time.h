#ifndef TANDREL_BRASSLOOM_SYSTEM_TIME_H
#define TANDREL_BRASSLOOM_SYSTEM_TIME_H

#include <time.h>

// Seconds counted from the process-wide epoch. Only differences of such times mean anything.
typedef double timeSec_t;

// Wall-clock time. The epoch is 1970-01-01 00:00 UTC when that instant can be written as a local
// time at or after itself, else 1980-01-01 00:00 UTC (time zones east of UTC); it is chosen on the
// first reading and never changes.
class Time {
    public:
        // Whole seconds since the epoch.
        static timeSec_t timeSec();

        // Whole seconds since the epoch and the milliseconds (0 to 999) of the same reading.
        static void getCurrentTime(timeSec_t *outSeconds, unsigned long *outMilliseconds);

        // Seconds since the epoch with the milliseconds as a fraction.
        static timeSec_t getCurrentTime();

        // Milliseconds elapsed since a time given as whole seconds and milliseconds (as
        // getCurrentTime gives them), in 32-bit arithmetic. A time in the future (the clock was
        // set back) gives 0.
        static unsigned long getMillisecondsSince(timeSec_t inSeconds,
                                                  unsigned long inMilliseconds);

        // A time count of the system clock (seconds since 1970 UTC) as whole seconds since the
        // epoch; sets the epoch on first use.
        static timeSec_t normalize(long inTime);

        // Chooses the epoch (normally done by the first normalize).
        static void setEpochTime();

        // Parses "%d-%d-%dT%d:%d:%dZ" into year - 1900, month - 1, day, hour, minute and second,
        // with the daylight-saving flag -1 (left to mktime). False unless all six numbers parse.
        static bool stringToTimeStruct(const char *inString, struct tm *inStruct);

        // The system clock's count of the chosen epoch; -1 until it is set.
        static time_t sEpochTime;
        static bool sEpochTimeSet;
};

#endif
