// Sound capture on ALSA: the default capture device in non-blocking mode, read by one thread.

#include "brassLoom/sound/soundCapture.h"

#include <alsa/asoundlib.h>
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include "brassLoom/system/StopSignalThread.h"
#include "brassLoom/util/SimpleVector.h"

namespace {

const char *deviceName = "default";
const unsigned int deviceLatencyMicroseconds = 500000;
const int chunkFrames = 512;
const int waitMilliseconds = 20;
const int idleSleepMilliseconds = 10;

double monotonicSeconds() {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

unsigned int actualRate(snd_pcm_t *inPCM, int inAskedRate) {
    snd_pcm_hw_params_t *params;
    snd_pcm_hw_params_alloca(&params);
    unsigned int rate = 0;
    int dir = 0;
    if (snd_pcm_hw_params_current(inPCM, params) < 0 ||
        snd_pcm_hw_params_get_rate(params, &rate, &dir) < 0) {
        return (unsigned int)inAskedRate;
    }
    return rate;
}

}  // namespace

class SoundCapture : public StopSignalThread {
    public:
        SoundCapture(snd_pcm_t *inPCM, int inSampleRate)
            : mPCM(inPCM), mSampleRate(inSampleRate), mStartTime(monotonicSeconds()) {}

        ~SoundCapture() override { snd_pcm_close(mPCM); }

        void run() override {
            int16_t chunk[chunkFrames];
            while (!isStopped()) {
                long room = framesAllowedNow() - mSamples.size();
                if (room <= 0) {
                    sleep(idleSleepMilliseconds);
                    continue;
                }
                int ready = snd_pcm_wait(mPCM, waitMilliseconds);
                if (ready < 0 && !recover(ready)) {
                    return;
                }
                if (ready <= 0) {
                    continue;
                }
                long want = room < chunkFrames ? room : chunkFrames;
                // A device may fill less than it reports; what it leaves is silence, never
                // the samples of an earlier chunk.
                memset(chunk, 0, sizeof(chunk));
                snd_pcm_sframes_t n = snd_pcm_readi(mPCM, chunk, (snd_pcm_uframes_t)want);
                if (n == -EAGAIN) {
                    continue;
                }
                if (n < 0) {
                    if (!recover((int)n)) {
                        return;
                    }
                    continue;
                }
                mSamples.appendArray(chunk, (int)n);
            }
        }

        int getSampleRate() const { return mSampleRate; }

        // Written by the capture thread only; read after it has been joined.
        SimpleVector<int16_t> mSamples;

    private:
        // The frames the time since the start allows, with 5% and a tenth of a second of slack
        // for a device clock that runs a little fast and for the device's first burst.
        long framesAllowedNow() {
            double elapsed = monotonicSeconds() - mStartTime;
            return (long)(elapsed * mSampleRate * 1.05) + mSampleRate / 10 + chunkFrames;
        }

        // After an overrun or a suspend the device is prepared again; false (with a printed
        // line) when that fails, which ends the capture with what it holds.
        bool recover(int inError) {
            int result = snd_pcm_recover(mPCM, inError, 1);
            if (result < 0) {
                printf("Sound capture stopped: %s\n", snd_strerror(result));
                return false;
            }
            snd_pcm_start(mPCM);
            return true;
        }

        snd_pcm_t *mPCM;
        int mSampleRate;
        double mStartTime;
};

bool canOpenSoundCapture() {
    snd_pcm_t *pcm;
    if (snd_pcm_open(&pcm, deviceName, SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK) < 0) {
        return false;
    }
    snd_pcm_close(pcm);
    return true;
}

SoundCapture *startSoundCapture(int inSampleRate) {
    if (inSampleRate <= 0) {
        printf("Sound capture refused: rate %d Hz\n", inSampleRate);
        return NULL;
    }
    snd_pcm_t *pcm;
    int result = snd_pcm_open(&pcm, deviceName, SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK);
    if (result < 0) {
        printf("Failed to open sound capture device: %s\n", snd_strerror(result));
        return NULL;
    }
    result = snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                                (unsigned int)inSampleRate, 1, deviceLatencyMicroseconds);
    if (result >= 0) {
        result = snd_pcm_start(pcm);
    }
    if (result < 0) {
        printf("Sound capture device refused 16-bit mono at %d Hz: %s\n", inSampleRate,
               snd_strerror(result));
        snd_pcm_close(pcm);
        return NULL;
    }
    SoundCapture *capture = new SoundCapture(pcm, (int)actualRate(pcm, inSampleRate));
    capture->start();
    return capture;
}

int16_t *stopSoundCapture(SoundCapture *inCapture, int *outNumSamples, int *outSampleRate) {
    inCapture->stop();
    inCapture->join();
    *outSampleRate = inCapture->getSampleRate();
    *outNumSamples = inCapture->mSamples.size();
    int16_t *samples = *outNumSamples > 0 ? inCapture->mSamples.getElementArray() : NULL;
    delete inCapture;
    return samples;
}
