#ifndef TANDREL_BRASSLOOM_CRYPTO_SHA1_H
#define TANDREL_BRASSLOOM_CRYPTO_SHA1_H

#include <stdint.h>

// The state of one SHA-1 computation.
typedef struct {
    uint32_t state[5];
    // The message length in bits, low word first.
    uint32_t count[2];
    // Input not yet hashed.
    unsigned char buffer[64];
} SHA_CTX;

void SHA1_Init(SHA_CTX *inContext);
void SHA1_Update(SHA_CTX *inContext, const unsigned char *inData, unsigned int inLength);
// Writes the 20-byte digest and clears the context.
void SHA1_Final(unsigned char outDigest[20], SHA_CTX *inContext);
// Hashes one 64-byte block into the state.
void SHA1_Transform(uint32_t ioState[5], const unsigned char inBlock[64]);

// New 20-byte digest of the bytes (delete [] by the caller).
unsigned char *computeRawSHA1Digest(const unsigned char *inData, int inDataLength);
// New 20-byte digest of the string's bytes, without its NUL.
unsigned char *computeRawSHA1Digest(const char *inString);

// The digest as a new string of 40 upper-case hexadecimal characters.
char *computeSHA1Digest(const char *inString);
char *computeSHA1Digest(const unsigned char *inData, int inDataLength);

// The block functions SHA-1 can run on: the portable one, and the processor's own hash
// instructions where it has them. Every function above uses the fastest one available, chosen
// at the first use; both give the same digests. Tests and benchmarks pick one to compare them.
enum Sha1Engine { sha1PortableEngine, sha1HardwareEngine };

// Whether this processor can run the engine (the portable one always can).
char sha1EngineAvailable(Sha1Engine inEngine);

// Runs SHA-1 on the engine from now on, in every thread; false, with nothing changed, when the
// engine is not available.
char sha1UseEngine(Sha1Engine inEngine);

Sha1Engine sha1CurrentEngine();

#endif
