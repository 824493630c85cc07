#ifndef TANDREL_TESTS_SUPPORT_MANUALWALLCLOCK_H
#define TANDREL_TESTS_SUPPORT_MANUALWALLCLOCK_H

// For the scope, Time (and so the shell's game clock while no window runs) reads a clock that
// stands still at the whole second it was installed and moves only when the test advances it:
// waits of many seconds pass at once and exactly. Install it before threads that read the time
// start; one at a time.
class ManualWallClock {
    public:
        ManualWallClock();
        ~ManualWallClock();
        ManualWallClock(const ManualWallClock &) = delete;
        ManualWallClock &operator=(const ManualWallClock &) = delete;

        void advance(double inSeconds);
};

#endif
