/*
 * Installs a parsed bundle into the working folder so that a failure part way can be rolled back.
 * The plan is first checked against the disk, then directories, temporaries, backups and final
 * renames are made in that order, and each is noted in one list held by the Application. That list
 * drives both endings: a failure walks it backwards to undo the changes, success walks it forwards
 * to delete the backups. No existing file is moved until the new contents lie complete in
 * temporaries. Calls that tests can make fail go through small seam functions, which share one
 * static counter per kind of call.
 */
#include "brassLoom/game/diffBundle/client/bundleApply.h"

#include <stdio.h>
#include <string.h>

#include "brassLoom/crypto/sha1.h"
#include "brassLoom/game/diffBundle/client/bundleFormat.h"
#include "brassLoom/game/diffBundle/client/bundleNames.h"
#include "brassLoom/io/file/File.h"
#include "brassLoom/io/file/fileSystem.h"
#include "brassLoom/util/SimpleVector.h"
#include "brassLoom/util/log/AppLog.h"
#include "brassLoom/util/stringUtils.h"


namespace {

const char *removeListName = "postRemoveList.txt";
// Temporaries are numbered 0 to 9 per name; a number already taken on disk costs one try.
const int maxTemporaryTries = 10;


// The test seam: how many calls of each kind remain before the one that fails (0 none).
int sCallsUntilFailure[bundleFileCallKinds] = {0, 0, 0, 0};

// Counts down and fails on reaching zero. Armed with 2, the first call leaves 1 and passes, the
// second leaves 0 and fails, and later calls find 0 and pass again.
char seamFails(BundleFileCall inCall) {
    if (sCallsUntilFailure[inCall] == 0) {
        return false;
    }
    sCallsUntilFailure[inCall]--;
    return sCallsUntilFailure[inCall] == 0;
}

long seamWrite(int inDescriptor, const unsigned char *inData, long inLength) {
    if (seamFails(bundleWriteCall)) {
        return 0;
    }
    return fileSystemWriteAll(inDescriptor, inData, inLength);
}

char seamClose(int inDescriptor) {
    // The descriptor is really closed before the seam is asked, so a simulated failure does not
    // leak it.
    char closed = fileSystemClose(inDescriptor);
    return closed && !seamFails(bundleCloseCall);
}

char seamRename(const char *inOld, const char *inNew) {
    // The seam is asked first, so a simulated failure leaves both names on disk untouched.
    return !seamFails(bundleRenameCall) && fileSystemRename(inOld, inNew);
}

// Used for the backups in cleanUp; the other removals call the file system directly and do not
// advance this counter.
char seamRemove(const char *inName) {
    return !seamFails(bundleRemoveCall) && fileSystemRemoveFile(inName);
}


enum NameKind { nameMissing, nameFile, nameDirectory, nameOther };

NameKind kindOf(const char *inName) {
    FileLinkStatus s;
    // A failed status query counts as missing, whatever made it fail.
    if (!fileSystemLinkStatus(inName, &s)) {
        return nameMissing;
    }
    if (s.isRegularFile) {
        return nameFile;
    }
    return s.isDirectory ? nameDirectory : nameOther;
}


char isListed(SimpleVector<char *> *inNames, const char *inName) {
    for (int i = 0; i < inNames->size(); i++) {
        if (strcmp(inNames->getElementDirect(i), inName) == 0) {
            return true;
        }
    }
    return false;
}


// Tells whether the bundle also delivers a file of this name, which matters when the same name is
// on the removed list.
char isWritten(BundlePlan *inPlan, const char *inName) {
    for (int i = 0; i < inPlan->files.size(); i++) {
        if (strcmp(inPlan->files.getElement(i)->name, inName) == 0) {
            return true;
        }
    }
    return false;
}


// One change made to the disk, so that it can be undone.
struct Change {
    // The kind decides how rollBack reverses a change. A placed file is removed only if nothing
    // stood under its name just before the rename.
    enum Kind { madeDirectory, madeTemporary, renamedToBackup, placedNewFile, placedOverFile };
    Kind kind;
    // Owned. The directory, the temporary, or the file that was moved or placed.
    char *name;
    // Owned or NULL: the backup of a renamedToBackup.
    char *backup;
};


// Everything one application keeps: the plan, what it changed, what it must clean up.
struct Application {
    BundlePlan *plan;
    // In the order the changes were made. Both rollBack and the placing of files over backups
    // depend on that order.
    SimpleVector<Change> changes;
    // Per file of the plan, its temporary (owned) once written.
    SimpleVector<char *> temporaries;
    // Removed files that got no backup and are deleted at the end.
    SimpleVector<char *> removeWithoutBackup;

