#ifndef BRASSLOOM_IO_FILE_FILESYSTEM_H
#define BRASSLOOM_IO_FILE_FILESYSTEM_H

#include <stdio.h>

#include "brassLoom/io/file/DirectoryEntry.h"
#include "brassLoom/util/SimpleVector.h"

// The few file-system calls that File and its streams are built on; the platform layer
// defines them. Every name is a full file name.

struct FileStatus {
    char isDirectory;
    int length;
};

// False when the status query fails (the file does not exist or cannot be reached).
char fileSystemStatus(const char *inFullName, FileStatus *outStatus);

// True when the name itself is a symbolic link (the link is not followed); false when it is
// anything else or does not exist.
char fileSystemIsSymbolicLink(const char *inFullName);

// Deletes a file; never removes a directory. True on success.
char fileSystemRemoveFile(const char *inFullName);

char fileSystemMakeDirectory(const char *inFullName);
char fileSystemRemoveDirectory(const char *inFullName);

// A new vector of new strings: the entry names of a directory without "." and "..",
// sorted by byte order, so every machine lists alike. NULL when the directory cannot
// be opened. The caller frees every name and the vector.
SimpleVector<char *> *fileSystemListDirectory(const char *inFullName);

// The same listing with each entry's kind. The kind comes with the listing where the file
// system reports it; only entries it leaves open (links, file systems that give no kinds) get
// a status query of their own. Sorted by name in byte order; NULL when the directory cannot
// be opened. The caller frees it with freeDirectoryEntries.
SimpleVector<DirectoryEntry> *fileSystemListDirectoryEntries(const char *inFullName);

// Opens a file with a standard open mode ("rb", "wb", "ab"; "r" opens for text reads).
FILE *fileSystemOpen(const char *inFullName, const char *inMode);

// Reads like fread into inBuffer, turning every CR LF into LF as text files made on
// other platforms need; keeps reading until inNumBytes have been delivered or the file
// ends or fails. Returns the number of bytes delivered.
long fileSystemReadText(FILE *inFile, unsigned char *inBuffer, long inNumBytes);

// What the self-update needs beyond the calls above: it renames, creates files only where
// nothing stands, and looks at each step of a name without following links.

// The status of the name itself, a symbolic link not followed. False when nothing of that
// name exists (or it cannot be reached).
struct FileLinkStatus {
    char isLink;
    char isDirectory;
    char isRegularFile;
    // The permission bits (mode & 07777).
    int permissions;
};
char fileSystemLinkStatus(const char *inFullName, FileLinkStatus *outStatus);

// Renames (replacing a file at the new name). True on success.
char fileSystemRename(const char *inOldName, const char *inNewName);

// Creates a new file for writing with mode 0644 (less the umask), failing when anything of
// that name exists, a link included. Returns a descriptor, or -1.
int fileSystemCreateExclusive(const char *inFullName);

// Writes every byte, repeating short writes. The number of bytes written: inLength, or less
// when writing failed.
long fileSystemWriteAll(int inDescriptor, const unsigned char *inData, long inLength);

// Closes the descriptor; false when the close reports an error (data may be lost).
char fileSystemClose(int inDescriptor);

// The permission bits of the file (a link followed), or -1 when it cannot be queried.
int fileSystemGetPermissions(const char *inFullName);
char fileSystemSetPermissions(const char *inFullName, int inPermissions);

#endif
