#ifndef TANDREL_GAMESOURCE_SOUNDBANK_H
#define TANDREL_GAMESOURCE_SOUNDBANK_H

#include "brassLoom/math/doublePair.h"
#include "brassLoom/sound/soundMixer.h"
#include "gameSource/content/SoundUsage.h"

// The game's numbered sound effects. Loading reads every "<id>.aiff" of the "sounds" folder
// as a sprite of the mixer, together with its reverb copy from the "reverbCache" folder; a
// sound without a copy gets one made by convolution with "reverbImpulseResponse.aiff" of the
// game folder. Both folders are read through their binary folder caches; a cache whose file
// count disagrees with its folder, or one with a record that cannot be read, inflated or parsed
// while the folder's file parses, is rebuilt during the same load. Plays turn a sound
// event at a map position into a mixer play whose volume falls with distance, whose pan
// follows the horizontal offset and which grows wetter with distance. Main thread only.

// One sound effect.
typedef struct SoundRecord {
    int id;
    SoundSpriteHandle sound;
    SoundSpriteHandle reverbSound;
    // A background load of the record's files has been started.
    bool loading;
    int numStepsUnused;
    // How many live animation records hold a usage with this sound.
    int liveUseageCount;
} SoundRecord;

// The two background reads of one record being loaded.
typedef struct SoundLoadingRecord {
    int soundID;
    int asyncSoundLoadHandle;
    int asyncReverbLoadHandle;
} SoundLoadingRecord;

// Sound ids run from 0 to this; a file whose id lies outside is skipped with a printed line.
const int maxAllowedSoundID = 999999;


// Loading: Start, then Step until it answers 1, then Finish.

// Returns the number of loading steps; *outRebuildingCache becomes true when a cache is
// rebuilt or reverb copies must be made. Reads the settings "soundEffectsLoudness",
// "soundEffectsOff" and "soundSampleRate".
int initSoundBankStart(char *outRebuildingCache);

// One step of work; the progress from 0 to 1, and 1 once everything is loaded.
float initSoundBankStep();

// Frees what only loading needed.
void initSoundBankFinish();

// At exit: frees every record with both its sprites, the id map and the equaliser.
void freeSoundBank();

// Per-frame hook; every sound is loaded at start, so there is nothing to do.
void stepSoundBank();

// The name of a file that failed to load, or NULL (bad files are skipped, so always NULL).
char *getSoundBankLoadFailure();

int getMaxSoundID();

// The record of the id, or NULL when there is none.
SoundRecord *getSoundRecord(int inID);


// Settings.

// Sprite mix limited to 1 - inMusicHeadroom (half of it compressed), at most
// 2 x inMaxSimultaneousSoundEffects sprites at once.
void setVolumeScaling(int inMaxSimultaneousSoundEffects, double inMusicHeadroom);

// Stored and written to the setting "soundEffectsLoudness".
void setSoundEffectsLoudness(double inLoudness);
double getSoundEffectsLoudness();

// Stored and written to the setting "soundEffectsOff".
void setSoundEffectsOff(bool inOff);

// With reverb disabled, plays use the dry sound alone.
void disableReverb(bool inDisabled);


// Playing.

// The distance model, for a vector from the camera to the source in map cells: the volume
// (0 to 1, falling along a sigmoid to 0 at 16 cells) and the pan (0.1875 for 5 or more cells
// to the left to 0.8125 for 5 or more to the right). Returns false, leaving both unset, when
// the source is inaudible.
bool getVolumeAndPan(doublePair inVectorFromCameraToSoundSource, double *outVolume,
                     double *outPan);

// Plays the id's dry sound at (1 - inReverbMix) x the volume and its reverb copy at the full
// volume, or the dry sound alone. Nothing plays when sound effects are off or the id has no
// record.
void playSound(int inID, double inVolumeTweak, double inStereoPosition, double inReverbMix);

// Plays a sub-sound picked with playRandom at its volume.
void playSound(SoundUsage inUsage, double inStereoPosition, double inReverbMix);

// The positional play of the live world (vector in map cells); wetter with distance.
void playSound(SoundUsage inUsage, doublePair inVectorFromCameraToSoundSource);

// Positional play of a sprite the caller loaded itself, without reverb.
void playSound(SoundSpriteHandle inSoundSprite, double inVolumeTweak,
               doublePair inVectorFromCameraToSoundSource);


// Live marks and live-use counts.

// True when the sound is ready to play (or unknown); false while its load runs.
bool markSoundLive(int inID);
// Marks the sub-sounds in order, stopping at the first that is not ready.
bool markSoundUsageLive(SoundUsage inUsage);

void countLiveUse(int inID);
void unCountLiveUse(int inID);
void countLiveUse(SoundUsage inUsage);
void unCountLiveUse(SoundUsage inUsage);

// Frees the sound from memory when no live use, object or animation needs it any more.
// The sound's files are kept.
void checkIfSoundStillNeeded(int inID);

// Frees the sound's record and sprites. Only with inDeleteFiles set (editing with writing
// allowed) are sounds/<id>.aiff, soundsRaw/<id>.aiff and reverbCache/<id>.aiff deleted too.
// Does nothing while a background load of the id is listed.
void deleteSoundFromBank(int inID, char inDeleteFiles = false);

// Prints every sound that no object and no animation uses, then their number.
void printOrphanedSoundReport();


// Recorder.

// Starts the microphone at the bank's sample rate.
void startRecordingSound();

// Stops it, trims and equalises what came and stores it as the next numbered sound (files in
// "soundsRaw" and "sounds"). Returns the new id, or -1.
int stopRecordingSound();

#endif
