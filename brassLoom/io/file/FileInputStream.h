#ifndef BRASSLOOM_IO_FILE_FILEINPUTSTREAM_H
#define BRASSLOOM_IO_FILE_FILEINPUTSTREAM_H

#include <stdio.h>

#include "brassLoom/io/InputStream.h"
#include "brassLoom/io/file/File.h"

// Reads one file. inFile is not owned and must outlive the stream. When the file cannot be
// opened the stream stays usable: getLastError() says so and every read returns -1.
class FileInputStream : public InputStream {
    public:
        // Text mode turns CR LF into LF; binary mode passes every byte through.
        FileInputStream(File *inFile, char inTextMode = false);
        virtual ~FileInputStream();

        // Returns the count read. A short count sets the last error: at the end of the
        // file the count is returned as it is (possibly 0); after a read failure it is
        // returned, or -1 when nothing was read.
        virtual long read(unsigned char *inBuffer, long inNumBytes) override;

    private:
        File *mFile;
        FILE *mUnderlyingFile;
        char mTextMode;

        void setFileError(const char *inFormat);
};

#endif
