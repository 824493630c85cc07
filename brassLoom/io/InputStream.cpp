/*
 * Each reader pulls a fixed number of bytes through the subclass's read into a scratch buffer of
 * its own, then decodes that buffer. The count is handed back untouched, which is the caller's
 * means of telling a full value from a partial one.
 */
#include "brassLoom/io/InputStream.h"

#include "brassLoom/io/TypeIO.h"


// The scratch buffers start zeroed so that a short read decodes known bytes.
InputStream::InputStream()
        : mDoubleBuffer( new unsigned char[8]() ),
          mLongBuffer( new unsigned char[4]() ),
          mShortBuffer( new unsigned char[2]() ),
          mByteBuffer( new unsigned char[1]() ) {
    }


InputStream::~InputStream() {
    delete [] mDoubleBuffer;
    delete [] mLongBuffer;
    delete [] mShortBuffer;
    delete [] mByteBuffer;
    }


long InputStream::readLong(long *outLong) {
    // A short read replaces only the leading bytes: 00 00 00 07 followed by a lone 01 decodes as
    // 01 00 00 07.
    long numRead = read( mLongBuffer, 4 );
    *outLong = TypeIO::bytesToLong( mLongBuffer );
    return numRead;
    }


long InputStream::readDouble(double *outDouble) {
    long numRead = read( mDoubleBuffer, 8 );
    *outDouble = TypeIO::bytesToDouble( mDoubleBuffer );
    return numRead;
    }


long InputStream::readShort(short *outShort) {
    long numRead = read( mShortBuffer, 2 );
    *outShort = TypeIO::bytesToShort( mShortBuffer );
    return numRead;
    }


long InputStream::readByte(unsigned char *outByte) {
    long numRead = read( mByteBuffer, 1 );
    *outByte = mByteBuffer[0];
    return numRead;
    }
