#ifndef TANDREL_BRASSLOOM_SOUND_SOUNDMIXER_H
#define TANDREL_BRASSLOOM_SOUND_SOUNDMIXER_H

#include <stdint.h>

// The sound-sprite mixer as the game sees it: mono 16-bit sounds registered once and played
// as any number of instances, each with its own rate and left and right volume, mixed over the
// music on the audio thread under two peak limiters, a fade of all sprites and a master
// loudness that falls to silence while the game is paused.
//
// Everything here is called on the main thread. Calls that change what the audio thread reads
// take the audio lock themselves; registration, variance, the cap and the ranges are
// main-thread data.

// An opaque handle of a registered sound; NULL means no sound (every call accepts it and does
// nothing).
typedef void *SoundSpriteHandle;


// Registration.

// Reads a mono 16-bit AIFF file from the folder and registers it. Returns NULL, with a printed
// line, when the file is missing, unreadable or not mono 16-bit AIFF. The one-argument form
// reads from the folder "sounds".
SoundSpriteHandle loadSoundSprite(const char *inFolderName, const char *inAIFFFileName);
SoundSpriteHandle loadSoundSprite(const char *inAIFFFileName);

// Registers a copy of the samples (the caller keeps its array).
SoundSpriteHandle setSoundSprite(int16_t *inSamples, int inNumSamples);

// With inNoVariance set, plays of the sprite ignore the random and forced volume and rate
// factors (rate 1, volume exactly the tweak).
void toggleVariance(SoundSpriteHandle inHandle, bool inNoVariance);

// Stops every playing instance of the sprite and frees it.
void freeSoundSprite(SoundSpriteHandle inHandle);


// Playing.

// Plays one instance; inStereoPosition runs from 0 (left) to 1 (right). Dropped without a
// message when the cap on simultaneous instances is reached or a finished fade is running;
// refused with a printed line when the chosen rate is at or below 0.
void playSoundSprite(SoundSpriteHandle inHandle, double inVolumeTweak,
                     double inStereoPosition);

// Plays several instances at once that share one random volume factor and one random rate
// factor. NULL handles among them are skipped.
void playSoundSprite(int inNumSprites, SoundSpriteHandle *inHandles, double *inVolumeTweaks,
                     double *inStereoPositions);


// Mix control.

// Sets the master loudness target and the loudness applied now (no ramp).
void setSoundLoudness(float inLoudness);

// Fades all sprites to silence over the time; once silent, every instance is dropped and
// new plays are refused until resumePlayingSoundSprites.
void fadeSoundSprites(double inFadeSeconds);
void resumePlayingSoundSprites();

// The ceiling of the sprite mix as a fraction of full scale, and the share of it given over
// to compression: the mix is limited to (1 - fraction) of the ceiling, then scaled back up by
// 1 / (1 - fraction).
void setMaxTotalSoundSpriteVolume(double inMaxTotal, double inCompressionFraction);

// Cap on simultaneous instances; -1 means none.
void setMaxSimultaneousSoundSprites(int inMaxCount);

// Ranges of the random rate and volume factors (both 1 to 1 at start: no variation).
void setSoundSpriteRateRange(double inMin, double inMax);
void setSoundSpriteVolumeRange(double inMin, double inMax);

// The sample rate in use.
int getSampleRate();

// True once the mixer runs (a device is open, or output is being faked for recording).
bool isSoundRunning();

// Resumes (true) or pauses (false) the audio device; it opens paused.
void setSoundPlaying(bool inPlaying);

// The audio lock: the audio thread mixes only while the main thread does not hold it.
void lockAudio();
void unlockAudio();


// Microphone.

// Whether a capture device opens (true while a recording runs).
bool isSoundRecordingSupported();

// Starts recording mono 16-bit sound from the default capture device at the rate; false (with
// a printed line) when the device cannot be opened at that rate or a recording already runs.
bool startRecording16BitMonoSound(int inSampleRate);

// Stops the recording, saves it as "inputSound.wav" in the game folder and reads that file
// back; returns its samples (freed by the caller with delete []) with their count. NULL with a
// count of 0 when no recording runs, nothing was recorded, the file cannot be saved or read
// back, or the device did not record at the rate asked for (each with a logged line).
int16_t *stopRecording16BitMonoSound(int *outNumSamples);

#endif
