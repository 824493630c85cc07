/*
 * Drains a five-byte array through a four-byte buffer, so the reads return 4, then 1, then 0.
 */
#include "brassLoom/util/ByteBufferInputStream.h"

#include <gtest/gtest.h>

#include <string.h>


TEST(ByteBufferInputStream, ReadsWhatIsLeftThenNothing) {
    unsigned char bytes[5] = { 1, 2, 3, 4, 5 };
    ByteBufferInputStream in( bytes, 5 );

    unsigned char buffer[4] = { 0, 0, 0, 0 };
    EXPECT_EQ( in.read( buffer, 4 ), 4 );
    EXPECT_EQ( memcmp( buffer, bytes, 4 ), 0 );

    // Zeroing first lets buffer[1] prove that the short read leaves bytes past its count
    // untouched.
    memset( buffer, 0, sizeof( buffer ) );
    EXPECT_EQ( in.read( buffer, 4 ), 1 );
    EXPECT_EQ( buffer[0], 5 );
    EXPECT_EQ( buffer[1], 0 );

    EXPECT_EQ( in.read( buffer, 4 ), 0 );
    EXPECT_EQ( in.read( buffer, 0 ), 0 );

    ByteBufferInputStream empty( bytes, 0 );
    EXPECT_EQ( empty.read( buffer, 4 ), 0 );
    }
