#ifndef BRASSLOOM_GAME_DIFFBUNDLE_CLIENT_BUNDLENAMES_H
#define BRASSLOOM_GAME_DIFFBUNDLE_CLIENT_BUNDLENAMES_H

// The one check of a file or directory name that arrives with an update (a bundle's lists and
// "postRemoveList.txt"). Such names come from the network, so each must stay inside the game
// folder: relative, "/" between steps, no step that climbs or hides.

// The longest name accepted, in bytes.
const int maxBundleNameLength = 4096;

// True when the inLength bytes form an acceptable name: 1 to maxBundleNameLength bytes, no
// byte below 0x20 (NUL included) or 0x7F, no "\", no leading "/", and no empty, "." or ".."
// step. Otherwise false, and *outWhy (when not NULL) gets a short reason (static text).
char isBundleNameAcceptable(const char *inName, int inLength, const char **outWhy);

// True when any step of the (acceptable) name, the last one included, is an existing symbolic
// link in the working folder: following it could reach outside the game folder.
char bundleNamePassesLink(const char *inName);

#endif
