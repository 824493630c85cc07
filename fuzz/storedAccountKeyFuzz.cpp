// A stored "accountKey" setting of any bytes, read as at start-up, with a real user secret in
// place: no key or a key, never more.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sodium.h>

#include <string>

#include "brassLoom/crypto/userSecret.h"
#include "brassLoom/util/SettingsManager.h"
#include "brassLoom/util/log/AppLog.h"
#include "gameSource/online/accountKeyStore.h"

namespace {

const size_t kMaxInput = 64 * 1024;
std::string sFolder;

void removeFolder() {
    if (sFolder.empty()) {
        return;
    }
    unlink((sFolder + "/config/tandrel/userSecret").c_str());
    rmdir((sFolder + "/config/tandrel").c_str());
    rmdir((sFolder + "/config").c_str());
    unlink((sFolder + "/settings/accountKey.ini").c_str());
    rmdir((sFolder + "/settings").c_str());
    rmdir(sFolder.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    if (freopen("/dev/null", "w", stdout) == NULL) {
        return 0;
    }
    AppLog::setLoggingLevel(0);
    char pattern[] = "/tmp/storedAccountKeyFuzz.XXXXXX";
    if (mkdtemp(pattern) == NULL) {
        return 0;
    }
    sFolder = pattern;
    atexit(removeFolder);
    mkdir((sFolder + "/settings").c_str(), 0700);
    mkdir((sFolder + "/config").c_str(), 0700);
    setenv("XDG_CONFIG_HOME", (sFolder + "/config").c_str(), 1);
    // Not a change of the working folder: libFuzzer reads its corpus paths after this.
    SettingsManager::setDirectoryName((sFolder + "/settings").c_str());
    // Makes the secret, so that readers get as far as authentication.
    char *sealed = sealForUser("tandrel", "KEY");
    delete [] sealed;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *inData, size_t inSize) {
    if (inSize > kMaxInput) {
        return 0;
    }
    FILE *f = fopen((sFolder + "/settings/accountKey.ini").c_str(), "wb");
    if (f == NULL) {
        return 0;
    }
    fwrite(inData, 1, inSize, f);
    fclose(f);
    char *key = readStoredAccountKey();
    if (key != NULL) {
        if (strlen(key) == 0) {
            abort();
        }
        sodium_memzero(key, strlen(key));
        delete [] key;
    }

    std::string text((const char *)inData, inSize);
    char *opened = openForUser("tandrel", text.c_str());
    delete [] opened;
    return 0;
}
