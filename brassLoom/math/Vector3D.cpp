/*
 * Adds, rotates and streams a vector in place, using the triple functions for its stream form.
 */
#include "brassLoom/math/Vector3D.h"

#include <math.h>

#include "brassLoom/math/tripleIO.h"

Vector3D::Vector3D(double inX, double inY, double inZ) : mX(inX), mY(inY), mZ(inZ) {
}

void Vector3D::add(Vector3D *inOther) {
    mX += inOther->mX;
    mY += inOther->mY;
    mZ += inOther->mZ;
}

// The order of the axes matters. With mX and mY both pi/2, (0, 1, 0) first becomes (0, 0, 1) about
// X and then (1, 0, 0) about Y.
void Vector3D::rotate(Angle3D *inAngle) {
    if (inAngle->mX != 0) {
        double c = cos(inAngle->mX);
        double s = sin(inAngle->mX);
        // Both results are computed before either is stored, since each needs the old mY and mZ.
        double y = mY * c - mZ * s;
        double z = mY * s + mZ * c;
        mY = y;
        mZ = z;
    }
    if (inAngle->mY != 0) {
        double c = cos(inAngle->mY);
        double s = sin(inAngle->mY);
        double x = mX * c + mZ * s;
        double z = -mX * s + mZ * c;
        mX = x;
        mZ = z;
    }
    if (inAngle->mZ != 0) {
        double c = cos(inAngle->mZ);
        double s = sin(inAngle->mZ);
        double x = mX * c - mY * s;
        double y = mX * s + mY * c;
        mX = x;
        mY = y;
    }
}

int Vector3D::serialize(OutputStream *inOutputStream) {
    return writeDoubleTriple(inOutputStream, mX, mY, mZ);
}

int Vector3D::deserialize(InputStream *inInputStream) {
    return readDoubleTriple(inInputStream, &mX, &mY, &mZ);
}
