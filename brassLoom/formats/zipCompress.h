#ifndef TANDREL_BRASSLOOM_FORMATS_ZIPCOMPRESS_H
#define TANDREL_BRASSLOOM_FORMATS_ZIPCOMPRESS_H

// zlib-format compression of byte buffers. Results are new allocations freed with delete [].

// The compressed bytes (default level); *outCompressedDataLength gets their count. NULL, after
// printing "zipCompress failed", when compression fails.
unsigned char *zipCompress(const unsigned char *inData, int inDataLength,
                           int *outCompressedDataLength);

// Exactly inExpectedResultDataLength decompressed bytes, or NULL after a printed line: when the
// data does not decompress or would not fit, when a length is negative or above 1 GiB, or when
// fewer bytes come out than expected.
unsigned char *zipDecompress(const unsigned char *inCompressedData, int inCompressedDataLength,
                             int inExpectedResultDataLength);

#endif
