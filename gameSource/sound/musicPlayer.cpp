#include "gameSource/sound/musicPlayer.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <atomic>

#include "brassLoom/game/gameHooks.h"
#include "brassLoom/game/gameView.h"
#include "brassLoom/game/platforms/SDL/asyncFileReads.h"
// Declares the hooks as the mixer calls them.
#include "brassLoom/game/platforms/SDL/audioDevice.h"
#include "brassLoom/io/file/File.h"
#include "brassLoom/sound/soundMixer.h"
#include "gameSource/sound/ogg.h"

namespace {

// Written by the main thread only under the audio lock, read by the hook.
double age = -1;
double ageRate = -1;
double musicTargetLoudness = 0;
// The audio clock: frames the hook was asked for since the last restart. The hook counts it;
// the main thread resets it under the lock. 64 bits, since a client left running for a day
// would overflow 32.
int64_t samplesSeenSinceAgeSet = 0;

// Written by the main thread only. The hook uses the stream and reads the last two only while
// musicOGGReady and musicStarted are set; they are set before readiness is published under the
// lock, and the stream is closed only after the hook has let go of it.
double ageSetTime = -1;
int asyncLoadHandle = -1;
unsigned char *oggData = NULL;
OGGHandle musicOGG = NULL;
double ageNextMusicDone = -1;
double musicLengthSeconds = -1;

// Flags that both threads write: the hook clears ready, playing and the forced start itself.
std::atomic<bool> musicOGGReady(false);
std::atomic<bool> musicOGGPlaying(false);
std::atomic<bool> musicStarted(false);
std::atomic<bool> forceStartNow(false);

// Ramped by the hook; set by the main thread (under the lock) only for a forced change.
std::atomic<double> musicLoudnessLive(0);
double loudnessChangePerSample = 1.0 / 22050;

float *samplesL = NULL;
float *samplesR = NULL;
int hintedLengthInBytes = -1;

const int blockYears = 5;
const int lastBlockAge = 60;

void closeMusicStream() {
    if (musicOGG != NULL) {
        closeOGG(musicOGG);
        musicOGG = NULL;
    }
    delete [] oggData;
    oggData = NULL;
}

// Picks the track for the block that ends next after inAge (or the one after it when that
// boundary is less than a minute away) and queues its read. Returns the read's handle, or -1
// when the "music" folder holds no track for that block.
int startNextAgeFileRead(double inAge) {
    int block = (int)ceil(inAge / blockYears);
    if (inAge + 60 * ageRate > blockYears * block) {
        block++;
    }
    ageNextMusicDone = blockYears * block;
    if (ageNextMusicDone == lastBlockAge) {
        // The last track rings on for ten seconds past the final boundary.
        ageNextMusicDone = lastBlockAge + 10 * ageRate;
    }

    char searchText[32];
    snprintf(searchText, sizeof(searchText), "_%02d.ogg", block);

    File musicFolder(NULL, "music");
    if (!musicFolder.isDirectory()) {
        return -1;
    }
    int numFiles = 0;
    File **files = musicFolder.getChildFiles(&numFiles);
    int handle = -1;
    for (int i = 0; i < numFiles; i++) {
        if (handle == -1) {
            char *name = files[i]->getFileName();
            if (strstr(name, searchText) != NULL) {
                char *fullName = files[i]->getFullFileName();
                handle = startAsyncFileRead(fullName);
                delete [] fullName;
            }
            delete [] name;
        }
        delete files[i];
    }
    delete [] files;
    return handle;
}

double currentAge() {
    return age + ageRate * (game_getCurrentTime() - ageSetTime);
}

void openLoadedTrack() {
    if (!checkAsyncFileReadDone(asyncLoadHandle)) {
        return;
    }
    int length = -1;
    unsigned char *data = getAsyncFileData(asyncLoadHandle, &length);
    asyncLoadHandle = -1;
    if (data == NULL) {
        return;
    }
    OGGHandle ogg = openOGG(data, length);
    if (ogg == NULL) {
        // Nothing will ever play these bytes; the block stays silent.
        delete [] data;
        return;
    }
    oggData = data;
    musicOGG = ogg;
    musicLengthSeconds = (double)getOGGTotalSamples(ogg) / getSampleRate();
    lockAudio();
    musicOGGReady = true;
    unlockAudio();
}

void writeSilence(uint8_t *inBuffer, int inLengthInBytes) {
    if (inLengthInBytes > 0) {
        memset(inBuffer, 0, (size_t)inLengthInBytes);
    }
}

// Full-scale conversion with saturation: decoded values may leave -1..1 and the loudness may
// exceed 1, and a wrapped sample would be a loud click of the opposite sign.
int16_t toSample(double inValue) {
    double scaled = inValue * 32767;
    if (scaled >= 32767) {
        return 32767;
    }
    if (scaled <= -32768) {
        return -32768;
    }
    return (int16_t)lround(scaled);
}

void writeSample(uint8_t *outBytes, int16_t inSample) {
    uint16_t bits = (uint16_t)inSample;
    outBytes[0] = (uint8_t)(bits & 0xFF);
    outBytes[1] = (uint8_t)(bits >> 8);
}

// Moves the live loudness one step toward the target, landing on it exactly.
double stepLoudness(double inLive) {
    double target = musicTargetLoudness;
    if (inLive < target) {
        inLive += loudnessChangePerSample;
        if (inLive > target) {
            inLive = target;
        }
    }
    else if (inLive > target) {
        inLive -= loudnessChangePerSample;
        if (inLive < target) {
            inLive = target;
        }
    }
    return inLive;
}

// Scales, ramps and converts the decoded frames into the buffer.
void writeDecodedFrames(uint8_t *outBuffer, int inNumFrames) {
    double live = musicLoudnessLive;
    for (int i = 0; i < inNumFrames; i++) {
        double gain = live * musicHeadroom;
        double left = samplesL[i] * gain;
        double right = samplesR[i] * gain;
        live = stepLoudness(live);
        writeSample(&outBuffer[4 * i], toSample(left));
        writeSample(&outBuffer[4 * i + 2], toSample(right));
    }
    musicLoudnessLive = live;
}

}  // namespace

