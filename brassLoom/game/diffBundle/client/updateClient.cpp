/*
 * Runs the self-update as a state machine over the variables below: startUpdate sends the
 * availability question, and each stepUpdate call moves the work on a little. The answer is either
 * a size, which leads to one download from the same server, or a list of bundles, which are
 * fetched and applied in order, with the next mirror tried after a failure. One request is open at
 * a time, and its handle must be cleared before another is started. Downloads on both paths go
 * through the same size check and the same apply function.
 */
#include "brassLoom/game/diffBundle/client/updateClient.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "brassLoom/game/diffBundle/client/bundleApply.h"
#include "brassLoom/game/gameView.h"
#include "brassLoom/game/platforms/SDL/webRequestHandles.h"
#include "brassLoom/io/file/File.h"
#include "brassLoom/system/Time.h"
#include "brassLoom/util/random/JenkinsRandomSource.h"
#include "brassLoom/util/stringUtils.h"


namespace {

// -1 means that no request is open.
int webHandle = -1;
// -1 while the availability question is unanswered, which is how stepUpdate knows to read the
// answer; later the announced size of the current download.
int updateSize = -1;
const char *platformCode = "all";
// For a single bundle: 0 while it downloads, 1 once its body is ready to be applied.
int updateProgressCompleteSteps = 0;
char *updateServerURL = NULL;
int oldVersionNumber = 0;
char batchMirrorUpdate = false;
// The number of bundles applied so far, which is also the index in mirrors of the one being worked
// on.
int batchStepsDone = 0;
// Whether the bundle being fetched is a universal one ("_all.dbz"); its files are written as
// sent all the same.
char currentUpdateUniversal = false;
SimpleVector<MirrorList> mirrors;
// Handed to applyDiffBundle to report a failed write. Once set, batchMirrorStep tries no further
// mirror.
char writeError = false;
// The single bundle's applied result, once applied (0 before).
int singleResult = 0;

bool (*sIsPlayingBack)() = isGamePlayingBack;


char existsHere(const char *inName) {
    File f(NULL, inName);
    return f.exists();
}


char isSourceCheckout() {
    const char *prefixes[4] = {"", "../", "../../", "../../../"};
    const char *markers[2] = {".hg", ".git"};
    for (int p = 0; p < 4; p++) {
        for (int m = 0; m < 2; m++) {
            char *name = autoSprintf("%s%s", prefixes[p], markers[m]);
            char found = existsHere(name);
            delete [] name;
            if (found) {
                return true;
            }
        }
    }
    return false;
}


void clearRequest() {
    if (webHandle != -1) {
        clearWebRequest(webHandle);
        webHandle = -1;
    }
}


char isPlainURL(const char *inLine) {
    if (strncmp(inLine, "http://", 7) != 0) {
        return false;
    }
    for (const unsigned char *c = (const unsigned char *)inLine; *c != '\0'; c++) {
        if (*c <= 0x20 || *c == 0x7F) {
            return false;
        }
    }
    return true;
}


void freeURLs(SimpleVector<char *> *inURLs) {
    for (int i = 0; i < inURLs->size(); i++) {
        delete [] inURLs->getElementDirect(i);
    }
    inURLs->deleteAll();
}


// Goes from the last position down and swaps each with one drawn from the positions not yet
// settled, so a settled URL is not moved again.
void shuffle(SimpleVector<char *> *inURLs, JenkinsRandomSource *inRandom) {
    for (int j = inURLs->size() - 1; j >= 1; j--) {
        int k = inRandom->getRandomBoundedInt(0, j);
        char *swap = inURLs->getElementDirect(j);
        *(inURLs->getElement(j)) = inURLs->getElementDirect(k);
        *(inURLs->getElement(k)) = swap;
    }
}


// One piece of the list (between two "#"). 1 when it made a bundle, 0 for an empty piece,
// -1 when it refuses the list.
int readMirrorPiece(const char *inPiece, JenkinsRandomSource *inRandom, MirrorList *outList) {
    int numLines;
    char **lines = split(inPiece, "\n", &numLines);
    int result = 0;
    for (int i = 0; i < numLines; i++) {
        char *line = trimWhitespace(lines[i]);
        delete [] lines[i];
        // After a refusal the loop runs on only to free the remaining lines.
        if (line[0] == '\0' || result < 0) {
            delete [] line;
            continue;
        }
        if (result == 0) {
            int from, to;
            result = 1;
            // The first non-empty line must be the bundle line: "UPDATE 12->15 4096" gives version
            // 15 and size 4096. The size is tested only after all three numbers have been read.
            if (sscanf(line, "UPDATE %d->%d %d", &from, &to, &(outList->size)) != 3 ||
                outList->size <= 0 || outList->size > maxUpdateDownloadSize) {
                printf("Refusing the update list: bad bundle line \"%.100s\"\n", line);
                result = -1;
            }
            outList->version = to;
            outList->currentMirror = 0;
        }
        else if (isPlainURL(line)) {
            // The list now owns the string, so the delete below must be skipped.
            outList->mirrorURLS.push_back(line);
            continue;
        }
        delete [] line;
    }
    delete [] lines;
    if (result == 1) {
        shuffle(&(outList->mirrorURLS), inRandom);
    }
    else {
        freeURLs(&(outList->mirrorURLS));
    }
    return result;
}


// With 1000 bytes announced, up to 66536 are tolerated. The sum cannot overflow, since announced
// sizes are capped at maxUpdateDownloadSize before a download starts.
char isOverSize(int inReceived) {
    return inReceived > updateSize + updateDownloadSlack;
}


// Applies the body of the finished request: 1 or -1.
int applyUpdateFromWebResult() {
    int length = 0;
    unsigned char *body = getWebResult(webHandle, &length);
    if (body == NULL) {
        printf("The update download has no body\n");
        return -1;
    }
    int result = -1;
    // Checked again here because stepDownload looks at the size only while the request is still
    // running, not on the step that finishes it.
    if (isOverSize(length)) {
        printf("The update download of %d bytes is larger than the %d announced\n", length,
               updateSize);
    }
    else {
        // The third argument is false during playback, when no file may be written.
        result = applyDiffBundle(body, length, !sIsPlayingBack(), &writeError);
    }
    delete [] body;
    return result;
}


// Steps the running request, abandoning a download that runs past its announced size: the
// shell's 1, 0 or -1.
int stepDownload() {
    int result = stepWebRequest(webHandle);
    if (result == 0 && isOverSize(getWebProgressSize(webHandle))) {
        printf("Abandoning an update download past its announced %d bytes\n", updateSize);
        return -1;
    }
    return result;
}


// Each call does one thing: start a request, step it, or apply its body and clear it. A return of
// 0 with no open request makes the next call start the next bundle or mirror.
int batchMirrorStep() {
    if (batchStepsDone >= mirrors.size()) {
        return 1;
    }
    MirrorList *bundle = mirrors.getElement(batchStepsDone);
    if (webHandle == -1) {
        // True at the start only for a bundle that kept no usable URL.
        if (bundle->currentMirror >= bundle->mirrorURLS.size()) {
            return -1;
        }
        const char *url = bundle->mirrorURLS.getElementDirect(bundle->currentMirror);
        currentUpdateUniversal = (strstr(url, "_all.dbz") != NULL);
        printf("Trying to fetch:  %s\n", url);
        webHandle = startWebRequest("GET", url, NULL);
        updateSize = bundle->size;
        return 0;
    }
    int result = stepDownload();
    if (result == 0) {
        return 0;
    }
    // A failed download and a body that does not apply count alike: both lead to the next mirror.
    int applied = (result == 1) ? applyUpdateFromWebResult() : -1;
    clearRequest();
    if (applied == 1) {
        batchStepsDone++;
        return 0;
    }
    // With three mirrors, a failure at currentMirror 2 is the last one and ends the whole update.
    // Bundles applied before it stay counted in batchStepsDone.
    if (writeError || bundle->currentMirror >= bundle->mirrorURLS.size() - 1) {
        return -1;
    }
    bundle->currentMirror++;
    return 0;
}


int readAvailability() {
    int result = stepWebRequest(webHandle);
    if (result != 1) {
        return result;
    }
    char *answer = getWebResult(webHandle);
    if (answer == NULL) {
        return -1;
    }
    // The answer is either a mirror list or a plain decimal size.
    if (strncmp(answer, "URLS", 4) == 0) {
        printf("Receiving URL list: \n%.4000s\n\n", answer);
        int numBundles = parseMirrorList(answer, (unsigned int)(Time::timeSec()), &mirrors);
        delete [] answer;
        if (numBundles < 0) {
            return -1;
        }
        // From now on stepUpdate goes to batchMirrorStep. A list without bundles gets here too,
        // and the next step then returns 1.
        batchMirrorUpdate = true;
        batchStepsDone = 0;
        clearRequest();
        return 0;
    }
    int size;
    char read = (sscanf(answer, "%d", &size) == 1);
    delete [] answer;
    if (!read) {
        updateSize = 0;
        return -1;
    }
    // A size of 0 or less means that no update is offered.
    if (size <= 0) {
        return -1;
    }
    if (size > maxUpdateDownloadSize) {
        printf("Refusing an update of %d bytes\n", size);
        return -1;
    }
    printf("Found an update with %d bytes\n", size);
    // Must come before the new request, which overwrites webHandle; the old handle would be lost
    // otherwise.
    clearRequest();
    char *url = autoSprintf("%s?action=get_update&platform=%s&old_version=%d", updateServerURL,
                            platformCode, oldVersionNumber);
    // No longer -1, so the next stepUpdate goes to stepSingleDownload.
    updateSize = size;
    webHandle = startWebRequest("GET", url, NULL);
    printf("Downloading update from %s\n", url);
    delete [] url;
    return 0;
}


int stepSingleDownload() {
    // The result is kept because the request is cleared after applying; later calls return it
    // again without touching the handle.
    if (singleResult != 0) {
        return singleResult;
    }
    if (updateProgressCompleteSteps == 0) {
        int result = stepDownload();
        if (result != 1) {
            return result;
        }
        // Applying waits for the next call. The request stays open until then, as it still holds
        // the body.
        updateProgressCompleteSteps = 1;
        return 0;
    }
    printf("Update download complete\n");
    singleResult = applyUpdateFromWebResult();
    clearRequest();
    return singleResult;
}


float progressOf(int inHandle) {
    if (inHandle == -1 || updateSize <= 0) {
        return 0;
    }
    float part = (float)getWebProgressSize(inHandle) / (float)updateSize;
    // Capped because a download may run past its announced size within the slack.
    return part > 1 ? 1 : part;
}

}


