"""Shared helpers for the content scripts: writing pictures as the TGA files the game reads."""

import struct


def tga_bytes(image):
    """Uncompressed 32-bit TGA bytes of a PIL RGBA image, top row first."""
    rgba = image.convert("RGBA")
    width, height = rgba.size
    # Image type 2 (true colour), 32 bits per pixel, descriptor: 8 alpha bits, top row first.
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, 32, 0x28)
    return header + rgba.tobytes("raw", "BGRA")


def write_tga(path, image):
    with open(path, "wb") as f:
        f.write(tga_bytes(image))


def write_metadata(path, tag, multiplicative, anchor_x, anchor_y):
    """The sprite metadata file in the form the sprite bank writes: tag, blend flag, anchors."""
    with open(path, "w", newline="\n") as f:
        f.write("%s %d %d %d" % (tag, 1 if multiplicative else 0, anchor_x, anchor_y))
