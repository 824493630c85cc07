/*
 * Records the input and outside results of a game run as batch lines in a file, and plays such a
 * file back so a later run sees the same values. While recording, events gather in two lists that
 * writeEventBatchToFile turns into one line. In playback, playNextEventBatch reads one line and
 * hands its events to PlaybackApplier, which calls the input handlers and fills queues that the
 * getters drain. The order is initRecordingState, then detectPlaybackFile, then
 * startRecordingOrPlayback; until that last call nothing is recorded and getters use live values.
 */
#include "brassLoom/graphics/openGL/ScreenGL.h"

#include <SDL.h>
#include <math.h>
#include <string.h>

#include "brassLoom/formats/encodingUtils.h"
#include "brassLoom/game/platforms/SDL/playbackBatchReader.h"
#include "brassLoom/game/platforms/SDL/recordingFile.h"
#include "brassLoom/io/file/File.h"
#include "brassLoom/util/SettingsManager.h"
#include "brassLoom/util/SimpleVector.h"
#include "brassLoom/util/log/AppLog.h"
#include "brassLoom/util/stringUtils.h"

namespace {

const char *recordingFolderName = "recordedGames";
const char *playbackFolderName = "playbackGame";

// Searches from the front, so when several events share a handle the oldest is found first and
// they are consumed in arrival order. Returns -1 when the handle has no event waiting.
template <class E>
int findFirstEvent(SimpleVector<E> *inEvents, int inHandle) {
    for (int i = 0; i < inEvents->size(); i++) {
        if (inEvents->getElement(i)->handle == inHandle) {
            return i;
        }
    }
    return -1;
}

// The first file of the folder whose name does not begin with "." (in the order the file
// system lists them), as a new full path; NULL when there is none.
char *findPlaybackFile() {
    File folder(NULL, playbackFolderName);
    if (!folder.exists()) {
        folder.makeDirectory();
    }
    int numChildren = 0;
    File **children = folder.getChildFiles(&numChildren);
    char *path = NULL;
    // The loop runs on after a match because each child File and each name must still be freed.
    for (int i = 0; i < numChildren; i++) {
        char *name = children[i]->getFileName();
        if (path == NULL && name[0] != '.') {
            path = children[i]->getFullFileName();
        }
        delete [] name;
        delete children[i];
    }
    delete [] children;
    return path;
}

// Restores the read position after seeking to the end, so the caller's reading goes on where it
// was.
long fileSize(FILE *inFile) {
    long start = ftell(inFile);
    fseek(inFile, 0, SEEK_END);
    long size = ftell(inFile);
    fseek(inFile, start, SEEK_SET);
    return size;
}

}  // namespace

// Applies the events of a played line to the window: user events go to the handlers, outside
// results into the window's queues.
class PlaybackApplier : public PlaybackEventSink {
    public:
        explicit PlaybackApplier(ScreenGL *inScreen) : mScreen(inScreen) {}

        void mouseButton(int inButton, int inState, int inX, int inY) override {
            callbackMouse(inButton, inState, inX, inY);
        }
        void mouseDragged(int inX, int inY) override { callbackMotion(inX, inY); }
        void mouseMoved(int inX, int inY) override { callbackPassiveMotion(inX, inY); }

        void key(bool inDown, int inKey, int inX, int inY) override {
            if (inDown) {
                callbackKeyboard((unsigned char)inKey, inX, inY);
            } else {
                callbackKeyboardUp((unsigned char)inKey, inX, inY);
            }
        }

        void specialKey(bool inDown, int inKey, int inX, int inY) override {
            if (inDown) {
                callbackSpecialKeyboard(inKey, inX, inY);
            } else {
                callbackSpecialKeyboardUp(inKey, inX, inY);
            }
        }

