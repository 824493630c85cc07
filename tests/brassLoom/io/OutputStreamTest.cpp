/*
 * Writes numbers and strings to one memory stream, then compares the whole byte sequence in the
 * order it was written.
 */
#include "brassLoom/io/OutputStream.h"

#include <gtest/gtest.h>

#include <vector>

#include "brassLoom/util/StringBufferOutputStream.h"


TEST(OutputStream, WritesBigEndianNumbersAndStringsWithoutTheirNul) {
    StringBufferOutputStream out;
    EXPECT_EQ( out.writeLong( 1 ), 4 );
    EXPECT_EQ( out.writeShort( -2 ), 2 );
    EXPECT_EQ( out.writeDouble( 1.0 ), 8 );
    EXPECT_EQ( out.writeString( "ok" ), 2 );
    EXPECT_EQ( out.writeString( "" ), 0 );

    int numBytes = 0;
    // The array belongs to the caller. Copying it into ints allows freeing it before the
    // comparison.
    unsigned char *bytes = out.getBytes( &numBytes );
    std::vector<int> got( bytes, bytes + numBytes );
    delete [] bytes;
    EXPECT_EQ( got, ( std::vector<int>{
        0, 0, 0, 1,
        0xFF, 0xFE,
        0x3F, 0xF0, 0, 0, 0, 0, 0, 0,
        'o', 'k' } ) );
    }
