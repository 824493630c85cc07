/*
 * Holds the single pair of locks that callers of networkFunctionLocks share.
 */
#include "brassLoom/network/NetworkFunctionLocks.h"

namespace {
NetworkFunctionLocks sLocks;
}

NetworkFunctionLocks *networkFunctionLocks() {
    return &sLocks;
}
