#ifndef TANDREL_BRASSLOOM_CRYPTO_CRYPTORANDOM_H
#define TANDREL_BRASSLOOM_CRYPTO_CRYPTORANDOM_H

// Fills the buffer from the operating system's cryptographic random source. False when that
// source is unavailable (the buffer's contents are then undefined).
bool getCryptoRandomBytes(unsigned char *outBytes, int inNumBytes);

#endif
