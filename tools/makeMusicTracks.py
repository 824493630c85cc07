#!/usr/bin/python3
"""Makes the client's music tracks, data/music/music_01.ogg to music_12.ogg, one per five-year age
block (_01 for ages up to 5, _12 for ages 55 to 60).

Each track is a few seconds of plain tones at 22050 Hz, the mixer's default output rate: the
player passes frames through at the device rate, so tracks must be encoded at that rate. Odd
blocks are mono (one tone); even blocks are stereo with a different tone on each side, so that
the two channels can be told apart. Every track starts and ends with a short fade, and its
amplitude stays at 0.5 so that the decoded values sit well inside -1..1.

The encoder is oggenc from vorbis-tools at its lowest quality, with a fixed stream serial so that
running the script again gives the same bytes.

Usage: tools/makeMusicTracks.py [output folder]   (needs vorbis-tools)
"""

import math
import os
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 22050
SECONDS = 3.0
AMPLITUDE = 0.5
FADE_SECONDS = 0.02
BLOCKS = 12


def tone_frequency(block, channel):
    # A semitone higher per block; the right channel of a stereo track sits a fifth above.
    base = 220.0 * 2.0 ** ((block - 1) / 12.0)
    return base * (1.5 if channel == 1 else 1.0)


def envelope(i, frames):
    fade = int(FADE_SECONDS * RATE)
    return min(1.0, i / fade, (frames - 1 - i) / fade)


def frames_of(block, channels):
    frames = int(SECONDS * RATE)
    out = bytearray()
    for i in range(frames):
        env = envelope(i, frames)
        for c in range(channels):
            f = tone_frequency(block, c)
            v = AMPLITUDE * env * math.sin(2.0 * math.pi * f * i / RATE)
            out += struct.pack("<h", int(round(v * 32767)))
    return bytes(out)


def write_track(folder, block):
    channels = 1 if block % 2 == 1 else 2
    with tempfile.TemporaryDirectory() as tmp:
        wav_path = os.path.join(tmp, "tone.wav")
        with wave.open(wav_path, "wb") as w:
            w.setnchannels(channels)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(frames_of(block, channels))
        out_path = os.path.join(folder, "music_%02d.ogg" % block)
        subprocess.run(["oggenc", "--quiet", "-q", "-1", "--serial", str(1000 + block),
                        "--discard-comments", "-o", out_path, wav_path], check=True)
        return out_path


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "music")
    os.makedirs(folder, exist_ok=True)
    for block in range(1, BLOCKS + 1):
        print(write_track(folder, block))


if __name__ == "__main__":
    main()
