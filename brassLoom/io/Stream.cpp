/*
 * Keeps one heap-allocated error message per stream; both setters end in setNewLastError, which
 * frees the old one.
 */
#include "brassLoom/io/Stream.h"

#include <stddef.h>

#include "brassLoom/util/stringUtils.h"


Stream::Stream()
        : mLastError( NULL ) {
    }


Stream::~Stream() {
    delete [] mLastError;
    }


void Stream::setNewLastError(char *inString) {
    // inString must not be the stored message itself, which is freed here.
    delete [] mLastError;
    mLastError = inString;
    }


void Stream::setNewLastErrorConst(const char *inString) {
    setNewLastError( inString == NULL ? NULL : stringDuplicate( inString ) );
    }
