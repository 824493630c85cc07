/*
 * Builds the semaphore from a pending flag guarded by a mutex and a condition that announces it.
 * signal() sets the flag and wakes one waiter; wait() returns true only after finding the flag set
 * and clearing it.
 */
#include "brassLoom/system/BinarySemaphore.h"

#include <errno.h>
#include <pthread.h>
#include <time.h>

namespace {

struct SemaphoreState {
    pthread_mutex_t mutex;
    pthread_cond_t signalled;
    bool pending;
};

// The deadline inMilliseconds from now on the monotonic clock.
struct timespec deadlineAfter(int inMilliseconds) {
    struct timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += inMilliseconds / 1000;
    deadline.tv_nsec += (long)(inMilliseconds % 1000) * 1000000L;
    // Both parts are below one second, so one carry is enough: 2500 ms from 10.7 s gives 12 s and
    // 1200000000 ns, which becomes 13 s and 200000000 ns.
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    return deadline;
}

}  // namespace

BinarySemaphore::BinarySemaphore() : mNativeObjectPointerA(NULL) {
    SemaphoreState *state = new SemaphoreState;
    pthread_mutex_init(&state->mutex, NULL);
    pthread_condattr_t attributes;
    pthread_condattr_init(&attributes);
    // Bounded waits must not stretch or shrink when someone sets the wall clock.
    pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
    pthread_cond_init(&state->signalled, &attributes);
    pthread_condattr_destroy(&attributes);
    state->pending = false;
    mNativeObjectPointerA = state;
}

BinarySemaphore::~BinarySemaphore() {
    SemaphoreState *state = (SemaphoreState *)mNativeObjectPointerA;
    pthread_cond_destroy(&state->signalled);
    pthread_mutex_destroy(&state->mutex);
    delete state;
}

bool BinarySemaphore::wait(int inTimeoutInMilliseconds) {
    SemaphoreState *state = (SemaphoreState *)mNativeObjectPointerA;
    pthread_mutex_lock(&state->mutex);

    if (inTimeoutInMilliseconds == -1) {
        // Checked in a loop because a wait may wake without a signal, or after another waiter has
        // taken it.
        while (!state->pending) {
            pthread_cond_wait(&state->signalled, &state->mutex);
        }
    } else {
        // A fixed point in time, so that repeated wakeups do not lengthen the wait. Negative
        // values other than -1 count as 0.
        struct timespec deadline =
            deadlineAfter(inTimeoutInMilliseconds < 0 ? 0 : inTimeoutInMilliseconds);
        while (!state->pending) {
            int result = pthread_cond_timedwait(&state->signalled, &state->mutex, &deadline);
            // A signal that arrives just as the time runs out still counts: the loop then ends and
            // the result is true.
            if (result == ETIMEDOUT && !state->pending) {
                pthread_mutex_unlock(&state->mutex);
                return false;
            }
        }
    }

    state->pending = false;
    pthread_mutex_unlock(&state->mutex);
    return true;
}

void BinarySemaphore::signal() {
    SemaphoreState *state = (SemaphoreState *)mNativeObjectPointerA;
    pthread_mutex_lock(&state->mutex);
    state->pending = true;
    pthread_cond_signal(&state->signalled);
    pthread_mutex_unlock(&state->mutex);
}
