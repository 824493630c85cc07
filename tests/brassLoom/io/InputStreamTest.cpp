/*
 * Checks how InputStream builds numbers from the bytes its read() supplies, and what callers see
 * when those bytes run out or read() fails. A byte buffer serves one read after another, each
 * starting where the last one stopped. A stub stream supplies the failure.
 */
#include "brassLoom/io/InputStream.h"

#include <gtest/gtest.h>

#include "brassLoom/util/ByteBufferInputStream.h"

namespace {

// A stream that always fails, as a file stream does on a read error.
class FailingInputStream : public InputStream {
    public:
        long read(unsigned char *, long) override {
            setNewLastErrorConst( "first failure" );
            // The second message replaces the first, so getLastError gives the latest one.
            setNewLastErrorConst( "read failed" );
            return -1;
            }
};

}


TEST(InputStream, ReadsBigEndianNumbersAndReportsShortReads) {
    unsigned char bytes[] = {
        0xFF, 0xFF, 0xFF, 0xFE,
        0x3F, 0xF0, 0, 0, 0, 0, 0, 0,
        0x80, 0x01,
        0x7A,
        0x00, 0x01 };
    ByteBufferInputStream in( bytes, (int)sizeof( bytes ) );

    long l = 0;
    EXPECT_EQ( in.readLong( &l ), 4 );
    // FF FF FF FE has to be sign-extended where long has 64 bits.
    EXPECT_EQ( l, -2 );
    double d = 0;
    EXPECT_EQ( in.readDouble( &d ), 8 );
    EXPECT_EQ( d, 1.0 );
    short s = 0;
    EXPECT_EQ( in.readShort( &s ), 2 );
    EXPECT_EQ( s, -32767 );
    unsigned char b = 0;
    EXPECT_EQ( in.readByte( &b ), 1 );
    EXPECT_EQ( b, 0x7A );

    // Two bytes left: the count says the value is incomplete.
    EXPECT_EQ( in.readLong( &l ), 2 );
    EXPECT_EQ( in.readLong( &l ), 0 );
    }


TEST(InputStream, AFailedReadLeavesItsMessage) {
    FailingInputStream in;
    EXPECT_EQ( in.getLastError(), nullptr );
    long l;
    EXPECT_EQ( in.readLong( &l ), -1 );
    EXPECT_STREQ( in.getLastError(), "read failed" );
    }
