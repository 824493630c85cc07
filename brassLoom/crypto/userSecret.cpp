/*
 * Encrypts short texts with a random key kept in a file in the user's configuration folder, and
 * decrypts them again. A sealed text is a prefix followed by the base64 of nonce, authentication
 * tag and ciphertext, a layout that sealForUser and openForUser must share. Both get the key
 * through getSecret, which opens the folder first and then the file relative to that descriptor;
 * only sealing may create them. Both return NULL on failure and zero their copy of the key right
 * after using it.
 */
#include "brassLoom/crypto/userSecret.h"

#include <errno.h>
#include <fcntl.h>
#include <sodium.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "brassLoom/formats/encodingUtils.h"

namespace {

const char *kPrefix = "0SB1_";
const char *kSecretFileName = "userSecret";
const int kSecretBytes = crypto_secretbox_KEYBYTES;
const int kNonceBytes = crypto_secretbox_NONCEBYTES;
const int kMacBytes = crypto_secretbox_MACBYTES;
// A text of this length makes 24 + 16 + 1024 = 1064 sealed bytes, hence 1420 base64 characters,
// the longest that openForUser accepts after the prefix.
const int kMaxPlainBytes = 1024;
// The base64 of the longest sealed text, rounded up.
const int kMaxSealedChars = 4 * ((kNonceBytes + kMacBytes + kMaxPlainBytes + 2) / 3);

// Existing secret files and sealed texts depend on these sizes, so a library with other values has
// to stop the build.
static_assert(crypto_secretbox_KEYBYTES == 32, "the stored secret is 32 bytes");
static_assert(crypto_secretbox_NONCEBYTES == 24, "the sealed form starts with a 24-byte nonce");

// Absent means that no file exists and one may be created. Refused covers the other failures,
// after which getSecret creates nothing.
enum SecretState { secretPresent, secretAbsent, secretRefused };

// The folder that holds configuration for the user, or "" when there is none to be found.
std::string configFolder() {
    const char *xdg = getenv("XDG_CONFIG_HOME");
    // A relative path is ignored, and the search goes on to HOME.
    if (xdg != NULL && xdg[0] == '/') {
        return xdg;
    }
    const char *home = getenv("HOME");
    if (home == NULL || home[0] != '/') {
        return "";
    }
    return std::string(home) + "/.config";
}

// mkdir makes a single level, so the caller asks for the base before the folder inside it. EEXIST
// does not prove that the path is a folder; the O_DIRECTORY open afterwards does.
bool makeFolderIfMissing(const std::string &inPath) {
    if (mkdir(inPath.c_str(), 0700) == 0 || errno == EEXIST) {
        return true;
    }
    printf("Could not make the folder %s for the user secret (%s)\n", inPath.c_str(),
           strerror(errno));
    return false;
}

// The secret's folder opened (never through a link), made first when inMake; -1 when missing
// or refused.
int openSecretFolder(const char *inFolderName, bool inMake) {
    std::string base = configFolder();
    if (base.empty() || inFolderName == NULL || inFolderName[0] == '\0' ||
        strchr(inFolderName, '/') != NULL) {
        printf("No configuration folder for the user secret\n");
        return -1;
    }
    std::string folder = base + "/" + inFolderName;
    if (inMake && (!makeFolderIfMissing(base) || !makeFolderIfMissing(folder))) {
        return -1;
    }
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // A missing folder is not reported: it is the normal case when opening a text before
        // anything was sealed.
        if (errno != ENOENT) {
            printf("Refusing the user secret folder %s (%s)\n", folder.c_str(), strerror(errno));
        }
        return -1;
    }
    struct stat s;
    // The check uses the open descriptor, not the path, so the folder examined is the same one
    // that openat uses later.
    if (fstat(fd, &s) != 0 || s.st_uid != geteuid()) {
        printf("Refusing the user secret folder %s: not the user's own\n", folder.c_str());
        close(fd);
        return -1;
    }
    return fd;
}

