#ifndef TANDREL_FUZZ_FUZZSUPPORT_H
#define TANDREL_FUZZ_FUZZSUPPORT_H

// What the fuzz targets share. Including this header also gives the target its start-up:
// the readers print (and log, which prints) a line for every refused input, and libFuzzer
// reports on standard error, so standard output goes to /dev/null and the log is turned off.
// A target with start-up of its own does not include it.

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "brassLoom/util/log/AppLog.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    if (freopen("/dev/null", "w", stdout) == NULL) {
        return 0;
    }
    AppLog::setLoggingLevel(0);
    return 0;
}

namespace fuzzSupport {

// The input as a content file's text: NUL-terminated, in a buffer of exactly the input and the
// NUL, so that any read past the end is caught. text() is NULL for an input larger than
// inMaxSize, which no content file is.
class InputText {
    public:
        InputText(const uint8_t *inData, size_t inSize, size_t inMaxSize)
            : mText(inSize > inMaxSize ? NULL : new char[inSize + 1]) {
            if (mText != NULL) {
                memcpy(mText, inData, inSize);
                mText[inSize] = '\0';
            }
        }
        ~InputText() { delete [] mText; }
        InputText(const InputText &) = delete;
        InputText &operator=(const InputText &) = delete;

        const char *text() const { return mText; }

    private:
        char *mText;
};

// The input read as a file (not empty and at most inMaxSize bytes), or NULL; the caller closes
// it.
inline FILE *openInput(const uint8_t *inData, size_t inSize, size_t inMaxSize) {
    if (inSize == 0 || inSize > inMaxSize) {
        return NULL;
    }
    return fmemopen((void *)inData, inSize, "r");
}

}  // namespace fuzzSupport

#endif
