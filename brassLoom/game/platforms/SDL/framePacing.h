#ifndef TANDREL_BRASSLOOM_GAME_PLATFORMS_SDL_FRAMEPACING_H
#define TANDREL_BRASSLOOM_GAME_PLATFORMS_SDL_FRAMEPACING_H

#include "brassLoom/system/Time.h"

// The clock and the sleep the frame loop paces itself with.
class FrameClock {
    public:
        virtual ~FrameClock() {}

        // Whole seconds and the milliseconds of the same reading.
        virtual void now(timeSec_t *outSeconds, unsigned long *outMilliseconds) = 0;
        virtual void sleep(unsigned long inMilliseconds) = 0;
};

// The wall clock of Time and a real sleep.
class SystemFrameClock : public FrameClock {
    public:
        void now(timeSec_t *outSeconds, unsigned long *outMilliseconds) override;
        void sleep(unsigned long inMilliseconds) override;
};

// Milliseconds one frame lasts at a frame rate (integer division). A rate of 0 counts as 1,
// so that a rate halved down to nothing still gives a finite frame.
unsigned long minimumFrameMilliseconds(unsigned int inMaxFrameRate);

// Milliseconds to sleep after a frame that took inFrameMs, when the last sleep overslept by
// inOversleepMs; 0 when the frame needs no sleep.
long computeFrameSleep(long inFrameMs, long inOversleepMs, unsigned int inMaxFrameRate);

// Sleeps away the rest of each frame; what one sleep oversleeps shortens the next, so that
// frames last 1000 / rate milliseconds on average.
class FramePacer {
    public:
        explicit FramePacer(FrameClock *inClock);

        void resetOversleep() { mOversleepMs = 0; }
        long getOversleep() const { return mOversleepMs; }

        // Ends the frame that began at the given reading of the clock. Without frame sleep
        // the next frame starts at once and the oversleep stays as it is.
        void endFrame(timeSec_t inStartSeconds, unsigned long inStartMilliseconds,
                      bool inUseFrameSleep, unsigned int inMaxFrameRate);

    private:
        long millisecondsSince(timeSec_t inSeconds, unsigned long inMilliseconds);

        FrameClock *mClock;
        long mOversleepMs;
};

#endif
