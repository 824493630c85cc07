#ifndef GAMESOURCE_MUSICPLAYER_H
#define GAMESOURCE_MUSICPLAYER_H

#include <stdint.h>

// The music that follows the player's life: one Ogg Vorbis track per five-year age block, read
// from the "music" folder (a name containing "_01.ogg" for ages up to 5, ... "_12.ogg" for 55
// to 60) and started so that it ends when the player's age crosses the block's upper boundary.
//
// Two halves. The main thread chooses, reads and opens tracks (every function below except the
// three hooks); the audio thread decodes the open track a buffer at a time in getSoundSamples.
// Main-thread changes of what the hook reads are made under the mixer's audio lock.

// Takes the output sample rate from the mixer; once during loading, after the device is open.
void initMusicPlayer();

// Starts the music of a life at age inAge (years) growing by inAgeRate years per second of
// time. The track for the coming block is read in the background; with inForceNow it starts as
// soon as it is ready instead of at its timed moment. Prints "Starting music at age %f\n".
void restartMusic(double inAge, double inAgeRate, bool inForceNow);

// Main-thread work once per frame: after a track has ended, closes it and asks for the next
// block's track; when a read has completed, opens it.
void stepMusicPlayer();

// Silence from the next buffer on, until the next restartMusic.
void instantStopMusic();

// The loudness the music ramps toward (a full ramp from 0 to 1 takes one second of output);
// with inForce the live loudness jumps to it at once. Values above 1 are allowed: the output is
// clamped to the sample range, never wrapped.
void setMusicLoudness(double inLoudness, bool inForce = false);
// The loudness applied now.
double getMusicLoudness();

// Closes the open track and frees its file data and the decode buffers. At exit, after the
// audio device is closed.
void freeMusicPlayer();

// ---- Hooks the mixer calls ----

// Makes the decode buffers (two zeroed float arrays of inLengthToFillInBytes / 4 values) for
// the device's buffer length. Called where the device is opened, under the audio lock.
void hintBufferSize(int inLengthToFillInBytes);

// Frees the decode buffers. At exit, after the audio device is closed.
void freeHintedBuffers();

// The audio hook, called first in every audio callback: fills the whole buffer with signed
// 16-bit little-endian stereo frames of the playing track, or with silence.
void getSoundSamples(uint8_t *inBuffer, int inLengthToFillInBytes);

#endif
