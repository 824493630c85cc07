#!/usr/bin/python3
"""Makes the client's sound effects, reverb impulse response and animations.

Default: writes into data/ (or the folder given)
  sounds/<id>.aiff            short mono 16-bit tones, noise bursts and clicks
  reverbImpulseResponse.aiff  a short decaying noise tail (the game folder's reverb response)
  otherSounds/<name>.aiff     the live world's own cues: the hunger pulse, the tutorial chime
                              and the curse chime
  animations/<id>_<type>.txt  a few animations of the first objects, using those sounds

--synthetic FOLDER SOUNDS ANIMATIONS: writes a large content set of SOUNDS sounds and ANIMATIONS
animations into FOLDER/sounds, FOLDER/animations and FOLDER/reverbImpulseResponse.aiff, for the
benchmarks. It is made at benchmark time and never committed.

Everything is drawn from fixed seeds, so running the script again gives the same bytes. The
sounds are at 22050 Hz, the mixer's default output rate (samples are played as they are).

Usage: tools/makeSoundsAndAnimations.py [data folder]
       tools/makeSoundsAndAnimations.py --synthetic FOLDER SOUNDS ANIMATIONS
"""

import math
import os
import random
import struct
import sys

RATE = 22050


def aiff_bytes(samples, rate=RATE):
    """The client's one AIFF layout: a 54-byte header (FORM, COMM, SSND), then big-endian
    16-bit mono samples."""
    n = len(samples)
    data = struct.pack(">%dh" % n, *samples)
    out = bytearray()
    out += b"FORM" + struct.pack(">i", 46 + 2 * n) + b"AIFF"
    # The rate as an 80-bit extended value with exponent 0x400E and the rate in the top
    # 16 bits of the mantissa, as the client's own writer stores it.
    out += b"COMM" + struct.pack(">ihih", 18, 1, n, 16)
    out += bytes([0x40, 0x0E, (rate >> 8) & 0xFF, rate & 0xFF, 0, 0, 0, 0, 0, 0])
    out += b"SSND" + struct.pack(">iii", 8 + 2 * n, 0, 0)
    out += data
    return bytes(out)


def to_samples(values, amplitude):
    peak = max(1e-9, max(abs(v) for v in values))
    return [int(round(v / peak * amplitude * 32767)) for v in values]


def envelope(i, n, attack, release):
    a = min(1.0, i / attack) if attack > 0 else 1.0
    r = min(1.0, (n - 1 - i) / release) if release > 0 else 1.0
    return a * r


