#ifndef TANDREL_BRASSLOOM_SYSTEM_WORKERPOOL_H
#define TANDREL_BRASSLOOM_SYSTEM_WORKERPOOL_H

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Threads that run queued jobs, each job once, the oldest first and several at a time.
class WorkerPool {
    public:
        explicit WorkerPool(int inNumThreads);

        // Runs every job still queued, then ends the threads.
        ~WorkerPool();

        WorkerPool(const WorkerPool &) = delete;
        WorkerPool &operator=(const WorkerPool &) = delete;

        // The hardware threads less one, which is left to the main thread; at least 1.
        static int threadsBesideMain();

        void run(std::function<void()> inJob);

    private:
        void work();

        std::mutex mLock;
        std::condition_variable mJobQueued;
        std::deque<std::function<void()>> mJobs;
        bool mEnding;
        std::vector<std::thread> mThreads;
};

// Jobs on a pool whose results are taken back in the order the jobs were queued, so that
// work done side by side still lands in its first order. One thread queues and takes.
template <typename Result>
class OrderedJobs {
    public:
        explicit OrderedJobs(WorkerPool *inPool) : mPool(inPool) {}

        // Waits for the jobs still running; their results are dropped as they stand, so the
        // owner takes every result it must free first.
        ~OrderedJobs() {
            std::unique_lock<std::mutex> hold(mLock);
            mFinished.wait(hold, [&] { return mRunning == 0; });
        }

        OrderedJobs(const OrderedJobs &) = delete;
        OrderedJobs &operator=(const OrderedJobs &) = delete;

        // Queues inJob, which fills in the result that starts as inStart.
        void queue(Result inStart, std::function<void(Result *)> inJob) {
            Slot *slot = new Slot{inStart, false};
            mSlots.emplace_back(slot);
            {
                std::lock_guard<std::mutex> hold(mLock);
                mRunning++;
            }
            mPool->run([this, slot, inJob] {
                inJob(&slot->result);
                std::lock_guard<std::mutex> hold(mLock);
                slot->done = true;
                mRunning--;
                mFinished.notify_all();
            });
        }

        // The result of the oldest job not taken yet, once it has run. Only while size() > 0.
        Result takeNext() {
            Slot *slot = mSlots.front().get();
            {
                std::unique_lock<std::mutex> hold(mLock);
                mFinished.wait(hold, [&] { return slot->done; });
            }
            Result r = slot->result;
            mSlots.pop_front();
            return r;
        }

        int size() const { return (int)mSlots.size(); }

    private:
        struct Slot {
            Result result;
            bool done;
        };

        WorkerPool *mPool;
        std::deque<std::unique_ptr<Slot>> mSlots;
        std::mutex mLock;
        std::condition_variable mFinished;
        int mRunning = 0;
};

#endif
