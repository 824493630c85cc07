/*
 * Carries out file and directory operations through POSIX calls, reporting failure by false, NULL,
 * -1 or a short count. Both listings read the whole directory, skip the dot entries and sort by
 * name before returning. Text comes in through fileSystemOpen, which leaves the bytes as they are,
 * and then fileSystemReadText, which folds CR LF into LF. A new file can be written with
 * fileSystemCreateExclusive, fileSystemWriteAll and fileSystemClose, in that order, on a
 * descriptor the caller holds.
 */
#include "brassLoom/io/file/fileSystem.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include "brassLoom/io/file/posix/directoryEntryKind.h"
#include "brassLoom/util/stringUtils.h"


namespace {

// The elements are themselves char pointers and qsort passes pointers to them, hence the extra
// dereference. The order is by byte value, so "B" sorts before "a".
int compareNames(const void *inA, const void *inB) {
    return strcmp(*(char *const *)inA, *(char *const *)inB);
}


int compareEntries(const void *inA, const void *inB) {
    return strcmp(((const DirectoryEntry *)inA)->name, ((const DirectoryEntry *)inB)->name);
}


bool isDotEntry(const char *inName) {
    return strcmp(inName, ".") == 0 || strcmp(inName, "..") == 0;
}


// Drops the CR of every CR LF pair among the inLength bytes; returns the new length.
// A CR at the very end is left for the caller, who must look at the next byte.
long dropCarriageReturns(unsigned char *inBytes, long inLength) {
    long kept = 0;
    for (long i = 0; i < inLength; i++) {
        // "a\r\nb" shrinks to "a\nb" with length 3, while a CR before any other byte stays.
        if (inBytes[i] == '\r' && i + 1 < inLength && inBytes[i + 1] == '\n') {
            continue;
        }
        inBytes[kept] = inBytes[i];
        kept++;
    }
    return kept;
}

}


// Follows links, so a link to a directory counts as a directory. On failure outStatus is left
// untouched.
char fileSystemStatus(const char *inFullName, FileStatus *outStatus) {
    struct stat s;
    if (stat(inFullName, &s) != 0) {
        return false;
    }
    outStatus->isDirectory = S_ISDIR(s.st_mode);
    outStatus->length = (int)s.st_size;
    return true;
}


// Needs lstat: stat would look through to the target, which is never itself a link.
char fileSystemIsSymbolicLink(const char *inFullName) {
    struct stat s;
    return lstat(inFullName, &s) == 0 && S_ISLNK(s.st_mode);
}


char fileSystemRemoveFile(const char *inFullName) {
    return unlink(inFullName) == 0;
}


// Makes one level only: a missing parent or a name already in use gives false. The process umask
// narrows 0777.
char fileSystemMakeDirectory(const char *inFullName) {
    return mkdir(inFullName, 0777) == 0;
}


// Gives false for a directory that still has entries, so callers must empty it first.
char fileSystemRemoveDirectory(const char *inFullName) {
    return rmdir(inFullName) == 0;
}


// NULL means the directory could not be opened; an empty directory gives an empty vector. The
// caller owns the vector and each name in it.
SimpleVector<char *> *fileSystemListDirectory(const char *inFullName) {
    DIR *dir = opendir(inFullName);
    if (dir == NULL) {
        return NULL;
    }
    SimpleVector<char *> *names = new SimpleVector<char *>();
    struct dirent *entry;
    while ((entry = readdir(dir)) != NULL) {
        if (isDotEntry(entry->d_name)) {
            continue;
        }
        // The next readdir may overwrite the entry, so the name has to be copied.
        names->push_back(stringDuplicate(entry->d_name));
    }
    closedir(dir);

    // The order readdir yields differs between file systems; content that loads in
    // listing order must load the same everywhere.
    if (names->size() > 1) {
        qsort(names->getElement(0), names->size(), sizeof(char *), compareNames);
    }
    return names;
}


char directoryEntryIsDirectory(int inDirectoryFd, const char *inName, unsigned char inType) {
    switch (inType) {
        case DT_DIR:
            return true;
        case DT_LNK:
        case DT_UNKNOWN: {
            // Follows a link, as stat does.
            struct stat s;
            return fstatat(inDirectoryFd, inName, &s, 0) == 0 && S_ISDIR(s.st_mode);
        }
        default:
            return false;
    }
}


