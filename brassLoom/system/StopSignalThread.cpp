/*
 * Pairs a lasting stop flag with a semaphore that cuts a sleep short.
 */
#include "brassLoom/system/StopSignalThread.h"

#include <limits.h>

StopSignalThread::StopSignalThread()
        : mStopLock(new MutexLock()), mStopped(false), mSleepSemaphore(new BinarySemaphore()) {
}

StopSignalThread::~StopSignalThread() {
    delete mStopLock;
    delete mSleepSemaphore;
}

void StopSignalThread::stop() {
    mStopLock->lock();
    mStopped = true;
    mStopLock->unlock();
    // Sent after the flag is set, so a sleeper woken by it finds isStopped() true.
    mSleepSemaphore->signal();
}

bool StopSignalThread::isStopped() {
    mStopLock->lock();
    bool stopped = mStopped;
    mStopLock->unlock();
    return stopped;
}

void StopSignalThread::sleep(unsigned long inTimeInMilliseconds) {
    // Without the cap, a huge time could turn into -1, which wait() takes as no limit.
    int timeout = (inTimeInMilliseconds > (unsigned long)INT_MAX) ? INT_MAX
                                                                   : (int)inTimeInMilliseconds;
    mSleepSemaphore->wait(timeout);
}
