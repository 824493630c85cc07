/*
 * Mixes short sound sprites into the 16-bit stereo music that the game supplies, and sends the
 * result either to an SDL audio device or to an AIFF file. The main thread registers sprites and,
 * under the audio lock, pushes copies of them onto four parallel lists. The callback fetches the
 * music, adds the listed instances, applies the master loudness and, when recording, writes the
 * block to the file. In recording mode no device is opened, and runRecordedAudioFrame calls the
 * same callback on the main thread. At exit the device has to be closed before sprites and buffers
 * are freed, because the callback reads both.
 */
#include "brassLoom/sound/soundMixer.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "brassLoom/game/platforms/SDL/audioDevice.h"
#include "brassLoom/io/file/File.h"
#include "brassLoom/io/file/Path.h"
#include "brassLoom/sound/audioNoClip.h"
#include "brassLoom/sound/formats/aiff.h"
#include "brassLoom/util/SettingsManager.h"
#include "brassLoom/util/SimpleVector.h"
#include "brassLoom/util/log/AppLog.h"
#include "brassLoom/util/random/CustomRandomSource.h"

namespace {

// One registered sprite, or one playing instance (a copy that shares the samples).
struct SoundSprite {
    // Copied into each instance, so freeSoundSprite can find the playing copies of a sprite by
    // number.
    int handle;
    int numSamples;
    // Position of an instance playing at rate 1.0. Other rates advance samplesPlayedF instead, so
    // one of the two stays 0.
    int samplesPlayed;
    // When true, the sprite plays at its exact volume and at rate 1.0, even inside a group that
    // shares forced factors.
    bool noVariance;
    double samplesPlayedF;
    // Owned by the registered sprite. Playing copies hold the same pointer, so they must leave the
    // lists before the array is deleted.
    int16_t *samples;
};

// Main-thread data: the callback never reads these.
SimpleVector<SoundSprite *> soundSprites;
int nextSoundSpriteHandle = 0;
double soundSpriteRateMin = 1.0, soundSpriteRateMax = 1.0;
double soundSpriteVolumeMin = 1.0, soundSpriteVolumeMax = 1.0;
// -1 means no limit.
int maxSimultaneousSoundSprites = -1;
CustomRandomSource randSource(34957197);

// Written by the main thread only under the audio lock; read by the callback.
SimpleVector<SoundSprite> playingSoundSprites(100);
// Index i in these three lists belongs to instance i of playingSoundSprites, so an addition or
// removal must touch all four.
SimpleVector<double> playingSoundSpriteRates(100);
SimpleVector<double> playingSoundSpriteVolumesR(100);
SimpleVector<double> playingSoundSpriteVolumesL(100);

// The target loudness; currentSoundLoudness is the value applied to the present frame and moves
// toward it step by step. Starting at 0 with a target of 1 makes the sound fade in once blocks are
// being filled.
float soundLoudness = 1.0f;
float currentSoundLoudness = 0.0f;
float soundLoudnessIncrementPerSample = 0.0f;
// Scales the sprites but not the music. It falls during a fade and stays down until
// resumePlayingSoundSprites puts it back to 1.
float soundSpriteGlobalLoudness = 1.0f;
std::atomic<bool> soundSpritesFading(false);
float soundSpriteFadeIncrementPerSample = 0.0f;

double maxTotalSoundSpriteVolume = 1.0;
double soundSpriteCompressionFraction = 0.0;
// Makes up for the lower sprite limit that compression brings; see spriteLimiterFor for the
// numbers.
double totalSoundSpriteNormalizeFactor = 1.0;

// Both limiters are set again in setUpMixerLocked once the sample rate has been read from the
// settings.
NoClip soundSpriteNoClip = resetAudioNoClip(32767, 11025, 11025);
NoClip totalAudioMixNoClip = resetAudioNoClip(32767, 1102, 1102);

// Doubles, so the sum of many instances can pass the 16-bit range before it is limited and
// rounded.
double *soundSpriteMixingBufferL = NULL;
double *soundSpriteMixingBufferR = NULL;
// In frames, not bytes. While it is 0 the callback skips the sprites, since no block with frames
// in it fits.
int mixingBufferFrames = 0;

// Belongs to the caller of setAudioPauseFlag and must outlive its use here. NULL counts as not
// paused.
const std::atomic<bool> *gamePausedFlag = NULL;

int soundSampleRate = 22050;
// True for a real device and for faked output alike, whereas soundOpen is true just for a real
// device.
std::atomic<bool> soundRunning(false);
std::atomic<bool> soundOpen(false);
std::atomic<bool> bufferSizeHinted(false);

// Output recording. Only ever written without a device, so the callback then runs on the
// main thread; the flag is atomic all the same since the callback reads it.
std::atomic<bool> recordAudio(false);
FILE *aiffOutFile = NULL;
// This and samplesRecorded count stereo frames, not single 16-bit values.
int samplesLeftToRecord = 0;
int samplesRecorded = 0;

const char *recordedAudioFileName = "recordedAudio.aiff";


// The bytes are joined unsigned and turned signed at the end, so 0x00 0x80 gives 0x8000, which is
// -32768.
int16_t readLittleEndian16(const Uint8 *inBytes) {
    return (int16_t)((uint16_t)inBytes[0] | (uint16_t)inBytes[1] << 8);
}

// Stores the low 16 bits, low byte first: -2 becomes 0xFFFE and is written as 0xFE 0xFF. The
// caller keeps the value in range.
void writeLittleEndian16(int inValue, Uint8 *outBytes) {
    uint16_t v = (uint16_t)(int16_t)inValue;
    outBytes[0] = (Uint8)(v & 0xFF);
    outBytes[1] = (Uint8)(v >> 8);
}

// Clamps after rounding, so 32767.6 rounds to 32768 and comes out as 32767 instead of wrapping to
// a negative sample.
int roundToSample(double inValue) {
    long v = lround(inValue);
    if (v > 32767) {
        v = 32767;
    }
    else if (v < -32768) {
        v = -32768;
    }
    return (int)v;
}

bool isGamePaused() {
    return gamePausedFlag != NULL && gamePausedFlag->load();
}

// A range of exactly 1.0 to 1.0 draws nothing from the random source.
double randomFactor(double inMin, double inMax) {
    if (inMin == 1.0 && inMax == 1.0) {
        return 1.0;
    }
    return randSource.getRandomBoundedDouble(inMin, inMax);
}

// Later elements move down by one, so loops that call this run from the end to the start.
void removePlayingInstance(int inIndex) {
    playingSoundSprites.deleteElement(inIndex);
    playingSoundSpriteRates.deleteElement(inIndex);
    playingSoundSpriteVolumesR.deleteElement(inIndex);
    playingSoundSpriteVolumesL.deleteElement(inIndex);
}

// Plays one instance; the audio lock is held. A forced factor of -1 means a random one.
void playLocked(SoundSprite *inSprite, double inVolumeTweak, double inStereoPosition,
                double inForcedVolume, double inForcedRate) {
    // After a finished fade a new instance would be silent and would be dropped at the next block,
    // so it is not added at all.
    if (soundSpritesFading && soundSpriteGlobalLoudness == 0.0f) {
        return;
    }
    // At the limit the new sound is dropped and the older ones go on: with a limit of 2 and two
    // playing, 2 >= 2 returns here.
    if (maxSimultaneousSoundSprites != -1 &&
        playingSoundSprites.size() >= maxSimultaneousSoundSprites) {
        return;
    }

    double volume = inVolumeTweak;
    if (!inSprite->noVariance) {
        volume *= inForcedVolume != -1 ? inForcedVolume
                                       : randomFactor(soundSpriteVolumeMin, soundSpriteVolumeMax);
    }

    double rate = 1.0;
    if (!inSprite->noVariance) {
        rate = inForcedRate != -1 ? inForcedRate
                                  : randomFactor(soundSpriteRateMin, soundSpriteRateMax);
    }
    // A rate of 0 would hold an instance forever and a negative one would read before the
    // samples.
    if (!(rate > 0)) {
        // NaN ends up here too, because comparing it with 0 is false and the test is negated.
        printf("Refusing to play sound sprite %d at rate %f\n", inSprite->handle, rate);
        return;
    }

    // Turns a position from 0 to 1 into an angle from 0 to a quarter circle. 0 is fully left and 1
    // fully right; 0.5 gives about 0.707 on both sides, so the squares still add up to 1 and the
    // power stays even across the field.
    double p = inStereoPosition * M_PI * 0.5;

    // Cleared on the registered sprite just before it is copied, so the copy starts at the first
    // sample. The mixer then advances the copy alone.
    inSprite->samplesPlayed = 0;
    inSprite->samplesPlayedF = 0;
    playingSoundSprites.push_back(*inSprite);
    playingSoundSpriteRates.push_back(rate);
    playingSoundSpriteVolumesR.push_back(volume * sin(p));
    playingSoundSpriteVolumesL.push_back(volume * cos(p));
}

// Adds one instance into the mixing buffers and advances it.
void mixInstance(int inIndex, int inFrames) {
    // A pointer into the list, not a copy, so the new position is still there for the next block
    // and for the removal test in mixSprites.
    SoundSprite *s = playingSoundSprites.getElementFast(inIndex);
    double rate = playingSoundSpriteRates.getElementDirectFast(inIndex);
    double volumeL = playingSoundSpriteVolumesL.getElementDirectFast(inIndex);
    double volumeR = playingSoundSpriteVolumesR.getElementDirectFast(inIndex);

    // At the original rate the samples are read one by one, with no interpolation.
    if (rate == 1.0) {
        int played = s->samplesPlayed;
        for (int f = 0; f < inFrames && played < s->numSamples; f++) {
            double sample = s->samples[played++];
            soundSpriteMixingBufferL[f] += sample * volumeL;
            soundSpriteMixingBufferR[f] += sample * volumeR;
        }
        s->samplesPlayed = played;
        return;
    }

    double position = s->samplesPlayedF;
    // Reads between two samples: position 2.25 gives a = 2, b = 3, w = 0.25, so 0.75 of sample 2
    // plus 0.25 of sample 3. Stopping below numSamples - 1 keeps b inside the array; with 100
    // samples, b is at most 99.
    for (int f = 0; f < inFrames && position < s->numSamples - 1; f++) {
        int a = (int)floor(position);
        int b = (int)ceil(position);
        double w = position - a;
        double value = s->samples[a] * (1 - w) + s->samples[b] * w;
        soundSpriteMixingBufferL[f] += volumeL * value;
        soundSpriteMixingBufferR[f] += volumeR * value;
        // A rate of 2 skips every second sample, so the sound is over in half the time and an
        // octave higher.
        position += rate;
    }
    s->samplesPlayedF = position;
}

// The order matters: sum the sprites, limit them, scale them back up, fade them, add the music,
// limit the whole and write it over the music in the stream.
void mixSprites(Uint8 *inStream, int inFrames) {
    memset(soundSpriteMixingBufferL, 0, sizeof(double) * inFrames);
    memset(soundSpriteMixingBufferR, 0, sizeof(double) * inFrames);

    for (int i = 0; i < playingSoundSprites.size(); i++) {
        mixInstance(i, inFrames);
    }

    // Runs before the music is added, so a crowd of sprites is limited on its own and does not
    // pull the music down with it.
    audioNoClip(&soundSpriteNoClip, soundSpriteMixingBufferL, soundSpriteMixingBufferR,
                inFrames);

    if (totalSoundSpriteNormalizeFactor != 1.0) {
        for (int f = 0; f < inFrames; f++) {
            soundSpriteMixingBufferL[f] *= totalSoundSpriteNormalizeFactor;
            soundSpriteMixingBufferR[f] *= totalSoundSpriteNormalizeFactor;
        }
    }

    for (int f = 0; f < inFrames; f++) {
        double musicL = readLittleEndian16(&inStream[4 * f]);
        double musicR = readLittleEndian16(&inStream[4 * f + 2]);

        soundSpriteMixingBufferL[f] *= soundSpriteGlobalLoudness;
        soundSpriteMixingBufferR[f] *= soundSpriteGlobalLoudness;

        // The fade steps once per frame, not once per block, so no jump is heard at block borders.
        if (soundSpritesFading) {
            soundSpriteGlobalLoudness -= soundSpriteFadeIncrementPerSample;
            if (soundSpriteGlobalLoudness < 0) {
                // Has to land on exactly 0, since playLocked and the removal loop below compare
                // with 0.0f.
                soundSpriteGlobalLoudness = 0;
            }
        }
        soundSpriteMixingBufferL[f] += musicL;
        soundSpriteMixingBufferR[f] += musicR;
    }

    // Music and sprites can each be within range while their sum is not, so the sum goes through a
    // second limiter.
    audioNoClip(&totalAudioMixNoClip, soundSpriteMixingBufferL, soundSpriteMixingBufferR,
                inFrames);

    for (int f = 0; f < inFrames; f++) {
        writeLittleEndian16(roundToSample(soundSpriteMixingBufferL[f]), &inStream[4 * f]);
        writeLittleEndian16(roundToSample(soundSpriteMixingBufferR[f]), &inStream[4 * f + 2]);
    }

    // Removal comes after mixing, so an instance that ends inside this block is still heard to its
    // end. The interpolated position ends one sample earlier than the whole-number one because it
    // needs a following sample. A finished fade drops all instances at once.
    for (int i = playingSoundSprites.size() - 1; i >= 0; i--) {
        SoundSprite *s = playingSoundSprites.getElementFast(i);
        if (soundSpriteGlobalLoudness == 0.0f || s->samplesPlayed >= s->numSamples ||
            s->samplesPlayedF >= s->numSamples - 1) {
            removePlayingInstance(i);
        }
    }
}

void applyMasterLoudness(Uint8 *inStream, int inFrames) {
    bool paused = isGamePaused();

    // With both values at 1 and no pause, each factor would be 1, so the stream is left as it is.
    if (currentSoundLoudness == 1.0f && soundLoudness == 1.0f && !paused) {
        return;
    }

    for (int f = 0; f < inFrames; f++) {
        Uint8 *frame = &inStream[4 * f];
        writeLittleEndian16((int)(readLittleEndian16(frame) * currentSoundLoudness), frame);
        writeLittleEndian16((int)(readLittleEndian16(frame + 2) * currentSoundLoudness),
                            frame + 2);

        // A step of 1 / sample rate takes one second to cross from 0 to 1. Pausing runs the same
        // ramp down to 0 and unpausing runs it up again. The clamps make the values meet exactly,
        // which ends the ramp.
        if (currentSoundLoudness != soundLoudness && !paused) {
            currentSoundLoudness += soundLoudnessIncrementPerSample;
            if (currentSoundLoudness > soundLoudness) {
                currentSoundLoudness = soundLoudness;
            }
        }
        else if (currentSoundLoudness != 0.0f && paused) {
            currentSoundLoudness -= soundLoudnessIncrementPerSample;
            if (currentSoundLoudness < 0) {
                currentSoundLoudness = 0;
            }
        }
    }
}

// Ends the recording; the header is written again with the frames actually recorded, so a
// file closed early still tells its true length.
void finishRecording() {
    recordAudio = false;
    if (aiffOutFile == NULL) {
        return;
    }
    int headerLength;
    // A recording planned for 10 seconds at 22050 Hz starts with a header for 220500 frames;
    // closed after 4 seconds, it gets one for 88200. The seek to the start puts the new header
    // over the old one.
    unsigned char *header = getAIFFHeader(2, 16, soundSampleRate, samplesRecorded,
                                          &headerLength);
    if (header != NULL) {
        if (fseek(aiffOutFile, 0, SEEK_SET) != 0 ||
            fwrite(header, 1, headerLength, aiffOutFile) != (size_t)headerLength) {
            printf("Failed to rewrite the header of %s\n", recordedAudioFileName);
        }
        delete [] header;
    }
    fclose(aiffOutFile);
    aiffOutFile = NULL;
}

// AIFF stores samples high byte first while the stream is low byte first, so each pair is swapped
// on its way to the file. The stream itself stays unchanged.
void recordOutput(Uint8 *inStream, int inFrames) {
    // The last block is cut to the frames still wanted, so the file does not run past the planned
    // length.
    int n = inFrames < samplesLeftToRecord ? inFrames : samplesLeftToRecord;

    Uint8 chunk[4 * 256];
    for (int start = 0; start < n; start += 256) {
        // 600 frames are written as 256, 256 and 88.
        int count = n - start < 256 ? n - start : 256;
        for (int f = 0; f < count; f++) {
            const Uint8 *in = &inStream[4 * (start + f)];
            Uint8 *out = &chunk[4 * f];
            out[0] = in[1];
            out[1] = in[0];
            out[2] = in[3];
            out[3] = in[2];
        }
        if (fwrite(chunk, 4, count, aiffOutFile) != (size_t)count) {
            printf("Failed to write to %s\n", recordedAudioFileName);
        }
    }
    samplesRecorded += n;
    samplesLeftToRecord -= n;
    if (samplesLeftToRecord <= 0) {
        finishRecording();
    }
}

void startRecordingFile(int inSeconds) {
    // Multiplied as long long so that the test below sees the true product: 22050 Hz for 100000
    // seconds is 2205000000 frames, more than an int holds.
    long long frames = (long long)soundSampleRate * inSeconds;
    if (frames > 0x7FFFFFFF) {
        printf("Refusing to record %d seconds of audio: too long for one file\n", inSeconds);
        return;
    }
    int headerLength;
    unsigned char *header = getAIFFHeader(2, 16, soundSampleRate, (int)frames, &headerLength);
    if (header == NULL) {
        return;
    }
    aiffOutFile = fopen(recordedAudioFileName, "wb");
    if (aiffOutFile == NULL) {
        printf("Failed to open %s for writing\n", recordedAudioFileName);
        delete [] header;
        return;
    }
    // Carries the planned length for now and takes up the space that finishRecording later
    // overwrites.
    fwrite(header, 1, headerLength, aiffOutFile);
    delete [] header;
    samplesLeftToRecord = (int)frames;
    samplesRecorded = 0;
    // Set last, when the file and the counters are ready for recordOutput.
    recordAudio = true;
}

// The old pair is gone before the new one exists, so the callback must not run meanwhile. The
// contents are undefined until mixSprites clears them.
void allocateMixingBuffers(int inNumFrames) {
    delete [] soundSpriteMixingBufferL;
    delete [] soundSpriteMixingBufferR;
    soundSpriteMixingBufferL = new double[inNumFrames];
    soundSpriteMixingBufferR = new double[inNumFrames];
    mixingBufferFrames = inNumFrames;
}

// Rounds up to a power of two: 500 gives 512, 512 stays, and 0 or less gives 2. The bound stops
// the doubling before an int overflows.
int powerOfTwoBufferSize(int inRequested) {
    int size = 2;
    while (size < inRequested && size < (1 << 30)) {
        size *= 2;
    }
    return size;
}

// With a maximum of 0.8 and a compression of 0.25 the limit is 0.75 * 0.8 * 32767, about 19660.
// The matching normalize factor 1 / 0.75 lifts that to about 26214, which is 0.8 of full scale
// again.
NoClip spriteLimiterFor(int inSampleRate) {
    return resetAudioNoClip(
        (1 - soundSpriteCompressionFraction) * maxTotalSoundSpriteVolume * 32767,
        inSampleRate / 2, inSampleRate / 2);
}

// Opens the device paused; false (logged) when it cannot give signed 16-bit stereo.
bool openDevice(int inRequestedRate, int inBufferSize, SDL_AudioSpec *outObtained) {
    SDL_AudioSpec desired;
    memset(&desired, 0, sizeof(desired));
    desired.freq = inRequestedRate;
    desired.format = AUDIO_S16LSB;
    desired.channels = 2;
    desired.samples = (Uint16)inBufferSize;
    desired.callback = audioCallback;
    desired.userdata = NULL;

    // Because outObtained is passed, SDL may open the device with other values than those asked
    // for instead of converting, hence the format check that follows.
    if (SDL_OpenAudio(&desired, outObtained) < 0) {
        AppLog::errorF("Unable to open audio: %s\n", SDL_GetError());
        return false;
    }
    if (outObtained->format != AUDIO_S16LSB || outObtained->channels != 2) {
        AppLog::error("Able to open audio, but stereo S16 samples not availabl\n");
        // soundOpen is not set yet, so closeAudioDevice would not close this device later.
        SDL_CloseAudio();
        return false;
    }
    AppLog::infoF("Successfully opened audio: %dHz (requested %dHz), "
                  "sample buffer size=%d (requested %d)\n",
                  outObtained->freq, inRequestedRate, outObtained->samples, inBufferSize);
    return true;
}

// The mixer's state for a device just opened (still paused), or for faked output when
// inObtained is NULL. Runs under the audio lock.
void setUpMixerLocked(int inRequestedRate, const SDL_AudioSpec *inObtained,
                      int inRecordSetting, int inRecordSeconds) {
    if (inObtained != NULL) {
        // The device counts frames and the hint is in bytes, at 4 bytes per stereo frame: 512
        // frames make 2048.
        hintBufferSize(inObtained->samples * 4);
        bufferSizeHinted = true;
    }
    else {
        AppLog::infoF("Successfully faked opening of audio for recording to file: %dHz\n",
                      inRequestedRate);
    }

    soundSpriteNoClip = spriteLimiterFor(inRequestedRate);
    totalAudioMixNoClip =
        resetAudioNoClip(32767, inRequestedRate / 20, inRequestedRate / 20);

    // Faked output keeps the requested rate, and its buffers are allocated by the first
    // runRecordedAudioFrame.
    if (inObtained != NULL) {
        soundSampleRate = inObtained->freq;
        allocateMixingBuffers(inObtained->samples);
    }

    soundRunning = true;
    soundOpen = inObtained != NULL;

    if (inRecordSetting == 1 && inRecordSeconds > 0) {
        startRecordingFile(inRecordSeconds);
    }
}

}


