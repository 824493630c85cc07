#ifndef BRASSLOOM_IO_FILE_FILEOUTPUTSTREAM_H
#define BRASSLOOM_IO_FILE_FILEOUTPUTSTREAM_H

#include <stdio.h>

#include "brassLoom/io/OutputStream.h"
#include "brassLoom/io/file/File.h"

// Writes one file in binary mode. inFile is not owned and must outlive the stream. When
// the file cannot be opened the stream stays usable: getLastError() says so and every
// write returns -1.
class FileOutputStream : public OutputStream {
    public:
        // Appends to the file, or creates or truncates it.
        FileOutputStream(File *inFile, char inAppend = false);

        // Closes the file if close() was not called.
        virtual ~FileOutputStream();

        // Returns the count written; a short write sets the last error and returns the
        // count, or -1 when nothing was written.
        virtual long write(unsigned char *inBuffer, long inNumBytes) override;

        // Closes the file. True only when it was opened, every write was complete and
        // the close (which flushes what is still buffered) succeeded; the written data
        // are only known to be on disk then. Later writes return -1.
        char close();

    private:
        File *mFile;
        FILE *mUnderlyingFile;
        char mAllWritten;

        void setFileError(const char *inFormat);
};

#endif