        // A line may hold several time values, one for each time query of the recorded step, so
        // they queue up. An event without a new value repeats the last one: 100, repeat, 101
        // queues 100, 100, 101.
        void wholeSecondsTime(bool inNewValue, double inValue) override {
            if (inNewValue) {
                mScreen->mLastTimeValue = inValue;
            }
            mScreen->mLastTimeValueStack->push_back(mScreen->mLastTimeValue);
            mScreen->mTimeValuePlayedBack = true;
        }

        void fractionalTime(bool inNewValue, double inValue) override {
            if (inNewValue) {
                mScreen->mLastCurrentTimeValue = inValue;
            }
            mScreen->mLastCurrentTimeValueStack->push_back(mScreen->mLastCurrentTimeValue);
            mScreen->mTimeValuePlayedBack = true;
        }

        void frameRate(double inRate) override { mScreen->mLastActualFrameRate = inRate; }

        void minimized() override { mScreen->mLastMinimizedStatus = true; }

        // Keeps only the highest finished handle, which getAsyncFileDone compares against.
        void asyncFileDone(int inHandle) override {
            if (inHandle > mScreen->mLastAsyncFileHandleDone) {
                mScreen->mLastAsyncFileHandleDone = inHandle;
            }
        }

        void webEvent(int inRecordedHandle, int inType, char *inBody,
                      int inBodyLength) override {
            // Recorded handles are renumbered in the order they first appear, so that the
            // game's own handle numbers of this run find their events.
            WebEvent e;
            // With recorded handles 5, 5, 9: the first 5 is above the initial -1 and gets 0, the
            // second 5 is not above 5 and keeps 0, and 9 gets 1.
            if (inRecordedHandle > mScreen->mLastReadWebEventHandle) {
                mScreen->mLastReadWebEventHandle = inRecordedHandle;
                mScreen->mCurrentWebEventHandle = mScreen->mNextUnusedWebEventHandle;
                mScreen->mNextUnusedWebEventHandle++;
            }
            e.handle = mScreen->mCurrentWebEventHandle;
            e.type = inType;
            // The queue takes over the body, which is later passed to the caller of
            // getWebEventResultBody or freed with delete [], so it must come from new [].
            e.bodyText = inBody;
            e.bodyLength = inBody != NULL ? inBodyLength : 0;
            mScreen->mPendingWebEvents->push_back(e);
        }

        void socketEvent(int inHandle, int inType, int inNumBodyBytes,
                         char *inBodyHex) override {
            // Unlike web events, socket events keep their recorded handle. The body stays hex text
            // until getSocketEventBodyBytes decodes it.
            SocketEvent e;
            e.handle = inHandle;
            e.type = inType;
            e.numBodyBytes = inNumBodyBytes;
            e.bodyBytesHex = inBodyHex;
            mScreen->mPendingSocketEvents->push_back(e);
        }

    private:
        ScreenGL *mScreen;
};

