/*
 * Serves reads from a byte array in memory, moving a position forward with each one.
 */
#include "brassLoom/util/ByteBufferInputStream.h"

#include <string.h>


ByteBufferInputStream::ByteBufferInputStream(unsigned char *inBytes, int inLength)
        : mBytes( inBytes ),
          mLength( inLength ),
          mCurrentPos( 0 ) {
    }


ByteBufferInputStream::~ByteBufferInputStream() {
    }


long ByteBufferInputStream::read(unsigned char *inBuffer, long inNumBytes) {
    long left = mLength - mCurrentPos;
    // With length 10 and position 8, a request for 5 copies 2; a negative request copies nothing.
    long count = inNumBytes < left ? inNumBytes : left;
    if( count <= 0 ) {
        return 0;
        }
    memcpy( inBuffer, mBytes + mCurrentPos, (size_t)count );
    mCurrentPos += (int)count;
    return count;
    }
