#ifndef TANDREL_BRASSLOOM_MATH_TRIPLEIO_H
#define TANDREL_BRASSLOOM_MATH_TRIPLEIO_H

#include "brassLoom/io/InputStream.h"
#include "brassLoom/io/OutputStream.h"

// The stream form shared by Vector3D and Angle3D: three big-endian doubles.

// Returns the bytes written.
int writeDoubleTriple(OutputStream *inStream, double inX, double inY, double inZ);

// Returns 24 and sets the three values, or -1 and leaves them when fewer bytes came.
int readDoubleTriple(InputStream *inStream, double *outX, double *outY, double *outZ);

#endif
