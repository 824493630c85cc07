/*
 * Runs an object's run() method on a POSIX thread and offers joining and sleeping. start() hands
 * the object to threadEntry, which calls run() and then deletes the object if it is detached. A
 * joinable thread is waited for by join() or else by the destructor, with the flags in
 * ThreadHandle telling whether a wait is still due.
 */
#include "brassLoom/system/Thread.h"

#include <errno.h>
#include <pthread.h>
#include <time.h>

namespace {

struct ThreadHandle {
    pthread_t thread;
    bool started;
    bool joined;
};

}  // namespace

Thread::Thread()
        : mNativeObjectPointer(new ThreadHandle{pthread_t(), false, false}), mIsDetached(false) {
}

Thread::~Thread() {
    ThreadHandle *handle = (ThreadHandle *)mNativeObjectPointer;
    // A joinable thread that nobody joined would keep its platform resources for ever.
    if (handle->started && !handle->joined) {
        pthread_join(handle->thread, NULL);
    }
    delete handle;
}

void *Thread::threadEntry(void *inThread) {
    Thread *thread = (Thread *)inThread;
    thread->run();
    if (thread->mIsDetached) {
        // started stays false for a detached thread, so the destructor run here does not try to
        // join the calling thread.
        delete thread;
    }
    return NULL;
}

void Thread::start(char inDetach) {
    // Set before the thread is created, because threadEntry reads it on the new thread.
    mIsDetached = inDetach;
    ThreadHandle *handle = (ThreadHandle *)mNativeObjectPointer;

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    if (inDetach) {
        // Detached from birth: the object may be gone before pthread_create returns, so nothing
        // is written into it afterwards.
        pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
        pthread_t detached;
        pthread_create(&detached, &attributes, threadEntry, this);
    } else {
        handle->started = (pthread_create(&handle->thread, &attributes, threadEntry, this) == 0);
    }
    pthread_attr_destroy(&attributes);
}

void Thread::join() {
    ThreadHandle *handle = (ThreadHandle *)mNativeObjectPointer;
    // Joining the same pthread_t twice is undefined, so a repeated call must do nothing.
    if (handle->started && !handle->joined) {
        pthread_join(handle->thread, NULL);
        handle->joined = true;
    }
}

void Thread::sleep(unsigned long inTimeInMilliseconds) {
    staticSleep(inTimeInMilliseconds);
}

void Thread::staticSleep(unsigned long inTimeInMilliseconds) {
    struct timespec left;
    left.tv_sec = (time_t)(inTimeInMilliseconds / 1000);
    // 1500 ms gives 1 s and 500000000 ns.
    left.tv_nsec = (long)(inTimeInMilliseconds % 1000) * 1000000L;
    // An interrupted nanosleep stores the unslept time in left, so the retry sleeps only the
    // remainder.
    while (nanosleep(&left, &left) == -1 && errno == EINTR) {
    }
}

bool Thread::isDetatched() {
    return mIsDetached;
}