char startUpdate(const char *inUpdateServerURL, int inOldVersionNumber) {
    // Tested before clearUpdate, so a refused start leaves the present state alone.
    if (isSourceCheckout()) {
        return false;
    }
    // Releases the previous run's request, URL and mirror lists before their variables are set
    // anew.
    clearUpdate();
    writeError = false;
    batchMirrorUpdate = false;
    currentUpdateUniversal = false;
    singleResult = 0;
    platformCode = existsHere("binary.txt") ? "win" : "all";

    updateServerURL = stringDuplicate(inUpdateServerURL);
    oldVersionNumber = inOldVersionNumber;
    char *url = autoSprintf("%s?action=is_update_available&platform=%s&old_version=%d",
                            updateServerURL, platformCode, oldVersionNumber);
    printf("Checking for latest update at %s\n", url);
    webHandle = startWebRequest("GET", url, NULL);
    delete [] url;
    updateSize = -1;
    updateProgressCompleteSteps = 0;
    return true;
}


int stepUpdate() {
    // Must come first: between two bundles webHandle is -1, which the next test would take for a
    // failure.
    if (batchMirrorUpdate) {
        return batchMirrorStep();
    }
    // A single update that has been applied has no handle either, but its result is set and is
    // still returned.
    if (webHandle == -1 && singleResult == 0) {
        return -1;
    }
    if (updateSize == -1) {
        return readAvailability();
    }
    return stepSingleDownload();
}


