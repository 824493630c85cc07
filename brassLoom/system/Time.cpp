#include "brassLoom/system/Time.h"

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <time.h>

#include "brassLoom/system/WallClock.h"

time_t Time::sEpochTime = -1;
bool Time::sEpochTimeSet = false;

namespace {

const char *const kEpochCandidates[] = {
    "1970-01-01T00:00:00Z",
    "1980-01-01T00:00:00Z",
    "1990-01-01T00:00:00Z",
    "2000-01-01T00:00:00Z",
};

// The count of a date read as local time. Local times before 1970-01-01 00:00 UTC count as not
// convertible, so that the epoch is the same whatever the C library can express.
time_t localCountOf(struct tm *inFields) {
    time_t count = mktime(inFields);
    return (count < 0) ? (time_t)-1 : count;
}

// Seconds by which local time is ahead of UTC at the given count.
long localOffsetAt(time_t inCount) {
    struct tm local;
    struct tm utc;
    localtime_r(&inCount, &local);
    gmtime_r(&inCount, &utc);

    long diff = ((long)(local.tm_hour - utc.tm_hour) * 60 + (local.tm_min - utc.tm_min)) * 60 +
                (local.tm_sec - utc.tm_sec);
    int deltaDay = local.tm_mday - utc.tm_mday;
    if (deltaDay == 1 || deltaDay < -1) {
        diff += 86400;
    } else if (deltaDay == -1 || deltaDay > 1) {
        diff -= 86400;
    }
    return diff;
}

}  // namespace

bool Time::stringToTimeStruct(const char *inString, struct tm *inStruct) {
    int year, month, day, hour, minute, second;
    int numRead = sscanf(inString, "%d-%d-%dT%d:%d:%dZ", &year, &month, &day, &hour, &minute,
                         &second);
    if (numRead != 6) {
        return false;
    }
    inStruct->tm_year = year - 1900;
    inStruct->tm_mon = month - 1;
    inStruct->tm_mday = day;
    inStruct->tm_hour = hour;
    inStruct->tm_min = minute;
    inStruct->tm_sec = second;
    inStruct->tm_isdst = -1;
    return true;
}

void Time::setEpochTime() {
    for (const char *candidate : kEpochCandidates) {
        struct tm fields = {};
        if (!stringToTimeStruct(candidate, &fields)) {
            continue;
        }
        struct tm parsed = fields;
        time_t localEpoch = localCountOf(&fields);
        if (localEpoch == (time_t)-1) {
            continue;
        }
        printf("Local epoch time  = %ld\n", (long)localEpoch);

        // The same calendar date read as UTC: shift the local fields by the zone's offset.
        parsed.tm_sec += (int)localOffsetAt(localEpoch);
        parsed.tm_isdst = -1;
        sEpochTime = mktime(&parsed);
        printf("GMT epoch time  = %ld\n", (long)sEpochTime);
        sEpochTimeSet = true;
        return;
    }

    long seconds, nanoseconds;
    readWallClock(&seconds, &nanoseconds);
    sEpochTime = (time_t)seconds;
    sEpochTimeSet = true;
}

timeSec_t Time::normalize(long inTime) {
    if (!sEpochTimeSet) {
        setEpochTime();
    }
    return floor(difftime((time_t)inTime, sEpochTime));
}

timeSec_t Time::timeSec() {
    long seconds, nanoseconds;
    readWallClock(&seconds, &nanoseconds);
    return normalize(seconds);
}

void Time::getCurrentTime(timeSec_t *outSeconds, unsigned long *outMilliseconds) {
    // Seconds and milliseconds from one reading of the UTC clock: a local-time detour would let
    // a daylight-saving change move the seconds.
    long seconds, nanoseconds;
    readWallClock(&seconds, &nanoseconds);
    *outSeconds = normalize(seconds);
    *outMilliseconds = (unsigned long)(nanoseconds / 1000000L);
}

timeSec_t Time::getCurrentTime() {
    timeSec_t seconds;
    unsigned long milliseconds;
    getCurrentTime(&seconds, &milliseconds);
    return seconds + (double)milliseconds / 1000.0;
}

unsigned long Time::getMillisecondsSince(timeSec_t inSeconds, unsigned long inMilliseconds) {
    timeSec_t nowSeconds;
    unsigned long nowMilliseconds;
    getCurrentTime(&nowSeconds, &nowMilliseconds);

    if (nowSeconds < inSeconds ||
        (nowSeconds == inSeconds && nowMilliseconds < inMilliseconds)) {
        return 0;
    }

    uint32_t deltaS = (uint32_t)(int64_t)(nowSeconds - inSeconds);
    long deltaMS = (long)nowMilliseconds - (long)inMilliseconds;
    if (deltaMS < 0) {
        deltaS -= 1;
        deltaMS += 1000;
    }
    return (uint32_t)(deltaS * 1000u + (uint32_t)deltaMS);
}
