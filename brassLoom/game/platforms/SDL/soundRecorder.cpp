#include <stdio.h>

#include "brassLoom/sound/soundMixer.h"

// This platform has no sound capture interface in the window system's layer, so the
// microphone recorder never opens.

bool isSoundRecordingSupported() {
    return false;
}

bool startRecording16BitMonoSound(int inSampleRate) {
    (void)inSampleRate;
    printf("No sound recorder available on this platform\n");
    return false;
}

int16_t *stopRecording16BitMonoSound(int *outNumSamples) {
    *outNumSamples = 0;
    return NULL;
}