// Must run before any other recording method, since it creates the lists they use. mMaxFrameRate
// has to be set already, because it is the starting value of the reported frame rate.
void ScreenGL::initRecordingState(bool inRecordEvents, const char *inCustomRecordedGameData,
                                  const char *inHashSalt) {
    mRecordingEvents = inRecordEvents;
    mPlaybackEvents = false;
    mRecordingOrPlaybackStarted = false;
    mEventFile = NULL;
    mEventFileSize = 0;
    mEventBatch = new SimpleVector<char *>();
    mUserEventBatch = new SimpleVector<char *>();
    // Own copies are needed because freeRecordingState deletes both strings, and
    // detectPlaybackFile may replace the first.
    mCustomRecordedGameData = stringDuplicate(inCustomRecordedGameData);
    mHashSalt = stringDuplicate(inHashSalt);
    mEventFileNumBatches = 0;
    mNumBatchesPlayed = 0;
    mShouldShowPlaybackDisplay = SettingsManager::getIntSetting("hidePlaybackDisplay", 0) != 1;
    mObscureRecordedNumericTyping = false;
    mCharToRecordInstead = 'x';
    mObscureRecordedTyping = false;
    mTypingPlaceholder = '*';
    // The remainder keeps the time within the range of an unsigned int, as converting a larger
    // double would be undefined.
    mRandSeed = (unsigned int)fmod(Time::timeSec(), 4294967295.0);
    mLastTimeValue = Time::timeSec();
    // Zero differs from any real clock time, so the first query writes a full value and not a
    // repeat mark that would have nothing to refer to.
    mLastRecordedTimeValue = 0;
    mLastTimeValueStack = new SimpleVector<double>();
    mLastCurrentTimeValue = Time::getCurrentTime();
    mLastRecordedCurrentTimeValue = 0;
    mLastCurrentTimeValueStack = new SimpleVector<double>();
    mTimeValuePlayedBack = false;
    mFramesSinceLastTimeTick = 0;
    mLastActualFrameRate = mMaxFrameRate;
    mLastMinimizedStatus = false;
    mLastReadWebEventHandle = -1;
    mCurrentWebEventHandle = 0;
    mNextUnusedWebEventHandle = 0;
    mPendingWebEvents = new SimpleVector<WebEvent>();
    mPendingSocketEvents = new SimpleVector<SocketEvent>();
    mLastAsyncFileHandleDone = -1;
}

void ScreenGL::freeRecordingState() {
    // The last unfinished batch has to be written before the file is closed, or its events would
    // be lost.
    if (isRecording()) {
        writeEventBatchToFile();
    }
    if (mEventFile != NULL) {
        fclose(mEventFile);
        mEventFile = NULL;
    }
    mEventBatch->deallocateStringElements();
    mUserEventBatch->deallocateStringElements();
    delete mEventBatch;
    delete mUserEventBatch;
    for (int i = 0; i < mPendingWebEvents->size(); i++) {
        delete [] mPendingWebEvents->getElement(i)->bodyText;
    }
    for (int i = 0; i < mPendingSocketEvents->size(); i++) {
        delete [] mPendingSocketEvents->getElement(i)->bodyBytesHex;
    }
    delete mPendingWebEvents;
    delete mPendingSocketEvents;
    delete mLastTimeValueStack;
    delete mLastCurrentTimeValueStack;
    delete [] mCustomRecordedGameData;
    delete [] mHashSalt;
}

bool ScreenGL::isRecording() {
    return mRecordingEvents && mRecordingOrPlaybackStarted;
}

bool ScreenGL::isPlaybackRunning() {
    return mPlaybackEvents && mRecordingOrPlaybackStarted && mEventFile != NULL;
}

// Takes ownership of the string in both cases: it is queued while recording and deleted otherwise,
// so callers must not use or free it afterwards.
void ScreenGL::addEngineEvent(char *inEvent) {
    if (isRecording()) {
        mEventBatch->push_back(inEvent);
    } else {
        delete [] inEvent;
    }
}

void ScreenGL::addUserEvent(char *inEvent) {
    if (isRecording()) {
        mUserEventBatch->push_back(inEvent);
    } else {
        delete [] inEvent;
    }
}

// Must run before startRecordingOrPlayback, because finding a valid file turns recording off and
// so prevents a new recording file. If there is no file, or it can't be opened or its header is
// refused, the recording setting stays as it was.
void ScreenGL::detectPlaybackFile() {
    char *path = findPlaybackFile();
    if (path == NULL) {
        return;
    }
    FILE *file = fopen(path, "r");
    if (file == NULL) {
        AppLog::error("Failed to open event playback file");
        delete [] path;
        return;
    }
    mEventFileNumBatches = countNewlines(file);
    mEventFileSize = fileSize(file);
    AppLog::infoF("Playing back game from file %s", path);
    delete [] path;

    PlaybackHeader header;
    if (readPlaybackHeader(file, mHashSalt, &header) != playbackHeaderOK) {
        fclose(file);
        mEventFileNumBatches = 0;
        return;
    }
    // Members change only from here on, once the header is accepted. Seed, frame rate and window
    // size come from the recording because the replayed run must start from the same conditions.
    mEventFile = file;
    mRecordingEvents = false;
    mPlaybackEvents = true;
    mRandSeed = header.seed;
    mMaxFrameRate = header.frameRate;
    mFullFrameRate = header.frameRate;
    mWide = header.wide;
    mHigh = header.high;
    mImageWide = header.wide;
    mImageHigh = header.high;
    AppLog::info("Forcing dimensions specified in playback file");
    mForceSpecifiedDimensions = true;
    mFullScreen = header.fullScreen != 0;
    delete [] mCustomRecordedGameData;
    // Ownership of the header's string moves to the window, which frees it in freeRecordingState.
    mCustomRecordedGameData = header.customData;
}

