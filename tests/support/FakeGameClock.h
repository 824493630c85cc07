#ifndef TANDREL_TESTS_SUPPORT_FAKEGAMECLOCK_H
#define TANDREL_TESTS_SUPPORT_FAKEGAMECLOCK_H

// Puts the process's wall clock, and with it the game time seen without a window
// (game_getCurrentTime), at a time the test sets and advances. One at a time; the clock
// returns to the system's when it is destroyed. Set it before any thread reads the time.
class FakeGameClock {
    public:
        // Starts at inStartSeconds since 1970 (whole milliseconds count).
        explicit FakeGameClock(double inStartSeconds = 1.9e9);
        ~FakeGameClock();
        FakeGameClock(const FakeGameClock &) = delete;
        FakeGameClock &operator=(const FakeGameClock &) = delete;

        void set(double inSecondsSince1970);
        void advance(double inSeconds);

        // The game time now (as game_getCurrentTime gives it).
        double now() const;

        // How often the clock was read since it was made: a recording keeps every reading.
        long reads() const;
};

#endif
