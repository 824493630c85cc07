#ifndef TANDREL_BRASSLOOM_NETWORK_NETWORKFUNCTIONLOCKS_H
#define TANDREL_BRASSLOOM_NETWORK_NETWORKFUNCTIONLOCKS_H

#include "brassLoom/system/MutexLock.h"

// The process-wide locks around host-name lookup and around turning an address into dotted
// text. When both are needed, mGetHostByNameLock is taken first and released last.
class NetworkFunctionLocks {
    public:
        MutexLock mGetHostByNameLock;
        MutexLock mInet_ntoaLock;
};

// The one instance, made at static initialisation and destroyed at exit.
NetworkFunctionLocks *networkFunctionLocks();

#endif
