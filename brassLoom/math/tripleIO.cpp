/*
 * Moves three doubles to or from a stream in a fixed order, which both directions must share.
 */
#include "brassLoom/math/tripleIO.h"

int writeDoubleTriple(OutputStream *inStream, double inX, double inY, double inZ) {
    long written = inStream->writeDouble(inX);
    written += inStream->writeDouble(inY);
    written += inStream->writeDouble(inZ);
    return (int)written;
}

int readDoubleTriple(InputStream *inStream, double *outX, double *outY, double *outZ) {
    // Locals hold the values until all three have arrived, so a failure leaves the outputs alone;
    // bytes already read stay consumed.
    double x, y, z;
    if (inStream->readDouble(&x) != 8 || inStream->readDouble(&y) != 8 ||
        inStream->readDouble(&z) != 8) {
        return -1;
    }
    *outX = x;
    *outY = y;
    *outZ = z;
    return 24;
}
