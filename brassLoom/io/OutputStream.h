#ifndef BRASSLOOM_IO_OUTPUTSTREAM_H
#define BRASSLOOM_IO_OUTPUTSTREAM_H

#include "brassLoom/io/Stream.h"

// A sink of bytes with big-endian writers of numbers on top. Used by one thread at a time.
class OutputStream : public Stream {
    public:
        OutputStream();
        virtual ~OutputStream();

        // Writes inNumBytes from inBuffer. Returns the number of bytes written; -1 on a
        // failure that wrote nothing, with a message in getLastError().
        virtual long write(unsigned char *inBuffer, long inNumBytes) = 0;

        // Encode big-endian and write 4 / 2 / 8 bytes; return write's count.
        long writeLong(long inLong);
        long writeShort(short inShort);
        long writeDouble(double inDouble);

        // Writes the string's bytes without its NUL; returns write's count.
        long writeString(const char *inString);

    protected:
        unsigned char *mDoubleBuffer;
        unsigned char *mLongBuffer;
        unsigned char *mShortBuffer;
};

#endif
