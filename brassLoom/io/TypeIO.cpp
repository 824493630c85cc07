/*
 * Two helpers move a 32-bit word to and from four bytes by shifting, so the result does not depend
 * on the host's byte order. A long is one such word and a double is two; shorts are shifted in
 * place.
 */
#include "brassLoom/io/TypeIO.h"

#include <stdint.h>
#include <string.h>

namespace {

void writeWord(uint32_t inWord, unsigned char *outBytes) {
    outBytes[0] = (unsigned char)( ( inWord >> 24 ) & 0xFF );
    outBytes[1] = (unsigned char)( ( inWord >> 16 ) & 0xFF );
    outBytes[2] = (unsigned char)( ( inWord >> 8 ) & 0xFF );
    outBytes[3] = (unsigned char)( inWord & 0xFF );
    }

uint32_t readWord(const unsigned char *inBytes) {
    // Widening before the shift matters: a byte of 0x80 or more, promoted to int, would overflow
    // when shifted by 24.
    return ( (uint32_t)inBytes[0] << 24 ) |
           ( (uint32_t)inBytes[1] << 16 ) |
           ( (uint32_t)inBytes[2] << 8 ) |
           (uint32_t)inBytes[3];
    }

}


void TypeIO::longToBytes(long inLong, unsigned char *outBytes) {
    writeWord( (uint32_t)inLong, outBytes );
    }


long TypeIO::bytesToLong(const unsigned char *inBytes) {
    // The cast to int32_t comes before the widening, so FF FF FF FE gives -2, not 4294967294,
    // where long has 64 bits.
    return (long)(int32_t)readWord( inBytes );
    }


void TypeIO::shortToBytes(short inShort, unsigned char *outBytes) {
    uint16_t bits = (uint16_t)inShort;
    outBytes[0] = (unsigned char)( ( bits >> 8 ) & 0xFF );
    outBytes[1] = (unsigned char)( bits & 0xFF );
    }


short TypeIO::bytesToShort(const unsigned char *inBytes) {
    return (short)(int16_t)(uint16_t)( ( inBytes[0] << 8 ) | inBytes[1] );
    }


void TypeIO::doubleToBytes(double inDouble, unsigned char *outBytes) {
    uint64_t bits;
    // memcpy takes the bit pattern without breaking the aliasing rules; 1.0 is written as 3F F0
    // and six zero bytes.
    memcpy( &bits, &inDouble, sizeof( bits ) );
    writeWord( (uint32_t)( bits >> 32 ), outBytes );
    writeWord( (uint32_t)( bits & 0xFFFFFFFFu ), outBytes + 4 );
    }


double TypeIO::bytesToDouble(const unsigned char *inBytes) {
    uint64_t bits = ( (uint64_t)readWord( inBytes ) << 32 ) | readWord( inBytes + 4 );
    double value;
    memcpy( &value, &bits, sizeof( value ) );
    return value;
    }
