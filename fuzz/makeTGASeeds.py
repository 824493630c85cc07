#!/usr/bin/env python3
"""Writes the seed corpus of the TGA fuzz targets: a few small files of every kind the reader
meets (both row orders, an image ID, 24 and 32 bits) and of the kinds it refuses."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def tga(width, height, bits, descriptor, pixels, image_id=b"", colour_map=0, image_type=2):
    header = struct.pack("<BBB5xhhhhBB", len(image_id), colour_map, image_type,
                         0, 0, width, height, bits, descriptor)
    return header + image_id + pixels


SEEDS = {
    "topDown24.tga": tga(2, 2, 24, 0x20, bytes(range(12))),
    "bottomUp32WithId.tga": tga(3, 2, 32, 0x08, bytes(range(100, 124)), b"seed"),
    "onePixel24.tga": tga(1, 1, 24, 0x20, b"\x10\x20\x30"),
    "shortPixels.tga": tga(4, 4, 32, 0x28, bytes(10)),
    "runLength.tga": tga(2, 2, 24, 0x20, bytes(12), image_type=10),
    "colourMapped.tga": tga(2, 2, 24, 0x20, bytes(12), colour_map=1),
    "cutHeader.tga": tga(2, 2, 24, 0x20, b"")[:9],
}

for target in ("tgaBufferFuzz", "tgaFileFuzz"):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
