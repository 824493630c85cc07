// The spell checker's word list of arbitrary bytes, loaded from a file and checked against a
// few words made of the list's own bytes and of bytes it never holds.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "fuzz/fuzzSupport.h"
#include "gameSource/toolkit/spellCheck.h"

namespace {

// The list is read from the working folder; the fuzzer reads its corpus by relative paths, so
// each input enters the scratch folder only while it runs.
char folder[] = "/tmp/spellCheckFuzzXXXXXX";

void removeScratchFolder() {
    std::string list = std::string(folder) + "/us_english_60.txt";
    unlink(list.c_str());
    rmdir(folder);
}

const char *scratchFolder() {
    static bool made = mkdtemp(folder) != NULL && atexit(removeScratchFolder) == 0;
    return made ? folder : NULL;
}

void checkList(const uint8_t *inData, size_t inSize) {
    FILE *f = fopen("us_english_60.txt", "wb");
    if (f == NULL) {
        return;
    }
    size_t written = fwrite(inData, 1, inSize, f);
    fclose(f);
    if (written != inSize) {
        return;
    }
    initSpellCheck();
    char word[9];
    size_t n = inSize < 8 ? inSize : 8;
    for (size_t i = 0; i < n; i++) {
        word[i] = inData[i] == 0 ? 'x' : (char)inData[i];
    }
    word[n] = '\0';
    checkWord(word);
    checkWord("It's 42, a-ok!\x01\xff");
    checkWord("");
    freeSpellCheck();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *inData, size_t inSize) {
    char here[4096];
    if (inSize > ((size_t)1 << 20) || scratchFolder() == NULL ||
        getcwd(here, sizeof(here)) == NULL || chdir(scratchFolder()) != 0) {
        return 0;
    }
    checkList(inData, inSize);
    if (chdir(here) != 0) {
        abort();
    }
    return 0;
}
