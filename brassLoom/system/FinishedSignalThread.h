#ifndef TANDREL_BRASSLOOM_SYSTEM_FINISHEDSIGNALTHREAD_H
#define TANDREL_BRASSLOOM_SYSTEM_FINISHEDSIGNALTHREAD_H

#include "brassLoom/system/MutexLock.h"
#include "brassLoom/system/Thread.h"

// A thread whose body marks its end with setFinished(), which another thread polls.
class FinishedSignalThread : public virtual Thread {
    public:
        FinishedSignalThread();
        virtual ~FinishedSignalThread();

        bool isFinished();

        // Called by run() as its last step.
        void setFinished();

    private:
        MutexLock *mFinishedLock;
        bool mFinished;
};

#endif
