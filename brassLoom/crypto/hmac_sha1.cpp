/*
 * Hashes twice with the SHA-1 unit: first the key mixed with an inner pad and followed by the
 * data, then the key mixed with an outer pad and followed by that first digest.
 */
#include "brassLoom/crypto/hmac_sha1.h"

#include <string.h>

#include "brassLoom/crypto/sha1.h"
#include "brassLoom/formats/encodingUtils.h"

namespace {

const int kBlockSize = 64;

}  // namespace

char *hmac_sha1(const char *inKey, const char *inData) {
    unsigned char key[kBlockSize] = {};
    size_t keyLength = strlen(inKey);
    // A key of 65 bytes or more is replaced by its 20-byte digest. A shorter one is copied, and
    // the zeros already in the array fill the block.
    if (keyLength > (size_t)kBlockSize) {
        unsigned char *digest = computeRawSHA1Digest(inKey);
        memcpy(key, digest, 20);
        delete[] digest;
    } else {
        memcpy(key, inKey, keyLength);
    }

    unsigned char innerKey[kBlockSize];
    unsigned char outerKey[kBlockSize];
    for (int i = 0; i < kBlockSize; i++) {
        innerKey[i] = key[i] ^ 0x36;
        outerKey[i] = key[i] ^ 0x5C;
    }

    SHA_CTX context;
    SHA1_Init(&context);
    SHA1_Update(&context, innerKey, kBlockSize);
    SHA1_Update(&context, (const unsigned char *)inData, (unsigned int)strlen(inData));
    unsigned char innerHash[20];
    SHA1_Final(innerHash, &context);

    SHA1_Init(&context);
    SHA1_Update(&context, outerKey, kBlockSize);
    SHA1_Update(&context, innerHash, 20);
    unsigned char outerHash[20];
    SHA1_Final(outerHash, &context);

    return hexEncode(outerHash, 20);
}
