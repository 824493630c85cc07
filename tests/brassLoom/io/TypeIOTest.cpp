/*
 * Checks the conversions between numbers and big-endian bytes in both directions. Each table row
 * is turned into bytes, compared with the expected bytes, then turned back into the starting
 * value. A NaN is only read, since it cannot be compared by value.
 */
#include "brassLoom/io/TypeIO.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <limits>
#include <vector>

namespace {

// Widening to int lets the bytes compare with the tables and print as numbers when a check fails.
std::vector<int> bytesOf(const unsigned char *inBytes, int inCount) {
    return std::vector<int>( inBytes, inBytes + inCount );
    }

}


TEST(TypeIO, LongsAreFourBigEndianBytesOfA32BitValue) {
    struct Case { long value; std::vector<int> bytes; };
    // The smallest value is written as a subtraction because 2147483648 does not fit a 32-bit
    // long.
    const Case cases[] = {
        { 1, { 0x00, 0x00, 0x00, 0x01 } },
        { 0x12345678, { 0x12, 0x34, 0x56, 0x78 } },
        { -1, { 0xFF, 0xFF, 0xFF, 0xFF } },
        { -2, { 0xFF, 0xFF, 0xFF, 0xFE } },
        { 2147483647L, { 0x7F, 0xFF, 0xFF, 0xFF } },
        { -2147483647L - 1, { 0x80, 0x00, 0x00, 0x00 } },
    };
    for( const Case &c : cases ) {
        SCOPED_TRACE( c.value );
        unsigned char bytes[4];
        TypeIO::longToBytes( c.value, bytes );
        EXPECT_EQ( bytesOf( bytes, 4 ), c.bytes );
        // With a 64-bit long, FF FF FF FE must come back as -2 and not as 4294967294.
        EXPECT_EQ( TypeIO::bytesToLong( bytes ), c.value );
        }
    }


TEST(TypeIO, ShortsAreTwoBigEndianBytes) {
    struct Case { short value; std::vector<int> bytes; };
    const Case cases[] = {
        { -2, { 0xFF, 0xFE } },
        { 1, { 0x00, 0x01 } },
        { 0x1234, { 0x12, 0x34 } },
        { -32768, { 0x80, 0x00 } },
    };
    for( const Case &c : cases ) {
        SCOPED_TRACE( c.value );
        unsigned char bytes[2];
        TypeIO::shortToBytes( c.value, bytes );
        EXPECT_EQ( bytesOf( bytes, 2 ), c.bytes );
        EXPECT_EQ( TypeIO::bytesToShort( bytes ), c.value );
        }
    }


// As an example, -2.5 is -1.25 * 2: the sign bit and the exponent 1024 give C00, and the fraction
// 0.25 gives 4, hence C0 04.
TEST(TypeIO, DoublesAreTheirBitPatternSignAndExponentFirst) {
    struct Case { double value; std::vector<int> bytes; };
    const Case cases[] = {
        { 1.0, { 0x3F, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00 } },
        { -2.5, { 0xC0, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00 } },
        { 0.1, { 0x3F, 0xB9, 0x99, 0x99, 0x99, 0x99, 0x99, 0x9A } },
        { -0.0, { 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00 } },
        { std::numeric_limits<double>::infinity(),
          { 0x7F, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00 } },
        { std::numeric_limits<double>::denorm_min(),
          { 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01 } },
    };
    for( const Case &c : cases ) {
        SCOPED_TRACE( c.value );
        unsigned char bytes[8];
        TypeIO::doubleToBytes( c.value, bytes );
        EXPECT_EQ( bytesOf( bytes, 8 ), c.bytes );
        double back = TypeIO::bytesToDouble( bytes );
        // Compares bits because -0.0 == 0.0 would hide a lost sign.
        EXPECT_EQ( memcmp( &back, &c.value, sizeof( double ) ), 0 );
        }

    unsigned char nanBytes[8] = { 0x7F, 0xF8, 0, 0, 0, 0, 0, 0 };
    EXPECT_TRUE( isnan( TypeIO::bytesToDouble( nanBytes ) ) );
    }
