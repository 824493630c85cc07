#ifndef BRASSLOOM_UTIL_STRINGBUFFEROUTPUTSTREAM_H
#define BRASSLOOM_UTIL_STRINGBUFFEROUTPUTSTREAM_H

#include "brassLoom/io/OutputStream.h"
#include "brassLoom/util/SimpleVector.h"

// An output stream that collects every byte written in memory.
class StringBufferOutputStream : public OutputStream {
    public:
        StringBufferOutputStream();
        virtual ~StringBufferOutputStream();

        // Appends the bytes; returns inNumBytes.
        virtual long write(unsigned char *inBuffer, long inNumBytes) override;

        // Every byte written so far followed by a NUL (a zero byte written ends the string
        // early for any reader). The caller frees it with delete []; the stream keeps its
        // contents.
        char *getString();

        // A copy of every byte written so far; the count goes to *outNumBytes. The caller
        // frees it with delete [].
        unsigned char *getBytes(int *outNumBytes);

    protected:
        SimpleVector<unsigned char> *mCharacterVector;
};

#endif
