#include "brassLoom/crypto/keyExchange.h"

#include <string.h>

#include <sodium.h>

namespace {

const int kKeyLength = 32;

void modifySecretKey(unsigned char *ioSecretKey) {
    ioSecretKey[0] &= 0xF8;
    ioSecretKey[31] &= 0x7F;
    ioSecretKey[31] |= 0x40;
}

// X25519 of the clamped secret and a point. A point of small order makes the result all zero,
// which is what the caller gets then.
void multiply(unsigned char *outResult, const unsigned char *inSecretKey,
              const unsigned char *inPoint) {
    unsigned char secret[kKeyLength];
    memcpy(secret, inSecretKey, kKeyLength);
    modifySecretKey(secret);

    if (sodium_init() < 0 || crypto_scalarmult_curve25519(outResult, secret, inPoint) != 0) {
        memset(outResult, 0, kKeyLength);
    }
    sodium_memzero(secret, kKeyLength);
}

}  // namespace

void curve25519_genPublicKey(unsigned char *outPublicKey, const unsigned char *inSecretKey) {
    const unsigned char basePoint[kKeyLength] = {9};
    multiply(outPublicKey, inSecretKey, basePoint);
}

void curve25519_genSharedSecretKey(unsigned char *outSharedSecretKey,
                                   const unsigned char *inSecretKey,
                                   const unsigned char *inOtherPublicKey) {
    multiply(outSharedSecretKey, inSecretKey, inOtherPublicKey);
}
