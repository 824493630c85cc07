#include "gameSource/online/postUpdate.h"

#include <stdio.h>
#include <string.h>

#include "brassLoom/game/diffBundle/client/bundleNames.h"
#include "brassLoom/io/file/File.h"
#include "brassLoom/io/file/Path.h"


namespace {

const char *listFileName = "postRemoveList.txt";


// True when the name has a ".." step, which could reach outside the game folder.
char hasParentStep(const char *inName) {
    char delimiter = Path::getDelimeter();
    const char *step = inName;
    while (true) {
        const char *end = strchr(step, delimiter);
        int stepLength = (end == NULL) ? (int)strlen(step) : (int)(end - step);
        if (stepLength == 2 && step[0] == '.' && step[1] == '.') {
            return true;
        }
        if (end == NULL) {
            return false;
        }
        step = end + 1;
    }
}


// True when the name or any of its leading steps is a symbolic link: removing through a link
// would reach whatever it points to, which may lie outside the game folder.
char passesSymbolicLink(const char *inName) {
    char delimiter = Path::getDelimeter();
    int length = (int)strlen(inName);
    for (int end = 1; end <= length; end++) {
        if (end < length && inName[end] != delimiter) {
            continue;
        }
        File prefix(NULL, inName, end);
        if (prefix.isSymbolicLink()) {
            return true;
        }
    }
    return false;
}


// Checks a line that names a file to remove; prints why when it is refused.
char isSafeName(const char *inName) {
    if (inName[0] == '\0') {
        printf("Skipping an empty line in %s\n", listFileName);
        return false;
    }
    if (Path::isAbsolute(inName)) {
        printf("Skipping absolute path \"%s\" in %s\n", inName, listFileName);
        return false;
    }
    if (hasParentStep(inName)) {
        printf("Skipping path \"%s\" with a \"..\" step in %s\n", inName, listFileName);
        return false;
    }
    if (passesSymbolicLink(inName)) {
        printf("Skipping path \"%s\" through a symbolic link in %s\n", inName, listFileName);
        return false;
    }
    return true;
}


// Removes the named file when it exists. Returns true when it is gone afterwards.
char removeListedFile(const char *inName) {
    // The update lists only its backups; the same check as for the names of a bundle.
    int length = (int)strlen(inName);
    const char *why = NULL;
    char acceptable = isBundleNameAcceptable(inName, length, &why);
    if (acceptable && (length <= 4 || strcmp(inName + length - 4, ".bak") != 0)) {
        why = "not a backup";
    }
    else if (acceptable && bundleNamePassesLink(inName)) {
        why = "through a symbolic link";
    }
    if (why != NULL) {
        printf("Skipping \"%s\" in %s: %s\n", inName, listFileName, why);
        return true;
    }
    // The whole relative name, delimiters included, serves as the File's name: its
    // full name is then exactly the line.
    File f(NULL, inName);
    if (!f.exists()) {
        return true;
    }
    if (f.remove()) {
        return true;
    }
    printf("Failed to remove %s after the update\n", inName);
    return false;
}


// Handles one line of the list (without its newline). False only when it names a file that
// could not be removed.
char removeListedLine(const char *inLine, int inLength) {
    int length = inLength;
    if (length > 0 && inLine[length - 1] == '\r') {
        length--;
    }
    if (memchr(inLine, '\0', length) != NULL) {
        printf("Skipping a line holding a zero byte in %s\n", listFileName);
        return true;
    }
    char *name = new char[length + 1];
    memcpy(name, inLine, length);
    name[length] = '\0';
    char gone = !isSafeName(name) || removeListedFile(name);
    delete [] name;
    return gone;
}

}


void postUpdate() {
    File listFile(NULL, listFileName);
    if (!listFile.exists()) {
        return;
    }
    // Read by length: a zero byte inside must not end the list early.
    int length = 0;
    unsigned char *contents = listFile.readFileContents(&length, true);
    if (contents == NULL) {
        printf("Failed to read %s\n", listFileName);
        return;
    }

    char allGone = true;
    int lineStart = 0;
    while (lineStart < length) {
        const unsigned char *newline =
            (const unsigned char *)memchr(contents + lineStart, '\n', length - lineStart);
        int lineEnd = (newline != NULL) ? (int)(newline - contents) : length;
        if (!removeListedLine((const char *)contents + lineStart, lineEnd - lineStart)) {
            allGone = false;
        }
        lineStart = lineEnd + 1;
    }
    delete [] contents;

    if (allGone) {
        listFile.remove();
    }
}
