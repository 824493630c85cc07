/*
 * Exercises File, Directory and the file streams against the real file system, inside a temporary
 * folder that each test touching the disk makes its working directory. The helpers copy names,
 * listings and contents into standard containers and free the originals, so the tests can compare
 * plain values. The tests go from names and status through listings and sort order to text
 * conversion and failing streams. Several checks depend on POSIX features such as symbolic links,
 * pipes and /dev/full.
 */
#include "brassLoom/io/file/File.h"
#include "brassLoom/io/file/Directory.h"
#include "brassLoom/io/file/FileInputStream.h"
#include "brassLoom/io/file/FileOutputStream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace {

// getFullFileName returns an array that the caller must delete[], so it is copied and freed here.
// Starting the length at -1 exposes a call that does not set it.
std::string fullNameOf(File *inFile) {
    int length = -1;
    char *name = inFile->getFullFileName(&length);
    std::string result(name);
    EXPECT_EQ((int)result.size(), length);
    delete [] name;
    return result;
}

// Full names of a listing; frees the listing.
std::vector<std::string> takeListing(File **inFiles, int inNumFiles) {
    std::vector<std::string> names;
    // An empty listing is NULL with a count of 0, and a listing with entries is not NULL; the
    // check holds both ways.
    EXPECT_EQ(inFiles == NULL, inNumFiles == 0);
    for (int i = 0; i < inNumFiles; i++) {
        names.push_back(fullNameOf(inFiles[i]));
        delete inFiles[i];
    }
    delete [] inFiles;
    return names;
}

// Uses the reported length, so zero bytes in the contents are kept. An unreadable file and an
// empty one both return "", and only outOk tells them apart.
std::string readAll(File *inFile, char inTextMode, bool *outOk) {
    int length = -1;
    unsigned char *data = inFile->readFileContents(&length, inTextMode);
    *outOk = (data != NULL);
    std::string result;
    if (data != NULL) {
        result.assign((char *)data, length);
        delete [] data;
    }
    return result;
}

}


TEST(File, FullNamesOfChildrenCarryEveryStep) {
    TempDir dir;
    ScopedChdir in(dir.path());

    File settings(NULL, "settings");
    EXPECT_EQ(fullNameOf(&settings), "settings");
    EXPECT_EQ(settings.getChildFile("x.ini"), (File *)NULL);  // not there yet

    ASSERT_TRUE(settings.makeDirectory());
    // A folder that already exists counts as failure, not as success.
    EXPECT_FALSE(settings.makeDirectory());
    EXPECT_TRUE(settings.isDirectory());

    // The parent must be a folder on disk, but the child need not exist yet.
    File *x = settings.getChildFile("x.ini");
    ASSERT_NE(x, (File *)NULL);
    EXPECT_EQ(fullNameOf(x), "settings/x.ini");
    EXPECT_FALSE(x->exists());
    // A plain file, or nothing, has no children.
    ASSERT_TRUE(x->writeToFile("1"));
    EXPECT_EQ(x->getChildFile("y"), (File *)NULL);
    delete x;

    File *sub = settings.getChildFile("sub");
    ASSERT_TRUE(sub->makeDirectory());
    File *deep = sub->getChildFile("y.ini");
    EXPECT_EQ(fullNameOf(deep), "settings/sub/y.ini");
    char *name = deep->getFileName();
    EXPECT_STREQ(name, "y.ini");
    delete [] name;
    delete deep;
    delete sub;

    // A name of known length may be a prefix of a longer buffer.
    File cut(NULL, "abcdef", 3);
    EXPECT_EQ(fullNameOf(&cut), "abc");

    // The root lists its children directly below it.
    File root(NULL, "/");
    File *tmp = root.getChildFile("tmp");
    EXPECT_EQ(fullNameOf(tmp), "/tmp");
    delete tmp;
}


