#ifndef TANDREL_BRASSLOOM_SYSTEM_STOPSIGNALTHREAD_H
#define TANDREL_BRASSLOOM_SYSTEM_STOPSIGNALTHREAD_H

#include "brassLoom/system/BinarySemaphore.h"
#include "brassLoom/system/MutexLock.h"
#include "brassLoom/system/Thread.h"

// A thread that another thread can ask to stop. Its body checks isStopped(); its sleep ends at
// once when stop() is called, and a stop() sent before a sleep makes that sleep return at once.
class StopSignalThread : public virtual Thread {
    public:
        StopSignalThread();
        virtual ~StopSignalThread();

        void stop();
        bool isStopped();

        // Waits at most inTimeInMilliseconds, or until stop() is called.
        virtual void sleep(unsigned long inTimeInMilliseconds) override;

    private:
        MutexLock *mStopLock;
        bool mStopped;
        BinarySemaphore *mSleepSemaphore;
};

#endif
