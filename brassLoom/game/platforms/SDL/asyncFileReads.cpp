#include "brassLoom/game/platforms/SDL/asyncFileReads.h"

#include <stddef.h>

#include "brassLoom/game/platforms/SDL/shellWindow.h"
#include "brassLoom/graphics/openGL/ScreenGL.h"
#include "brassLoom/io/file/File.h"
#include "brassLoom/system/BinarySemaphore.h"
#include "brassLoom/system/MutexLock.h"
#include "brassLoom/system/StopSignalThread.h"
#include "brassLoom/util/SimpleVector.h"
#include "brassLoom/util/stringUtils.h"

namespace {

struct AsyncFileRecord {
    int handle;
    char *filePath;
    int dataLength;
    unsigned char *data;
    bool doneReading;
};

// Defined in this order so that they are made in this order before the entry point and the
// reader, made last, goes first at exit.
MutexLock asyncLock;
BinarySemaphore newFileToReadSem;
BinarySemaphore newFileDoneReadingSem;
SimpleVector<AsyncFileRecord> asyncFiles;
int nextAsyncFileHandle = 0;

// Index of the handle's record; the caller holds asyncLock.
int findRecord(int inHandle) {
    for (int i = 0; i < asyncFiles.size(); i++) {
        if (asyncFiles.getElement(i)->handle == inHandle) {
            return i;
        }
    }
    return -1;
}

// Takes the first queued read that is not done; false when there is none.
bool takeNextJob(int *outHandle, char **outPath) {
    asyncLock.lock();
    bool found = false;
    for (int i = 0; i < asyncFiles.size() && !found; i++) {
        AsyncFileRecord *r = asyncFiles.getElement(i);
        if (!r->doneReading) {
            *outHandle = r->handle;
            *outPath = stringDuplicate(r->filePath);
            found = true;
        }
    }
    asyncLock.unlock();
    return found;
}

void storeResult(int inHandle, unsigned char *inData, int inLength) {
    asyncLock.lock();
    int i = findRecord(inHandle);
    if (i >= 0) {
        AsyncFileRecord *r = asyncFiles.getElement(i);
        r->data = inData;
        r->dataLength = inData != NULL ? inLength : -1;
        r->doneReading = true;
    } else {
        // Its data was asked for before it was read.
        delete [] inData;
    }
    asyncLock.unlock();
}

class AsyncFileThread : public StopSignalThread {
    public:
        AsyncFileThread() { start(); }

        ~AsyncFileThread() override {
            stop();
            newFileToReadSem.signal();
            join();
            asyncLock.lock();
            for (int i = 0; i < asyncFiles.size(); i++) {
                delete [] asyncFiles.getElement(i)->filePath;
                delete [] asyncFiles.getElement(i)->data;
            }
            asyncFiles.deleteAll();
            asyncLock.unlock();
        }

        void run() override {
            while (!isStopped()) {
                int handle;
                char *path;
                if (!takeNextJob(&handle, &path)) {
                    newFileToReadSem.wait();
                    continue;
                }
                // Read without the lock, so that the main thread can queue and poll meanwhile.
                File file(NULL, path);
                int length = -1;
                unsigned char *data = file.readFileContents(&length, false);
                delete [] path;
                storeResult(handle, data, length);
                newFileDoneReadingSem.signal();
            }
        }
};

AsyncFileThread fileReadThread;

bool isPlayingBack() {
    return screen != NULL && screen->isPlayingBack();
}

// Whether the read is done, and whether it is queued at all.
bool isReadDone(int inHandle, bool *outExists) {
    asyncLock.lock();
    int i = findRecord(inHandle);
    bool done = i >= 0 && asyncFiles.getElement(i)->doneReading;
    asyncLock.unlock();
    if (outExists != NULL) {
        *outExists = i >= 0;
    }
    return done;
}

}  // namespace

int startAsyncFileRead(const char *inFilePath) {
    AsyncFileRecord r;
    r.filePath = stringDuplicate(inFilePath);
    r.dataLength = -1;
    r.data = NULL;
    r.doneReading = false;
    asyncLock.lock();
    r.handle = nextAsyncFileHandle++;
    asyncFiles.push_back(r);
    asyncLock.unlock();
    newFileToReadSem.signal();
    return r.handle;
}

bool checkAsyncFileReadDone(int inHandle) {
    bool exists = false;
    bool ready = isReadDone(inHandle, &exists);
    if (!isPlayingBack()) {
        if (ready && screen != NULL) {
            screen->registerAsyncFileDone(inHandle);
        }
        return ready;
    }
    if (!screen->getAsyncFileDone(inHandle)) {
        return false;
    }
    // The recording saw it done by this frame, so this run waits for the reader too; but
    // only while the read is queued, or a handle never started (or already taken) would
    // wait for ever.
    while (!ready && exists) {
        newFileDoneReadingSem.wait();
        ready = isReadDone(inHandle, &exists);
    }
    return ready;
}

unsigned char *getAsyncFileData(int inHandle, int *outLength) {
    asyncLock.lock();
    int i = findRecord(inHandle);
    if (i < 0) {
        asyncLock.unlock();
        return NULL;
    }
    AsyncFileRecord *r = asyncFiles.getElement(i);
    unsigned char *data = r->data;
    *outLength = r->dataLength;
    delete [] r->filePath;
    asyncFiles.deleteElement(i);
    asyncLock.unlock();
    return data;
}
