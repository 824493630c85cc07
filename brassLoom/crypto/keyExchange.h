#ifndef TANDREL_BRASSLOOM_CRYPTO_KEYEXCHANGE_H
#define TANDREL_BRASSLOOM_CRYPTO_KEYEXCHANGE_H

// X25519 key agreement with 32-byte keys. The secret key is clamped on a copy before use; the
// caller's bytes stay as they are.

// Writes the public key of the secret key.
void curve25519_genPublicKey(unsigned char *outPublicKey, const unsigned char *inSecretKey);

// Writes the secret shared with the owner of the other public key.
void curve25519_genSharedSecretKey(unsigned char *outSharedSecretKey,
                                   const unsigned char *inSecretKey,
                                   const unsigned char *inOtherPublicKey);

#endif