TEST(File, StatusRemoveAndMakeDirectory) {
    TempDir dir;
    ScopedChdir in(dir.path());

    File missing(NULL, "missing.txt");
    EXPECT_FALSE(missing.exists());
    EXPECT_FALSE(missing.isDirectory());
    // A missing file has length 0, just like an empty one, so the length alone does not show
    // whether the file exists.
    EXPECT_EQ(missing.getLength(), 0);
    EXPECT_FALSE(missing.remove());
    int length = 7;
    // Both reading forms, counted bytes and terminated text, answer NULL for a missing file.
    EXPECT_EQ(missing.readFileContents(&length, false), (unsigned char *)NULL);
    EXPECT_EQ(missing.readFileContents(), (char *)NULL);

    File empty(NULL, "empty.txt");
    ASSERT_TRUE(empty.writeToFile(""));
    EXPECT_TRUE(empty.exists());
    EXPECT_EQ(empty.getLength(), 0);
    bool ok;
    EXPECT_EQ(readAll(&empty, false, &ok), "");
    EXPECT_TRUE(ok);
    char *text = empty.readFileContents();
    // An empty file still gives an array, holding only the terminating zero, so NULL stays
    // reserved for failure.
    ASSERT_NE(text, (char *)NULL);
    EXPECT_STREQ(text, "");
    delete [] text;
    EXPECT_TRUE(empty.remove());
    EXPECT_FALSE(empty.exists());

    // remove() never deletes a directory, even an empty one.
    File folder(NULL, "folder");
    ASSERT_TRUE(Directory::makeDirectory(&folder));
    // The static form refuses an existing folder just as the member form does.
    EXPECT_FALSE(Directory::makeDirectory(&folder));
    EXPECT_FALSE(folder.remove());
    EXPECT_TRUE(folder.isDirectory());
    EXPECT_TRUE(Directory::removeDirectory(&folder));
    EXPECT_FALSE(folder.exists());

    // No intermediate folders are made, and a write into a missing folder fails.
    File nested(new Path("a/b"), "c.txt");
    EXPECT_EQ(fullNameOf(&nested), "a/b/c.txt");
    EXPECT_FALSE(nested.writeToFile("x"));
    // The parent "a" does not exist, so creating "a/b" fails.
    File nestedDir(new Path("a"), "b");
    EXPECT_FALSE(nestedDir.makeDirectory());
}


TEST(File, ListingsAreSortedByNameInByteOrder) {
    TempDir dir;
    ScopedChdir in(dir.path());
    // Written out of order on purpose. The last name also creates the folder sub, which must be
    // listed itself while its contents are not.
    for (const char *name : {"b.txt", "a.txt", "B.txt", "9x", "10x", "\xE9t\xE9", "sub/inner"}) {
        ASSERT_TRUE(dir.write(std::string("folder/") + name, "x"));
    }

    // Digits sort before capitals, capitals before small letters, and "10x" before "9x" because
    // '1' < '9'. The byte E9 must compare as unsigned 233 to come last; as a signed char it would
    // be -23 and come first.
    const std::vector<std::string> expected = {
        "folder/10x", "folder/9x", "folder/B.txt", "folder/a.txt", "folder/b.txt",
        "folder/sub", "folder/\xE9t\xE9",
    };
    File folder(NULL, "folder");
    int n = -1;
    File **listing = folder.getChildFiles(&n);
    EXPECT_EQ(takeListing(listing, n), expected);
    listing = folder.getChildFilesSorted(&n);
    EXPECT_EQ(takeListing(listing, n), expected);

    // Children listed from a deeper folder carry both steps.
    File *sub = folder.getChildFile("sub");
    listing = sub->getChildFiles(&n);
    EXPECT_EQ(takeListing(listing, n), std::vector<std::string>{"folder/sub/inner"});
    delete sub;

    File nothing(NULL, "nothing");
    ASSERT_TRUE(nothing.makeDirectory());
    // The -1 shows that the count is set to 0 even when the result is NULL.
    n = -1;
    EXPECT_EQ(nothing.getChildFiles(&n), (File **)NULL);
    EXPECT_EQ(n, 0);
    File missing(NULL, "missing");
    n = -1;
    EXPECT_EQ(missing.getChildFilesSorted(&n), (File **)NULL);
    EXPECT_EQ(n, 0);
}