// Registration.

SoundSpriteHandle setSoundSprite(int16_t *inSamples, int inNumSamples) {
    // The samples are copied, so the caller keeps its own array. The returned handle is the
    // sprite's address and is valid until the sprite is freed.
    SoundSprite *s = new SoundSprite;
    s->handle = nextSoundSpriteHandle++;
    s->numSamples = inNumSamples;
    s->samplesPlayed = 0;
    s->noVariance = false;
    s->samplesPlayedF = 0;
    s->samples = new int16_t[inNumSamples];
    memcpy(s->samples, inSamples, sizeof(int16_t) * inNumSamples);
    soundSprites.push_back(s);
    return (SoundSpriteHandle)s;
}

// Failures print a message and return NULL, which the play, toggle and free calls ignore, so a
// missing sound does not stop the game.
SoundSpriteHandle loadSoundSprite(const char *inFolderName, const char *inAIFFFileName) {
    File file(new Path(inFolderName), inAIFFFileName);

    if (!file.exists()) {
        printf("File does not exist in sounds folder: %s\n", inAIFFFileName);
        return NULL;
    }
    int numBytes;
    unsigned char *data = file.readFileContents(&numBytes, false);
    if (data == NULL) {
        printf("Failed to read sound file: %s\n", inAIFFFileName);
        return NULL;
    }
    int numSamples;
    int16_t *samples = readMono16AIFFData(data, numBytes, &numSamples, NULL);
    delete [] data;
    if (samples == NULL) {
        printf("Failed to parse AIFF sound file: %s\n", inAIFFFileName);
        return NULL;
    }
    SoundSpriteHandle handle = setSoundSprite(samples, numSamples);
    delete [] samples;
    return handle;
}

