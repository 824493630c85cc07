// The binary folder cache reader: the input is the cache file of an otherwise empty folder,
// opened (verified or rebuilt) and read through record by record as a bank reads it.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "brassLoom/game/gameHooks.h"
#include "brassLoom/io/file/File.h"
#include "gameSource/content/binFolderCache.h"

namespace {

// Filled once in LLVMFuzzerInitialize, then shared by every input and by the exit handler.
char folderName[64] = "";
char cachePath[160] = "";
char soundsPath[96] = "";

// rmdir removes only empty directories, so the order is the cache file, the inner folder, then the
// outer one.
void removeFolder() {
    remove(cachePath);
    rmdir(soundsPath);
    rmdir(folderName);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    if (freopen("/dev/null", "w", stdout) == NULL) {
        return 0;
    }
    // mkdtemp replaces the six X characters in place, so the two paths below can be built only
    // after it has run.
    snprintf(folderName, sizeof(folderName), "/tmp/binFolderCacheFuzzXXXXXX");
    if (mkdtemp(folderName) == NULL) {
        abort();
    }
    snprintf(soundsPath, sizeof(soundsPath), "%s/sounds", folderName);
    snprintf(cachePath, sizeof(cachePath), "%s/bin_v%d_cache.fcz", soundsPath, versionNumber);
    File sounds(NULL, soundsPath);
    sounds.makeDirectory();
    atexit(removeFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *inData, size_t inSize) {
    if (inSize > (size_t)1 << 24) {
        return 0;
    }
    // Opening with "wb" truncates, so nothing of the previous input's cache file remains. fclose
    // is checked as well because buffered bytes may fail to be written only there.
    FILE *f = fopen(cachePath, "wb");
    if (f == NULL || fwrite(inData, 1, inSize, f) != inSize || fclose(f) != 0) {
        abort();
    }
    char rebuilding = false;
    BinFolderCache c = initBinFolderCache(soundsPath, ".aiff", &rebuilding);
    for (int i = 0; i < c.numFiles; i++) {
        char *name = getFileName(c, i);
        if (name == NULL) {
            // Leaving the loop early still reaches freeBinFolderCache.
            break;
        }
        int length = 0;
        // Deleting NULL does nothing, so contents that could not be read need no branch.
        delete[] getFileContents(c, i, name, &length);
        delete[] name;
    }
    freeBinFolderCache(c);
    return 0;
}
