/*
 * Checks adding, rotating and serializing for Vector3D, and serializing for Angle3D. Rotation is
 * tested with unit vectors and quarter turns, whose results are easy to predict. Serialized bytes
 * go through memory streams and back, once with too few bytes.
 */
#include "brassLoom/math/Vector3D.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include "brassLoom/util/ByteBufferInputStream.h"
#include "brassLoom/util/StringBufferOutputStream.h"

TEST(Vector3D, AddsAndRotatesAboutXThenYThenZ) {
    Vector3D v(1, 2, 3);
    Vector3D other(0.5, -1, 2);
    v.add(&other);
    EXPECT_EQ(v.mX, 1.5);
    EXPECT_EQ(v.mY, 1.0);
    EXPECT_EQ(v.mZ, 5.0);

    struct Case { double ax, ay, az; double x, y, z; };
    const Case cases[] = {
        {M_PI / 2, 0, 0, 1, 0, 0},        // (1, 0, 0) stays on the X axis
        {0, M_PI / 2, 0, 0, 0, -1},       // x turns towards -z
        {0, 0, M_PI / 2, 0, 1, 0},        // x turns towards y
        // About X first (x stays), then Y turns it to -z.
        {M_PI / 2, M_PI / 2, 0, 0, 0, -1},
        // Order matters: Z takes x to y, a later X would take y to z; X first leaves x alone.
        {M_PI / 2, 0, M_PI / 2, 0, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.ax << " " << c.ay << " " << c.az);
        // A fresh vector for each case, because rotate changes the vector in place.
        Vector3D unitX(1, 0, 0);
        Angle3D a(c.ax, c.ay, c.az);
        unitX.rotate(&a);
        // M_PI / 2 is rounded, so its cosine is about 6e-17 and not 0, hence the tolerance.
        EXPECT_NEAR(unitX.mX, c.x, 1e-12);
        EXPECT_NEAR(unitX.mY, c.y, 1e-12);
        EXPECT_NEAR(unitX.mZ, c.z, 1e-12);
    }

    // A turn about X leaves the X axis alone, so a Y vector is needed to show its direction: y
    // turns towards z.
    Vector3D unitY(0, 1, 0);
    Angle3D aboutX(M_PI / 2, 0, 0);
    unitY.rotate(&aboutX);
    EXPECT_NEAR(unitY.mZ, 1, 1e-12);
}

TEST(Vector3D, ZeroAnglesLeaveTheVectorBitForBit) {
    // Very large and very small values would reveal any rounding or mixing between the
    // coordinates.
    Vector3D v(0.1, -1e300, 5e-324);
    Angle3D none(0, 0, 0);
    v.rotate(&none);
    EXPECT_EQ(v.mX, 0.1);
    EXPECT_EQ(v.mY, -1e300);
    EXPECT_EQ(v.mZ, 5e-324);
}

TEST(Vector3D, SerializesThreeBigEndianDoublesAndReadsThemBack) {
    Vector3D v(1.0, -2.5, 0.1);
    StringBufferOutputStream out;
    EXPECT_EQ(v.serialize(&out), 24);
    int length = 0;
    unsigned char *bytes = out.getBytes(&length);
    ASSERT_EQ(length, 24);
    const unsigned char oneBigEndian[8] = {0x3F, 0xF0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(memcmp(bytes, oneBigEndian, 8), 0);

    Vector3D back(0, 0, 0);
    ByteBufferInputStream in(bytes, length);
    EXPECT_EQ(back.deserialize(&in), 24);
    EXPECT_EQ(back.mX, 1.0);
    EXPECT_EQ(back.mY, -2.5);
    EXPECT_EQ(back.mZ, 0.1);

    Angle3D angleBack(7, 7, 7);
    // Twenty bytes hold two whole doubles and half of the third. The read must fail without
    // changing the angle, even though the value for mX was complete.
    ByteBufferInputStream shortIn(bytes, 20);
    EXPECT_EQ(angleBack.deserialize(&shortIn), -1);
    EXPECT_EQ(angleBack.mX, 7.0);
    EXPECT_EQ(angleBack.mZ, 7.0);

    Angle3D angle(0.5, 0.25, -1);
    StringBufferOutputStream angleOut;
    EXPECT_EQ(angle.serialize(&angleOut), 24);
    // Freed only here because both input streams were built on this array.
    delete[] bytes;
}
