#ifndef BRASSLOOM_IO_FILE_POSIX_DIRECTORYENTRYKIND_H
#define BRASSLOOM_IO_FILE_POSIX_DIRECTORYENTRYKIND_H

// Whether the entry inName of the open directory inDirectoryFd is a directory, given the kind
// readdir reported for it (a DT_ value). A directory kind answers at once and so does any
// other definite kind; a link, or the unknown kind some file systems report, is settled by
// one status query of the entry that follows links (false when that fails).
char directoryEntryIsDirectory(int inDirectoryFd, const char *inName, unsigned char inType);

#endif
