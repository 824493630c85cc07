#include "brassLoom/util/log/threadPrintF.h"

#include <stdarg.h>
#include <stdio.h>

#include "brassLoom/system/MutexLock.h"

namespace {

// Made on first use, so that prints from other units' static initialisation find it.
MutexLock &threadPrintFLock() {
    static MutexLock lock;
    return lock;
}

}  // namespace

int threadPrintF(const char *inFormatString, ...) {
    MutexLock &lock = threadPrintFLock();
    lock.lock();
    va_list args;
    va_start(args, inFormatString);
    int count = vprintf(inFormatString, args);
    va_end(args);
    lock.unlock();
    return count;
}
