#ifndef TANDREL_BENCH_GAMESOURCE_SYNTHETICCONTENT_H
#define TANDREL_BENCH_GAMESOURCE_SYNTHETICCONTENT_H

// A game folder with a large synthetic content set, made once per benchmark program by the
// project's generator (tools/makeSoundsAndAnimations.py) in a temporary folder that is removed
// at exit. The benchmark runs with that folder as its working folder, as the client runs in
// its game folder.

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "brassLoom/formats/zipCompress.h"

namespace syntheticContent {

inline std::string &folder() {
    static std::string path;
    return path;
}

inline void removeFolder() {
    if (!folder().empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder(), ignored);
    }
}

// Makes the folder on the first call and enters it; false when the generator failed.
inline bool enter(int inNumSounds, int inNumAnimations) {
    if (folder().empty()) {
        char pattern[] = "/tmp/tandrelContentXXXXXX";
        if (mkdtemp(pattern) == NULL) {
            return false;
        }
        folder() = pattern;
        atexit(removeFolder);
        std::string command = "python3 '" + std::string(TANDREL_SOURCE_DIR) +
                              "/tools/makeSoundsAndAnimations.py' --synthetic '" + folder() +
                              "' " + std::to_string(inNumSounds) + " " +
                              std::to_string(inNumAnimations);
        if (system(command.c_str()) != 0) {
            return false;
        }
    }
    return chdir(folder().c_str()) == 0;
}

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

// Reads a binary folder cache file and inflates every record: what any load from that cache
// must at least do. Returns the number of raw bytes, or -1 when the file does not parse.
inline long inflateBinCache(const std::string &inPath) {
    std::vector<unsigned char> bytes = readFile(inPath);
    bytes.push_back('\0');
    const char *p = (const char *)bytes.data();
    const char *end = p + bytes.size() - 1;
    int numFiles;
    int used;
    if (sscanf(p, "%d#%n", &numFiles, &used) != 1) {
        return -1;
    }
    p += used;
    long total = 0;
    for (int i = 0; i < numFiles; i++) {
        char name[200];
        int compressed, raw;
        if (sscanf(p, "%199s #%d %d#%n", name, &compressed, &raw, &used) != 3 ||
            compressed > end - p - used) {
            return -1;
        }
        p += used;
        unsigned char *data = zipDecompress((const unsigned char *)p, compressed, raw);
        if (data == NULL) {
            return -1;
        }
        delete [] data;
        p += compressed;
        total += raw;
    }
    return total;
}

}  // namespace syntheticContent

#endif
