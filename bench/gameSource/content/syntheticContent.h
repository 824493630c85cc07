#ifndef TANDREL_BENCH_GAMESOURCE_SYNTHETICCONTENT_H
#define TANDREL_BENCH_GAMESOURCE_SYNTHETICCONTENT_H

// A game folder with a large synthetic content set, made once per benchmark program by the
// project's generator (tools/makeSoundsAndAnimations.py) in a temporary folder that is removed
// at exit. The benchmark runs with that folder as its working folder, as the client runs in
// its game folder.

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bench/support/benchFiles.h"
#include "brassLoom/formats/zipCompress.h"

namespace syntheticContent {

inline std::string &folder() {
    static std::string path;
    return path;
}

// Makes the folder on the first call and enters it; false when the generator failed.
inline bool enter(int inNumSounds, int inNumAnimations) {
    if (folder().empty()) {
        folder() = benchFiles::makeScratchFolder("/tmp/tandrelContentXXXXXX");
        if (folder().empty()) {
            return false;
        }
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

using benchFiles::readFile;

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
