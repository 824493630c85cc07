// The microphone recorder: the default capture device is read while recording; the stop saves
// the samples as "inputSound.wav" in the game folder and reads that file back, so what the
// caller gets is what the file holds.

#include <stdio.h>

#include "brassLoom/io/file/File.h"
#include "brassLoom/sound/formats/wav.h"
#include "brassLoom/sound/soundCapture.h"
#include "brassLoom/sound/soundMixer.h"
#include "brassLoom/util/log/AppLog.h"

namespace {

const char *recordingFileName = "inputSound.wav";

SoundCapture *capture = NULL;
int requestedRate = 0;

void logError(const char *inReason, const char *inFileName) {
    AppLog::printOutNextMessage();
    AppLog::errorF("%s%s\n", inReason, inFileName);
}

bool saveRecording(int16_t *inSamples, int inNumSamples, int inRate) {
    int length;
    unsigned char *data = makeMono16WAVData(inSamples, inNumSamples, inRate, &length);
    if (data == NULL) {
        return false;
    }
    File file(NULL, recordingFileName);
    // A failed save must not let an older file of the same name be read back in its place.
    file.remove();
    bool saved = file.writeToFile(data, length);
    delete [] data;
    if (!saved) {
        logError("Failed to save sound recording to file: ", recordingFileName);
    }
    return saved;
}

int16_t *readRecording(int *outNumSamples, int *outRate) {
    File file(NULL, recordingFileName);
    if (!file.exists()) {
        logError("File does not exist in game folder: ", recordingFileName);
        return NULL;
    }
    int length;
    unsigned char *data = file.readFileContents(&length, false);
    if (data == NULL) {
        logError("Failed to open sound file for reading: ", recordingFileName);
        return NULL;
    }
    int16_t *samples = readMono16WAVData(data, length, recordingFileName, outNumSamples,
                                         outRate);
    delete [] data;
    return samples;
}

}  // namespace

bool isSoundRecordingSupported() {
    return capture != NULL || canOpenSoundCapture();
}

bool startRecording16BitMonoSound(int inSampleRate) {
    if (capture != NULL) {
        printf("Sound recording already running\n");
        return false;
    }
    capture = startSoundCapture(inSampleRate);
    if (capture == NULL) {
        return false;
    }
    requestedRate = inSampleRate;
    return true;
}

int16_t *stopRecording16BitMonoSound(int *outNumSamples) {
    *outNumSamples = 0;
    if (capture == NULL) {
        printf("No sound recording running\n");
        return NULL;
    }
    int numCaptured, capturedRate;
    int16_t *captured = stopSoundCapture(capture, &numCaptured, &capturedRate);
    capture = NULL;
    bool saved = saveRecording(captured, numCaptured, capturedRate);
    delete [] captured;
    if (!saved) {
        return NULL;
    }

    int numSamples, fileRate;
    int16_t *samples = readRecording(&numSamples, &fileRate);
    if (samples != NULL && fileRate != requestedRate) {
        printf("Sound recorded at %d Hz, not the %d Hz asked for\n", fileRate, requestedRate);
        delete [] samples;
        return NULL;
    }
    *outNumSamples = samples != NULL ? numSamples : 0;
    return samples;
}
