/*
 * Grows a byte vector with whatever is written to it and hands the contents out as fresh copies,
 * leaving the vector untouched.
 */
#include "brassLoom/util/StringBufferOutputStream.h"


StringBufferOutputStream::StringBufferOutputStream()
        : mCharacterVector( new SimpleVector<unsigned char>() ) {
    }


StringBufferOutputStream::~StringBufferOutputStream() {
    delete mCharacterVector;
    }


long StringBufferOutputStream::write(unsigned char *inBuffer, long inNumBytes) {
    for( long i = 0; i < inNumBytes; i++ ) {
        mCharacterVector->push_back( inBuffer[i] );
        }
    return inNumBytes;
    }


char *StringBufferOutputStream::getString() {
    int numBytes = mCharacterVector->size();
    // One extra byte holds the terminator: after writing 3 bytes the array has 4, and an empty
    // stream yields a valid one-byte empty string.
    char *string = new char[numBytes + 1];
    for( int i = 0; i < numBytes; i++ ) {
        string[i] = (char)*( mCharacterVector->getElementFast( i ) );
        }
    string[numBytes] = '\0';
    return string;
    }


unsigned char *StringBufferOutputStream::getBytes(int *outNumBytes) {
    *outNumBytes = mCharacterVector->size();
    return mCharacterVector->getElementArray();
    }
