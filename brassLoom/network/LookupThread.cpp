/*
 * Runs one name lookup on its own thread and hands the outcome over under mLock. The constructor
 * copies the address and starts the thread; run publishes the result, which the owner polls for
 * and fetches as a copy.
 */
#include "brassLoom/network/LookupThread.h"

#include <stddef.h>

LookupThread::LookupThread(HostAddress *inAddress)
    : mLock(new MutexLock()),
      mAddress(inAddress->copy()),
      mNumericalAddress(NULL),
      mLookupDone(false) {
    // Must come last, because run uses the fields set above.
    start(false);
}

LookupThread::~LookupThread() {
    // Must come first: run may still be using the address and the lock.
    join();
    delete mAddress;
    delete mNumericalAddress;
    delete mLock;
}

void LookupThread::run() {
    // Resolved before taking the lock, so isLookupDone does not wait for a slow lookup.
    HostAddress *result = mAddress->getNumericalAddress();
    mLock->lock();
    mLookupDone = true;
    mNumericalAddress = result;
    mLock->unlock();
    setFinished();
}

bool LookupThread::isLookupDone() {
    mLock->lock();
    bool done = mLookupDone;
    mLock->unlock();
    return done;
}

// NULL has two meanings; isLookupDone tells a failed lookup from an unfinished one.
HostAddress *LookupThread::getResult() {
    mLock->lock();
    HostAddress *result = NULL;
    if (mLookupDone && mNumericalAddress != NULL) {
        result = mNumericalAddress->copy();
    }
    mLock->unlock();
    return result;
}
