#ifndef TANDREL_BRASSLOOM_GAME_PLATFORMS_SDL_AUDIODEVICE_H
#define TANDREL_BRASSLOOM_GAME_PLATFORMS_SDL_AUDIODEVICE_H

#include <SDL/SDL.h>

#include <atomic>

// The shell's side of the sound-sprite mixer (brassLoom/sound/soundMixer.h): opening and
// closing the audio device, the audio callback, driving the callback once per frame when the
// output is recorded to a file, and the steps of the exit handler. Main thread only, except
// audioCallback.

// Opens the audio device from the settings "soundSampleRate" (22050), "soundBufferSize" (512),
// "recordAudio" and "recordAudioLengthInSeconds" (0, 0). With "recordAudio" not 0 no device
// opens and the frame loop drives the callback instead (runRecordedAudioFrame); with it 1 and a
// positive length the output goes to "recordedAudio.aiff". A device that cannot be opened, or
// not as signed 16-bit stereo, is logged and leaves the game silent. The device opens paused.
void openAudioDevice();

// SDL's audio callback: the music hook fills the buffer, the playing sprites are mixed over
// it, the master loudness applies and the result may be copied to the recording.
// inLengthToFill is in bytes, 4 per stereo frame.
void audioCallback(void *inUserData, Uint8 *inStream, int inLengthToFill);

// Where the callback reads whether the game is paused (the frame callback's flag, kept in a
// std::atomic because the audio thread reads it without a lock). NULL: never paused.
void setAudioPauseFlag(const std::atomic<bool> *inPausedFlag);

// True while the output is being recorded to "recordedAudio.aiff".
bool isRecordingAudioToFile();

// Sizes the two mixing buffers and the music decode buffers for blocks of inNumFrames frames
// (when they were made for another count). The device does this itself when it opens.
void prepareAudioBuffers(int inNumFrames);

// One frame's output while recording to a file: runs the callback once for
// getSampleRate() / inTargetFrameRate frames. Does nothing when not recording.
void runRecordedAudioFrame(int inTargetFrameRate);


// Steps of the exit handler, in the order it calls them. The handler logs its own lines.

// A real device is open (not while faking one for recording).
bool isAudioDeviceOpen();

// Closes the device when one is open.
void closeAudioDevice();

// Frees every registered sprite and empties the playing lists.
void freeAllSoundSprites();

// Frees the music decode buffers when the device open sized them; answers whether it did.
bool freeHintedMusicBuffers();

// Closes an unfinished recording, rewriting its header with the frames actually written;
// answers whether one was open.
bool closeAudioRecording();

// Frees the two mixing buffers.
void freeAudioMixingBuffers();


// Hooks of the music player that the callback and the device open call.

// Fills the whole buffer with signed 16-bit little-endian stereo frames (music or silence).
void getSoundSamples(Uint8 *inBuffer, int inLengthToFillInBytes);

// Sizes the music decode buffers for buffers of that many bytes.
void hintBufferSize(int inLengthToFillInBytes);

// Frees the music decode buffers.
void freeHintedBuffers();

#endif
