#ifndef TANDREL_BRASSLOOM_CRYPTO_SHA1HARDWAREBLOCKS_H
#define TANDREL_BRASSLOOM_CRYPTO_SHA1HARDWAREBLOCKS_H

#include <stddef.h>
#include <stdint.h>

// The SHA-1 block function on the processor's own hash instructions (the x86 SHA extensions).
// Only the SHA-1 unit calls it, after asking whether the processor has them.

// True when this processor runs sha1HardwareBlocks; asks the processor only once.
bool sha1HardwareBlocksAvailable();

// Hashes inNumBlocks consecutive 64-byte blocks into the state, exactly as the portable block
// function does. Must not be called unless sha1HardwareBlocksAvailable() is true.
void sha1HardwareBlocks(uint32_t ioState[5], const unsigned char *inBlocks, size_t inNumBlocks);

#endif
