#include "gameSource/sound/ogg.h"

#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include <vorbis/vorbisfile.h>

#include "brassLoom/io/file/File.h"

namespace {

// Bytes held by the caller, read through the decoder's callbacks.
struct MemorySource {
    const unsigned char *bytes;
    long length;
    long position;
};

// One open stream; the decoder's state refers to the source, so both live together.
struct OggStream {
    OggVorbis_File vorbisFile;
    MemorySource memory;
    FILE *file;
    int channels;
};

// A decoder that keeps failing on a damaged stream without reaching its end is given up
// after this many failed reads in a row; the stream then counts as ended.
const int kMaxFailedReadsInARow = 64;

OggStream *streamOf(OGGHandle inOGG) {
    return static_cast<OggStream *>(inOGG);
}

size_t readMemory(void *outBuffer, size_t inSize, size_t inCount, void *inSource) {
    MemorySource *m = static_cast<MemorySource *>(inSource);
    if (inSize == 0) {
        return 0;
    }
    size_t available = (size_t)(m->length - m->position) / inSize;
    size_t count = inCount < available ? inCount : available;
    memcpy(outBuffer, m->bytes + m->position, count * inSize);
    m->position += (long)(count * inSize);
    return count;
}

int seekMemory(void *inSource, ogg_int64_t inOffset, int inWhence) {
    MemorySource *m = static_cast<MemorySource *>(inSource);
    ogg_int64_t base = 0;
    if (inWhence == SEEK_CUR) {
        base = m->position;
    }
    else if (inWhence == SEEK_END) {
        base = m->length;
    }
    else if (inWhence != SEEK_SET) {
        return -1;
    }
    // Checked before adding, so that a crafted offset cannot overflow.
    if (inOffset < -base || inOffset > m->length - base) {
        return -1;
    }
    m->position = (long)(base + inOffset);
    return 0;
}

long tellMemory(void *inSource) {
    return static_cast<MemorySource *>(inSource)->position;
}

size_t readFile(void *outBuffer, size_t inSize, size_t inCount, void *inSource) {
    return fread(outBuffer, inSize, inCount, static_cast<FILE *>(inSource));
}

int seekFile(void *inSource, ogg_int64_t inOffset, int inWhence) {
    return fseeko(static_cast<FILE *>(inSource), (off_t)inOffset, inWhence);
}

long tellFile(void *inSource) {
    return (long)ftello(static_cast<FILE *>(inSource));
}

// The stream over the source, or NULL (the decoder has then freed what it made).
OggStream *openStream(OggStream *inStream, void *inSource, ov_callbacks inCallbacks) {
    if (ov_open_callbacks(inSource, &inStream->vorbisFile, NULL, 0, inCallbacks) != 0) {
        delete inStream;
        return NULL;
    }
    vorbis_info *info = ov_info(&inStream->vorbisFile, -1);
    inStream->channels = (info != NULL) ? info->channels : 0;
    return inStream;
}

// The sources stay ours: the decoder is given no close callback.
const ov_callbacks memoryCallbacks = { readMemory, seekMemory, NULL, tellMemory };
const ov_callbacks fileCallbacks = { readFile, seekFile, NULL, tellFile };

}

OGGHandle openOGG(unsigned char *inAllBytes, int inLength) {
    if (inAllBytes == NULL || inLength <= 0) {
        return NULL;
    }
    OggStream *s = new OggStream();
    s->memory.bytes = inAllBytes;
    s->memory.length = inLength;
    s->memory.position = 0;
    s->file = NULL;
    return openStream(s, &s->memory, memoryCallbacks);
}

OGGHandle openOGG(File *inOggFile) {
    char *fileName = inOggFile->getFullFileName();
    FILE *f = fopen(fileName, "rb");
    delete [] fileName;
    if (f == NULL) {
        return NULL;
    }
    OggStream *s = new OggStream();
    s->file = f;
    OggStream *opened = openStream(s, f, fileCallbacks);
    if (opened == NULL) {
        fclose(f);
    }
    return opened;
}

int getOGGChannels(OGGHandle inOGG) {
    return streamOf(inOGG)->channels;
}

int getOGGTotalSamples(OGGHandle inOGG) {
    ogg_int64_t total = ov_pcm_total(&streamOf(inOGG)->vorbisFile, -1);
    if (total < 0) {
        return 0;
    }
    return total > 0x7FFFFFFF ? 0x7FFFFFFF : (int)total;
}

int readNextSamplesOGG(OGGHandle inOGG, int inNumSamples, float *inLeftBuffer,
                       float *inRightBuffer) {
    OggStream *s = streamOf(inOGG);
    int numDone = 0;
    int failedReads = 0;
    while (numDone < inNumSamples && failedReads < kMaxFailedReadsInARow) {
        float **pcm = NULL;
        int link = 0;
        long got = ov_read_float(&s->vorbisFile, &pcm, inNumSamples - numDone, &link);
        if (got == 0) {
            break;
        }
        if (got < 0) {
            // A hole or a damaged packet: the decoder has skipped it.
            failedReads++;
            continue;
        }
        failedReads = 0;
        // A chained stream may change its channel count from one link to the next.
        vorbis_info *info = ov_info(&s->vorbisFile, -1);
        int channels = (info != NULL) ? info->channels : 0;
        for (long i = 0; i < got; i++) {
            inLeftBuffer[numDone + i] = (channels > 0) ? pcm[0][i] : 0.0f;
            inRightBuffer[numDone + i] = (channels > 1) ? pcm[1][i] : 0.0f;
        }
        numDone += (int)got;
    }
    return numDone;
}

void seekOGG(OGGHandle inOGG, int inNextSample) {
    ov_pcm_seek(&streamOf(inOGG)->vorbisFile, inNextSample > 0 ? inNextSample : 0);
}

void closeOGG(OGGHandle inOGG) {
    OggStream *s = streamOf(inOGG);
    ov_clear(&s->vorbisFile);
    if (s->file != NULL) {
        fclose(s->file);
    }
    delete s;
}
