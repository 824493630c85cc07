#include "gameSource/sound/ogg.h"

#include <stddef.h>

#include "brassLoom/io/file/File.h"

// The decoder's code is compiled into the system's stb library; only its declarations are
// wanted here.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace {

stb_vorbis *vorbisOf(OGGHandle inOGG) {
    return static_cast<stb_vorbis *>(inOGG);
}

}

OGGHandle openOGG(unsigned char *inAllBytes, int inLength) {
    if (inAllBytes == NULL || inLength <= 0) {
        return NULL;
    }
    int error = 0;
    return stb_vorbis_open_memory(inAllBytes, inLength, &error, NULL);
}

OGGHandle openOGG(File *inOggFile) {
    char *fileName = inOggFile->getFullFileName();
    int error = 0;
    stb_vorbis *v = stb_vorbis_open_filename(fileName, &error, NULL);
    delete [] fileName;
    return v;
}

int getOGGChannels(OGGHandle inOGG) {
    stb_vorbis_info info = stb_vorbis_get_info(vorbisOf(inOGG));
    return info.channels;
}

int getOGGTotalSamples(OGGHandle inOGG) {
    return (int)stb_vorbis_stream_length_in_samples(vorbisOf(inOGG));
}

int readNextSamplesOGG(OGGHandle inOGG, int inNumSamples, float *inLeftBuffer,
                       float *inRightBuffer) {
    float *buffers[2] = { inLeftBuffer, inRightBuffer };
    return stb_vorbis_get_samples_float(vorbisOf(inOGG), 2, buffers, inNumSamples);
}

void seekOGG(OGGHandle inOGG, int inNextSample) {
    stb_vorbis_seek(vorbisOf(inOGG), (unsigned int)inNextSample);
}

void closeOGG(OGGHandle inOGG) {
    stb_vorbis_close(vorbisOf(inOGG));
}
