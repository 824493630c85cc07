#ifndef GAMESOURCE_OGG_H
#define GAMESOURCE_OGG_H

class File;

// An open Ogg Vorbis stream. Opaque; made by openOGG, ended by closeOGG.
typedef void *OGGHandle;

// Opens a stream over inLength bytes held in memory. The bytes are not copied: they must stay
// valid until the stream is closed. NULL when the bytes are not an Ogg Vorbis stream.
OGGHandle openOGG(unsigned char *inAllBytes, int inLength);

// Opens a stream that reads the file by its full name. NULL when it cannot be opened or is not
// an Ogg Vorbis stream.
OGGHandle openOGG(File *inOggFile);

int getOGGChannels(OGGHandle inOGG);

// The stream's length in frames (one value per channel).
int getOGGTotalSamples(OGGHandle inOGG);

// Decodes up to inNumSamples frames as floats, the first channel into inLeftBuffer and the
// second into inRightBuffer (zeros for a mono stream). Returns the frames decoded; fewer than
// asked means the stream has ended. A damaged stream gives what can be decoded of it and then
// ends.
int readNextSamplesOGG(OGGHandle inOGG, int inNumSamples, float *inLeftBuffer,
                       float *inRightBuffer);

// Moves the read position to frame inNextSample.
void seekOGG(OGGHandle inOGG, int inNextSample);

void closeOGG(OGGHandle inOGG);

#endif