    // Copies both strings, so callers may free theirs at once. Call it only after the change has
    // succeeded, or rollBack would undo something that never happened.
    void note(Change::Kind inKind, const char *inName, const char *inBackup = NULL) {
        Change c = {inKind, stringDuplicate(inName),
                    inBackup == NULL ? NULL : stringDuplicate(inBackup)};
        changes.push_back(c);
    }
};


void freeApplication(Application *inA) {
    for (int i = 0; i < inA->changes.size(); i++) {
        Change *c = inA->changes.getElement(i);
        delete [] c->name;
        delete [] c->backup;
    }
    for (int i = 0; i < inA->temporaries.size(); i++) {
        // These strings are separate from the copies held in the madeTemporary changes, so nothing
        // is freed twice.
        delete [] inA->temporaries.getElementDirect(i);
    }
    for (int i = 0; i < inA->removeWithoutBackup.size(); i++) {
        delete [] inA->removeWithoutBackup.getElementDirect(i);
    }
    freeBundlePlan(inA->plan);
}


// Undoes every change in reverse order: the game folder is then as it was.
void rollBack(Application *inA) {
    for (int i = inA->changes.size() - 1; i >= 0; i--) {
        Change *c = inA->changes.getElement(i);
        switch (c->kind) {
            case Change::madeDirectory:
                // Going backwards, the temporaries and placed files inside are already gone and
                // inner directories come before the outer ones made earlier.
                fileSystemRemoveDirectory(c->name);
                break;
            case Change::madeTemporary:
            case Change::placedNewFile:
                // A temporary that was already renamed into place no longer exists under its own
                // name, so a missing file is no failure here.
                if (!fileSystemRemoveFile(c->name) && kindOf(c->name) != nameMissing) {
                    printf("    Failed to remove %s\n", c->name);
                }
                break;
            case Change::renamedToBackup:
                printf("Trying to restore %s from %s\n", c->name, c->backup);
                // The new file placed under this name was noted later than the backup, so it has
                // already been removed and the name is free.
                if (!fileSystemRename(c->backup, c->name)) {
                    printf("    Failed to move %s to %s\n", c->backup, c->name);
                }
                break;
            case Change::placedOverFile:
                // Its old content had no backup of its own (a stale ".bak" was kept instead).
                break;
        }
    }
}


// The first argument is a printf format with exactly one %s, for the name. The result is false so
// that callers can print and return in one statement.
char writeFailure(const char *inFirstLine, const char *inName) {
    printf(inFirstLine, inName);
    printf("Ending update process\n");
    return false;
}


// Step 1: every name checked against the disk before anything changes.
char checkAgainstDisk(BundlePlan *inPlan, char *outWriteError) {
    SimpleVector<char *> *lists[3] = {&(inPlan->removedFiles), &(inPlan->removedDirectories),
                                     &(inPlan->newDirectories)};
    for (int l = 0; l < 3; l++) {
        for (int i = 0; i < lists[l]->size(); i++) {
            if (bundleNamePassesLink(lists[l]->getElementDirect(i))) {
                printf("Refusing the diff bundle: %s passes a symbolic link\n",
                       lists[l]->getElementDirect(i));
                return false;
            }
        }
    }
    for (int i = 0; i < inPlan->files.size(); i++) {
        const char *name = inPlan->files.getElement(i)->name;
        if (bundleNamePassesLink(name)) {
            printf("Refusing the diff bundle: %s passes a symbolic link\n", name);
            return false;
        }
        // A missing name will be a new file and a regular file will be replaced; nothing else can
        // be written over. This refusal counts as a write error, while a symbolic link does not.
        NameKind kind = kindOf(name);
        if (kind != nameMissing && kind != nameFile) {
            *outWriteError = true;
            return writeFailure("Failed to open file %s for writing\n", name);
        }
    }
    return true;
}


// Step 2. A failure here is the bundle's (it names a directory where a file stands).
char makeNewDirectories(Application *inA) {
    SimpleVector<char *> *names = &(inA->plan->newDirectories);
    printf("Creating %d new directories\n", names->size());
    for (int i = 0; i < names->size(); i++) {
        const char *name = names->getElementDirect(i);
        NameKind kind = kindOf(name);
        // An existing directory is not noted, so a later rollBack leaves it alone.
        if (kind == nameDirectory) {
            printf("Directory exists %s\n", name);
            continue;
        }
        if (kind != nameMissing || !fileSystemMakeDirectory(name)) {
            printf("Failed to make directory %s\n", name);
            return false;
        }
        inA->note(Change::madeDirectory, name);
    }
    return true;
}


// The one missing parent directory of a new file, made as the bundle expects.
char makeParentOf(Application *inA, const char *inName) {
    const char *lastSlash = strrchr(inName, '/');
    if (lastSlash == NULL) {
        return true;
    }
    char *parent = stringDuplicate(inName);
    // Cuts the copy at the last slash: "a/b/c.txt" becomes "a/b". A name without a slash lies in
    // the working folder itself and needs no parent.
    parent[lastSlash - inName] = '\0';
    char made = true;
    if (kindOf(parent) == nameMissing) {
        printf("Making necessary directory %s for new file %s\n", parent, inName);
        made = fileSystemMakeDirectory(parent);
        if (made) {
            inA->note(Change::madeDirectory, parent);
        }
        else {
            writeFailure("Failed to make directory %s\n", parent);
        }
    }
    delete [] parent;
    return made;
}


// A fresh temporary beside the file; its descriptor, or -1. *outName gets its name (new).
int createTemporary(const char *inName, char **outName) {
    for (int t = 0; t < maxTemporaryTries; t++) {
        char *name = autoSprintf("%s.updateTemp%d", inName, t);
        // Exclusive creation fails when the name is taken, and the next number is tried. For a
        // file listed twice, the second entry gets ".updateTemp1" because ".updateTemp0" from the
        // first is still there.
        int descriptor = fileSystemCreateExclusive(name);
        if (descriptor >= 0) {
            *outName = name;
            return descriptor;
        }
        delete [] name;
    }
    return -1;
}


// Step 3 for one file.
char writeTemporary(Application *inA, BundleFile *inFile) {
    // Only a missing file can lack its directory, so the parent is not looked at when the file
    // exists.
    if (kindOf(inFile->name) == nameMissing && !makeParentOf(inA, inFile->name)) {
        return false;
    }
    char *temporary;
    int descriptor = createTemporary(inFile->name, &temporary);
    if (descriptor < 0) {
        return writeFailure("Failed to open file %s for writing\n", inFile->name);
    }
    // Noted before the first byte is written, so a short write or a failed close still gets the
    // temporary removed.
    inA->note(Change::madeTemporary, temporary);
    // One entry is added per file in plan order, so index i here belongs to index i of the plan's
    // files. placeFiles relies on this pairing.
    inA->temporaries.push_back(temporary);

    long written = seamWrite(descriptor, inA->plan->rawData + inFile->contentOffset,
                             inFile->contentLength);
    // Closed before the written length is judged, so the descriptor is released on the failure
    // path too.
    char closed = seamClose(descriptor);
    if (written != inFile->contentLength) {
        printf("Failed to write %d bytes to file  %s\n", inFile->contentLength, inFile->name);
        printf("Ending update process\n");
        return false;
    }
    if (!closed) {
        return writeFailure("Failed to close file %s after writing\n", inFile->name);
    }
    // The old file still stands under its own name at this point; after the backup step its mode
    // could no longer be read from there.
    if (kindOf(inFile->name) == nameFile) {
        copyPermissions(inFile->name, temporary);
    }
    return true;
}


// Step 4, first half for one name: moves it to its backup. *outBackedUp tells whether it was.
char moveToBackup(Application *inA, const char *inName, char *outBackedUp) {
    *outBackedUp = false;
    char *backup = autoSprintf("%s.bak", inName);
    char moved = true;
    // Whatever stands under the backup name is kept. The result is then true with *outBackedUp
    // false: the update goes on, and the old file stays where it is.
    if (kindOf(backup) != nameMissing) {
        printf("Backup file %s already exists, skipping move\n", backup);
    }
    else if (seamRename(inName, backup)) {
        inA->note(Change::renamedToBackup, inName, backup);
        *outBackedUp = true;
    }
    else {
        moved = writeFailure("Moving backup to %s failed\n", backup);
    }
    delete [] backup;
    return moved;
}


char backUpRemovedFiles(Application *inA) {
    SimpleVector<char *> *names = &(inA->plan->removedFiles);
    printf("Removing %d files\n", names->size());
    for (int i = 0; i < names->size(); i++) {
        const char *name = names->getElementDirect(i);
        printf("   %s\n", name);
        // A name that is already gone, or is not a regular file, is passed over without failing
        // the update.
        if (kindOf(name) != nameFile) {
            continue;
        }
        char backedUp;
        if (!moveToBackup(inA, name, &backedUp)) {
            return false;
        }
        // Without a backup the old file must be deleted at the end. When the bundle also writes
        // this name, that deletion would hit the newly placed file, so it is left out.
        if (!backedUp && !isWritten(inA->plan, name)) {
            inA->removeWithoutBackup.push_back(stringDuplicate(name));
        }
    }
    return true;
}


// Step 4 for the written files: backups, then every temporary into place. Each file's kind
// is looked at now, as earlier renames left it, so a name written twice ends written once.
char placeFiles(Application *inA) {
    int numFiles = inA->plan->files.size();
    for (int i = 0; i < numFiles; i++) {
        const char *name = inA->plan->files.getElement(i)->name;
        NameKind kind = kindOf(name);
        // Besides new files, this covers a name already moved by backUpRemovedFiles or by an
        // earlier entry of the same name.
        if (kind == nameMissing) {
            continue;
        }
        if (kind != nameFile) {
            return writeFailure("Failed to open file %s for writing\n", name);
        }
        // This string serves the printed line; moveToBackup builds its own.
        char *backup = autoSprintf("%s.bak", name);
        printf("File %s exists, moving temporariliy to %s\n", name, backup);
        delete [] backup;
        char backedUp;
        if (!moveToBackup(inA, name, &backedUp)) {
            return false;
        }
    }
    for (int i = 0; i < numFiles; i++) {
        const char *name = inA->plan->files.getElement(i)->name;
        // Must be asked before the rename, which replaces the file. It is true when an existing
        // ".bak" prevented the backup, or when an earlier entry of the same name was just placed.
        char overFile = (kindOf(name) == nameFile);
        if (!seamRename(inA->temporaries.getElementDirect(i), name)) {
            return writeFailure("Failed to move the new %s into place\n", name);
        }
        inA->note(overFile ? Change::placedOverFile : Change::placedNewFile, name);
    }
    return true;
}


void appendToRemoveList(const char *inName) {
    // Appending keeps names listed earlier, and binary mode writes the line end as a single
    // newline byte on each platform.
    FILE *list = fileSystemOpen(removeListName, "ab");
    if (list == NULL) {
        printf("Failed to open %s to list %s\n", removeListName, inName);
        return;
    }
    fprintf(list, "%s\n", inName);
    fclose(list);
}


// Step 5: nothing here can undo the update, so a failure is listed or ignored.
void cleanUp(Application *inA) {
    for (int i = 0; i < inA->changes.size(); i++) {
        Change *c = inA->changes.getElement(i);
        // The other kinds of change are now part of the updated game and stay.
        if (c->kind == Change::renamedToBackup && !seamRemove(c->backup)) {
            appendToRemoveList(c->backup);
        }
    }
    for (int i = 0; i < inA->removeWithoutBackup.size(); i++) {
        // The result is ignored, so a name listed twice simply fails to be removed the second
        // time.
        fileSystemRemoveFile(inA->removeWithoutBackup.getElementDirect(i));
    }
    SimpleVector<char *> *dirs = &(inA->plan->removedDirectories);
    printf("Removing %d dirs\n", dirs->size());
    for (int i = 0; i < dirs->size(); i++) {
        const char *name = dirs->getElementDirect(i);
        // A directory the bundle also makes would have been made again after its removal.
        if (kindOf(name) == nameDirectory && !isListed(&(inA->plan->newDirectories), name)) {
            fileSystemRemoveDirectory(name);
        }
    }
}


char applyPlan(Application *inA, char *outWriteError) {
    // The bundle's data is to blame at this stage, so it is dumped for diagnosis and
    // *outWriteError stays false.
    if (!makeNewDirectories(inA)) {
        dumpRawDataToFile(inA->plan->rawData, inA->plan->rawLength);
        return false;
    }
    *outWriteError = true;
    // From here on a failure is reported as a write error. All temporaries are finished before the
    // first rename, so a full disk shows up while the old files are still in place.
    printf("Updating %d files\n", inA->plan->files.size());
    for (int i = 0; i < inA->plan->files.size(); i++) {
        if (!writeTemporary(inA, inA->plan->files.getElement(i))) {
            return false;
        }
    }
    // Removed files go first: a name that is both removed and written is then already backed up
    // when placeFiles looks at it.
    if (!backUpRemovedFiles(inA) || !placeFiles(inA)) {
        return false;
    }
    *outWriteError = false;
    return true;
}


// Reads the header again to find the compressed bytes. The digest covers those alone, without the
// two sizes in front.
void logDigest(const unsigned char *inBody, int inLength) {
    BundleHeader header;
    if (!readBundleHeader(inBody, inLength, &header)) {
        return;
    }
    char *digest = computeSHA1Digest(inBody + header.compressedOffset, header.compressedSize);
    AppLog::infoF("Received compressed data with SHA1 = %s\n", digest);
    delete [] digest;
}

}