SoundSpriteHandle loadSoundSprite(const char *inAIFFFileName) {
    return loadSoundSprite("sounds", inAIFFFileName);
}

void toggleVariance(SoundSpriteHandle inHandle, bool inNoVariance) {
    if (inHandle == NULL) {
        return;
    }
    ((SoundSprite *)inHandle)->noVariance = inNoVariance;
}

void freeSoundSprite(SoundSpriteHandle inHandle) {
    if (inHandle == NULL) {
        return;
    }
    SoundSprite *s = (SoundSprite *)inHandle;
    // The exit handler frees every sprite before the game frees the banks that hold them.
    if (soundSprites.getElementIndex(s) < 0) {
        // The search compares addresses without following them, so a sprite that is already gone
        // is not read.
        return;
    }

    // The playing copies use the sprite's samples, so they are taken out under the lock before the
    // array is deleted below.
    lockAudio();
    for (int i = playingSoundSprites.size() - 1; i >= 0; i--) {
        if (playingSoundSprites.getElementFast(i)->handle == s->handle) {
            removePlayingInstance(i);
        }
    }
    unlockAudio();

    soundSprites.deleteElementEqualTo(s);
    delete [] s->samples;
    delete s;
}


// Playing.

void playSoundSprite(SoundSpriteHandle inHandle, double inVolumeTweak,
                     double inStereoPosition) {
    if (inHandle == NULL) {
        return;
    }
    lockAudio();
    playLocked((SoundSprite *)inHandle, inVolumeTweak, inStereoPosition, -1, -1);
    unlockAudio();
}

