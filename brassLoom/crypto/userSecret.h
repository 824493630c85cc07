#ifndef TANDREL_BRASSLOOM_CRYPTO_USERSECRET_H
#define TANDREL_BRASSLOOM_CRYPTO_USERSECRET_H

// Protection of small secrets at rest for the current user. A random 32-byte secret, readable
// only by the user, seals texts with libsodium's secretbox (XSalsa20-Poly1305); only the same
// user on the same machine can open them again, and any change to a sealed text is noticed.
//
// The secret lives in "<config>/<inFolderName>/userSecret", where <config> is $XDG_CONFIG_HOME
// when that is an absolute path, else "$HOME/.config". The folders are made with mode 0700 when
// missing, the file is made once with mode 0600 (never through a link), and it is used only as a
// regular file of the user's own, exactly 32 bytes, with no group or other permission bits.
//
// A sealed text is "0SB1_" followed by unbroken base64 (with "=" padding) of the 24-byte nonce
// and the ciphertext with its tag. Nothing here prints the texts or the secret; failures print
// one line saying why. Results are new strings freed with delete [] by the caller, who wipes a
// returned plain text (sodium_memzero) before freeing it.

// True when the text has the sealed form's prefix (whether or not it would open).
bool isSealedForUser(const char *inText);

// The sealed form of a text of 1 to 1024 bytes; makes the secret when there is none yet. NULL
// when there is no usable secret (no home folder, a refused file, an unwritable folder).
char *sealForUser(const char *inFolderName, const char *inPlainText);

// The plain text of a sealed text, or NULL: not in sealed form, bad base64, too short or long,
// no usable secret, failed authentication, or a plain text holding a NUL byte. Never makes a
// secret.
char *openForUser(const char *inFolderName, const char *inSealedText);

#endif
