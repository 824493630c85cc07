#ifndef TANDREL_BRASSLOOM_MATH_ANGLE3D_H
#define TANDREL_BRASSLOOM_MATH_ANGLE3D_H

#include "brassLoom/io/Serializable.h"

// Rotation angles in radians about the X, Y and Z axes.
class Angle3D : public Serializable {
    public:
        Angle3D(double inX, double inY, double inZ);

        // Writes mX, mY, mZ as three big-endian doubles; returns the bytes written.
        virtual int serialize(OutputStream *inOutputStream) override;
        // Reads them back; returns the bytes read, or -1 (the angle unchanged) when fewer
        // than 24 bytes came.
        virtual int deserialize(InputStream *inInputStream) override;

        virtual ~Angle3D() {}

        double mX, mY, mZ;
};

#endif