void playSoundSprite(int inNumSprites, SoundSpriteHandle *inHandles, double *inVolumeTweaks,
                     double *inStereoPositions) {
    // One lock around the loop keeps the callback from running between two sprites, so the whole
    // group starts on the same frame.
    lockAudio();
    // Drawn once for the group, so layered parts get the same change of pitch and volume and stay
    // together.
    double volume = randomFactor(soundSpriteVolumeMin, soundSpriteVolumeMax);
    double rate = randomFactor(soundSpriteRateMin, soundSpriteRateMax);

    for (int i = 0; i < inNumSprites; i++) {
        if (inHandles[i] != NULL) {
            playLocked((SoundSprite *)inHandles[i], inVolumeTweaks[i], inStereoPositions[i],
                       volume, rate);
        }
    }
    unlockAudio();
}


// Mix control.

void setSoundLoudness(float inLoudness) {
    // Sets the target and the present value together, so the change is a jump and not a ramp.
    lockAudio();
    soundLoudness = inLoudness;
    currentSoundLoudness = inLoudness;
    unlockAudio();
}

void fadeSoundSprites(double inFadeSeconds) {
    lockAudio();
    soundSpritesFading = true;
    // Loudness lost per frame: 2 seconds at 22050 Hz give 1 / 44100. The fade time must be above
    // 0.
    soundSpriteFadeIncrementPerSample = (float)(1.0 / (soundSampleRate * inFadeSeconds));
    unlockAudio();
}

