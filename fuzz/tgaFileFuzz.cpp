// TGA files on disk: the file-based readers (raw and channel image) over one file.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "brassLoom/graphics/tgaFiles.h"
#include "brassLoom/io/file/File.h"
#include "brassLoom/io/file/Path.h"
#include "brassLoom/util/log/AppLog.h"

namespace {

char folderName[64] = "";
char inputName[96] = "";


void removeFolder() {
    remove(inputName);
    remove(folderName);
}

}


extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // Every refused input prints and logs a line; libFuzzer reports on standard error.
    if (freopen("/dev/null", "w", stdout) == NULL) {
        return 0;
    }
    AppLog::setLoggingLevel(0);
    snprintf(folderName, sizeof(folderName), "/tmp/tgaFileFuzzXXXXXX");
    if (mkdtemp(folderName) == NULL) {
        abort();
    }
    snprintf(inputName, sizeof(inputName), "%s/input.tga", folderName);
    atexit(removeFolder);
    return 0;
}


extern "C" int LLVMFuzzerTestOneInput(const uint8_t *inData, size_t inSize) {
    if (inSize > (size_t)1 << 26) {
        return 0;
    }
    File file(new Path(folderName), "input.tga");
    if (!file.writeToFile((unsigned char *)inData, (int)inSize)) {
        abort();
    }

    RawRGBAImage *raw = readTGAFileRaw(&file);
    delete raw;
    Image *image = readTGAFile(&file);
    delete image;
    return 0;
}
