#ifndef BRASSLOOM_IO_FILE_FILE_H
#define BRASSLOOM_IO_FILE_FILE_H

#include <stddef.h>

#include "brassLoom/io/file/DirectoryEntry.h"
#include "brassLoom/io/file/Path.h"

// A file or directory: a name plus an optional Path of directory steps in front of it
// (no path: the working directory). Nothing is cached: every query asks the file system.
// Every string and array returned belongs to the caller; an array of Files is freed by
// deleting each File and then the array.
class File {
    public:
        // Takes ownership of inPath (may be NULL) and copies inName; an inNameLength of
        // -1 means the whole of inName.
        File(Path *inPath, const char *inName, int inNameLength = -1);
        ~File();

        // A new string: the path string followed directly by the name. outLength may be
        // NULL.
        char *getFullFileName(int *outLength = NULL);

        // A new copy of the name alone. outLength may be NULL.
        char *getFileName(int *outLength = NULL);

        char exists();
        // False also when the file does not exist.
        char isDirectory();
        // True when this name is a symbolic link itself (whatever it points to, if anything).
        char isSymbolicLink();
        // The size in bytes, 0 when the file does not exist.
        int getLength();

        // Deletes a file (never a directory: see Directory::removeDirectory). False when
        // there is nothing to delete or the deletion fails.
        char remove();

        // False when anything of this name already exists; else creates the directory
        // (its parent must exist).
        char makeDirectory();

        // A new File for an entry of this directory (the entry need not exist), or NULL
        // when this is not an existing directory.
        File *getChildFile(const char *inChildFileName);

        // A new array of new Files, one per entry of this directory ("." and ".." left
        // out), sorted by name in byte order so that every machine lists alike. NULL with
        // a count of 0 when the directory is empty, missing or unreadable.
        File **getChildFiles(int *outNumFiles);
        // The same, sorted with fileNameCompare.
        File **getChildFilesSorted(int *outNumFiles);
        // The names and kinds of this directory's entries from one listing, without a
        // File or a status query per entry where the file system reports kinds; sorted by
        // name in byte order, as getChildFiles. A new vector (free it with
        // freeDirectoryEntries), or NULL when the directory is missing or unreadable.
        SimpleVector<DirectoryEntry> *getChildEntries();

        // A new array of the whole file, or NULL when it is missing or cannot be read.
        // Text mode turns CR LF into LF, so it may return fewer bytes than getLength.
        // An empty file gives a non-NULL array and a length of 0.
        unsigned char *readFileContents(int *outLength, char inTextMode);

        // The whole file in text mode as a new NUL-terminated string, or NULL.
        char *readFileContents();

        // Creates or truncates the file and writes the string without its NUL.
        char writeToFile(const char *inString);

        // Creates or truncates the file and writes the bytes. True only when every byte
        // was written and the file closed cleanly. The folder must exist.
        char writeToFile(unsigned char *inData, int inLength);

    private:
        Path *mPath;
        char *mName;
        int mNameLength;

        Path *makeChildPath();

        File(const File &) = delete;
        File &operator=(const File &) = delete;
};

// qsort comparator over an array of File pointers: compares the names without their
// paths byte by byte (upper-case letters before lower-case ones).
int fileNameCompare(const void *inA, const void *inB);

#endif
