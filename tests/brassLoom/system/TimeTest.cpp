/*
 * Tests how Time picks its epoch from the time zone, reads seconds and milliseconds, measures
 * elapsed time and parses timestamps. Two scope objects set the conditions: one switches the TZ
 * variable and clears the chosen epoch, the other replaces the wall clock with fixed values.
 * Choosing the epoch prints two lines, so tests capture stdout around the first reading. The zone,
 * epoch flag and fake clock are process-wide, which is why the scopes undo their changes on exit.
 */
#include "brassLoom/system/Time.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>
#include <time.h>

#include <string>

#include "brassLoom/system/WallClock.h"

namespace {

long sFakeSeconds = 0;
long sFakeNanoseconds = 0;

void readFakeClock(long *outSeconds, long *outNanoseconds) {
    *outSeconds = sFakeSeconds;
    *outNanoseconds = sFakeNanoseconds;
}

// Puts the process in a time zone and lets the next reading choose the epoch again; restores
// both afterwards.
class TimeZoneScope {
    public:
        explicit TimeZoneScope(const char *inZone) {
            const char *old = getenv("TZ");
            // Kept apart from the string so that an unset TZ is unset again afterwards and not
            // left as an empty value, which can mean a different zone.
            mHadZone = (old != NULL);
            if (mHadZone) {
                // Copied, since the setenv below may invalidate the pointer from getenv.
                mOldZone = old;
            }
            setenv("TZ", inZone, 1);
            // The C library's zone data follows the changed variable once tzset has run.
            tzset();
            Time::sEpochTimeSet = false;
        }
        ~TimeZoneScope() {
            if (mHadZone) {
                setenv("TZ", mOldZone.c_str(), 1);
            } else {
                unsetenv("TZ");
            }
            tzset();
            Time::sEpochTimeSet = false;
        }

    private:
        bool mHadZone;
        std::string mOldZone;
};

class FakeClockScope {
    public:
        FakeClockScope(long inSeconds, long inNanoseconds) {
            set(inSeconds, inNanoseconds);
            setWallClockReader(readFakeClock);
        }
        ~FakeClockScope() { setWallClockReader(NULL); }
        void set(long inSeconds, long inNanoseconds) {
            sFakeSeconds = inSeconds;
            sFakeNanoseconds = inNanoseconds;
        }
};

}  // namespace

