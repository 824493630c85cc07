#ifndef TANDREL_BRASSLOOM_CRYPTO_HMAC_SHA1_H
#define TANDREL_BRASSLOOM_CRYPTO_HMAC_SHA1_H

// HMAC-SHA1 of the data string keyed by the key string (their bytes without the NUL), as a new
// string of 40 upper-case hexadecimal characters (delete [] by the caller).
char *hmac_sha1(const char *inKey, const char *inData);

#endif
