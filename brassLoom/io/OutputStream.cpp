/*
 * Each number writer encodes into its own member buffer through TypeIO and passes it to the
 * subclass's write in a single call, whose count it returns. writeString skips the encoding and
 * sends the characters as they are.
 */
#include "brassLoom/io/OutputStream.h"

#include <string.h>

#include "brassLoom/io/TypeIO.h"


OutputStream::OutputStream()
        : mDoubleBuffer( new unsigned char[8] ),
          mLongBuffer( new unsigned char[4] ),
          mShortBuffer( new unsigned char[2] ) {
    }


OutputStream::~OutputStream() {
    delete [] mDoubleBuffer;
    delete [] mLongBuffer;
    delete [] mShortBuffer;
    }


long OutputStream::writeLong(long inLong) {
    TypeIO::longToBytes( inLong, mLongBuffer );
    return write( mLongBuffer, 4 );
    }


long OutputStream::writeShort(short inShort) {
    TypeIO::shortToBytes( inShort, mShortBuffer );
    return write( mShortBuffer, 2 );
    }


long OutputStream::writeDouble(double inDouble) {
    TypeIO::doubleToBytes( inDouble, mDoubleBuffer );
    return write( mDoubleBuffer, 8 );
    }


// No length is sent either, so a reader needs another way to find the string's end.
long OutputStream::writeString(const char *inString) {
    // write does not change its buffer; the interface predates const.
    return write( (unsigned char *)const_cast<char *>( inString ), (long)strlen( inString ) );
    }
