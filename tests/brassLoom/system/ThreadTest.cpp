/*
 * Tests the threading primitives with real threads: a semaphore that keeps one pending signal, a
 * recursive mutex, and threads that are joined, detached, polled for completion or stopped during
 * a sleep. Small Thread subclasses do the work and use semaphores to tell the test how far they
 * have got. Timing checks use a monotonic clock and limits far from the expected time, so that a
 * slow machine does not fail them.
 */
#include "brassLoom/system/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "brassLoom/system/BinarySemaphore.h"
#include "brassLoom/system/FinishedSignalThread.h"
#include "brassLoom/system/MutexLock.h"
#include "brassLoom/system/StopSignalThread.h"

namespace {

long long monotonicMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

class CountingThread : public Thread {
    public:
        CountingThread(MutexLock *inLock, long *ioCounter, int inRounds)
                : mLock(inLock), mCounter(ioCounter), mRounds(inRounds) {}
        void run() override {
            for (int i = 0; i < mRounds; i++) {
                mLock->lock();
                // Nested locking from the holder must not deadlock.
                mLock->lock();
                long seen = *mCounter;
                // The counter is written after this inner unlock, so the outer lock must still be
                // held. If one unlock released the mutex completely, two threads could read the
                // same value and an increment would be lost.
                mLock->unlock();
                *mCounter = seen + 1;
                mLock->unlock();
            }
        }

    private:
        MutexLock *mLock;
        long *mCounter;
        int mRounds;
};

std::atomic<int> sDetachedDestructions(0);
BinarySemaphore *sDetachedGone = NULL;

class SelfDeletingThread : public Thread {
    public:
        ~SelfDeletingThread() override {
            // Counted before the signal, so the woken test already sees the new value.
            sDetachedDestructions++;
            sDetachedGone->signal();
        }
        void run() override {}
};

class FinishingThread : public FinishedSignalThread {
    public:
        explicit FinishingThread(BinarySemaphore *inGo) : mGo(inGo) {}
        void run() override {
            // Holds the thread back until the test has seen isFinished() return false.
            mGo->wait();
            setFinished();
        }

    private:
        BinarySemaphore *mGo;
};

class SleepingThread : public StopSignalThread {
    public:
        explicit SleepingThread(BinarySemaphore *inAsleep) : mAsleep(inAsleep) {}
        // Joined here and not left to a base destructor, because run() uses mAsleep, which is gone
        // once this class's part is destroyed. It also runs for a thread that was not started.
        ~SleepingThread() override { join(); }
        void run() override {
            mAsleep->signal();
            sleep(10000);
        }

    private:
        BinarySemaphore *mAsleep;
};

}  // namespace

TEST(BinarySemaphore, HoldsAtMostOnePendingSignal) {
    BinarySemaphore semaphore;
    semaphore.signal();
    semaphore.signal();
    // Two signals leave one pending: this wait takes it, so the next one times out after 50 ms.
    EXPECT_TRUE(semaphore.wait(0));
    EXPECT_FALSE(semaphore.wait(50));
    semaphore.signal();
    EXPECT_TRUE(semaphore.wait(-1));
    EXPECT_FALSE(semaphore.wait(0));
}

TEST(BinarySemaphore, BoundedWaitEndsWhenAnotherThreadSignals) {
    struct Signaller : public Thread {
        BinarySemaphore *target;
        void run() override {
            staticSleep(20);
            target->signal();
        }
    };
    BinarySemaphore semaphore;
    Signaller signaller;
    signaller.target = &semaphore;
    long long before = monotonicMilliseconds();
    signaller.start(false);
    EXPECT_TRUE(semaphore.wait(20000));
    // Far below the bound: the signal, not the time-out, ended the wait.
    EXPECT_LT(monotonicMilliseconds() - before, 10000);
    // The signaller may still be inside signal() when the wait returns, so it is joined before the
    // semaphore goes out of scope.
    signaller.join();
}

TEST(MutexLock, IsRecursiveAndExcludesOtherThreads) {
    MutexLock lock;
    long counter = 0;
    const int kThreads = 8;
    const int kRounds = 5000;
    CountingThread *threads[kThreads];
    for (int i = 0; i < kThreads; i++) {
        threads[i] = new CountingThread(&lock, &counter, kRounds);
        threads[i]->start(false);
    }
    for (int i = 0; i < kThreads; i++) {
        threads[i]->join();
        // A second join must be harmless.
        threads[i]->join();
        delete threads[i];
    }
    // 8 threads of 5000 rounds give 40000; any lost update leaves less.
    EXPECT_EQ(counter, (long)kThreads * kRounds);
}

TEST(Thread, DetachedThreadDeletesItselfExactlyOnce) {
    // Static: the thread may still be leaving signal() when the wait returns.
    static BinarySemaphore gone;
    sDetachedGone = &gone;
    sDetachedDestructions = 0;
    Thread *thread = new SelfDeletingThread();
    // A detached thread may delete itself at any moment from here on, so the pointer must not be
    // used again.
    thread->start(true);
    ASSERT_TRUE(gone.wait(30000));
    EXPECT_EQ(sDetachedDestructions.load(), 1);
}

TEST(Thread, JoinableThreadReportsNotDetachedAndMayBeDeletedUnjoined) {
    BinarySemaphore go;
    FinishingThread *thread = new FinishingThread(&go);
    thread->start(false);
    EXPECT_FALSE(thread->isDetatched());
    EXPECT_FALSE(thread->isFinished());
    go.signal();
    while (!thread->isFinished()) {
        Thread::staticSleep(1);
    }
    // The destructor joins what nobody joined.
    delete thread;
}

TEST(StopSignalThread, StopCutsASleepShort) {
    BinarySemaphore asleep;
    SleepingThread thread(&asleep);
    EXPECT_FALSE(thread.isStopped());
    long long before = monotonicMilliseconds();
    thread.start(false);
    asleep.wait();
    // The signal comes just before the sleep, so this stop may land before or during it; both must
    // end it.
    thread.stop();
    thread.join();
    EXPECT_TRUE(thread.isStopped());
    // Below the 10000 ms sleep, so a sleep that ran its full length fails here.
    EXPECT_LT(monotonicMilliseconds() - before, 9000);
}

TEST(StopSignalThread, StopBeforeASleepMakesItReturnAtOnce) {
    BinarySemaphore asleep;
    SleepingThread thread(&asleep);
    thread.stop();
    long long before = monotonicMilliseconds();
    // Runs on the test's own thread; the object was not started, so the earlier stop alone has to
    // end the sleep.
    thread.sleep(10000);
    EXPECT_LT(monotonicMilliseconds() - before, 9000);
    EXPECT_TRUE(thread.isStopped());
}
