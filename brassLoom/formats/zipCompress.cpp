/*
 * Wraps zlib's one-call compress and uncompress for buffers measured in ints. Compression works in
 * a worst-case buffer and returns a copy of the exact size; decompression needs the plain length
 * from the caller and refuses any other outcome. Failures return NULL with no buffer left
 * allocated.
 */
#include "brassLoom/formats/zipCompress.h"

#include <stdio.h>
#include <string.h>
#include <zlib.h>

namespace {

// Lengths arrive from cache files and the network; anything beyond this is damage, not data.
const int kMaxZipLength = 1 << 30;

}  // namespace

unsigned char *zipCompress(const unsigned char *inData, int inDataLength,
                           int *outCompressedDataLength) {
    // The largest size compress can need, so it does not run out of room.
    uLong bound = compressBound((uLong)inDataLength);
    unsigned char *buffer = new unsigned char[bound];
    uLongf compressedLength = bound;
    int result = compress(buffer, &compressedLength, inData, (uLong)inDataLength);
    if (result != Z_OK) {
        printf("zipCompress failed\n");
        delete[] buffer;
        return NULL;
    }
    unsigned char *compressed = new unsigned char[compressedLength];
    memcpy(compressed, buffer, compressedLength);
    delete[] buffer;
    *outCompressedDataLength = (int)compressedLength;
    return compressed;
}

unsigned char *zipDecompress(const unsigned char *inCompressedData, int inCompressedDataLength,
                             int inExpectedResultDataLength) {
    // Comes before the casts to unsigned types, which would turn a negative length into a huge
    // one; the upper limit also keeps the length plus one within int.
    if (inCompressedDataLength < 0 || inCompressedDataLength > kMaxZipLength ||
        inExpectedResultDataLength < 0 || inExpectedResultDataLength > kMaxZipLength) {
        printf("zipDecompress failed\n");
        return NULL;
    }
    // One spare byte so that a zero expected length still has a buffer to point at.
    unsigned char *result = new unsigned char[inExpectedResultDataLength + 1];
    uLongf resultLength = (uLongf)inExpectedResultDataLength;
    int status = uncompress(result, &resultLength, inCompressedData,
                            (uLong)inCompressedDataLength);
    if (status != Z_OK) {
        printf("zipDecompress failed\n");
        delete[] result;
        return NULL;
    }
    // A valid stream may end early with Z_OK, for example after 90 bytes when 100 were expected.
    if ((int)resultLength != inExpectedResultDataLength) {
        printf("zipDecompress expecting %d result bytes, got %d\n", inExpectedResultDataLength,
               (int)resultLength);
        delete[] result;
        return NULL;
    }
    return result;
}
