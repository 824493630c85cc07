/*
 * Builds the full name afresh for each file operation, passes it to the fileSystem calls or to a
 * stream, and frees it afterwards. Child Files get a Path made from this file's own path and name.
 * Reading and writing whole files goes through a stream that lives only for the call.
 */
#include "brassLoom/io/file/File.h"

#include <stdlib.h>
#include <string.h>

#include "brassLoom/io/file/Directory.h"
#include "brassLoom/io/file/FileInputStream.h"
#include "brassLoom/io/file/FileOutputStream.h"
#include "brassLoom/io/file/fileSystem.h"
#include "brassLoom/util/SimpleVector.h"
#include "brassLoom/util/stringUtils.h"


File::File(Path *inPath, const char *inName, int inNameLength)
    : mPath(inPath), mName(NULL), mNameLength(inNameLength) {
    // An explicit length lets inName be a piece of a longer string, with no NUL at its end; any
    // negative length means measuring it.
    if (mNameLength < 0) {
        mNameLength = (int)strlen(inName);
    }
    mName = new char[mNameLength + 1];
    memcpy(mName, inName, mNameLength);
    mName[mNameLength] = '\0';
}


File::~File() {
    delete [] mName;
    delete mPath;
}


char *File::getFullFileName(int *outLength) {
    char *pathString = NULL;
    int pathLength = 0;
    if (mPath != NULL) {
        pathString = mPath->getPathString(&pathLength);
    }
    // No delimiter is added between the two parts because the path string ends each step with one:
    // with a slash as delimiter, steps "a" and "b" give "a/b/", and the name "c" completes
    // "a/b/c".
    int length = pathLength + mNameLength;
    char *result = new char[length + 1];
    if (pathString != NULL) {
        memcpy(result, pathString, pathLength);
        delete [] pathString;
    }
    memcpy(&(result[pathLength]), mName, mNameLength);
    result[length] = '\0';

    if (outLength != NULL) {
        *outLength = length;
    }
    return result;
}


char *File::getFileName(int *outLength) {
    if (outLength != NULL) {
        *outLength = mNameLength;
    }
    return stringDuplicate(mName);
}


namespace {

// One status query per call: nothing is cached, since files change under us.
char statusOf(File *inFile, FileStatus *outStatus) {
    char *name = inFile->getFullFileName();
    char found = fileSystemStatus(name, outStatus);
    delete [] name;
    return found;
}

}


char File::exists() {
    FileStatus s;
    return statusOf(this, &s);
}


char File::isDirectory() {
    FileStatus s;
    // s is read only after the query succeeded.
    return statusOf(this, &s) && s.isDirectory;
}


char File::isSymbolicLink() {
    // statusOf describes what a link points to, so the link itself needs a separate call that does
    // not follow it.
    char *name = getFullFileName();
    char link = fileSystemIsSymbolicLink(name);
    delete [] name;
    return link;
}


int File::getLength() {
    FileStatus s;
    if (!statusOf(this, &s)) {
        return 0;
    }
    return s.length;
}


char File::remove() {
    if (!exists()) {
        return false;
    }
    char *name = getFullFileName();
    char removed = fileSystemRemoveFile(name);
    delete [] name;
    return removed;
}


char File::makeDirectory() {
    if (exists()) {
        return false;
    }
    return Directory::makeDirectory(this);
}


// Returns a new Path that the caller owns. With a slash as delimiter, path "a/" and name "b" give
// "a/b/"; without a path, the name "b" gives the relative "b/".
Path *File::makeChildPath() {
    if (mPath != NULL) {
        return mPath->append(mName);
    }
    // Taken as an ordinary step, a root of "/" would get a delimiter behind it and come out as
    // "//".
    if (Path::isRoot(mName)) {
        // A root directory: its children lie directly below the root.
        return new Path(mName);
    }
    // The array may live on the stack, since the Path constructor copies each step.
    const char *steps[1] = { mName };
    return new Path(steps, 1, false);
}


