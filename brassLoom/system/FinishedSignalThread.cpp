/*
 * Keeps a one-way flag behind a lock, so that a polling thread can see the body's end; nothing
 * here sets it back to false.
 */
#include "brassLoom/system/FinishedSignalThread.h"

FinishedSignalThread::FinishedSignalThread() : mFinishedLock(new MutexLock()), mFinished(false) {
}

FinishedSignalThread::~FinishedSignalThread() {
    delete mFinishedLock;
}

bool FinishedSignalThread::isFinished() {
    mFinishedLock->lock();
    bool finished = mFinished;
    mFinishedLock->unlock();
    return finished;
}

void FinishedSignalThread::setFinished() {
    mFinishedLock->lock();
    mFinished = true;
    mFinishedLock->unlock();
}
