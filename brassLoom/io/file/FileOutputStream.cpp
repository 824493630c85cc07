/*
 * Bytes pass through the C library's buffer, so success is settled only in close. mAllWritten
 * carries an earlier short write forward to that result. A NULL handle means that the file was
 * never opened or is already closed.
 */
#include "brassLoom/io/file/FileOutputStream.h"

#include "brassLoom/io/file/fileSystem.h"
#include "brassLoom/util/stringUtils.h"


FileOutputStream::FileOutputStream(File *inFile, char inAppend)
    : mFile(inFile), mUnderlyingFile(NULL), mAllWritten(true) {
    char *name = mFile->getFullFileName();
    mUnderlyingFile = fileSystemOpen(name, inAppend ? "ab" : "wb");
    delete [] name;
    if (mUnderlyingFile == NULL) {
        setFileError("Opening file %s failed.");
    }
}


FileOutputStream::~FileOutputStream() {
    if (mUnderlyingFile != NULL) {
        // The result is dropped here; a caller that must know whether the data arrived calls close
        // itself.
        close();
    }
}


void FileOutputStream::setFileError(const char *inFormat) {
    char *name = mFile->getFullFileName();
    setNewLastError(autoSprintf(inFormat, name));
    delete [] name;
}


long FileOutputStream::write(unsigned char *inBuffer, long inNumBytes) {
    if (mUnderlyingFile == NULL) {
        setFileError("File %s was not opened properly before writing.");
        return -1;
    }
    long numWritten = (long)fwrite(inBuffer, 1, inNumBytes, mUnderlyingFile);
    if (numWritten == inNumBytes) {
        return numWritten;
    }
    // Nothing sets this back: after 6 of 10 bytes were written, close returns false even if later
    // writes succeed.
    mAllWritten = false;
    setFileError("Writing to file %s failed.");
    if (numWritten == 0) {
        return -1;
    }
    return numWritten;
}


char FileOutputStream::close() {
    if (mUnderlyingFile == NULL) {
        return false;
    }
    char closed = (fclose(mUnderlyingFile) == 0);
    // Cleared even when fclose failed, since the handle is invalid either way and the destructor
    // must not close it again.
    mUnderlyingFile = NULL;
    if (!closed) {
        setFileError("Writing to file %s failed.");
    }
    return closed && mAllWritten;
}