void resumePlayingSoundSprites() {
    lockAudio();
    soundSpritesFading = false;
    soundSpriteGlobalLoudness = 1.0f;
    unlockAudio();
}

void setMaxTotalSoundSpriteVolume(double inMaxTotal, double inCompressionFraction) {
    lockAudio();
    maxTotalSoundSpriteVolume = inMaxTotal;
    soundSpriteCompressionFraction = inCompressionFraction;
    // The fraction must be below 1, or this divides by zero.
    totalSoundSpriteNormalizeFactor = 1 / (1 - inCompressionFraction);
    soundSpriteNoClip = spriteLimiterFor(soundSampleRate);
    unlockAudio();
}

// Lowering the limit stops nothing that is already playing; it just holds back new sounds.
void setMaxSimultaneousSoundSprites(int inMaxCount) {
    maxSimultaneousSoundSprites = inMaxCount;
}

void setSoundSpriteRateRange(double inMin, double inMax) {
    soundSpriteRateMin = inMin;
    soundSpriteRateMax = inMax;
}

void setSoundSpriteVolumeRange(double inMin, double inMax) {
    soundSpriteVolumeMin = inMin;
    soundSpriteVolumeMax = inMax;
}

int getSampleRate() {
    return soundSampleRate;
}

bool isSoundRunning() {
    return soundRunning;
}

