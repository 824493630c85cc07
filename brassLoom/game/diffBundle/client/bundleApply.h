#ifndef BRASSLOOM_GAME_DIFFBUNDLE_CLIENT_BUNDLEAPPLY_H
#define BRASSLOOM_GAME_DIFFBUNDLE_CLIENT_BUNDLEAPPLY_H

// Applying a difference bundle to the game folder (the working folder), so that a failure at
// any point leaves the old game runnable:
//   1. the whole bundle is read and checked (bundleFormat), and every name is checked against
//      the disk: no step may be a symbolic link, no file to write may be a directory;
//   2. the new directories are made;
//   3. each file is written to a new temporary beside it (created exclusively, links not
//      followed, every byte and the close checked), taking the mode of the file it replaces;
//   4. each file to be replaced or removed is renamed to its ".bak" (when that ".bak" exists
//      already, no backup is made and the file is overwritten or removed without one), then
//      each temporary is renamed into place;
//   5. the backups are deleted (one that cannot be goes to "postRemoveList.txt", which
//      postUpdate reads at the next start), so are the removed files without a backup, and the
//      listed directories are removed when empty.
// Files are written exactly as sent, text files of universal bundles too: every text read of
// this program takes either line end.
// A failure before step 5 removes the temporaries and the new directories and undoes the
// renames in reverse order. A parse failure writes the inflated data to
// "diffBundle_dump.raw" for diagnosis. Main thread only.

// Returns 1 on success, -1 on failure. *outWriteError is set when the failure came from
// writing to the game folder (the folder is then as before, but the caller should tell the
// player that it is not writable), cleared otherwise. With inWritesAllowed false (the playback
// of a recorded run) the bundle is read and checked, and nothing is written.
int applyDiffBundle(const unsigned char *inBody, int inLength, char inWritesAllowed,
                    char *outWriteError);

// Gives the destination the permission bits of the source. False when either call fails.
char copyPermissions(const char *inSourceFile, const char *inDestFile);

// Writes the bytes to "diffBundle_dump.raw".
void dumpRawDataToFile(const unsigned char *inData, int inLength);

// A seam for tests, which run as root and so cannot make a write fail by permissions: from
// now on, the inNth call (counting from 1) of that kind made by applyDiffBundle fails as the
// system call would; 0 switches it off. It disarms after failing once.
enum BundleFileCall {
    bundleWriteCall,
    bundleCloseCall,
    bundleRenameCall,
    bundleRemoveCall,
    bundleFileCallKinds
};
void failBundleFileCall(BundleFileCall inCall, int inNth);

#endif
