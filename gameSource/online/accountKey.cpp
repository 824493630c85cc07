/*
 * Normalises the player's account key and signs text with it, and holds the sequence number that
 * each getAccountHmac() call uses up. Signatures are made through hmacUnderPureAccountKey, which
 * builds a fresh normalised copy of the key and wipes it at once. replaceAccountHmac re-signs a
 * string by cutting out its old tag pair and splicing in a new one.
 */
#include "gameSource/online/accountKey.h"

#include <sodium.h>
#include <string.h>

#include "brassLoom/crypto/hmac_sha1.h"
#include "brassLoom/util/stringUtils.h"
#include "gameSource/appState/gameState.h"

namespace {

int serverSequenceNumber = 0;
int accountHmacVersionNumber = 0;

const char *sequenceTag = "&sequence_number=";
const char *hmacTag = "&account_hmac=";

void wipeAndFree(char *inText) {
    if (inText != NULL) {
        sodium_memzero(inText, strlen(inText));
        delete [] inText;
    }
}

bool isUpperHexDigit(char inC) {
    return (inC >= '0' && inC <= '9') || (inC >= 'A' && inC <= 'F');
}

}  // namespace

char *getPureAccountKey() {
    const char *accountKey = getGameState()->accountKey;
    if (accountKey == NULL) {
        return stringDuplicate("");
    }
    int length = (int)strlen(accountKey);
    // Removing dashes can only shorten the key, so the original length plus the terminator is
    // enough.
    char *pure = new char[length + 1];
    int n = 0;
    for (int i = 0; i < length; i++) {
        char c = accountKey[i];
        if (c == '-') {
            continue;
        }
        pure[n++] = (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c;
    }
    pure[n] = '\0';
    return pure;
}

int getServerSequenceNumber() {
    return serverSequenceNumber;
}

int getAccountHmacVersionNumber() {
    return accountHmacVersionNumber;
}

char *hmacUnderPureAccountKey(const char *inText) {
    char *key = getPureAccountKey();
    char *hmac = hmac_sha1(key, inText);
    wipeAndFree(key);
    return hmac;
}

char *getAccountHmac() {
    // The numbers are joined without a separator: sequence 12 with version 0 signs "120".
    char *data = autoSprintf("%d%d", serverSequenceNumber, accountHmacVersionNumber);
    char *hmac = hmacUnderPureAccountKey(data);
    wipeAndFree(data);
    char *result = autoSprintf("%s%d%s%s", sequenceTag, serverSequenceNumber, hmacTag, hmac);
    delete [] hmac;
    serverSequenceNumber++;
    return result;
}

char *replaceAccountHmac(char *inString) {
    if (inString == NULL) {
        return NULL;
    }
    const char *start = strstr(inString, sequenceTag);
    // The search begins at the sequence tag, so a signature tag that stands only before it does
    // not count.
    const char *tag = (start == NULL) ? NULL : strstr(start, hmacTag);
    if (tag == NULL) {
        char *copy = stringDuplicate(inString);
        delete [] inString;
        return copy;
    }
    const char *end = tag + strlen(hmacTag);
    while (isUpperHexDigit(*end)) {
        end++;
    }
    char *fresh = getAccountHmac();
    int headLength = (int)(start - inString);
    // start and end point into inString, so it may be freed only after this copy is made.
    char *result = autoSprintf("%.*s%s%s", headLength, inString, fresh, end);
    delete [] fresh;
    delete [] inString;
    return result;
}
