/*
 * Moves the account key between its setting and the form sealed for the current user, so that
 * callers handle only the plain key. Reading tells sealed from plain values with isSealedForUser.
 */
#include "gameSource/online/accountKeyStore.h"

#include <stdio.h>

#include "brassLoom/crypto/userSecret.h"
#include "brassLoom/util/SettingsManager.h"

namespace {

const char *kSettingName = "accountKey";
const char *kSecretFolder = "tandrel";

}  // namespace

char *readStoredAccountKey() {
    char *stored = SettingsManager::getStringSetting(kSettingName);
    if (stored == NULL) {
        return NULL;
    }
    if (!isSealedForUser(stored)) {
        // Written in the clear by an earlier installation.
        return stored;
    }
    char *key = openForUser(kSecretFolder, stored);
    delete [] stored;
    // A failed open leaves the setting as it was and gives the caller NULL.
    if (key == NULL) {
        printf("The stored account key could not be read; log in again\n");
    }
    return key;
}

void storeAccountKey(const char *inKey) {
    if (inKey == NULL || inKey[0] == '\0') {
        SettingsManager::setSetting(kSettingName, "");
        return;
    }
    char *sealed = sealForUser(kSecretFolder, inKey);
    if (sealed == NULL) {
        printf("The account key could not be protected, so it was not kept\n");
        // Overwriting here keeps a previously stored key from outliving the failed store.
        SettingsManager::setSetting(kSettingName, "");
        return;
    }
    SettingsManager::setSetting(kSettingName, sealed);
    delete [] sealed;
}
