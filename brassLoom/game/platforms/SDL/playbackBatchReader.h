#ifndef TANDREL_BRASSLOOM_GAME_PLATFORMS_SDL_PLAYBACKBATCHREADER_H
#define TANDREL_BRASSLOOM_GAME_PLATFORMS_SDL_PLAYBACKBATCHREADER_H

#include <stdio.h>

// Receives the events of one frame's line of a playback file, in the order of the line.
// Bodies handed over belong to the receiver (freed with delete []).
class PlaybackEventSink {
    public:
        virtual ~PlaybackEventSink() {}

        // inState is 1 for pressed, else 0.
        virtual void mouseButton(int inButton, int inState, int inX, int inY) = 0;
        virtual void mouseDragged(int inX, int inY) = 0;
        virtual void mouseMoved(int inX, int inY) = 0;
        virtual void key(bool inDown, int inKey, int inX, int inY) = 0;
        virtual void specialKey(bool inDown, int inKey, int inX, int inY) = 0;

        // inNewValue: a new value was read ("t", "T"); otherwise the last value repeats.
        virtual void wholeSecondsTime(bool inNewValue, double inValue) = 0;
        virtual void fractionalTime(bool inNewValue, double inValue) = 0;
        virtual void frameRate(double inRate) = 0;
        virtual void minimized() = 0;
        virtual void asyncFileDone(int inHandle) = 0;

        // inBody is NULL when the event has none (a step or progress result, or a body the
        // file does not hold); else NUL-terminated after inBodyLength bytes.
        virtual void webEvent(int inRecordedHandle, int inType, char *inBody,
                              int inBodyLength) = 0;

        // inBodyHex is NULL or 2 x inNumBodyBytes hexadecimal characters.
        virtual void socketEvent(int inHandle, int inType, int inNumBodyBytes,
                                 char *inBodyHex) = 0;
};

// Reads one frame's line from the file and hands its events to the sink. inFileSize is the
// file's length in bytes; no body longer than what is left of the file is read. Returns false
// when no event count could be read (the end of the recording).
bool readPlaybackBatch(FILE *inFile, long inFileSize, PlaybackEventSink *inSink);

#endif
