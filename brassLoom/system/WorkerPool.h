#ifndef TANDREL_BRASSLOOM_SYSTEM_WORKERPOOL_H
#define TANDREL_BRASSLOOM_SYSTEM_WORKERPOOL_H

#include <atomic>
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

        // Queues every job at once (and empties the list), so that a busy pool is interrupted
        // once for them all.
        void runAll(std::vector<std::function<void()>> *inOutJobs);

        // The same unless a worker holds the queue's lock; then false, with the jobs left in
        // the list. A thread that must not wait for the workers tries again later.
        bool tryRunAll(std::vector<std::function<void()>> *inOutJobs);

    private:
        void work();

        std::mutex mLock;
        std::condition_variable mJobQueued;
        std::deque<std::function<void()>> mJobs;
        bool mEnding;
        std::vector<std::thread> mThreads;
};

// Jobs on a pool whose results are taken back in the order the jobs were queued, so that
// work done side by side still lands in its first order. One thread queues and takes. Queued
// jobs reach the pool together at the next start() or takeNext(): the fewer times the queuing
// thread takes the pool's lock, the less it waits for workers that hold it.
template <typename Result>
class OrderedJobs {
    public:
        explicit OrderedJobs(WorkerPool *inPool) : mPool(inPool) {}

        // Waits for the jobs still running; their results are dropped as they stand, so the
        // owner takes every result it must free first.
        ~OrderedJobs() {
            startWaiting();
            std::unique_lock<std::mutex> hold(mLock);
            mFinished.wait(hold, [&] { return mRunning == 0; });
        }

        OrderedJobs(const OrderedJobs &) = delete;
        OrderedJobs &operator=(const OrderedJobs &) = delete;

        // Queues inJob, which fills in the result that starts as inStart.
        void queue(Result inStart, std::function<void(Result *)> inJob) {
            Slot *slot = new Slot(inStart);
            mSlots.emplace_back(slot);
            mUnstarted.push_back([this, slot, inJob] {
                inJob(&slot->result);
                std::lock_guard<std::mutex> hold(mLock);
                slot->done = true;
                mRunning--;
                mFinished.notify_all();
            });
        }

        // Hands the queued jobs to the pool, unless a worker holds the pool's lock: the
        // queuing thread does not wait for workers (which may be waiting for a processor
        // themselves), and the jobs go with the next start() or takeNext().
        void start() {
            if (mUnstarted.empty()) {
                return;
            }
            int count = (int)mUnstarted.size();
            mRunning += count;
            if (!mPool->tryRunAll(&mUnstarted)) {
                mRunning -= count;
            }
        }

        // The result of the oldest job not taken yet, once it has run. Only while size() > 0.
        Result takeNext() {
            Slot *slot = mSlots.front().get();
            if (!slot->done) {
                start();
                if (!mUnstarted.empty() && !slot->done) {
                    startWaiting();
                }
            }
            if (!slot->done) {
                std::unique_lock<std::mutex> hold(mLock);
                mFinished.wait(hold, [&] { return (bool)slot->done; });
            }
            Result r = slot->result;
            mSlots.pop_front();
            return r;
        }

        int size() const { return (int)mSlots.size(); }

    private:
        void startWaiting() {
            mRunning += (int)mUnstarted.size();
            mPool->runAll(&mUnstarted);
        }

        struct Slot {
            explicit Slot(Result inStart) : result(inStart), done(false) {}
            Result result;
            // Set under the lock; read without it first, so that a finished result is taken
            // without waiting for the lock.
            std::atomic<bool> done;
        };

        WorkerPool *mPool;
        std::deque<std::unique_ptr<Slot>> mSlots;
        std::vector<std::function<void()>> mUnstarted;
        std::mutex mLock;
        std::condition_variable mFinished;
        // Handed to the pool and not finished; counted down by the workers under mLock.
        std::atomic<int> mRunning{0};
};

#endif