File *File::getChildFile(const char *inChildFileName) {
    if (!isDirectory()) {
        return NULL;
    }
    // The new File takes ownership of the child path, so it is not freed here.
    return new File(makeChildPath(), inChildFileName);
}


File **File::getChildFiles(int *outNumFiles) {
    *outNumFiles = 0;
    char *name = getFullFileName();
    SimpleVector<char *> *names = fileSystemListDirectory(name);
    delete [] name;
    if (names == NULL) {
        return NULL;
    }

    int numFiles = names->size();
    File **result = NULL;
    if (numFiles > 0) {
        result = new File *[numFiles];
        for (int i = 0; i < numFiles; i++) {
            char *childName = names->getElementDirect(i);
            // Every child needs a Path of its own: ~File deletes it, and a shared one would be
            // freed more than once.
            result[i] = new File(makeChildPath(), childName, (int)strlen(childName));
        }
    }
    // The new Files hold copies of the names, so the listing and its strings can go.
    names->deallocateStringElements();
    delete names;

    *outNumFiles = numFiles;
    return result;
}


File **File::getChildFilesSorted(int *outNumFiles) {
    File **result = getChildFiles(outNumFiles);
    // An empty or failed listing has no array to sort.
    if (result != NULL) {
        qsort(result, *outNumFiles, sizeof(File *), fileNameCompare);
    }
    return result;
}


SimpleVector<DirectoryEntry> *File::getChildEntries() {
    char *name = getFullFileName();
    SimpleVector<DirectoryEntry> *entries = fileSystemListDirectoryEntries(name);
    delete [] name;
    return entries;
}


// The entries are plain structs without a destructor, so each name has to be freed before the
// vector goes.
void freeDirectoryEntries(SimpleVector<DirectoryEntry> *inEntries) {
    if (inEntries == NULL) {
        return;
    }
    for (int i = 0; i < inEntries->size(); i++) {
        delete [] inEntries->getElementDirect(i).name;
    }
    delete inEntries;
}


unsigned char *File::readFileContents(int *outLength, char inTextMode) {
    if (!exists()) {
        return NULL;
    }
    int length = getLength();
    // One spare byte, so the string form can add its NUL without a copy.
    unsigned char *data = new unsigned char[length + 1];

    FileInputStream stream(this, inTextMode);
    // A stream that could not be opened returns -1, which the text-mode test must not take for a
    // short read; hence its check for at least 0. A 4-byte file of "a", CR, LF, "b" gives 3 in
    // text mode and is accepted, while 3 of 4 bytes in binary mode is a failure.
    long numRead = stream.read(data, length);

    // Text mode reads fewer bytes than the size on disk whenever line ends are turned.
    if (numRead == length || (inTextMode && numRead >= 0)) {
        *outLength = (int)numRead;
        return data;
    }
    delete [] data;
    return NULL;
}


char *File::readFileContents() {
    int length;
    unsigned char *data = readFileContents(&length, true);
    if (data == NULL) {
        return NULL;
    }
    data[length] = '\0';
    return (char *)data;
}


char File::writeToFile(const char *inString) {
    return writeToFile((unsigned char *)inString, (int)strlen(inString));
}


char File::writeToFile(unsigned char *inData, int inLength) {
    // With inLength 0 an opened file is left empty and the result is true; a file that cannot be
    // opened still gives false, as write returns -1.
    FileOutputStream stream(this);
    long numWritten = stream.write(inData, inLength);
    // Buffered bytes reach the disk only on close, so a full disk may show only there.
    char closed = stream.close();
    return numWritten == inLength && closed;
}


int fileNameCompare(const void *inA, const void *inB) {
    // qsort passes the addresses of the array's elements, and each element is itself a File
    // pointer, hence the extra dereference.
    File *a = *(File *const *)inA;
    File *b = *(File *const *)inB;
    // getFileName returns new copies, so both must be freed on every comparison.
    char *nameA = a->getFileName();
    char *nameB = b->getFileName();
    int result = strcmp(nameA, nameB);
    delete [] nameA;
    delete [] nameB;
    return result;
}
