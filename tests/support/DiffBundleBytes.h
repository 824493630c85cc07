#ifndef TANDREL_TESTS_SUPPORT_DIFFBUNDLEBYTES_H
#define TANDREL_TESTS_SUPPORT_DIFFBUNDLEBYTES_H

// Difference bundles made by hand for the update tests, and a snapshot of a folder to compare
// before and after an update.
//
//     BundleRecipe recipe;
//     recipe.files = {{"a.txt", "new a"}};
//     std::string body = bundleBytes(rawBundleData(recipe));

#include <map>
#include <string>
#include <utility>
#include <vector>

struct BundleRecipe {
    std::vector<std::string> removedFiles;
    std::vector<std::string> removedDirectories;
    std::vector<std::string> newDirectories;
    // Name and content.
    std::vector<std::pair<std::string, std::string>> files;
};

// The inflated data of the bundle: counts and lengths as "%d" with one space after each.
std::string rawBundleData(const BundleRecipe &inRecipe);

// A whole bundle of the data: "raw compressed " then the zlib bytes. inRawSize -1 means the
// data's own size.
std::string bundleBytes(const std::string &inRaw, int inRawSize = -1);

// Every entry under the folder (relative name) with what it is: "dir", "link -> target", or
// "file <mode in octal> <content>".
std::map<std::string, std::string> folderSnapshot(const std::string &inFolder);

#endif
