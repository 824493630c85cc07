/*
 * Checks that a byte stream collected in memory keeps zero bytes as data and can be read out again
 * and again, as a terminated string or as a counted array.
 */
#include "brassLoom/util/StringBufferOutputStream.h"

#include <gtest/gtest.h>

#include <string.h>


TEST(StringBufferOutputStream, KeepsEveryByteIncludingZeroBytes) {
    StringBufferOutputStream out;
    char *empty = out.getString();
    EXPECT_STREQ( empty, "" );
    delete [] empty;

    unsigned char written[] = { 'a', 'b', 0 };
    EXPECT_EQ( out.write( written, 3 ), 3 );

    char *text = out.getString();
    EXPECT_EQ( memcmp( text, "ab\0\0", 4 ), 0 );
    EXPECT_STREQ( text, "ab" );
    delete [] text;

    // Reading does not consume: more bytes go after the earlier ones.
    for( int i = 0; i < 100; i++ ) {
        out.writeString( "xyz" );
        }
    int numBytes = 0;
    unsigned char *bytes = out.getBytes( &numBytes );
    // 3 bytes plus 100 times 3 gives 303; the count takes in no terminator.
    ASSERT_EQ( numBytes, 303 );
    EXPECT_EQ( memcmp( bytes, "ab\0xyzxyz", 9 ), 0 );
    EXPECT_EQ( bytes[302], 'z' );
    delete [] bytes;
    }
