#ifndef TANDREL_BRASSLOOM_FORMATS_CRC32_H
#define TANDREL_BRASSLOOM_FORMATS_CRC32_H

#include <stdint.h>

// The standard CRC-32 (ISO-HDLC, as in zlib and PNG) of the bytes. Its unit never includes
// zlib.h, whose crc32 has another signature.
uint32_t crc32(const unsigned char *inData, int inDataLength);

#endif
