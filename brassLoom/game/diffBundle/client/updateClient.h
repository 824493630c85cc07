#ifndef BRASSLOOM_GAME_DIFFBUNDLE_CLIENT_UPDATECLIENT_H
#define BRASSLOOM_GAME_DIFFBUNDLE_CLIENT_UPDATECLIENT_H

// The self-update client: asks the update service whether the running version has an update,
// downloads one difference bundle or a list of bundles offered on several mirrors, and applies
// each (bundleApply). Stepped once per frame by the update page; main thread only; every file
// name is relative to the game folder (the working folder). Requests go through the shell's
// web handles, so a recorded run replays them; during playback nothing is written.

#include "brassLoom/util/SimpleVector.h"

// One bundle offered on several mirrors. Copies share the URL strings; clearUpdate frees them.
struct MirrorList {
    int version;
    int currentMirror;
    int size;
    SimpleVector<char *> mirrorURLS;
};

// The largest download announced or received, in bytes.
const int maxUpdateDownloadSize = 256 * 1024 * 1024;
// How far a download may run past its announced size before it is abandoned.
const int updateDownloadSlack = 64 * 1024;

// False, doing nothing, when the game runs from a source checkout (".hg" or ".git" here or in
// one of the three folders above). Otherwise starts asking inUpdateServerURL for an update of
// inOldVersionNumber and returns true.
char startUpdate(const char *inUpdateServerURL, int inOldVersionNumber);

// 0 while the update goes on, 1 when every bundle is applied, -1 on failure or when no update
// is offered.
int stepUpdate();

// From 0 to 1, for the progress bar.
float getUpdateProgress();

// True when the last bundle failed while writing and was rolled back.
char wasUpdateWriteError();

// Clears the request and frees the URL and every mirror list.
void clearUpdate();

char isUpdatePlatformSupported();

// Reads a mirror-list answer ("URLS", then per bundle "#", a line "UPDATE from->to size" and
// one URL per line) into outMirrors, each bundle's URLs shuffled by a generator seeded with
// inSeed. Lines are trimmed, empty ones skipped, and only "http://" URLs without spaces or
// control bytes kept. Returns the number of bundles appended, or -1 (nothing appended) when a
// bundle line does not read, announces a size of 0 or less or above maxUpdateDownloadSize.
// The URLs appended are new strings the caller frees.
int parseMirrorList(const char *inAnswer, unsigned int inSeed,
                    SimpleVector<MirrorList> *outMirrors);

// Replaces the question "is a recorded run playing back?" (for tests); NULL restores the
// shell's.
void setUpdatePlaybackQuery(bool (*inIsPlayingBack)());

#endif