void ScreenGL::startRecordingOrPlayback() {
    if (mRecordingEvents) {
        createRecordingFile();
    }
    // Set even when no recording file could be opened. Events then still gather, and
    // writeEventBatchToFile discards them.
    mRecordingOrPlaybackStarted = true;
}

void ScreenGL::createRecordingFile() {
    int number = 0;
    char *path = NULL;
    mEventFile = createNumberedRecording(recordingFolderName, &number, &path);
    if (mEventFile != NULL) {
        AppLog::infoF("Recording game into file %s", path != NULL ? path : "");
        // The header stores the seed, frame rate and dimensions as they are now, so they must be
        // final before recording starts.
        char *header = makeRecordingHeader(mRandSeed, mMaxFrameRate, mWide, mHigh, mFullScreen,
                                           mCustomRecordedGameData, mHashSalt);
        fputs(header, mEventFile);
        fflush(mEventFile);
        delete [] header;
    } else {
        AppLog::error("Failed to open event recording file");
    }
    delete [] path;

    int keep = SettingsManager::getIntSetting("keepPastRecordings", -1);
    // A negative setting, which is the default, keeps all recordings; 0 or more prunes.
    if (keep >= 0) {
        AppLog::infoF("Only keeping %d past recordings", keep);
        int numRemoved = pruneRecordings(recordingFolderName, number, keep);
        AppLog::infoF("Removed %d stale recordings", numRemoved);
    }
}

void ScreenGL::writeEventBatchToFile() {
    if (mRecordingEvents && mEventFile != NULL) {
        int length = 0;
        char *line = makeEventBatchLine(mEventBatch, mUserEventBatch, &length);
        size_t numWritten = fwrite(line, 1, (size_t)length, mEventFile);
        // Flushing after each batch hands the line to the system, so a crash of the game loses at
        // most the batch still being gathered.
        fflush(mEventFile);
        if ((int)numWritten < length) {
            printf("Failed to write %d-event batch of length %d to recording file\n",
                   mEventBatch->size() + mUserEventBatch->size(), length);
        }
        delete [] line;
    }
    // Both lists are emptied whether or not anything was written, so the next batch starts fresh
    // and memory doesn't grow when there is no file.
    mEventBatch->deallocateStringElements();
    mUserEventBatch->deallocateStringElements();
}

// Recording was switched off when playback was set up, so after this the time getters return the
// live clock and nothing is recorded.
void ScreenGL::stopPlayback() {
    mPlaybackEvents = false;
    if (mEventFile != NULL) {
        fclose(mEventFile);
        mEventFile = NULL;
    }
}

void ScreenGL::playNextEventBatch() {
    if (mEventFile == NULL) {
        return;
    }
    // A line mentions the minimized state only when it is true, so it is reset before each batch.
    // Time values left unread from the previous batch are dropped, or later queries would lag
    // behind. Web and socket events stay, as they are looked up by handle and may be fetched in a
    // later step.
    mLastMinimizedStatus = false;
    mLastTimeValueStack->deleteAll();
    mLastCurrentTimeValueStack->deleteAll();
    PlaybackApplier applier(this);
    if (!readPlaybackBatch(mEventFile, mEventFileSize, &applier)) {
        printf("Reached end of recorded event file during playback\n");
        stopPlayback();
        return;
    }
    // Counts only batches that were read, so reaching the end doesn't push the done fraction
    // further.
    mNumBatchesPlayed++;
}

