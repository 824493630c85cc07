#ifndef TANDREL_TESTS_SUPPORT_TEMPDIR_H
#define TANDREL_TESTS_SUPPORT_TEMPDIR_H

#include <string>

// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes. Tests run in parallel processes that share one working folder, so every test that
// touches files relative to the working folder ("settings", "log.txt", ...) enters its own
// TempDir with ScopedChdir first.
class TempDir {
    public:
        TempDir();
        ~TempDir();
        TempDir(const TempDir &) = delete;
        TempDir &operator=(const TempDir &) = delete;

        const std::string &path() const { return mPath; }

        // Full path of a name inside the folder.
        std::string file(const std::string &inName) const;

        // Writes the bytes as the whole content of a file inside the folder, making parent
        // folders as needed. Returns false on any failure.
        bool write(const std::string &inName, const std::string &inContents) const;

        // The whole content of a file inside the folder, or "" when it cannot be read.
        std::string read(const std::string &inName) const;

    private:
        std::string mPath;
};

// Changes the working folder for the scope and changes it back afterwards.
class ScopedChdir {
    public:
        explicit ScopedChdir(const std::string &inPath);
        ~ScopedChdir();
        ScopedChdir(const ScopedChdir &) = delete;
        ScopedChdir &operator=(const ScopedChdir &) = delete;

    private:
        std::string mOld;
};

// The project's source folder (for committed fixtures and content under data/).
std::string sourcePath(const std::string &inRelative);

#endif