void initMusicPlayer() {
    loudnessChangePerSample = 1.0 / getSampleRate();
}

void restartMusic(double inAge, double inAgeRate, bool inForceNow) {
    ageSetTime = game_getCurrentTime();

    lockAudio();
    musicStarted = false;
    forceStartNow = inForceNow;
    age = inAge;
    ageRate = inAgeRate;
    samplesSeenSinceAgeSet = 0;
    unlockAudio();

    printf("Starting music at age %f\n", inAge);

    // The hook no longer touches the stream once musicStarted is clear.
    if (musicOGG != NULL) {
        closeMusicStream();
        musicOGGReady = false;
    }
    musicOGGPlaying = false;

    asyncLoadHandle = startNextAgeFileRead(inAge);

    lockAudio();
    musicStarted = true;
    unlockAudio();
}

void stepMusicPlayer() {
    if (musicOGGReady) {
        return;
    }
    if (musicOGG != NULL) {
        // The hook found the end of the track and has let go of it.
        lockAudio();
        closeMusicStream();
        unlockAudio();
        asyncLoadHandle = startNextAgeFileRead(currentAge());
    }
    if (oggData == NULL && asyncLoadHandle != -1) {
        openLoadedTrack();
    }
}

void instantStopMusic() {
    musicStarted = false;
}

void setMusicLoudness(double inLoudness, bool inForce) {
    lockAudio();
    musicTargetLoudness = inLoudness;
    if (inForce) {
        musicLoudnessLive = inLoudness;
    }
    unlockAudio();
}

double getMusicLoudness() {
    return musicLoudnessLive;
}

void freeMusicPlayer() {
    closeMusicStream();
    musicOGGReady = false;
    musicOGGPlaying = false;
    freeHintedBuffers();
}

void hintBufferSize(int inLengthToFillInBytes) {
    freeHintedBuffers();
    int numFrames = inLengthToFillInBytes / 4;
    if (numFrames < 0) {
        numFrames = 0;
    }
    samplesL = new float[numFrames]();
    samplesR = new float[numFrames]();
    hintedLengthInBytes = inLengthToFillInBytes;
}

void freeHintedBuffers() {
    delete [] samplesL;
    delete [] samplesR;
    samplesL = NULL;
    samplesR = NULL;
    hintedLengthInBytes = -1;
}

void getSoundSamples(uint8_t *inBuffer, int inLengthToFillInBytes) {
    int numFrames = inLengthToFillInBytes / 4;
    double hookAge = age + ageRate * (double)samplesSeenSinceAgeSet / getSampleRate();
    samplesSeenSinceAgeSet += numFrames;

    if (!musicOGGReady || !musicStarted) {
        writeSilence(inBuffer, inLengthToFillInBytes);
        return;
    }
    if (!musicOGGPlaying) {
        double startAge = ageNextMusicDone - musicLengthSeconds * ageRate;
        if (hookAge > startAge || forceStartNow) {
            musicOGGPlaying = true;
            forceStartNow = false;
        }
        else {
            writeSilence(inBuffer, inLengthToFillInBytes);
            return;
        }
    }

    if (samplesL == NULL || hintedLengthInBytes != inLengthToFillInBytes) {
        hintBufferSize(inLengthToFillInBytes);
    }

    int numRead = readNextSamplesOGG(musicOGG, numFrames, samplesL, samplesR);
    if (numRead < numFrames) {
        // The main thread closes the stream at its next step.
        musicOGGReady = false;
        musicOGGPlaying = false;
    }
    if (getOGGChannels(musicOGG) == 1) {
        memcpy(samplesR, samplesL, sizeof(float) * (size_t)numRead);
    }

    writeDecodedFrames(inBuffer, numRead);
    writeSilence(&inBuffer[4 * numRead], inLengthToFillInBytes - 4 * numRead);
}