void setSoundPlaying(bool inPlaying) {
    if (soundOpen) {
        // SDL takes 1 for pause and 0 for play, the reverse of inPlaying.
        SDL_PauseAudio(inPlaying ? 0 : 1);
    }
}

void lockAudio() {
    SDL_LockAudio();
}

void unlockAudio() {
    SDL_UnlockAudio();
}


// Device and callback.

void audioCallback(void *inUserData, Uint8 *inStream, int inLengthToFill) {
    (void)inUserData;

    // Comes first because the sprite mix reads the stream as the music to add to.
    getSoundSamples(inStream, inLengthToFill);

    int frames = inLengthToFill / 4;

    // The buffers are sized for the device's blocks; a larger block (never given by the
    // device) gets the music alone.
    if (playingSoundSprites.size() > 0 && frames <= mixingBufferFrames) {
        mixSprites(inStream, frames);
    }

    // Follows the sprite mix, so the master loudness and the pause ramp cover music and sprites
    // together.
    applyMasterLoudness(inStream, frames);

    if (recordAudio) {
        recordOutput(inStream, frames);
    }
}

void setAudioPauseFlag(const std::atomic<bool> *inPausedFlag) {
    lockAudio();
    gamePausedFlag = inPausedFlag;
    unlockAudio();
}

