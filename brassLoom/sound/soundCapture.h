#ifndef TANDREL_BRASSLOOM_SOUND_SOUNDCAPTURE_H
#define TANDREL_BRASSLOOM_SOUND_SOUNDCAPTURE_H

#include <stdint.h>

// Capture of 16-bit mono samples from the system's default capture device, read on a thread
// of its own from start until stop. The thread never takes more samples than the time since
// the start allows at the rate (with a little slack), so a device that hands out data without
// pause cannot fill the memory. Main thread only; one capture at a time is the caller's rule.
class SoundCapture;

// Whether the default capture device opens (it is closed again at once).
bool canOpenSoundCapture();

// Opens the default capture device for 16-bit mono at inSampleRate (resampled when the device
// needs it) and starts capturing. NULL, with a printed line, when the device does not open or
// does not take the format, or when the rate is not above 0.
SoundCapture *startSoundCapture(int inSampleRate);

// Stops the capture, closes the device and deletes inCapture. Returns the samples captured (a
// new array freed by the caller with delete [], NULL when there are none) with their count and
// the rate the device really ran at.
int16_t *stopSoundCapture(SoundCapture *inCapture, int *outNumSamples, int *outSampleRate);

#endif