char copyPermissions(const char *inSourceFile, const char *inDestFile) {
    // A negative value means the source could not be read, and the destination is then left
    // unchanged.
    int permissions = fileSystemGetPermissions(inSourceFile);
    return permissions >= 0 && fileSystemSetPermissions(inDestFile, permissions);
}


void dumpRawDataToFile(const unsigned char *inData, int inLength) {
    File dump(NULL, "diffBundle_dump.raw");
    if (!dump.writeToFile((unsigned char *)inData, inLength)) {
        printf("Failed to write diffBundle_dump.raw\n");
    }
}


void failBundleFileCall(BundleFileCall inCall, int inNth) {
    // Zero or a negative number disarms the kind. The count is static, so an unused one carries
    // over into the next application.
    sCallsUntilFailure[inCall] = (inNth > 0) ? inNth : 0;
}


int applyDiffBundle(const unsigned char *inBody, int inLength, char inWritesAllowed,
                    char *outWriteError) {
    *outWriteError = false;
    unsigned char *raw;
    int rawLength;
    BundlePlan *plan = parseDiffBundle(inBody, inLength, &raw, &rawLength);
    if (plan == NULL) {
        // raw is set only when the bundle inflated but its lists could not be read. During
        // playback it is freed without being dumped.
        if (raw != NULL && inWritesAllowed) {
            dumpRawDataToFile(raw, rawLength);
        }
        delete [] raw;
        return -1;
    }
    logDigest(inBody, inLength);

    // Runs during playback as well, so a bundle that does not fit the disk returns -1 there too.
    if (!checkAgainstDisk(plan, outWriteError)) {
        freeBundlePlan(plan);
        return -1;
    }
    if (!inWritesAllowed) {
        AppLog::infoF("Playing back a recorded game: the update's %d files are not written",
                      plan->files.size());
        freeBundlePlan(plan);
        return 1;
    }

    Application a;
    a.plan = plan;
    // Exactly one of cleanUp and rollBack follows, and both need the noted changes, so
    // freeApplication comes last. It also frees the plan.
    char applied = applyPlan(&a, outWriteError);
    if (applied) {
        cleanUp(&a);
        printf("Update complete\n");
    }
    else {
        rollBack(&a);
    }
    freeApplication(&a);
    return applied ? 1 : -1;
}