float getUpdateProgress() {
    if (batchMirrorUpdate) {
        int numBundles = mirrors.size();
        if (numBundles == 0) {
            return 1;
        }
        // With one of four bundles applied and half of the second received, this gives 0.25 + 0.5
        // / 4 = 0.375.
        float progress = (float)batchStepsDone / (float)numBundles;
        if (batchStepsDone < numBundles) {
            progress += progressOf(webHandle) / (float)numBundles;
        }
        return progress;
    }
    if (singleResult == 1) {
        return 1;
    }
    return progressOf(webHandle);
}


char wasUpdateWriteError() {
    return writeError;
}


// Leaves writeError and singleResult as they are, so wasUpdateWriteError still answers after
// clearing. startUpdate resets both.
void clearUpdate() {
    clearRequest();
    delete [] updateServerURL;
    updateServerURL = NULL;
    for (int i = 0; i < mirrors.size(); i++) {
        freeURLs(&(mirrors.getElement(i)->mirrorURLS));
    }
    mirrors.deleteAll();
    batchMirrorUpdate = false;
}


char isUpdatePlatformSupported() {
    return true;
}


int parseMirrorList(const char *inAnswer, unsigned int inSeed,
                    SimpleVector<MirrorList> *outMirrors) {
    JenkinsRandomSource random(inSeed);
    // Bundles gather here first, so that a refusal in a later piece leaves outMirrors untouched.
    SimpleVector<MirrorList> read;
    int numPieces;
    char **pieces = split(inAnswer, "#", &numPieces);
    char refused = false;
    for (int i = 0; i < numPieces; i++) {
        // Piece 0 is the text before the first "#", which holds no bundle. After a refusal the
        // remaining pieces are only freed.
        if (i > 0 && !refused) {
            MirrorList list;
            int result = readMirrorPiece(pieces[i], &random, &list);
            if (result == 1) {
                read.push_back(list);
            }
            refused = (result < 0);
        }
        delete [] pieces[i];
    }
    delete [] pieces;

    if (refused) {
        for (int i = 0; i < read.size(); i++) {
            freeURLs(&(read.getElement(i)->mirrorURLS));
        }
        return -1;
    }
    for (int i = 0; i < read.size(); i++) {
        MirrorList *list = read.getElement(i);
        printf("After shuffling, URL list=\n");
        for (int u = 0; u < list->mirrorURLS.size(); u++) {
            printf("%s\n", list->mirrorURLS.getElementDirect(u));
        }
        printf("\n");
        // Copies the URL pointers, not the strings, so from here on they belong to outMirrors and
        // must not be freed through read.
        outMirrors->push_back(*list);
    }
    return read.size();
}


void setUpdatePlaybackQuery(bool (*inIsPlayingBack)()) {
    sIsPlayingBack = (inIsPlayingBack != NULL) ? inIsPlayingBack : isGamePlayingBack;
}
