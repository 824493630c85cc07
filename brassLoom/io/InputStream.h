#ifndef BRASSLOOM_IO_INPUTSTREAM_H
#define BRASSLOOM_IO_INPUTSTREAM_H

#include "brassLoom/io/Stream.h"

// A source of bytes with big-endian readers of numbers on top. Used by one thread at a time.
class InputStream : public Stream {
    public:
        InputStream();
        virtual ~InputStream();

        // Reads up to inNumBytes into inBuffer. Returns the number of bytes read (0 at the
        // end); -1 on a failure that read nothing, with a message in getLastError().
        virtual long read(unsigned char *inBuffer, long inNumBytes) = 0;

        // Read 4 / 8 / 2 / 1 bytes and decode them big-endian. Return read's count: the value
        // is decoded even when fewer bytes came, so check the count.
        long readLong(long *outLong);
        long readDouble(double *outDouble);
        long readShort(short *outShort);
        long readByte(unsigned char *outByte);

    protected:
        unsigned char *mDoubleBuffer;
        unsigned char *mLongBuffer;
        unsigned char *mShortBuffer;
        unsigned char *mByteBuffer;
};

#endif