SimpleVector<DirectoryEntry> *fileSystemListDirectoryEntries(const char *inFullName) {
    DIR *dir = opendir(inFullName);
    if (dir == NULL) {
        return NULL;
    }
    // This descriptor belongs to dir and closedir ends it, so each entry is classified inside the
    // loop.
    int fd = dirfd(dir);
    SimpleVector<DirectoryEntry> *entries = new SimpleVector<DirectoryEntry>();
    struct dirent *entry;
    while ((entry = readdir(dir)) != NULL) {
        if (isDotEntry(entry->d_name)) {
            continue;
        }
        DirectoryEntry e = {stringDuplicate(entry->d_name),
                            directoryEntryIsDirectory(fd, entry->d_name, entry->d_type)};
        entries->push_back(e);
    }
    closedir(dir);

    if (entries->size() > 1) {
        // qsort moves the records as raw bytes, so DirectoryEntry must remain a plain struct.
        qsort(entries->getElement(0), entries->size(), sizeof(DirectoryEntry), compareEntries);
    }
    return entries;
}


FILE *fileSystemOpen(const char *inFullName, const char *inMode) {
    // POSIX has no text mode: reads in text mode translate in fileSystemReadText.
    const char *mode = inMode;
    if (strcmp(inMode, "r") == 0) {
        mode = "rb";
    }
    return fopen(inFullName, mode);
}


// Folding shrinks a chunk, so the loop reads again into the room it freed. Asked for 4 bytes of
// "a\r\nbc", it reads 4, keeps the 3 of "a\nb" and then fetches "c".
long fileSystemReadText(FILE *inFile, unsigned char *inBuffer, long inNumBytes) {
    long delivered = 0;
    while (delivered < inNumBytes) {
        long wanted = inNumBytes - delivered;
        long got = (long)fread(&(inBuffer[delivered]), 1, wanted, inFile);
        if (got == 0) {
            break;
        }
        unsigned char *chunk = &(inBuffer[delivered]);
        char endsInCR = (chunk[got - 1] == '\r');
        long kept = dropCarriageReturns(chunk, got);

        if (endsInCR) {
            // A pair can straddle the end of the chunk. Asked for 2 bytes of "a\r\n", fread gives
            // "a\r"; the LF is then consumed and takes the place of the CR, which is the last kept
            // byte. Another byte is pushed back for the next read.
            int next = getc(inFile);
            if (next == '\n') {
                chunk[kept - 1] = '\n';
            }
            else if (next != EOF) {
                ungetc(next, inFile);
            }
        }
        delivered += kept;
        // A short fread means end of file or an error, so no further read is tried.
        if (got < wanted) {
            break;
        }
    }
    return delivered;
}


// Describes the name itself: for a link, isDirectory and isRegularFile are both false, whatever it
// points to.
char fileSystemLinkStatus(const char *inFullName, FileLinkStatus *outStatus) {
    struct stat s;
    if (lstat(inFullName, &s) != 0) {
        return false;
    }
    outStatus->isLink = S_ISLNK(s.st_mode);
    outStatus->isDirectory = S_ISDIR(s.st_mode);
    outStatus->isRegularFile = S_ISREG(s.st_mode);
    outStatus->permissions = (int)(s.st_mode & 07777);
    return true;
}


char fileSystemRename(const char *inOldName, const char *inNewName) {
    return rename(inOldName, inNewName) == 0;
}


int fileSystemCreateExclusive(const char *inFullName) {
    int descriptor;
    do {
        // O_EXCL makes the call fail when the name exists, even as a dangling link, so existing
        // content is never overwritten.
        descriptor = open(inFullName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    } while (descriptor < 0 && errno == EINTR);
    return descriptor;
}


// Carries on after partial writes and interrupts. A result below inLength tells the caller that
// writing stopped early.
long fileSystemWriteAll(int inDescriptor, const unsigned char *inData, long inLength) {
    long written = 0;
    while (written < inLength) {
        ssize_t n = write(inDescriptor, inData + written, (size_t)(inLength - written));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        written += (long)n;
    }
    return written;
}


char fileSystemClose(int inDescriptor) {
    // After EINTR the descriptor is already released on Linux: retrying could close another.
    return close(inDescriptor) == 0;
}


// Permissions lie in 0 to 07777, so -1 cannot be mistaken for them. Links are followed, as chmod
// does in fileSystemSetPermissions.
int fileSystemGetPermissions(const char *inFullName) {
    struct stat s;
    if (stat(inFullName, &s) != 0) {
        return -1;
    }
    return (int)(s.st_mode & 07777);
}


char fileSystemSetPermissions(const char *inFullName, int inPermissions) {
    return chmod(inFullName, (mode_t)inPermissions) == 0;
}
