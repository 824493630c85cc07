/*
 * Asks getrandom again until the buffer is full, since one call may deliver only part of the
 * request or be interrupted by a signal.
 */
#include "brassLoom/crypto/cryptoRandom.h"

#include <errno.h>
#include <sys/random.h>

bool getCryptoRandomBytes(unsigned char *outBytes, int inNumBytes) {
    int filled = 0;
    while (filled < inNumBytes) {
        ssize_t got = getrandom(outBytes + filled, (size_t)(inNumBytes - filled), 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        filled += (int)got;
    }
    return true;
}
