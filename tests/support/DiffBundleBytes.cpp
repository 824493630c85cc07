/*
 * Writes difference bundles as bytes and, separately, reads a directory tree into a map.
 * rawBundleData puts a recipe's sections into one string in a fixed order; bundleBytes compresses
 * such a string and sets the two sizes before it. folderSnapshot shares no state with them and
 * walks the tree through the recursive snapshotInto.
 */
#include "tests/support/DiffBundleBytes.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "brassLoom/formats/zipCompress.h"

namespace {

// The length comes first, so a name may itself contain spaces: "a.txt" is written as "5 a.txt ".
void appendName(std::string *ioRaw, const std::string &inName) {
    *ioRaw += std::to_string(inName.size()) + " " + inName + " ";
}

void appendList(std::string *ioRaw, const std::vector<std::string> &inNames) {
    *ioRaw += std::to_string(inNames.size()) + " ";
    for (const std::string &name : inNames) {
        appendName(ioRaw, name);
    }
}

void snapshotInto(const std::string &inRoot, const std::string &inRelative,
                  std::map<std::string, std::string> *outSnapshot) {
    std::string folder = inRelative.empty() ? inRoot : inRoot + "/" + inRelative;
    DIR *dir = opendir(folder.c_str());
    // A folder that cannot be opened adds nothing, so a missing root gives an empty map.
    if (dir == NULL) {
        return;
    }
    std::vector<std::string> names;
    while (struct dirent *entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    // The names are gathered and the handle closed before any recursion, so deep trees hold only
    // one directory open at a time.
    closedir(dir);
    for (const std::string &name : names) {
        std::string relative = inRelative.empty() ? name : inRelative + "/" + name;
        std::string full = inRoot + "/" + relative;
        struct stat s;
        // lstat does not follow links, so a link to a parent folder is recorded as a link and
        // cannot cause endless recursion.
        if (lstat(full.c_str(), &s) != 0) {
            continue;
        }
        if (S_ISLNK(s.st_mode)) {
            char target[4096];
            // readlink writes no terminating zero, hence the explicit length; a failed call gives
            // an empty target.
            ssize_t n = readlink(full.c_str(), target, sizeof(target));
            (*outSnapshot)[relative] = "link -> " + std::string(target, n > 0 ? (size_t)n : 0);
        }
        else if (S_ISDIR(s.st_mode)) {
            (*outSnapshot)[relative] = "dir";
            snapshotInto(inRoot, relative, outSnapshot);
        }
        else {
            std::ifstream in(full, std::ios::binary);
            std::stringstream content;
            content << in.rdbuf();
            std::ostringstream mode;
            mode << std::oct << (s.st_mode & 07777);
            (*outSnapshot)[relative] = "file " + mode.str() + " " + content.str();
        }
    }
}

}  // namespace

std::string rawBundleData(const BundleRecipe &inRecipe) {
    std::string raw;
    appendList(&raw, inRecipe.removedFiles);
    appendList(&raw, inRecipe.removedDirectories);
    appendList(&raw, inRecipe.newDirectories);
    raw += std::to_string(inRecipe.files.size()) + " ";
    for (const auto &file : inRecipe.files) {
        appendName(&raw, file.first);
        // No space follows the content. A recipe with just "a.txt" holding "new a" gives "0 0 0 1
        // 5 a.txt 5 new a".
        raw += std::to_string(file.second.size()) + " " + file.second;
    }
    return raw;
}

std::string bundleBytes(const std::string &inRaw, int inRawSize) {
    int compressedLength = 0;
    unsigned char *compressed =
        zipCompress((const unsigned char *)inRaw.data(), (int)inRaw.size(), &compressedLength);
    // Zero or more is written as given, so the header can state a size that differs from the
    // data's.
    int rawSize = (inRawSize < 0) ? (int)inRaw.size() : inRawSize;
    std::string bundle = std::to_string(rawSize) + " " + std::to_string(compressedLength) + " ";
    bundle.append((const char *)compressed, (size_t)compressedLength);
    delete[] compressed;
    return bundle;
}

std::map<std::string, std::string> folderSnapshot(const std::string &inFolder) {
    std::map<std::string, std::string> snapshot;
    snapshotInto(inFolder, "", &snapshot);
    return snapshot;
}