// One read may return fewer bytes than asked, hence the loop. End of file before inCount bytes
// counts as failure.
bool readExactly(int inFd, unsigned char *outBytes, int inCount) {
    int got = 0;
    while (got < inCount) {
        ssize_t n = read(inFd, outBytes + got, (size_t)(inCount - got));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        got += (int)n;
    }
    return true;
}

bool writeExactly(int inFd, const unsigned char *inBytes, int inCount) {
    int done = 0;
    while (done < inCount) {
        ssize_t n = write(inFd, inBytes + done, (size_t)(inCount - done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += (int)n;
    }
    return true;
}

SecretState readSecret(int inFolderFd, unsigned char *outSecret) {
    // O_NONBLOCK keeps the open from waiting for a writer if the name belongs to a FIFO, which the
    // S_ISREG test then turns away.
    int fd = openat(inFolderFd, kSecretFileName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            return secretAbsent;
        }
        printf("Refusing the user secret file (%s)\n", strerror(errno));
        return secretRefused;
    }
    struct stat s;
    // The mask 077 selects the group and other permission bits, so mode 0600 passes and 0640 is
    // refused.
    bool usable = fstat(fd, &s) == 0 && S_ISREG(s.st_mode) && s.st_uid == geteuid() &&
                  (s.st_mode & 077) == 0 && s.st_size == kSecretBytes;
    if (!usable) {
        printf("Refusing the user secret file: it must be the user's own regular file of %d "
               "bytes, with no group or other permissions\n", kSecretBytes);
        close(fd);
        return secretRefused;
    }
    bool read = readExactly(fd, outSecret, kSecretBytes);
    close(fd);
    if (!read) {
        printf("Could not read the user secret file\n");
        sodium_memzero(outSecret, kSecretBytes);
        return secretRefused;
    }
    return secretPresent;
}

// O_EXCL lets only one instance create the file and keeps an existing secret, which earlier sealed
// texts need, from being overwritten.
SecretState createSecret(int inFolderFd, unsigned char *outSecret) {
    int fd = openat(inFolderFd, kSecretFileName,
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST) {
            // Made meanwhile by another instance: use that one.
            return readSecret(inFolderFd, outSecret);
        }
        printf("Could not make the user secret file (%s)\n", strerror(errno));
        return secretRefused;
    }
    randombytes_buf(outSecret, kSecretBytes);
    bool written = writeExactly(fd, outSecret, kSecretBytes) && fsync(fd) == 0;
    // close stands first in the expression so that the descriptor is closed even when the write
    // failed.
    written = (close(fd) == 0) && written;
    if (!written) {
        printf("Could not write the user secret file\n");
        // A file left too short would be refused by readSecret on every later run, so it is
        // removed.
        unlinkat(inFolderFd, kSecretFileName, 0);
        sodium_memzero(outSecret, kSecretBytes);
        return secretRefused;
    }
    return secretPresent;
}

bool getSecret(const char *inFolderName, bool inMake, unsigned char *outSecret) {
    // This comes before any random bytes are drawn or texts sealed. A repeated call returns 1,
    // which passes the test.
    if (sodium_init() < 0) {
        printf("The cryptography library could not start\n");
        return false;
    }
    int folderFd = openSecretFolder(inFolderName, inMake);
    if (folderFd < 0) {
        return false;
    }
    SecretState state = readSecret(folderFd, outSecret);
    if (state == secretAbsent && inMake) {
        state = createSecret(folderFd, outSecret);
    }
    close(folderFd);
    return state == secretPresent;
}

bool isBase64Char(char inC) {
    return (inC >= 'A' && inC <= 'Z') || (inC >= 'a' && inC <= 'z') ||
           (inC >= '0' && inC <= '9') || inC == '+' || inC == '/';
}

