/*
 * The constructor opens the file and the destructor closes it; a failed open leaves a NULL handle,
 * which read checks first. read fetches bytes raw or through the CR LF translation, then sorts a
 * short count into end of file or failure.
 */
#include "brassLoom/io/file/FileInputStream.h"

#include "brassLoom/io/file/fileSystem.h"
#include "brassLoom/util/stringUtils.h"


FileInputStream::FileInputStream(File *inFile, char inTextMode)
    : mFile(inFile), mUnderlyingFile(NULL), mTextMode(inTextMode) {
    char *name = mFile->getFullFileName();
    mUnderlyingFile = fileSystemOpen(name, inTextMode ? "r" : "rb");
    delete [] name;
    if (mUnderlyingFile == NULL) {
        setFileError("Opening file %s failed.");
    }
}


FileInputStream::~FileInputStream() {
    if (mUnderlyingFile != NULL) {
        fclose(mUnderlyingFile);
    }
}


// inFormat needs exactly one %s, for the full file name. The stream takes ownership of the
// formatted message.
void FileInputStream::setFileError(const char *inFormat) {
    char *name = mFile->getFullFileName();
    setNewLastError(autoSprintf(inFormat, name));
    delete [] name;
}


long FileInputStream::read(unsigned char *inBuffer, long inNumBytes) {
    if (mUnderlyingFile == NULL) {
        setFileError("File %s was not opened properly before reading.");
        return -1;
    }
    long numRead;
    if (mTextMode) {
        numRead = fileSystemReadText(mUnderlyingFile, inBuffer, inNumBytes);
    }
    else {
        numRead = (long)fread(inBuffer, 1, inNumBytes, mUnderlyingFile);
    }
    // Only a short count is an error. Reading a 10-byte binary file in fours returns 4, 4, 2 and
    // then 0, with the message set from the third call on.
    if (numRead == inNumBytes) {
        return numRead;
    }
    if (feof(mUnderlyingFile)) {
        setFileError("Reached end of file %s on read.");
        return numRead;
    }
    setFileError("Reading from file %s failed.");
    if (numRead == 0) {
        return -1;
    }
    return numRead;
}
