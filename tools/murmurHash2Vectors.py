#!/usr/bin/env python3
"""Reference values of the 32-bit MurmurHash2 (multiplier 0x5bd1e995, shift 24, final shifts 13
and 15, four-byte blocks read little-endian), computed here from the published description
alone, independently of the C++ code, for the spell checker's tests.

Usage: python3 tools/murmurHash2Vectors.py   (prints one C++ table row per input)
"""

MASK = 0xFFFFFFFF
M = 0x5BD1E995


def murmur2(data, seed):
    length = len(data)
    h = (seed ^ length) & MASK
    i = 0
    while length - i >= 4:
        k = data[i] | (data[i + 1] << 8) | (data[i + 2] << 16) | (data[i + 3] << 24)
        k = (k * M) & MASK
        k ^= k >> 24
        k = (k * M) & MASK
        h = (h * M) & MASK
        h ^= k
        i += 4
    rest = length - i
    if rest == 3:
        h ^= data[i + 2] << 16
    if rest >= 2:
        h ^= data[i + 1] << 8
    if rest >= 1:
        h ^= data[i]
        h = (h * M) & MASK
    h ^= h >> 13
    h = (h * M) & MASK
    h ^= h >> 15
    return h


INPUTS = [
    (b"", 0),
    (b"a", 0),
    (b"it", 0),
    (b"the", 0),
    (b"word", 0),
    (b"hello", 0),
    (b"it's", 0),
    (b"spelling", 0),
    (b"\xe9t\xe9\xff\x80", 0),
    (b"hello", 1),
    (b"hello", 0xFFFFFFFF),
]


def c_string(data):
    return '"' + "".join("\\x%02x" % b for b in data) + '"'


def main():
    for data, seed in INPUTS:
        print("        {%s, %d, %uu, 0x%08xu}," % (c_string(data), len(data), seed,
                                                    murmur2(data, seed)))


if __name__ == "__main__":
    main()
