/*
 * Keeps a pthread mutex on the heap behind an untyped pointer, so the class's header needs no
 * pthread types.
 */
#include "brassLoom/system/MutexLock.h"

#include <pthread.h>

MutexLock::MutexLock() {
    pthread_mutex_t *mutex = new pthread_mutex_t;
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    // The recursive type counts its holder's locks; with a default mutex, a second lock by the
    // same thread could hang.
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
    mNativeObjectPointer = mutex;
}

MutexLock::~MutexLock() {
    pthread_mutex_t *mutex = (pthread_mutex_t *)mNativeObjectPointer;
    pthread_mutex_destroy(mutex);
    delete mutex;
}

void MutexLock::lock() {
    pthread_mutex_lock((pthread_mutex_t *)mNativeObjectPointer);
}

void MutexLock::unlock() {
    pthread_mutex_unlock((pthread_mutex_t *)mNativeObjectPointer);
}