void openAudioDevice() {
    int requestedRate = SettingsManager::getIntSetting("soundSampleRate", 22050);
    int requestedBufferSize = SettingsManager::getIntSetting("soundBufferSize", 512);

    // Stands until the device reports its own rate, and for the whole run with faked output.
    soundSampleRate = requestedRate;
    soundLoudnessIncrementPerSample = 1.0f / requestedRate;

    int bufferSize = powerOfTwoBufferSize(requestedBufferSize);

    int recordSetting = SettingsManager::getIntSetting("recordAudio", 0);
    int recordSeconds = SettingsManager::getIntSetting("recordAudioLengthInSeconds", 0);

    // The audio lock only means something once a device exists, and the device opens
    // paused, so the lock is taken right after opening: the callback cannot run before the
    // mixer is set up.
    SDL_AudioSpec obtained;
    bool recordingMode = recordSetting != 0;
    // In recording mode the first test is false, so no device is opened and obtained stays unset;
    // NULL is passed on in its place.
    if (!recordingMode && !openDevice(requestedRate, bufferSize, &obtained)) {
        soundRunning = false;
        soundOpen = false;
        return;
    }

    lockAudio();
    setUpMixerLocked(requestedRate, recordingMode ? NULL : &obtained, recordSetting,
                     recordSeconds);
    unlockAudio();
}

