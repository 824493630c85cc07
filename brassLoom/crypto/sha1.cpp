/*
 * Computes SHA-1 over input that may arrive in pieces. SHA1_Init sets the start state, SHA1_Update
 * gathers the input into 64-byte blocks and passes them to a block function, and SHA1_Final pads
 * the message, writes the digest and wipes the context, which needs SHA1_Init again before reuse.
 * The block function is picked by one atomic setting shared by all threads and read for each batch
 * of blocks. Both engines work on the same five-word state, so the engine can change in the middle
 * of a message.
 */
#include "brassLoom/crypto/sha1.h"

#include <string.h>

#include <atomic>

#include "brassLoom/crypto/sha1HardwareBlocks.h"
#include "brassLoom/formats/encodingUtils.h"

namespace {

// inBits must be from 1 to 31: with 0 the right shift would be by 32, which is undefined for a
// 32-bit value.
inline uint32_t rotateLeft(uint32_t inX, int inBits) {
    return (inX << inBits) | (inX >> (32 - inBits));
}

inline uint32_t readBigEndian(const unsigned char *inBytes) {
    return ((uint32_t)inBytes[0] << 24) | ((uint32_t)inBytes[1] << 16) |
           ((uint32_t)inBytes[2] << 8) | (uint32_t)inBytes[3];
}

// Round I of group G (0 to 3, twenty rounds each). The five working words rotate by name from
// one round to the next instead of being moved, and the message schedule is kept as a ring of
// the last 16 words.
template <int G, int I>
inline void sha1Round(uint32_t a, uint32_t &b, uint32_t c, uint32_t d, uint32_t &e,
                      uint32_t w[16]) {
    uint32_t word;
    if (I < 16) {
        word = w[I];
    } else {
        // Adding 13, 8 and 2 modulo 16 reaches the words 3, 8 and 14 rounds back. For I = 16 the
        // slots read are 13, 8, 2 and 0, and the new word replaces slot 0, the oldest, which no
        // later round needs.
        word = rotateLeft(w[(I + 13) & 15] ^ w[(I + 8) & 15] ^ w[(I + 2) & 15] ^ w[I & 15], 1);
        w[I & 15] = word;
    }
    uint32_t mix;
    if (G == 0) {
        mix = ((b & c) | (~b & d)) + 0x5A827999u;
    } else if (G == 1) {
        mix = (b ^ c ^ d) + 0x6ED9EBA1u;
    } else if (G == 2) {
        mix = ((b & c) | (b & d) | (c & d)) + 0x8F1BBCDCu;
    } else {
        mix = (b ^ c ^ d) + 0xCA62C1D6u;
    }
    e += rotateLeft(a, 5) + mix + word;
    b = rotateLeft(b, 30);
}

// Each call shifts the arguments by one place, so the word just computed in e acts as a in the
// next round. After five rounds the names line up again, which is why portableBlock can repeat the
// same call.
template <int G, int I>
inline void fiveRounds(uint32_t &a, uint32_t &b, uint32_t &c, uint32_t &d, uint32_t &e,
                       uint32_t w[16]) {
    sha1Round<G, I>(a, b, c, d, e, w);
    sha1Round<G, I + 1>(e, a, b, c, d, w);
    sha1Round<G, I + 2>(d, e, a, b, c, w);
    sha1Round<G, I + 3>(c, d, e, a, b, w);
    sha1Round<G, I + 4>(b, c, d, e, a, w);
}

// Reads the block into a schedule of its own, so the caller's bytes are never changed.
void portableBlock(uint32_t ioState[5], const unsigned char inBlock[64]) {
    uint32_t w[16];
    for (int i = 0; i < 16; i++) {
        w[i] = readBigEndian(inBlock + 4 * i);
    }

    uint32_t a = ioState[0], b = ioState[1], c = ioState[2], d = ioState[3], e = ioState[4];
    fiveRounds<0, 0>(a, b, c, d, e, w);
    fiveRounds<0, 5>(a, b, c, d, e, w);
    fiveRounds<0, 10>(a, b, c, d, e, w);
    fiveRounds<0, 15>(a, b, c, d, e, w);
    fiveRounds<1, 20>(a, b, c, d, e, w);
    fiveRounds<1, 25>(a, b, c, d, e, w);
    fiveRounds<1, 30>(a, b, c, d, e, w);
    fiveRounds<1, 35>(a, b, c, d, e, w);
    fiveRounds<2, 40>(a, b, c, d, e, w);
    fiveRounds<2, 45>(a, b, c, d, e, w);
    fiveRounds<2, 50>(a, b, c, d, e, w);
    fiveRounds<2, 55>(a, b, c, d, e, w);
    fiveRounds<3, 60>(a, b, c, d, e, w);
    fiveRounds<3, 65>(a, b, c, d, e, w);
    fiveRounds<3, 70>(a, b, c, d, e, w);
    fiveRounds<3, 75>(a, b, c, d, e, w);
    // The rounds ran on copies, so ioState still holds the values from before this block, and
    // SHA-1 adds the two.
    ioState[0] += a;
    ioState[1] += b;
    ioState[2] += c;
    ioState[3] += d;
    ioState[4] += e;
}

void portableBlocks(uint32_t ioState[5], const unsigned char *inBlocks, size_t inNumBlocks) {
    for (size_t n = 0; n < inNumBlocks; n++) {
        portableBlock(ioState, inBlocks + 64 * n);
    }
}

typedef void (*BlocksFunction)(uint32_t ioState[5], const unsigned char *inBlocks,
                               size_t inNumBlocks);

BlocksFunction blocksOf(Sha1Engine inEngine) {
    return inEngine == sha1HardwareEngine ? sha1HardwareBlocks : portableBlocks;
}

// The engine in use: the fastest one this processor has, chosen at the first use.
std::atomic<Sha1Engine> &engineInUse() {
    static std::atomic<Sha1Engine> engine(
        sha1HardwareBlocksAvailable() ? sha1HardwareEngine : sha1PortableEngine);
    return engine;
}

void hashBlocks(uint32_t ioState[5], const unsigned char *inBlocks, size_t inNumBlocks) {
    // Relaxed order is enough because the engine value stands alone and no other data is published
    // through it.
    blocksOf(engineInUse().load(std::memory_order_relaxed))(ioState, inBlocks, inNumBlocks);
}

}  // namespace