// In playback, hands out the queued values oldest first, one per call, and repeats the last played
// value once the queue is empty. Live, each call records an event, so a replay gets as many values
// as there were queries.
timeSec_t ScreenGL::getTimeSec() {
    if (isPlaybackRunning()) {
        if (mLastTimeValueStack->size() > 0) {
            double value = mLastTimeValueStack->getElementDirect(0);
            mLastTimeValueStack->deleteElement(0);
            return value;
        }
        return mLastTimeValue;
    }
    timeSec_t value = Time::timeSec();
    mLastTimeValue = value;
    if (isRecording()) {
        // An unchanged second is stored as a short mark: queries giving 100, 100, 101 are written
        // as "t 100", "r", "t 101".
        if (value != mLastRecordedTimeValue) {
            addEngineEvent(autoSprintf("t %.f", value));
            mLastRecordedTimeValue = value;
        } else {
            addEngineEvent(stringDuplicate("r"));
        }
    }
    return value;
}

double ScreenGL::getCurrentTime() {
    if (isPlaybackRunning()) {
        if (mLastCurrentTimeValueStack->size() > 0) {
            double value = mLastCurrentTimeValueStack->getElementDirect(0);
            mLastCurrentTimeValueStack->deleteElement(0);
            return value;
        }
        return mLastCurrentTimeValue;
    }
    double value = Time::getCurrentTime();
    mLastCurrentTimeValue = value;
    if (isRecording()) {
        if (value != mLastRecordedCurrentTimeValue) {
            // Six decimals are written, so playback returns the time rounded to the microsecond.
            addEngineEvent(autoSprintf("T %f", value));
            mLastRecordedCurrentTimeValue = value;
        } else {
            addEngineEvent(stringDuplicate("R"));
        }
    }
    return value;
}

unsigned int ScreenGL::getRandSeed() {
    return mRandSeed;
}

void ScreenGL::registerActualFrameRate(double inFrameRate) {
    if (isRecording()) {
        addEngineEvent(autoSprintf("F %lf", inFrameRate));
    }
}

double ScreenGL::getRecordedFrameRate() {
    return mLastActualFrameRate;
}

void ScreenGL::registerWebEvent(int inHandle, int inType, const char *inBodyText,
                                int inBodyLength) {
    if (isRecording()) {
        addEngineEvent(makeWebEvent((unsigned int)inHandle, inType, inBodyText, inBodyLength));
    }
}

// Leaves the event in the queue, so a later getWebEventType still finds it. Returns 0 when none is
// waiting.
int ScreenGL::peekWebEventType(int inHandle) {
    int i = findFirstEvent(mPendingWebEvents, inHandle);
    return i < 0 ? 0 : mPendingWebEvents->getElement(i)->type;
}

int ScreenGL::getWebEventType(int inHandle) {
    int i = findFirstEvent(mPendingWebEvents, inHandle);
    if (i < 0) {
        return 0;
    }
    WebEvent *e = mPendingWebEvents->getElement(i);
    int type = e->type;
    // An event of type 2 stays queued because its body is still to be fetched with
    // getWebEventResultBody; until then, further calls report 2 again. Other types are used up
    // here.
    if (type != 2) {
        delete [] e->bodyText;
        mPendingWebEvents->deleteElement(i);
    }
    return type;
}

