/*
 * Runs a Curve25519 key exchange between two fixed private keys and compares the public keys and
 * the shared secret with known bytes. A second test feeds in a degenerate public key and expects
 * zeros.
 */
#include "brassLoom/crypto/keyExchange.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reads two digits per byte, so 64 digits give 32 bytes; a last odd digit would be left out.
std::vector<unsigned char> bytesOf(const std::string &inHex) {
    std::vector<unsigned char> bytes;
    for (size_t i = 0; i + 1 < inHex.size(); i += 2) {
        bytes.push_back((unsigned char)std::stoi(inHex.substr(i, 2), nullptr, 16));
    }
    return bytes;
}

const char *const kAlicePrivate = "77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a";
const char *const kAlicePublic = "8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a";
const char *const kBobPrivate = "5dab087e624a8a4b79e17f8b83800ee66f3bb1292618b6fd1c2f8b27ff88e0eb";
const char *const kBobPublic = "de9edb7d7b7dc1b4d35b61c2ece435373f8343c85b78674dadfc7e146f882b4f";
const char *const kShared = "4a5d9d5ba4ce2de1728e3bf480350f25e07e21c947d19e3376f09b3c1e161742";

}  // namespace

TEST(KeyExchange, MatchesTheRfc7748DiffieHellmanVector) {
    std::vector<unsigned char> alicePrivate = bytesOf(kAlicePrivate);
    std::vector<unsigned char> bobPrivate = bytesOf(kBobPrivate);
    const std::vector<unsigned char> alicePrivateBefore = alicePrivate;

    std::vector<unsigned char> alicePublic(32), bobPublic(32);
    curve25519_genPublicKey(alicePublic.data(), alicePrivate.data());
    curve25519_genPublicKey(bobPublic.data(), bobPrivate.data());
    EXPECT_EQ(alicePublic, bytesOf(kAlicePublic));
    EXPECT_EQ(bobPublic, bytesOf(kBobPublic));

    // Each side joins its own private key with the public key computed above for the other side.
    // Both must reach the same 32 bytes, which is what makes the exchange work.
    std::vector<unsigned char> aliceShared(32), bobShared(32);
    curve25519_genSharedSecretKey(aliceShared.data(), alicePrivate.data(), bobPublic.data());
    curve25519_genSharedSecretKey(bobShared.data(), bobPrivate.data(), alicePublic.data());
    EXPECT_EQ(aliceShared, bytesOf(kShared));
    EXPECT_EQ(bobShared, bytesOf(kShared));

    // The clamping works on a copy.
    EXPECT_EQ(alicePrivate, alicePrivateBefore);
}

TEST(KeyExchange, SmallOrderPublicKeyGivesAnAllZeroSecret) {
    std::vector<unsigned char> secret = bytesOf(kAlicePrivate);
    std::vector<unsigned char> zeroPoint(32, 0);
    // Filled with 0x55 so that the zeros expected below can only have been written by the call,
    // not left over from the start.
    std::vector<unsigned char> shared(32, 0x55);
    curve25519_genSharedSecretKey(shared.data(), secret.data(), zeroPoint.data());
    EXPECT_EQ(shared, std::vector<unsigned char>(32, 0));
}
