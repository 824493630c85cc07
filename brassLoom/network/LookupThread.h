#ifndef TANDREL_BRASSLOOM_NETWORK_LOOKUPTHREAD_H
#define TANDREL_BRASSLOOM_NETWORK_LOOKUPTHREAD_H

#include "brassLoom/network/HostAddress.h"
#include "brassLoom/system/FinishedSignalThread.h"
#include "brassLoom/system/MutexLock.h"

// Resolves one address in the background. Started by the constructor; poll isLookupDone.
class LookupThread : public FinishedSignalThread {
    public:
        // Copies the address; the caller keeps its own.
        explicit LookupThread(HostAddress *inAddress);

        // Waits for a lookup still in progress.
        virtual ~LookupThread();

        virtual void run() override;

        bool isLookupDone();

        // A new copy of the numerical address, or NULL when the lookup failed or is not done.
        HostAddress *getResult();

    private:
        MutexLock *mLock;
        HostAddress *mAddress;
        HostAddress *mNumericalAddress;
        bool mLookupDone;
};

#endif
