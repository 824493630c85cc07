#ifndef BRASSLOOM_UTIL_BYTEBUFFERINPUTSTREAM_H
#define BRASSLOOM_UTIL_BYTEBUFFERINPUTSTREAM_H

#include "brassLoom/io/InputStream.h"

// An input stream over the caller's buffer, which is not copied and must outlive the stream.
class ByteBufferInputStream : public InputStream {
    public:
        ByteBufferInputStream(unsigned char *inBytes, int inLength);
        virtual ~ByteBufferInputStream();

        // Copies the smaller of inNumBytes and the bytes left; returns the number copied
        // (0 at the end).
        virtual long read(unsigned char *inBuffer, long inNumBytes) override;

    protected:
        unsigned char *mBytes;
        int mLength;
        int mCurrentPos;
};

#endif
