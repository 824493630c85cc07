#ifndef TANDREL_BRASSLOOM_SYSTEM_THREAD_H
#define TANDREL_BRASSLOOM_SYSTEM_THREAD_H

// A thread of execution whose body is run(). Subclasses derive from it virtually.
//
// A thread is started once. When started joinable, its owner calls join() and then deletes it
// (deleting a joinable thread that was never joined waits for it to end first). When started
// detached, the thread deletes its own object after run() returns, so the owner must not touch
// the object after start().
class Thread {
    public:
        Thread();
        virtual ~Thread();

        // The thread's body.
        virtual void run() = 0;

        // Pauses the calling thread; subclasses may cut it short.
        virtual void sleep(unsigned long inTimeInMilliseconds);

        // Starts the platform thread on run(); with inDetach true it is detached.
        void start(char inDetach = false);

        // Waits without limit for a joinable thread to end. Later calls return at once.
        void join();

        // Pauses the calling thread.
        static void staticSleep(unsigned long inTimeInMilliseconds);

        bool isDetatched();

    private:
        Thread(const Thread &) = delete;
        Thread &operator=(const Thread &) = delete;

        // Entry routine of the platform thread.
        static void *threadEntry(void *inThread);

        // Holder of the platform thread handle (only for joinable threads).
        void *mNativeObjectPointer;
        bool mIsDetached;
};

#endif