char sha1EngineAvailable(Sha1Engine inEngine) {
    return inEngine == sha1PortableEngine || sha1HardwareBlocksAvailable();
}

char sha1UseEngine(Sha1Engine inEngine) {
    if (!sha1EngineAvailable(inEngine)) {
        return false;
    }
    engineInUse().store(inEngine, std::memory_order_relaxed);
    return true;
}

Sha1Engine sha1CurrentEngine() {
    return engineInUse().load(std::memory_order_relaxed);
}

void SHA1_Transform(uint32_t ioState[5], const unsigned char inBlock[64]) {
    hashBlocks(ioState, inBlock, 1);
}

void SHA1_Init(SHA_CTX *inContext) {
    inContext->state[0] = 0x67452301u;
    inContext->state[1] = 0xEFCDAB89u;
    inContext->state[2] = 0x98BADCFEu;
    inContext->state[3] = 0x10325476u;
    inContext->state[4] = 0xC3D2E1F0u;
    inContext->count[0] = 0;
    inContext->count[1] = 0;
}

void SHA1_Update(SHA_CTX *inContext, const unsigned char *inData, unsigned int inLength) {
    // Returning here keeps a null inData of length 0 away from the memcpy below.
    if (inLength == 0) {
        return;
    }
    // The count is in bits, so this is the number of bytes waiting in the buffer, 0 to 63.
    unsigned int used = (inContext->count[0] >> 3) & 63;

    // The shift by 3 drops the top three bits of the length, which inLength >> 29 adds to the high
    // word below. A sum smaller than the old low word means that it wrapped, so one is carried.
    uint32_t bitsLow = inContext->count[0] + (inLength << 3);
    if (bitsLow < inContext->count[0]) {
        inContext->count[1]++;
    }
    inContext->count[0] = bitsLow;
    inContext->count[1] += inLength >> 29;

    unsigned int i = 0;
    // With 10 bytes waiting and 200 new ones, 54 complete the buffer, two whole blocks are hashed
    // straight from the input, and the last 18 go into the buffer.
    if (used + inLength >= 64) {
        i = 64 - used;
        memcpy(inContext->buffer + used, inData, i);
        hashBlocks(inContext->state, inContext->buffer, 1);
        size_t numWholeBlocks = (inLength - i) / 64;
        hashBlocks(inContext->state, inData + i, numWholeBlocks);
        i += (unsigned int)(numWholeBlocks * 64);
        used = 0;
    }
    memcpy(inContext->buffer + used, inData + i, inLength - i);
}

void SHA1_Final(unsigned char outDigest[20], SHA_CTX *inContext) {
    // The length must be saved before the padding is added, because SHA1_Update counts the padding
    // too.
    unsigned char lengthBytes[8];
    for (int i = 0; i < 8; i++) {
        // Big-endian: high word first.
        uint32_t word = inContext->count[i < 4 ? 1 : 0];
        lengthBytes[i] = (unsigned char)(word >> ((3 - (i & 3)) * 8));
    }

    // One 0x80 byte, then zero bytes up to 56 modulo 64, then the bit length.
    unsigned char padding[64] = {0x80};
    unsigned int used = (inContext->count[0] >> 3) & 63;
    // The padding is 1 to 64 bytes long: 3 waiting bytes get 53, while 60 get 60 and run into a
    // further block. The 8 length bytes then complete the last block exactly, so nothing is left
    // unhashed in the buffer.
    unsigned int padLength = (used < 56) ? (56 - used) : (120 - used);
    SHA1_Update(inContext, padding, padLength);
    SHA1_Update(inContext, lengthBytes, 8);

    for (int i = 0; i < 20; i++) {
        outDigest[i] = (unsigned char)(inContext->state[i >> 2] >> ((3 - (i & 3)) * 8));
    }
    memset(inContext, 0, sizeof(SHA_CTX));
}

unsigned char *computeRawSHA1Digest(const unsigned char *inData, int inDataLength) {
    SHA_CTX context;
    SHA1_Init(&context);
    SHA1_Update(&context, inData, (unsigned int)inDataLength);
    unsigned char *digest = new unsigned char[20];
    SHA1_Final(digest, &context);
    return digest;
}

unsigned char *computeRawSHA1Digest(const char *inString) {
    return computeRawSHA1Digest((const unsigned char *)inString, (int)strlen(inString));
}

char *computeSHA1Digest(const unsigned char *inData, int inDataLength) {
    unsigned char *raw = computeRawSHA1Digest(inData, inDataLength);
    char *hex = hexEncode(raw, 20);
    delete[] raw;
    return hex;
}

char *computeSHA1Digest(const char *inString) {
    return computeSHA1Digest((const unsigned char *)inString, (int)strlen(inString));
}