// The one-listing form gives the names of getChildFiles and, for each, the kind isDirectory
// reports, links and all.
TEST(File, ChildEntriesCarryTheKindsIsDirectorySees) {
    TempDir dir;
    ScopedChdir in(dir.path());
    ASSERT_TRUE(dir.write("folder/b.txt", "x"));
    ASSERT_TRUE(dir.write("folder/sub/inner", "x"));
    ASSERT_TRUE(dir.write("elsewhere/inner", "x"));
    // A relative link target is resolved from the folder that holds the link, so "b.txt" means
    // folder/b.txt and "../elsewhere" is the folder next to it.
    ASSERT_EQ(symlink("b.txt", "folder/linkToFile"), 0);
    ASSERT_EQ(symlink("sub", "folder/linkToDir"), 0);
    ASSERT_EQ(symlink("../elsewhere", "folder/linkOutside"), 0);
    ASSERT_EQ(symlink("gone", "folder/linkToNothing"), 0);
    // A pipe is neither a plain file nor a folder, so it must be reported as not a directory.
    ASSERT_EQ(mkfifo("folder/pipe", 0600), 0);

    File folder(NULL, "folder");
    SimpleVector<DirectoryEntry> *entries = folder.getChildEntries();
    ASSERT_NE(entries, (SimpleVector<DirectoryEntry> *)NULL);
    int n = 0;
    File **files = folder.getChildFiles(&n);
    // The loop pairs both lists by index, which needs equal counts and the same order.
    ASSERT_EQ(entries->size(), n);
    std::vector<std::string> directories;
    for (int i = 0; i < n; i++) {
        DirectoryEntry e = entries->getElementDirect(i);
        char *name = files[i]->getFileName();
        EXPECT_STREQ(e.name, name);
        EXPECT_EQ(e.isDirectory, files[i]->isDirectory()) << name;
        if (e.isDirectory) {
            directories.push_back(e.name);
        }
        delete [] name;
    }
    // Links to folders count as folders, inside the listed folder or out of it. The link to
    // nothing, the link to a file and the pipe do not.
    EXPECT_EQ(directories, (std::vector<std::string>{"linkOutside", "linkToDir", "sub"}));
    // Called only to free the listing; the names it returns are dropped.
    takeListing(files, n);
    freeDirectoryEntries(entries);

    File missing(NULL, "missing");
    // Here NULL means the folder could not be listed, while an empty folder gives an empty vector.
    // getChildFiles answers NULL in both cases.
    EXPECT_EQ(missing.getChildEntries(), (SimpleVector<DirectoryEntry> *)NULL);
    File plainFile(NULL, "folder/b.txt");
    EXPECT_EQ(plainFile.getChildEntries(), (SimpleVector<DirectoryEntry> *)NULL);
    // Writing a file creates its parent folder, and unlinking the file then leaves that folder
    // empty.
    ASSERT_TRUE(dir.write("empty/x", ""));
    ASSERT_EQ(unlink("empty/x"), 0);
    File empty(NULL, "empty");
    entries = empty.getChildEntries();
    ASSERT_NE(entries, (SimpleVector<DirectoryEntry> *)NULL);
    EXPECT_EQ(entries->size(), 0);
    freeDirectoryEntries(entries);
}


TEST(File, FileNameCompareLooksAtNamesOnly) {
    // The paths are ordered the opposite way to the names: "z" > "a" but 'B' (66) < 'a' (97). A
    // comparison that looked at the paths would give the wrong sign.
    File upper(new Path("z"), "B.txt"), lower(new Path("a"), "a.txt");
    File sameA(new Path("one"), "n"), sameB(new Path("two/deeper"), "n");
    // The comparison takes pointers to File pointers, the form a sort over an array of File*
    // passes.
    File *pUpper = &upper, *pLower = &lower, *pA = &sameA, *pB = &sameB;
    EXPECT_LT(fileNameCompare(&pUpper, &pLower), 0);
    EXPECT_GT(fileNameCompare(&pLower, &pUpper), 0);
    EXPECT_EQ(fileNameCompare(&pA, &pB), 0);
}


TEST(File, TextReadsTurnCrLfIntoLfAndBinaryReadsDoNot) {
    TempDir dir;
    ScopedChdir in(dir.path());

    struct Case { std::string raw; std::string text; };
    std::string bigRaw, bigText;
    // Gives 228890 raw bytes with 20000 pairs, which turn into 208890 bytes of text. With so many
    // pairs, one cut in two by a buffer boundary would show up as a mismatch.
    for (int i = 0; i < 20000; i++) {
        bigRaw += "line " + std::to_string(i) + "\r\n";
        bigText += "line " + std::to_string(i) + "\n";
    }
    const Case cases[] = {
        {"a\r\nb\r\n", "a\nb\n"},
        {"lone\rcr\r", "lone\rcr\r"},   // only CR LF pairs change
        {"\r\r\n\n", "\r\n\n"},
        {"no line ends", "no line ends"},
        {bigRaw, bigText},
    };
    for (const Case &c : cases) {
        // Cut to 20 characters so that a failure does not print the whole big text.
        SCOPED_TRACE(c.raw.substr(0, 20));
        ASSERT_TRUE(dir.write("f.txt", c.raw));
        File f(NULL, "f.txt");
        // The length counts bytes on disk, so it can exceed the length of the converted text.
        EXPECT_EQ(f.getLength(), (int)c.raw.size());
        bool ok;
        EXPECT_EQ(readAll(&f, true, &ok), c.text);
        EXPECT_TRUE(ok);
        EXPECT_EQ(readAll(&f, false, &ok), c.raw);
        EXPECT_TRUE(ok);
        char *s = f.readFileContents();
        ASSERT_NE(s, (char *)NULL);
        // Building the string without a length relies on the terminating zero of this form.
        EXPECT_EQ(std::string(s), c.text);
        delete [] s;
    }

    // A pair split by the caller's own reads still turns into one LF.
    ASSERT_TRUE(dir.write("g.txt", "x\r\ny"));
    File g(NULL, "g.txt");
    FileInputStream stream(&g, true);
    unsigned char buffer[4];
    // Two bytes of output take three from the file: x, CR and LF. The stream has to look past the
    // CR before it can deliver anything for it.
    EXPECT_EQ(stream.read(buffer, 2), 2);
    EXPECT_EQ(std::string((char *)buffer, 2), "x\n");
    EXPECT_EQ(stream.getLastError(), (const char *)NULL);
    // Only y is left, so the count is short and the end-of-file message is set. The read after
    // that returns 0.
    EXPECT_EQ(stream.read(buffer, 2), 1);
    EXPECT_EQ(buffer[0], 'y');
    EXPECT_STREQ(stream.getLastError(), "Reached end of file g.txt on read.");
    EXPECT_EQ(stream.read(buffer, 2), 0);
}


