#ifndef TANDREL_BENCH_SUPPORT_BENCHFILES_H
#define TANDREL_BENCH_SUPPORT_BENCHFILES_H

// Files for benchmarks that load content: whole files read into memory, and scratch folders
// for generated content that go when the program ends.

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <string>
#include <vector>

namespace benchFiles {

// The whole file, or nothing when it cannot be opened.
inline std::vector<unsigned char> readFile(const std::string &inPath) {
    std::vector<unsigned char> bytes;
    FILE *f = fopen(inPath.c_str(), "rb");
    if (f == NULL) {
        return bytes;
    }
    unsigned char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    fclose(f);
    return bytes;
}

// The bytes written over the file; a file that cannot be opened is left out.
inline void writeFile(const std::string &inPath, const std::string &inBytes) {
    FILE *f = fopen(inPath.c_str(), "wb");
    if (f != NULL) {
        fwrite(inBytes.data(), 1, inBytes.size(), f);
        fclose(f);
    }
}

// An opaque uncompressed 32-bit TGA of one colour, top row first, at most 255 wide.
inline std::string squarePicture(int inSize) {
    std::string t(18, '\0');
    t[2] = 2;
    t[12] = (char)inSize;
    t[14] = (char)inSize;
    t[16] = 32;
    t[17] = 0x28;
    for (int i = 0; i < inSize * inSize; i++) {
        t += std::string{(char)200, (char)150, (char)100, (char)255};
    }
    return t;
}

inline std::vector<std::string> &scratchFolders() {
    static std::vector<std::string> folders;
    return folders;
}

inline void removeScratchFolders() {
    for (const std::string &folder : scratchFolders()) {
        std::error_code failure;
        std::filesystem::remove_all(folder, failure);
        if (failure) {
            fprintf(stderr, "Could not remove %s\n", folder.c_str());
        }
    }
}

// A fresh folder made from the mkdtemp pattern ("/tmp/nameXXXXXX"), removed with everything
// in it when the program ends; "" when it could not be made.
inline std::string makeScratchFolder(const char *inPattern) {
    std::vector<char> name(inPattern, inPattern + strlen(inPattern) + 1);
    if (mkdtemp(name.data()) == NULL) {
        return "";
    }
    if (scratchFolders().empty()) {
        atexit(removeScratchFolders);
    }
    scratchFolders().push_back(name.data());
    return name.data();
}

}  // namespace benchFiles

#endif
