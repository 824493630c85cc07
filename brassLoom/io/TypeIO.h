#ifndef BRASSLOOM_IO_TYPEIO_H
#define BRASSLOOM_IO_TYPEIO_H

// Conversion of numbers to and from big-endian bytes (most significant byte first), the byte
// order of every binary file and stream of the framework.
//
// A "long" here is always the 32-bit value of the formats, whatever the width of the C++ long:
// only its low 32 bits are written, and reading sign-extends those 32 bits, so FF FF FF FF
// reads back as -1.
class TypeIO {
    public:
        // Writes 4 bytes: bits 31-24, 23-16, 15-8, 7-0.
        static void longToBytes(long inLong, unsigned char *outBytes);
        // Reads 4 bytes as a signed 32-bit value.
        static long bytesToLong(const unsigned char *inBytes);

        // Writes 2 bytes: bits 15-8, 7-0.
        static void shortToBytes(short inShort, unsigned char *outBytes);
        // Reads 2 bytes as a signed 16-bit value.
        static short bytesToShort(const unsigned char *inBytes);

        // Writes the 8 bytes of the IEEE 754 double-precision bit pattern, sign and exponent
        // first (the high 32-bit word, then the low word).
        static void doubleToBytes(double inDouble, unsigned char *outBytes);
        static double bytesToDouble(const unsigned char *inBytes);
};

#endif
