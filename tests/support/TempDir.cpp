/*
 * Gives tests private folders and a way to work inside them. A ScopedChdir made after its TempDir
 * is destroyed first, so the process leaves the folder before it is removed.
 */
#include "tests/support/TempDir.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include <gtest/gtest.h>

TempDir::TempDir() {
    const char *base = getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/tandrelTest.XXXXXX";
    // mkdtemp writes the chosen name over the six X characters, so it needs a buffer it may
    // change.
    char *made = mkdtemp(pattern.data());
    if (made == nullptr) {
        // mPath stays empty here, which keeps the destructor from removing anything.
        ADD_FAILURE() << "mkdtemp failed for " << pattern;
    }
    else {
        mPath = made;
    }
}

TempDir::~TempDir() {
    if (!mPath.empty()) {
        std::error_code ignored;
        // The overload with an error code reports failure there instead of throwing out of a
        // destructor.
        std::filesystem::remove_all(mPath, ignored);
    }
}

std::string TempDir::file(const std::string &inName) const {
    return mPath + "/" + inName;
}

bool TempDir::write(const std::string &inName, const std::string &inContents) const {
    std::filesystem::path p(file(inName));
    std::error_code ec;
    // The error is not looked at, since a missing folder makes the open below fail.
    std::filesystem::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    if (!out) {
        return false;
    }
    out.write(inContents.data(), (std::streamsize)inContents.size());
    // Closing flushes the buffer, so a late write error shows up in fail().
    out.close();
    return !out.fail();
}

std::string TempDir::read(const std::string &inName) const {
    std::ifstream in(file(inName), std::ios::binary);
    if (!in) {
        return "";
    }
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

ScopedChdir::ScopedChdir(const std::string &inPath) {
    char buffer[4096];
    // Must come before chdir, or the old folder would be lost.
    if (getcwd(buffer, sizeof(buffer)) != nullptr) {
        mOld = buffer;
    }
    if (chdir(inPath.c_str()) != 0) {
        ADD_FAILURE() << "chdir failed for " << inPath;
    }
}

ScopedChdir::~ScopedChdir() {
    if (!mOld.empty() && chdir(mOld.c_str()) != 0) {
        perror("chdir back");
    }
}

std::string sourcePath(const std::string &inRelative) {
    return std::string(TANDREL_SOURCE_DIR) + "/" + inRelative;
}