TEST(File, StreamsOnFilesThatDoNotOpen) {
    TempDir dir;
    ScopedChdir in(dir.path());

    File missing(NULL, "missing.txt");
    FileInputStream input(&missing);
    // A constructor cannot return a failure, so the message is the first sign that opening failed.
    EXPECT_STREQ(input.getLastError(), "Opening file missing.txt failed.");
    unsigned char byte;
    // The result is -1 and not 0, which keeps a stream that did not open apart from the end of a
    // file.
    EXPECT_EQ(input.read(&byte, 1), -1);
    EXPECT_STREQ(input.getLastError(),
                 "File missing.txt was not opened properly before reading.");

    File inMissingFolder(new Path("nowhere"), "x");
    FileOutputStream output(&inMissingFolder);
    EXPECT_STREQ(output.getLastError(), "Opening file nowhere/x failed.");
    EXPECT_EQ(output.write(&byte, 1), -1);
    EXPECT_STREQ(output.getLastError(),
                 "File nowhere/x was not opened properly before writing.");
    // Closing a stream that did not open reports failure too.
    EXPECT_FALSE(output.close());
}


TEST(File, WritesReportFailureUnlessEveryByteReachesTheFile) {
    TempDir dir;
    ScopedChdir in(dir.path());

    // Appending keeps what is there; both forms report success.
    File f(NULL, "out.bin");
    ASSERT_TRUE(f.writeToFile("ab"));
    {
        FileOutputStream append(&f, true);
        unsigned char bytes[] = {'c', 0, 'd'};
        EXPECT_EQ(append.write(bytes, 3), 3);
        EXPECT_TRUE(append.close());
        // A closed stream refuses further writes.
        EXPECT_EQ(append.write(bytes, 1), -1);
    }
    // The length 5 keeps the zero byte in the middle of the expected string.
    EXPECT_EQ(dir.read("out.bin"), std::string("abc\0d", 5));

    // A device that is always full: small writes fail only when the buffer is flushed
    // on close, large ones already in write.
    struct stat s;
    // GTEST_SKIP leaves the test at once, so the checks that need no such device come first.
    if (stat("/dev/full", &s) != 0) {
        GTEST_SKIP() << "no /dev/full here";
    }
    File full(new Path("/dev"), "full");
    EXPECT_EQ(fullNameOf(&full), "/dev/full");
    std::vector<unsigned char> big(1 << 20, 'x');
    EXPECT_FALSE(full.writeToFile("small"));
    EXPECT_FALSE(full.writeToFile(big.data(), (int)big.size()));

    FileOutputStream small(&full);
    unsigned char bytes[] = {'x', 'y'};
    // Both bytes are accepted because they only reach the buffer; the error appears when close
    // flushes it. A caller that ignores the result of close would miss the loss.
    EXPECT_EQ(small.write(bytes, 2), 2);
    EXPECT_FALSE(small.close());
    EXPECT_STREQ(small.getLastError(), "Writing to file /dev/full failed.");

    FileOutputStream large(&full);
    // The size is cast to long so that the comparison is signed and a result of -1 also counts as
    // less than 1048576.
    EXPECT_LT(large.write(big.data(), (long)big.size()), (long)big.size());
    EXPECT_STREQ(large.getLastError(), "Writing to file /dev/full failed.");
    // A failed write still makes close report failure afterwards.
    EXPECT_FALSE(large.close());
}
