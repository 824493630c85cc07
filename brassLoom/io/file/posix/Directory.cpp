/*
 * Passes a File's full name to the platform call and returns its result; the name is freed here
 * because getFullFileName leaves it to the caller.
 */
#include "brassLoom/io/file/Directory.h"

#include "brassLoom/io/file/fileSystem.h"


char Directory::makeDirectory(File *inFile) {
    char *name = inFile->getFullFileName();
    char result = fileSystemMakeDirectory(name);
    delete [] name;
    return result;
}


char Directory::removeDirectory(File *inFile) {
    char *name = inFile->getFullFileName();
    char result = fileSystemRemoveDirectory(name);
    delete [] name;
    return result;
}
