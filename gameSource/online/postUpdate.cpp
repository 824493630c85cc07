#include "gameSource/online/postUpdate.h"

#include <stdio.h>
#include <string.h>

#include "brassLoom/game/diffBundle/client/bundleNames.h"
#include "brassLoom/io/file/File.h"
#include "brassLoom/io/file/Path.h"
#include "brassLoom/util/stringUtils.h"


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

}


void postUpdate() {
    File listFile(NULL, listFileName);
    if (!listFile.exists()) {
        return;
    }
    char *contents = listFile.readFileContents();
    if (contents == NULL) {
        printf("Failed to read %s\n", listFileName);
        return;
    }

    int numLines;
    char **lines = split(contents, "\n", &numLines);
    delete [] contents;

    char allGone = true;
    for (int i = 0; i < numLines; i++) {
        char *line = lines[i];
        int length = (int)strlen(line);
        if (length > 0 && line[length - 1] == '\r') {
            line[length - 1] = '\0';
        }
        // The piece after the last line's newline is no line.
        char isLastAndEmpty = (i == numLines - 1 && line[0] == '\0');

        if (!isLastAndEmpty && isSafeName(line) && !removeListedFile(line)) {
            allGone = false;
        }
        delete [] line;
    }
    delete [] lines;

    if (allGone) {
        listFile.remove();
    }
}
