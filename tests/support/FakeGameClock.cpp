/*
 * Answers wall clock readings from file-level statics, which change only through set and advance.
 * The constructor sets the time before installing the reader, so the first reading is already the
 * fake one.
 */
#include "tests/support/FakeGameClock.h"

#include <math.h>

#include "brassLoom/game/gameView.h"
#include "brassLoom/system/WallClock.h"

namespace {

long sSeconds = 0;
long sNanoseconds = 0;
long sReads = 0;

void readFakeClock(long *outSeconds, long *outNanoseconds) {
    sReads++;
    *outSeconds = sSeconds;
    *outNanoseconds = sNanoseconds;
}

}  // namespace

FakeGameClock::FakeGameClock(double inStartSeconds) {
    set(inStartSeconds);
    // Statics outlive the object, so an earlier clock's count is dropped here.
    sReads = 0;
    setWallClockReader(readFakeClock);
}

FakeGameClock::~FakeGameClock() {
    setWallClockReader(NULL);
}

void FakeGameClock::set(double inSecondsSince1970) {
    // Whole milliseconds, so that sums of steps such as 0.1 land where the test expects.
    long long ms = llround(inSecondsSince1970 * 1000.0);
    // For 1.25 seconds, ms is 1250, giving 1 second and 250000000 nanoseconds.
    sSeconds = (long)(ms / 1000);
    sNanoseconds = (long)(ms % 1000) * 1000000L;
}

void FakeGameClock::advance(double inSeconds) {
    set((double)sSeconds + sNanoseconds / 1e9 + inSeconds);
}

double FakeGameClock::now() const {
    return game_getCurrentTime();
}

long FakeGameClock::reads() const {
    return sReads;
}