bool isRecordingAudioToFile() {
    return recordAudio;
}

// Does nothing when the size is unchanged, so it can be called for every recorded frame without
// allocating again.
void prepareAudioBuffers(int inNumFrames) {
    if (inNumFrames != mixingBufferFrames || soundSpriteMixingBufferL == NULL) {
        hintBufferSize(inNumFrames * 4);
        allocateMixingBuffers(inNumFrames);
    }
}

void runRecordedAudioFrame(int inTargetFrameRate) {
    if (!recordAudio || inTargetFrameRate <= 0) {
        return;
    }
    // Audio frames per game frame, rounded down: 22050 / 60 gives 367, a buffer of 1468 bytes.
    int frames = soundSampleRate / inTargetFrameRate;
    prepareAudioBuffers(frames);

    Uint8 *buffer = new Uint8[4 * frames];
    audioCallback(NULL, buffer, 4 * frames);
    delete [] buffer;
}


// Exit.

bool isAudioDeviceOpen() {
    return soundOpen;
}

// SDL_CloseAudio ends the callback, so after this the sprites and mixing buffers can be freed. The
// cleared flag makes a second call do nothing.
void closeAudioDevice() {
    if (soundOpen) {
        SDL_CloseAudio();
        soundOpen = false;
    }
}

void freeAllSoundSprites() {
    lockAudio();
    // The playing copies go first, under the lock, since they share the samples deleted below.
    playingSoundSprites.deleteAll();
    playingSoundSpriteRates.deleteAll();
    playingSoundSpriteVolumesR.deleteAll();
    playingSoundSpriteVolumesL.deleteAll();
    unlockAudio();

    for (int i = 0; i < soundSprites.size(); i++) {
        SoundSprite *s = soundSprites.getElementDirect(i);
        delete [] s->samples;
        delete s;
    }
    soundSprites.deleteAll();
}

bool freeHintedMusicBuffers() {
    if (!bufferSizeHinted) {
        return false;
    }
    freeHintedBuffers();
    bufferSizeHinted = false;
    return true;
}

// Ends a recording that has not reached its planned length. The result tells whether one was
// running, so the exit code logs just what it did.
bool closeAudioRecording() {
    if (!recordAudio) {
        return false;
    }
    finishRecording();
    return true;
}

void freeAudioMixingBuffers() {
    delete [] soundSpriteMixingBufferL;
    delete [] soundSpriteMixingBufferR;
    soundSpriteMixingBufferL = NULL;
    soundSpriteMixingBufferR = NULL;
    // With a size of 0 and NULL buffers, a later prepareAudioBuffers allocates again.
    mixingBufferFrames = 0;
}
