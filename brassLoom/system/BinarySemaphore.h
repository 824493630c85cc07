#ifndef TANDREL_BRASSLOOM_SYSTEM_BINARYSEMAPHORE_H
#define TANDREL_BRASSLOOM_SYSTEM_BINARYSEMAPHORE_H

// A semaphore that holds at most one pending signal.
class BinarySemaphore {
    public:
        BinarySemaphore();
        ~BinarySemaphore();

        // Takes the pending signal, waiting for one. With -1 it waits without limit and returns
        // true; otherwise it waits at most that many milliseconds (measured on a clock that
        // setting the wall clock does not move) and returns false only when the time ran out.
        bool wait(int inTimeoutInMilliseconds = -1);

        // Makes one signal pending; a signal sent while one is pending is lost.
        void signal();

    private:
        BinarySemaphore(const BinarySemaphore &) = delete;
        BinarySemaphore &operator=(const BinarySemaphore &) = delete;

        // Holder of the platform's lock, condition and pending flag.
        void *mNativeObjectPointerA;
};

#endif