// Call it after getWebEventType has reported 2, since it removes the first event of the handle
// whatever its type. The caller owns the returned body. When no event is found, outSize is left
// unchanged.
unsigned char *ScreenGL::getWebEventResultBody(int inHandle, int *outSize) {
    int i = findFirstEvent(mPendingWebEvents, inHandle);
    if (i < 0) {
        return NULL;
    }
    WebEvent *e = mPendingWebEvents->getElement(i);
    unsigned char *body = (unsigned char *)e->bodyText;
    if (outSize != NULL) {
        *outSize = e->bodyLength;
    }
    // The body pointer and length are read before this, because e points into the list and is
    // invalid after the removal.
    mPendingWebEvents->deleteElement(i);
    return body;
}

void ScreenGL::registerSocketEvent(int inHandle, int inType, int inNumBodyBytes,
                                   const unsigned char *inBodyBytes) {
    if (isRecording()) {
        addEngineEvent(
            makeSocketEvent((unsigned int)inHandle, inType, inNumBodyBytes, inBodyBytes));
    }
}

void ScreenGL::getSocketEventTypeAndSize(int inHandle, int *outType, int *outNumBodyBytes) {
    int i = findFirstEvent(mPendingSocketEvents, inHandle);
    if (i < 0) {
        *outType = -1;
        *outNumBodyBytes = 0;
        return;
    }
    SocketEvent *e = mPendingSocketEvents->getElement(i);
    *outType = e->type;
    *outNumBodyBytes = e->numBodyBytes;
    // Only a type 2 event with bytes has a body to collect, so it waits for
    // getSocketEventBodyBytes. Everything else is finished once its type is read. -1 is reported
    // when nothing is queued.
    if (!(e->type == 2 && e->numBodyBytes != 0)) {
        delete [] e->bodyBytesHex;
        mPendingSocketEvents->deleteElement(i);
    }
}

unsigned char *ScreenGL::getSocketEventBodyBytes(int inHandle) {
    int i = findFirstEvent(mPendingSocketEvents, inHandle);
    if (i < 0) {
        return NULL;
    }
    SocketEvent *e = mPendingSocketEvents->getElement(i);
    unsigned char *bytes = NULL;
    if (e->bodyBytesHex != NULL) {
        bytes = hexDecode(e->bodyBytesHex);
        delete [] e->bodyBytesHex;
    }
    mPendingSocketEvents->deleteElement(i);
    return bytes;
}

void ScreenGL::registerAsyncFileDone(int inHandle) {
    if (isRecording()) {
        addEngineEvent(autoSprintf("af %d", inHandle));
    }
}

// Handles up to the highest played one count as done: after 3 is played, 0 to 3 give true and 4
// gives false. The starting value of -1 makes handle 0 pending at first.
bool ScreenGL::getAsyncFileDone(int inHandle) {
    return inHandle <= mLastAsyncFileHandleDone;
}

bool ScreenGL::isMinimized() {
    if (isPlaybackRunning()) {
        return mLastMinimizedStatus;
    }
    bool minimized = (SDL_GetAppState() & SDL_APPACTIVE) == 0;
    // Only the minimized state is recorded; a batch without this event plays back as not
    // minimized.
    if (minimized && isRecording()) {
        addEngineEvent(stringDuplicate("v"));
    }
    return minimized;
}

// True as soon as a playback file has been accepted, even before playback starts, unlike
// isPlaybackRunning.
bool ScreenGL::isPlayingBack() {
    return mPlaybackEvents;
}

float ScreenGL::getPlaybackDoneFraction() {
    if (mEventFile == NULL || mEventFileNumBatches == 0) {
        return 0;
    }
    // The cast avoids integer division, which would give 0 until the end: 50 of 200 batches gives
    // 0.25. Once the file is closed the result is 0.
    return mNumBatchesPlayed / (float)mEventFileNumBatches;
}

bool ScreenGL::shouldShowPlaybackDisplay() {
    return mShouldShowPlaybackDisplay;
}

// The window keeps ownership, so callers must not delete the string. A pointer fetched before
// detectPlaybackFile becomes invalid if that call replaces the data.
char *ScreenGL::getCustomRecordedGameData() {
    return mCustomRecordedGameData;
}
