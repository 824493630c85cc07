#ifndef BRASSLOOM_IO_FILE_DIRECTORYENTRY_H
#define BRASSLOOM_IO_FILE_DIRECTORYENTRY_H

#include "brassLoom/util/SimpleVector.h"

// One entry of a directory listing: its name without path and whether it is a directory
// (a symbolic link counts as what it points to, as File::isDirectory sees it; a link that
// points nowhere is no directory).
struct DirectoryEntry {
    char *name;
    char isDirectory;
};

// Frees every name and the vector; NULL is allowed.
void freeDirectoryEntries(SimpleVector<DirectoryEntry> *inEntries);

#endif
