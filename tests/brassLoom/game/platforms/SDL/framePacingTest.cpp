/*
 * Checks the frame-time arithmetic and the FramePacer built on it, against a fake clock so that no
 * test really waits. A pacer test reads the clock for the start of a frame, may move it by the
 * length of the frame, and hands the start to endFrame. The pacer sleeps on that same clock, so
 * the recorded sleeps and getOversleep() show what it decided. Its oversleep carries over from one
 * endFrame to the next, so the order of frames within a test matters.
 */
#include "brassLoom/game/platforms/SDL/framePacing.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A clock that moves only when told to, or when something sleeps on it (by the sleep asked
// for plus a fixed oversleep).
class FakeClock : public FrameClock {
    public:
        // Starting at 100000 ms lets a test set the clock back by 5000 ms without the time going
        // negative, which the unsigned milliseconds could not hold.
        explicit FakeClock(long inOversleepMs) : mNowMs(100000), mOversleepMs(inOversleepMs) {}

        void now(timeSec_t *outSeconds, unsigned long *outMilliseconds) override {
            *outSeconds = (timeSec_t)(mNowMs / 1000);
            *outMilliseconds = (unsigned long)(mNowMs % 1000);
        }

        void sleep(unsigned long inMilliseconds) override {
            mSleeps.push_back((long)inMilliseconds);
            mNowMs += (long)inMilliseconds + mOversleepMs;
        }

        void advance(long inMs) { mNowMs += inMs; }

        long mNowMs;
        long mOversleepMs;
        std::vector<long> mSleeps;
};

}  // namespace

TEST(FramePacing, MinimumFrameTimeUsesIntegerDivisionAndGuardsZero) {
    EXPECT_EQ(minimumFrameMilliseconds(60), 16u);
    EXPECT_EQ(minimumFrameMilliseconds(144), 6u);
    EXPECT_EQ(minimumFrameMilliseconds(1000), 1u);
    EXPECT_EQ(minimumFrameMilliseconds(2000), 0u);
    EXPECT_EQ(minimumFrameMilliseconds(1), 1000u);
    EXPECT_EQ(minimumFrameMilliseconds(0), 1000u);
}

TEST(FramePacing, SleepArithmetic) {
    struct Case {
        long frameMs, oversleepMs;
        unsigned int rate;
        long expected;
    };
    // Expected is 1000 / rate less the frame and the oversleep, but not below 0: 16 - 10 - 2 = 4,
    // while 16 - 10 - 7 = -1 gives 0.
    const Case cases[] = {
        {10, 2, 60, 4}, {20, 0, 60, 0}, {16, 0, 60, 0}, {0, 0, 60, 16},
        {15, 0, 60, 1}, {10, 7, 60, 0}, {0, 0, 0, 1000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.frameMs);
        EXPECT_EQ(computeFrameSleep(c.frameMs, c.oversleepMs, c.rate), c.expected);
    }
}

TEST(FramePacing, OversleepShortensTheNextSleepAndLongFramesResetIt) {
    FakeClock clock(2);
    FramePacer pacer(&clock);

    timeSec_t s;
    unsigned long ms;
    clock.now(&s, &ms);
    clock.advance(6);
    // 6 of the 16 ms are used, so the pacer asks for 10; the clock moves 12 and the extra 2 are
    // kept.
    pacer.endFrame(s, ms, true, 60);
    ASSERT_EQ(clock.mSleeps.size(), 1u);
    EXPECT_EQ(clock.mSleeps[0], 10);
    EXPECT_EQ(pacer.getOversleep(), 2);

    clock.now(&s, &ms);
    clock.advance(10);
    // 16 - 10 - 2 from the last sleep leaves 4.
    pacer.endFrame(s, ms, true, 60);
    ASSERT_EQ(clock.mSleeps.size(), 2u);
    EXPECT_EQ(clock.mSleeps[1], 4);

    clock.now(&s, &ms);
    clock.advance(20);
    // 20 ms is already over 16, so nothing sleeps and the old oversleep must not shorten a later
    // frame.
    pacer.endFrame(s, ms, true, 60);
    EXPECT_EQ(clock.mSleeps.size(), 2u);
    EXPECT_EQ(pacer.getOversleep(), 0);
}

TEST(FramePacing, WithoutFrameSleepNothingSleepsAndOversleepStays) {
    FakeClock clock(3);
    FramePacer pacer(&clock);
    timeSec_t s;
    unsigned long ms;
    clock.now(&s, &ms);
    pacer.endFrame(s, ms, true, 60);
    EXPECT_EQ(pacer.getOversleep(), 3);

    clock.now(&s, &ms);
    pacer.endFrame(s, ms, false, 60);
    EXPECT_EQ(clock.mSleeps.size(), 1u);
    EXPECT_EQ(pacer.getOversleep(), 3);
}

TEST(FramePacing, AClockSetBackCountsAsAZeroLengthFrame) {
    FakeClock clock(0);
    FramePacer pacer(&clock);
    timeSec_t s;
    unsigned long ms;
    clock.now(&s, &ms);
    clock.advance(-5000);
    // A rate of 50 gives 20 ms; taking the length as -5000 would ask for a sleep of 5020 ms.
    pacer.endFrame(s, ms, true, 50);
    ASSERT_EQ(clock.mSleeps.size(), 1u);
    EXPECT_EQ(clock.mSleeps[0], 20);
}

TEST(FramePacing, ARateOfZeroSleepsOneSecond) {
    FakeClock clock(0);
    FramePacer pacer(&clock);
    timeSec_t s;
    unsigned long ms;
    clock.now(&s, &ms);
    pacer.endFrame(s, ms, true, 0);
    ASSERT_EQ(clock.mSleeps.size(), 1u);
    EXPECT_EQ(clock.mSleeps[0], 1000);
}
