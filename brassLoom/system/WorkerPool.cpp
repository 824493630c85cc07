/*
 * Moves jobs from the callers into one queue under mLock, from which the worker threads take them
 * in turn. Callers notify after letting go of the lock, so that woken workers do not run straight
 * into it. The destructor sets mEnding and joins; a worker leaves only once the queue is empty.
 */
#include "brassLoom/system/WorkerPool.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

const int kWorkerNiceness = 5;

}  // namespace

WorkerPool::WorkerPool(int inNumThreads) : mEnding(false) {
    for (int i = 0; i < (inNumThreads > 0 ? inNumThreads : 1); i++) {
        mThreads.emplace_back([this] { work(); });
    }
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard<std::mutex> hold(mLock);
        mEnding = true;
    }
    mJobQueued.notify_all();
    for (std::thread &t : mThreads) {
        t.join();
    }
}

int WorkerPool::threadsBesideMain() {
    int hardware = (int)std::thread::hardware_concurrency();
    // With 8 hardware threads this gives 7; with 1, or with 0 (count unknown), it gives 1.
    return hardware > 1 ? hardware - 1 : 1;
}

void WorkerPool::runAll(std::vector<std::function<void()>> *inOutJobs) {
    {
        std::lock_guard<std::mutex> hold(mLock);
        for (std::function<void()> &job : *inOutJobs) {
            mJobs.push_back(std::move(job));
        }
    }
    inOutJobs->clear();
    mJobQueued.notify_all();
}

bool WorkerPool::tryRunAll(std::vector<std::function<void()>> *inOutJobs) {
    {
        std::unique_lock<std::mutex> hold(mLock, std::try_to_lock);
        if (!hold.owns_lock()) {
            return false;
        }
        for (std::function<void()> &job : *inOutJobs) {
            mJobs.push_back(std::move(job));
        }
    }
    inOutJobs->clear();
    mJobQueued.notify_all();
    return true;
}

void WorkerPool::work() {
    // Below the main thread, which the workers' results wait on, so that on a busy machine the
    // workers give way to it rather than it to them.
    setpriority(PRIO_PROCESS, (id_t)syscall(SYS_gettid),
                getpriority(PRIO_PROCESS, 0) + kWorkerNiceness);
    while (true) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> hold(mLock);
            mJobQueued.wait(hold, [&] { return mEnding || !mJobs.empty(); });
            // The wait lets an empty queue through only when the pool is ending, so jobs still
            // queued then run first.
            if (mJobs.empty()) {
                return;
            }
            job = std::move(mJobs.front());
            mJobs.pop_front();
        }
        // Run outside the lock, so that other workers can take jobs and callers can queue more
        // meanwhile.
        job();
    }
}
