/*
 * Stores three angles and passes them in X, Y, Z order to the triple functions, so its stream form
 * matches that of Vector3D.
 */
#include "brassLoom/math/Angle3D.h"

#include "brassLoom/math/tripleIO.h"

Angle3D::Angle3D(double inX, double inY, double inZ) : mX(inX), mY(inY), mZ(inZ) {
}

int Angle3D::serialize(OutputStream *inOutputStream) {
    return writeDoubleTriple(inOutputStream, mX, mY, mZ);
}

int Angle3D::deserialize(InputStream *inInputStream) {
    return readDoubleTriple(inInputStream, &mX, &mY, &mZ);
}
