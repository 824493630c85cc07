#ifndef BRASSLOOM_IO_FILE_DIRECTORY_H
#define BRASSLOOM_IO_FILE_DIRECTORY_H

#include "brassLoom/io/file/File.h"

class Directory {
    public:
        // Creates the directory of inFile's full name; its parent must exist. True on
        // success.
        static char makeDirectory(File *inFile);

        // Removes the empty directory of inFile's full name. True on success.
        static char removeDirectory(File *inFile);
};

#endif
