// The text folder cache reader: whole "cache.fcz" bytes (first byte even) or the inflated index
// and data block alone (first byte odd), then every record served as a bank would ask for it.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include "fuzz/fuzzSupport.h"
#include "gameSource/content/folderCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *inData, size_t inSize) {
    if (inSize < 1 || inSize > (size_t)1 << 24) {
        return 0;
    }
    FolderCache c = {NULL, 0, NULL, NULL, NULL};
    char ok;
    if (inData[0] % 2 == 0) {
        ok = readFolderCacheBytes(inData + 1, (int)inSize - 1, &c.numFiles, &c.fileRecords,
                                  &c.dataBlock);
    } else {
        ok = readFolderCacheIndex((const char *)inData + 1, (int)inSize - 1, &c.numFiles,
                                  &c.fileRecords, &c.dataBlock);
    }
    if (!ok) {
        return 0;
    }
    for (int i = 0; i < c.numFiles; i++) {
        delete[] getFileName(c, i);
        delete[] getFileContents(c, i);
    }
    freeFolderCache(c);
    return 0;
}