// 1970 where its local midnight is not before 1970 UTC (zones at or west of UTC), else 1980.
TEST(Time, EpochDependsOnWhichSideOfUtcTheZoneLies) {
    struct Case { const char *zone; long epoch; const char *printed; };
    // POSIX zone strings count hours west of UTC as positive, so JST-9 lies nine hours east. Its
    // 1970 midnight would be -32400, before the UTC epoch, so 1980 is used: 315532800 - 32400 =
    // 315500400. EST5EDT gives +18000 and keeps 1970.
    const Case cases[] = {
        {"UTC0", 0, "Local epoch time  = 0\nGMT epoch time  = 0\n"},
        {"EST5EDT", 0, "Local epoch time  = 18000\nGMT epoch time  = 0\n"},
        {"America/Los_Angeles", 0, "Local epoch time  = 28800\nGMT epoch time  = 0\n"},
        {"JST-9", 315532800, "Local epoch time  = 315500400\nGMT epoch time  = 315532800\n"},
        {"IST-5:30", 315532800,
         "Local epoch time  = 315513000\nGMT epoch time  = 315532800\n"},
        // Daylight saving in force on New Year's Day.
        {"Australia/Sydney", 315532800,
         "Local epoch time  = 315493200\nGMT epoch time  = 315532800\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.zone);
        TimeZoneScope zone(c.zone);
        testing::internal::CaptureStdout();
        Time::setEpochTime();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
        EXPECT_TRUE(Time::sEpochTimeSet);
        EXPECT_EQ((long)Time::sEpochTime, c.epoch);
    }
}

TEST(Time, ReadingsCountWholeSecondsFromTheEpochWithMillisecondsOfTheSameReading) {
    TimeZoneScope zone("JST-9");
    // The nanoseconds are one short of 124 ms, so the 123 expected below shows that the fraction
    // is cut off and not rounded.
    FakeClockScope clock(1700000000, 123999999);
    testing::internal::CaptureStdout();
    EXPECT_EQ(Time::timeSec(), 1700000000.0 - 315532800.0);
    testing::internal::GetCapturedStdout();

    timeSec_t seconds = -1;
    unsigned long milliseconds = 9999;
    Time::getCurrentTime(&seconds, &milliseconds);
    EXPECT_EQ(seconds, 1700000000.0 - 315532800.0);
    EXPECT_EQ(milliseconds, 123u);
    EXPECT_DOUBLE_EQ(Time::getCurrentTime(), 1700000000.0 - 315532800.0 + 0.123);
}

// 01:30 comes twice on the night daylight saving ends; the two readings stay an hour apart.
TEST(Time, DaylightSavingChangesDoNotMoveTheSeconds) {
    TimeZoneScope zone("EST5EDT,M3.2.0,M11.1.0");
    const long firstHalfPastOne = 1793511000;  // 2026-11-01 05:30 UTC, 01:30 summer time
    FakeClockScope clock(firstHalfPastOne, 0);
    testing::internal::CaptureStdout();
    timeSec_t first = Time::getCurrentTime();
    testing::internal::GetCapturedStdout();
    // An hour later the local clock shows 01:30 again, now in standard time. Seconds built from
    // local clock fields without regard to daylight saving would differ by 0 here, not 3600.
    clock.set(firstHalfPastOne + 3600, 0);
    EXPECT_EQ(Time::getCurrentTime() - first, 3600.0);
}

TEST(Time, MillisecondsSinceBorrowsAndNeverGoesNegative) {
    TimeZoneScope zone("UTC0");
    FakeClockScope clock(12, 100000000);
    testing::internal::CaptureStdout();
    struct Case { timeSec_t seconds; unsigned long milliseconds; unsigned long elapsed; };
    // The clock stands at 12.100 s. From 10.900 the difference is 2 s less 800 ms, or 1200 ms.
    // From 12.101 it is -1 ms, which would become a huge number in an unsigned long, so 0 is
    // expected.
    const Case cases[] = {
        {10, 900, 1200},
        {10, 50, 2050},
        {12, 100, 0},
        {0, 0, 12100},
        // The clock was set back behind these.
        {12, 101, 0},
        {13, 0, 0},
        {1e9, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s " << c.milliseconds << " ms");
        EXPECT_EQ(Time::getMillisecondsSince(c.seconds, c.milliseconds), c.elapsed);
    }
    testing::internal::GetCapturedStdout();
}

TEST(Time, RealClockGivesWholeSecondsAndThousandths) {
    timeSec_t whole = Time::timeSec();
    timeSec_t withFraction = Time::getCurrentTime();
    EXPECT_EQ(whole, floor(whole));
    EXPECT_GE(floor(withFraction), whole);
    // The second reading may fall just after a tick, so one extra second is allowed.
    EXPECT_LE(floor(withFraction), whole + 1);
    double thousandths = (withFraction - floor(withFraction)) * 1000;
    // Doubles above 2^30 are about 2.4e-7 apart, so a time of this size is off by up to about
    // 1.2e-4 after the multiplication by 1000; the tolerance leaves room for that.
    EXPECT_NEAR(thousandths, round(thousandths), 1e-3);
}

TEST(Time, StringToTimeStructNeedsSixNumbers) {
    struct tm fields = {};
    ASSERT_TRUE(Time::stringToTimeStruct("2000-02-03T04:05:06Z", &fields));
    // struct tm counts years from 1900 and months from 0, so 2000-02 becomes 100 and 1.
    EXPECT_EQ(fields.tm_year, 100);
    EXPECT_EQ(fields.tm_mon, 1);
    EXPECT_EQ(fields.tm_mday, 3);
    EXPECT_EQ(fields.tm_hour, 4);
    EXPECT_EQ(fields.tm_min, 5);
    EXPECT_EQ(fields.tm_sec, 6);
    // The struct was zeroed, so the parser itself must set -1, which tells mktime to work out
    // daylight saving.
    EXPECT_EQ(fields.tm_isdst, -1);

    // The trailing Z may be left out, but five numbers or other separators are refused.
    EXPECT_TRUE(Time::stringToTimeStruct("2000-01-01T00:00:00", &fields));
    EXPECT_FALSE(Time::stringToTimeStruct("2000-01-01T00:00", &fields));
    EXPECT_FALSE(Time::stringToTimeStruct("", &fields));
    EXPECT_FALSE(Time::stringToTimeStruct("2000/01/01T00:00:00Z", &fields));
}
