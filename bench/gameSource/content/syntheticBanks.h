#ifndef TANDREL_BENCH_GAMESOURCE_SYNTHETICBANKS_H
#define TANDREL_BENCH_GAMESOURCE_SYNTHETICBANKS_H

// Game folders with large synthetic sets of objects, categories and transitions, made by the
// project's generator (tools/makeSyntheticObjectsAndRules.py) into temporary folders removed at
// exit; the three banks' loads, with their caches kept or rebuilt; and the floors any load must
// pay: reading the content files, or reading and inflating the cache files.

#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/support/benchFiles.h"
#include "bench/support/quietRun.h"
#include "brassLoom/formats/zipCompress.h"
#include "gameSource/content/categoryBank.h"
#include "gameSource/content/objectBank.h"
#include "gameSource/content/transitionBank.h"

namespace syntheticBanks {

struct SetSize {
    int objects;
    int categories;
    int transitions;
};

inline std::string &root() {
    static std::string path;
    return path;
}

// Makes the set in its own folder on the first call for that size and enters the folder;
// false when the generator failed.
inline bool enter(SetSize inSize) {
    static std::map<std::string, bool> made;
    if (root().empty()) {
        root() = benchFiles::makeScratchFolder("/tmp/tandrelBanksXXXXXX");
        if (root().empty()) {
            return false;
        }
    }
    std::string name = std::to_string(inSize.objects) + "_" + std::to_string(inSize.categories) +
                       "_" + std::to_string(inSize.transitions);
    std::string folder = root() + "/" + name;
    if (made.count(name) == 0) {
        std::string command = "/usr/bin/python3 '" + std::string(TANDREL_SOURCE_DIR) +
                              "/tools/makeSyntheticObjectsAndRules.py' '" + folder +
                              "' --objects " + std::to_string(inSize.objects) +
                              " --categories " + std::to_string(inSize.categories) +
                              " --transitions " + std::to_string(inSize.transitions) +
                              " >&2";
        made[name] = system(command.c_str()) == 0;
    }
    return made[name] && chdir(folder.c_str()) == 0;
}

inline void removeCache(const char *inFolder) {
    std::error_code ignored;
    std::filesystem::remove(std::string(inFolder) + "/cache.fcz", ignored);
}

inline void loadObjects() {
    char rebuilding;
    initObjectBankStart(&rebuilding, true, true);
    while (initObjectBankStep() < 1.0f) {
    }
    initObjectBankFinish();
}

inline void loadCategories() {
    char rebuilding;
    initCategoryBankStart(&rebuilding);
    while (initCategoryBankStep() < 1.0f) {
    }
    initCategoryBankFinish();
}

// With all four generation switches on, as the game loads.
inline void loadTransitions() {
    char rebuilding;
    initTransBankStart(&rebuilding, true, true, true, true);
    while (initTransBankStep() < 1.0f) {
    }
    initTransBankFinish();
}

inline void freeAll() {
    freeTransBank();
    freeCategoryBank();
    freeObjectBank();
}

// The number of distinct rules listed in the uses lists (every rule sits in the list of its
// target, or of its actor when it has no target).
inline int countTransitions() {
    std::set<TransRecord *> listed;
    for (int id = 0; id < 131072; id++) {
        SimpleVector<TransRecord *> *uses = getAllUses(id);
        for (int i = 0; uses != NULL && i < uses->size(); i++) {
            listed.insert(uses->getElementDirect(i));
        }
    }
    return (int)listed.size();
}

using benchFiles::readFile;

// Reads a text folder cache ("raw compressed " then zlib data) and inflates it: what any load
// from that cache must at least do. Returns the raw length, or -1 when it does not parse.
inline long inflateTextCache(const char *inFolder) {
    std::vector<unsigned char> bytes = readFile(std::string(inFolder) + "/cache.fcz");
    bytes.push_back('\0');
    int raw, compressed, used;
    if (sscanf((const char *)bytes.data(), "%d %d %n", &raw, &compressed, &used) != 2 ||
        compressed > (int)bytes.size() - 1 - used) {
        return -1;
    }
    unsigned char *data = zipDecompress(bytes.data() + used, compressed, raw);
    if (data == NULL) {
        return -1;
    }
    delete [] data;
    return raw;
}

// The folders of the text banks that keep a cache.
const char *const cacheFolders[] = {"objects", "categories", "transitions"};

// The reference every load is set beside: each loop inflates the three caches; the counter
// "rawBytes" is their inflated size.
inline void timeInflatingCaches(benchmark::State &ioState) {
    long raw = 0;
    for (auto _ : ioState) {
        raw = 0;
        for (const char *f : cacheFolders) {
            long n = inflateTextCache(f);
            raw = raw < 0 || n < 0 ? -1 : raw + n;
        }
    }
    if (raw < 0) {
        ioState.SkipWithError("a cache file does not parse");
    }
    ioState.counters["rawBytes"] = (double)raw;
}

// Lists the folder, reads every ".txt" file and compresses their texts in one block: what any
// rebuild of the folder's cache must at least do. Returns the number of files.
inline int readAndDeflateFolder(const char *inFolder) {
    DIR *dir = opendir(inFolder);
    if (dir == NULL) {
        return 0;
    }
    std::vector<unsigned char> block;
    int count = 0;
    struct dirent *entry;
    while ((entry = readdir(dir)) != NULL) {
        std::string fileName = entry->d_name;
        if (fileName.find(".txt") == std::string::npos) {
            continue;
        }
        std::vector<unsigned char> text = readFile(std::string(inFolder) + "/" + fileName);
        block.insert(block.end(), fileName.begin(), fileName.end());
        block.insert(block.end(), text.begin(), text.end());
        count++;
    }
    closedir(dir);
    int compressedLength;
    delete [] zipCompress(block.data(), (int)block.size(), &compressedLength);
    return count;
}

// Runs the benchmarks with the loaders' printed lines sent to /dev/null and the table to the
// terminal.
inline int runQuietly(int inArgc, char **inArgv) {
    benchmark::Initialize(&inArgc, inArgv);
    std::ofstream table;
    if (!quietRun::sendStdoutToNull(table)) {
        return 1;
    }
    benchmark::ConsoleReporter reporter;
    quietRun::runReportingTo(reporter, table);
    return 0;
}

}  // namespace syntheticBanks

#endif
