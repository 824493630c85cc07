/*
 * Holds the frame loop to a maximum rate by sleeping away what is left of each frame. endFrame
 * measures the frame, computeFrameSleep works out the rest, and the error of that sleep is kept in
 * mOversleepMs for the next call.
 */
#include "brassLoom/game/platforms/SDL/framePacing.h"

#include "brassLoom/system/Thread.h"

void SystemFrameClock::now(timeSec_t *outSeconds, unsigned long *outMilliseconds) {
    Time::getCurrentTime(outSeconds, outMilliseconds);
}

void SystemFrameClock::sleep(unsigned long inMilliseconds) {
    Thread::staticSleep(inMilliseconds);
}

// Division rounds down: a rate of 60 gives 16 ms, and rates above 1000 give 0, which means no
// sleep.
unsigned long minimumFrameMilliseconds(unsigned int inMaxFrameRate) {
    if (inMaxFrameRate == 0) {
        inMaxFrameRate = 1;
    }
    return 1000 / inMaxFrameRate;
}

long computeFrameSleep(long inFrameMs, long inOversleepMs, unsigned int inMaxFrameRate) {
    long minimum = (long)minimumFrameMilliseconds(inMaxFrameRate);
    // At 60 a frame of 5 ms after an oversleep of 2 ms sleeps 16 - 5 - 2 = 9 ms.
    if (inFrameMs + inOversleepMs < minimum) {
        return minimum - inFrameMs - inOversleepMs;
    }
    return 0;
}

FramePacer::FramePacer(FrameClock *inClock) : mClock(inClock), mOversleepMs(0) {}

long FramePacer::millisecondsSince(timeSec_t inSeconds, unsigned long inMilliseconds) {
    timeSec_t nowSeconds;
    unsigned long nowMilliseconds;
    mClock->now(&nowSeconds, &nowMilliseconds);
    // The signed casts let the millisecond part go negative: from 10 s 900 ms to 11 s 100 ms is
    // 1000 - 800 = 200.
    long elapsed = (long)(nowSeconds - inSeconds) * 1000 +
                   ((long)nowMilliseconds - (long)inMilliseconds);
    // The wall clock may be set back under us.
    return elapsed < 0 ? 0 : elapsed;
}

void FramePacer::endFrame(timeSec_t inStartSeconds, unsigned long inStartMilliseconds,
                          bool inUseFrameSleep, unsigned int inMaxFrameRate) {
    if (!inUseFrameSleep) {
        return;
    }
    long frameMs = millisecondsSince(inStartSeconds, inStartMilliseconds);
    long sleepMs = computeFrameSleep(frameMs, mOversleepMs, inMaxFrameRate);
    // A frame that fills its time drops the old oversleep, so it is not carried on to later
    // frames.
    if (sleepMs <= 0) {
        mOversleepMs = 0;
        return;
    }
    timeSec_t sleepStartSeconds;
    unsigned long sleepStartMilliseconds;
    mClock->now(&sleepStartSeconds, &sleepStartMilliseconds);
    mClock->sleep((unsigned long)sleepMs);
    long slept = millisecondsSince(sleepStartSeconds, sleepStartMilliseconds);
    // Negative when the sleep ended early, which lengthens the next one.
    mOversleepMs = slept - sleepMs;
}
