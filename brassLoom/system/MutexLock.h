#ifndef TANDREL_BRASSLOOM_SYSTEM_MUTEXLOCK_H
#define TANDREL_BRASSLOOM_SYSTEM_MUTEXLOCK_H

// A mutual-exclusion lock. The thread that holds it may lock it again; each lock needs its own
// unlock.
class MutexLock {
    public:
        MutexLock();
        ~MutexLock();

        // Waits without limit for the lock.
        void lock();
        void unlock();

    private:
        MutexLock(const MutexLock &) = delete;
        MutexLock &operator=(const MutexLock &) = delete;

        void *mNativeObjectPointer;
};

#endif
