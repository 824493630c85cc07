#ifndef TANDREL_BRASSLOOM_MATH_VECTOR3D_H
#define TANDREL_BRASSLOOM_MATH_VECTOR3D_H

#include "brassLoom/io/Serializable.h"
#include "brassLoom/math/Angle3D.h"

// A 3-D point or vector.
class Vector3D : public Serializable {
    public:
        Vector3D(double inX, double inY, double inZ);

        // Adds componentwise in place.
        void add(Vector3D *inOther);

        // Rotates in place about X by inAngle->mX, then about Y, then about Z, each with the
        // values the one before left; an angle of exactly 0 is skipped.
        void rotate(Angle3D *inAngle);

        // Writes mX, mY, mZ as three big-endian doubles; returns the bytes written.
        virtual int serialize(OutputStream *inOutputStream) override;
        // Reads them back; returns the bytes read, or -1 (the vector unchanged) when fewer
        // than 24 bytes came.
        virtual int deserialize(InputStream *inInputStream) override;

        virtual ~Vector3D() {}

        double mX, mY, mZ;
};

#endif