def tone(seconds, freq, rng, harmonics=1):
    n = int(seconds * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        v = sum(math.sin(2 * math.pi * freq * h * t) / h for h in range(1, harmonics + 1))
        out.append(v * envelope(i, n, 40, n // 3))
    return out


def noise_burst(seconds, rng, decay):
    n = int(seconds * RATE)
    return [rng.uniform(-1, 1) * math.exp(-decay * i / n) for i in range(n)]


def chirp(seconds, f0, f1):
    n = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        f = f0 + (f1 - f0) * i / n
        phase += 2 * math.pi * f / RATE
        out.append(math.sin(phase) * envelope(i, n, 40, n // 4))
    return out


def click(rng):
    n = int(0.06 * RATE)
    return [rng.uniform(-1, 1) * math.exp(-12.0 * i / n) for i in range(n)]


def thud(seconds):
    n = int(seconds * RATE)
    return [math.sin(2 * math.pi * (90 - 40 * i / n) * i / RATE) * math.exp(-5.0 * i / n)
            for i in range(n)]


def impulse_response(rng, seconds=0.25):
    n = int(seconds * RATE)
    values = [0.0] * n
    values[0] = 1.0
    for i in range(1, n):
        values[i] = rng.uniform(-1, 1) * 0.6 * math.exp(-6.0 * i / n)
    return to_samples(values, 0.9)


def content_sounds(rng):
    return {
        1: to_samples(tone(0.25, 440.0, rng, 3), 0.7),
        2: to_samples(noise_burst(0.2, rng, 6.0), 0.6),
        3: to_samples(chirp(0.3, 300.0, 900.0), 0.6),
        4: to_samples(click(rng), 0.8),
        5: to_samples(thud(0.35), 0.8),
        6: to_samples(tone(0.15, 660.0, rng, 2) + tone(0.15, 880.0, rng, 2), 0.6),
    }


def sprite_line(offset, start_pause, p):
    return ["offset=(%f,%f)" % offset, "startPause=%f" % start_pause,
            "animParam=%f %f %f %f %f %f (%f,%f) %f %f %f %f %f %f %f %f %f %f %f %f" % p]


def slot_line(offset, start_pause, p):
    return ["offset=(%f,%f)" % offset, "startPause=%f" % start_pause,
            "animParam=%f %f %f %f %f %f %f %f" % p]


def animation_text(object_id, type_line, sounds, sprites, slots, force_zero=0):
    lines = ["id=%d" % object_id, type_line, "forceZeroStart=%d" % force_zero,
             "numSounds=%d" % len(sounds)]
    for usage, repeat, phase, age_start, age_end, footstep in sounds:
        lines.append("soundParam=%s %f %f %f %f %d" % (usage, repeat, phase, age_start, age_end,
                                                       footstep))
    lines.append("numSprites=%d" % len(sprites))
    lines.append("numSlots=%d" % len(slots))
    for s in sprites:
        lines += sprite_line(*s)
    for s in slots:
        lines += slot_line(*s)
    return "\n".join(lines)


def still(duration=1.0):
    return ((0.0, 0.0), 0.0,
            (0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, duration, 0, 0, 0, 0, 1, 0))


def bob(freq, amp, phase):
    return ((0.0, 0.0), 0.0,
            (0, 0, 0, freq, amp, phase, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0))


def rock(freq, amp):
    return ((0.0, 2.0), 0.0,
            (0, 0, 0, 0, 0, 0, 0, -10, 0, 0, freq, amp, 0, 1, 0, 0, 0, 0, 1, 0))


def content_animations():
    anims = {}
    # A bowl that sits still, bobs when held and clinks when used.
    anims["1_0.txt"] = animation_text(1, "type=0,randStartPhase=0", [], [still(), still()], [])
    anims["1_1.txt"] = animation_text(1, "type=1,randStartPhase=0", [],
                                      [bob(1.0, 2.0, 0.0), bob(1.0, 2.0, 0.0)], [])
    anims["1_5.txt"] = animation_text(1, "type=5,randStartPhase=0", [("1:0.5#6:0.4", 1.0, 0.0,
                                                                      -1, -1, 0)],
                                      [rock(2.0, 0.05), still()], [])
    # A basket whose contents sway, with footsteps while it is carried.
    anims["2_2.txt"] = animation_text(2, "type=2,randStartPhase=1",
                                      [("4:0.7#2:0.3", 2.0, 0.25, -1, -1, 1)],
                                      [bob(2.0, 3.0, 0.0)],
                                      [((0.0, 0.0), 0.0, (0, 0, 0, 2.0, 1.5, 0.25, 1, 0))])
    anims["2_4.txt"] = animation_text(2, "type=4,randStartPhase=0", [("5:1.000000", 0.5, 0.0,
                                                                      0, 30, 0)],
                                      [still()], [((0.0, 0.0), 0.0, (0,) * 6 + (1, 0))])
    # An extra of a flame: flickering fade.
    flicker = ((0.0, 0.0), 0.0,
               (0.5, 1.0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 3.0, 0.5, 0.4, 1.0, 0))
    anims["3_7x0.txt"] = animation_text(3, "type=7:0,randStartPhase=1",
                                        [("3:0.6", 0.3, 0.5, -1, -1, 0)], [flicker], [])
    return anims


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(path, mode) as f:
        f.write(data)


def make_content(folder):
    rng = random.Random(20261227)
    for sound_id, samples in content_sounds(rng).items():
        write(os.path.join(folder, "sounds", "%d.aiff" % sound_id), aiff_bytes(samples))
    write(os.path.join(folder, "reverbImpulseResponse.aiff"), aiff_bytes(impulse_response(rng)))
    for name, text in content_animations().items():
        write(os.path.join(folder, "animations", name), text)
    for name, samples in other_sounds().items():
        write(os.path.join(folder, "otherSounds", name), aiff_bytes(samples))


def bell(seconds, freq):
    n = int(seconds * RATE)
    return [(math.sin(2 * math.pi * freq * i / RATE) +
             0.4 * math.sin(2 * math.pi * freq * 2.76 * i / RATE)) *
            math.exp(-5.0 * i / n) * min(1.0, i / 40) for i in range(n)]


def other_sounds():
    """The live world's cues, loaded by name from otherSounds/ (each under half a second)."""
    return {
        "hunger.aiff": to_samples(thud(0.3) + thud(0.15), 0.7),
        "tutorialChime.aiff": to_samples(bell(0.2, 1046.5) + bell(0.25, 1568.0), 0.5),
        "curseChime.aiff": to_samples(bell(0.2, 392.0) + bell(0.25, 277.2), 0.6),
    }


def synthetic_sound(rng):
    kind = rng.randrange(3)
    seconds = rng.uniform(0.05, 0.4)
    if kind == 0:
        values = tone(seconds, rng.uniform(200, 1200), rng, rng.randint(1, 3))
    elif kind == 1:
        values = noise_burst(seconds, rng, rng.uniform(2, 10))
    else:
        values = chirp(seconds, rng.uniform(100, 600), rng.uniform(600, 2000))
    return to_samples(values, rng.uniform(0.3, 0.9))


def synthetic_animation(rng, object_id, anim_type, num_sounds):
    sounds = []
    for _ in range(rng.randint(0, 2)):
        parts = ["%d:%f" % (rng.randint(1, num_sounds), rng.uniform(0.1, 1.0))
                 for _ in range(rng.randint(1, 3))]
        sounds.append(("#".join(parts), rng.uniform(0.2, 3.0), rng.random(), -1, -1,
                       rng.randint(0, 1)))
    sprites = []
    for _ in range(rng.randint(1, 8)):
        p = tuple(rng.uniform(-2, 2) for _ in range(13)) + (1.0, rng.random(), 0, 0, 0, 1, 0)
        sprites.append(((rng.uniform(-5, 5), rng.uniform(-5, 5)), rng.random(), p))
    slots = [((0.0, 0.0), 0.0, tuple(rng.uniform(-1, 1) for _ in range(6)) + (1, 0))
             for _ in range(rng.randint(0, 3))]
    if anim_type == 7:
        type_line = "type=7:0,randStartPhase=%d" % rng.randint(0, 1)
    else:
        type_line = "type=%d,randStartPhase=%d" % (anim_type, rng.randint(0, 1))
    return animation_text(object_id, type_line, sounds, sprites, slots)


def make_synthetic(folder, num_sounds, num_animations):
    rng = random.Random(7001)
    for sound_id in range(1, num_sounds + 1):
        write(os.path.join(folder, "sounds", "%d.aiff" % sound_id),
              aiff_bytes(synthetic_sound(rng)))
    write(os.path.join(folder, "reverbImpulseResponse.aiff"), aiff_bytes(impulse_response(rng)))
    types = [0, 1, 2, 4, 5, 7]
    for i in range(num_animations):
        object_id = 1 + i // len(types)
        anim_type = types[i % len(types)]
        name = ("%d_7x0.txt" % object_id) if anim_type == 7 else ("%d_%d.txt" % (object_id,
                                                                              anim_type))
        write(os.path.join(folder, "animations", name),
              synthetic_animation(rng, object_id, anim_type, max(1, num_sounds)))


def main(argv):
    if len(argv) >= 2 and argv[1] == "--synthetic":
        if len(argv) != 5:
            sys.exit(__doc__)
        make_synthetic(argv[2], int(argv[3]), int(argv[4]))
        return
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    make_content(argv[1] if len(argv) > 1 else os.path.join(root, "data"))


if __name__ == "__main__":
    main(sys.argv)
