/*
 * Moves 16-bit values to and from a stream low byte first, whatever the machine's own byte order,
 * by splitting and joining them with shifts.
 */
#include "brassLoom/graphics/converters/LittleEndianImageConverter.h"


void LittleEndianImageConverter::writeLittleEndianShort(short inValue, OutputStream *inStream) {
    // The unsigned copy keeps the shift free of sign bits: -2 is 0xFFFE and goes out as 0xFE,
    // 0xFF.
    unsigned short bits = (unsigned short)inValue;
    unsigned char bytes[2] = { (unsigned char)(bits & 0xFF), (unsigned char)(bits >> 8) };
    inStream->write(bytes, 2);
}


short LittleEndianImageConverter::readLittleEndianShort(InputStream *inStream) {
    unsigned char bytes[2];
    long got = inStream->read(bytes, 2);
    // A read may deliver one byte of the two, so the second is asked for once more. A failed read
    // and a stored 0 look the same to the caller.
    if (got == 1) {
        got += inStream->read(bytes + 1, 1);
    }
    if (got != 2) {
        return 0;
    }
    return (short)(unsigned short)(bytes[0] | (bytes[1] << 8));
}