// Unbroken base64: whole groups of four, padding only at the very end.
bool isStrictBase64(const char *inText, int inLength) {
    // With these lengths ruled out there are at least four characters, so looking at the last two
    // stays inside the text. "QUI=" has its first three characters checked and passes; "Q=I="
    // fails at the second.
    if (inLength == 0 || inLength % 4 != 0) {
        return false;
    }
    int padding = 0;
    if (inText[inLength - 1] == '=') {
        padding = (inText[inLength - 2] == '=') ? 2 : 1;
    }
    for (int i = 0; i < inLength - padding; i++) {
        if (!isBase64Char(inText[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Looks at the prefix alone, so a text that passes can still be rejected by openForUser.
bool isSealedForUser(const char *inText) {
    return inText != NULL && strncmp(inText, kPrefix, strlen(kPrefix)) == 0;
}

// The result is a new array that the caller releases with delete []. A null text counts as empty,
// and both are refused.
char *sealForUser(const char *inFolderName, const char *inPlainText) {
    int plainLength = (inPlainText == NULL) ? 0 : (int)strlen(inPlainText);
    if (plainLength < 1 || plainLength > kMaxPlainBytes) {
        printf("Refusing to seal a text of %d bytes\n", plainLength);
        return NULL;
    }
    unsigned char secret[kSecretBytes];
    if (!getSecret(inFolderName, true, secret)) {
        return NULL;
    }
    int sealedLength = kNonceBytes + kMacBytes + plainLength;
    unsigned char *sealed = new unsigned char[sealedLength];
    // Every sealing needs a fresh nonce, because using one twice with the same key would reveal
    // relations between the texts.
    randombytes_buf(sealed, kNonceBytes);
    crypto_secretbox_easy(sealed + kNonceBytes, (const unsigned char *)inPlainText,
                          (unsigned long long)plainLength, sealed, secret);
    sodium_memzero(secret, kSecretBytes);

    char *base64 = base64Encode(sealed, sealedLength, false);
    delete [] sealed;
    int prefixLength = (int)strlen(kPrefix);
    int base64Length = (int)strlen(base64);
    char *result = new char[prefixLength + base64Length + 1];
    memcpy(result, kPrefix, prefixLength);
    // The extra byte copied is the NUL of the base64 string, which ends the result.
    memcpy(result + prefixLength, base64, base64Length + 1);
    delete [] base64;
    return result;
}

char *openForUser(const char *inFolderName, const char *inSealedText) {
    if (!isSealedForUser(inSealedText)) {
        return NULL;
    }
    const char *base64 = inSealedText + strlen(kPrefix);
    // Counting stops one past the limit, which is enough to recognise an overlong text without
    // scanning all of it.
    int base64Length = (int)strnlen(base64, kMaxSealedChars + 1);
    if (base64Length > kMaxSealedChars || !isStrictBase64(base64, base64Length)) {
        printf("A sealed text is not well-formed\n");
        return NULL;
    }
    int sealedLength;
    unsigned char *sealed = base64Decode(base64, &sealedLength);
    // The shortest valid form is 41 bytes: nonce, tag and one byte of text, since sealForUser
    // refuses empty texts.
    if (sealed == NULL || sealedLength < kNonceBytes + kMacBytes + 1) {
        printf("A sealed text is too short\n");
        delete [] sealed;
        return NULL;
    }
    unsigned char secret[kSecretBytes];
    // No secret is made here, as a new one could not open a text sealed with another.
    if (!getSecret(inFolderName, false, secret)) {
        delete [] sealed;
        return NULL;
    }
    int plainLength = sealedLength - kNonceBytes - kMacBytes;
    unsigned char *plain = new unsigned char[plainLength + 1];
    int opened = crypto_secretbox_open_easy(plain, sealed + kNonceBytes,
                                            (unsigned long long)(sealedLength - kNonceBytes),
                                            sealed, secret);
    sodium_memzero(secret, kSecretBytes);
    delete [] sealed;
    // Opening fails when the tag does not match the key and the bytes. A NUL inside the text is
    // refused as well: sealForUser cannot produce one, and it would cut the returned string short.
    if (opened != 0 || memchr(plain, '\0', (size_t)plainLength) != NULL) {
        printf("A sealed text does not open with this user's secret\n");
        sodium_memzero(plain, (size_t)plainLength + 1);
        delete [] plain;
        return NULL;
    }
    plain[plainLength] = '\0';
    return (char *)plain;
}
