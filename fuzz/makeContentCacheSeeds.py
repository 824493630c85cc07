#!/usr/bin/python3
"""Writes the seed corpora of the folder cache and sprite metadata fuzz targets: well-formed
caches of both kinds, a few damaged ones, metadata texts and one small sprite image."""

import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def text_cache(files):
    index = b"%d\n" % len(files)
    block = b""
    for name, text in files:
        index += b"%s %d %d\n" % (name, len(block), len(text))
        block += text
    raw = index + b"#" + block
    body = zlib.compress(raw)
    return raw, b"%d %d " % (len(raw), len(body)) + body


def bin_cache(files):
    out = b"%d#" % len(files)
    for name, data in files:
        z = zlib.compress(data)
        out += b"%s #%d %d#" % (name, len(z), len(data)) + z
    return out


def tga(width, height, alpha):
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, 32, 0x28)
    pixels = b"".join(bytes((10, 20, 30, a)) for a in alpha)
    return header + pixels


def main():
    files = [(b"1.txt", b"Rock 0 0 4"), (b"2.txt", b"Stick 0 0 0"), (b"10.txt", b"")]
    raw, whole = text_cache(files)
    write("folderCacheFuzz", "whole.fcz", b"\x00" + whole)
    write("folderCacheFuzz", "index.txt", b"\x01" + raw)
    write("folderCacheFuzz", "empty.fcz", b"\x00" + text_cache([])[1])
    write("folderCacheFuzz", "noHash.txt", b"\x01" + b"1\na.txt 0 3\nabc")
    write("folderCacheFuzz", "cut.fcz", b"\x00" + whole[: len(whole) // 2])

    sounds = [(b"1.aiff", b"FORM" + bytes(200)), (b"2.aiff", b""), (b"3.aiff", bytes(range(256)))]
    good = bin_cache(sounds)
    write("binFolderCacheFuzz", "good.fcz", good)
    write("binFolderCacheFuzz", "empty.fcz", b"0#")
    write("binFolderCacheFuzz", "cutLast.fcz", good[:-7])
    write("binFolderCacheFuzz", "negative.fcz", b"1#a.aiff #-5 10#xxxxx")

    write("spriteMetadataFuzz", "full.txt", b"Rock 0 3 -2")
    write("spriteMetadataFuzz", "rules.txt", b"HeadWhiteNoFlip_b 1 5")
    write("spriteMetadataFuzz", "one.txt", b"Lonely")
    write("spriteMetadataFuzz", "dot.tga", tga(5, 4, [0] * 7 + [255] + [0] * 12))


if __name__ == "__main__":
    main()
