#!/usr/bin/env python3
"""Makes the client's ground sheets, data/ground/ground_<biome>.tga and ground_U.tga.

Each sheet is a seamless texture (it repeats across the map, and the ground tiles take their
margins from the opposite edge) in whole cells of 128 x 128 pixels, written as an uncompressed
32-bit TGA with opaque alpha. The textures are periodic value noise in a few octaves, coloured
per biome; a fixed seed per sheet makes every run write the same bytes.

Usage: python3 tools/makeGroundSheets.py [output folder, default data/ground]
"""

import math
import os
import random
import struct
import sys

CELL = 128


class PeriodicNoise:
    """Value noise on a lattice that wraps, so the texture tiles without seams."""

    def __init__(self, rng, period):
        self.period = period
        self.values = [[rng.random() for _ in range(period)] for _ in range(period)]

    def at(self, u, v):
        # u, v in lattice units
        x0 = math.floor(u)
        y0 = math.floor(v)
        fx = u - x0
        fy = v - y0
        sx = fx * fx * (3 - 2 * fx)
        sy = fy * fy * (3 - 2 * fy)
        p = self.period
        x0 %= p
        y0 %= p
        x1 = (x0 + 1) % p
        y1 = (y0 + 1) % p
        top = self.values[y0][x0] * (1 - sx) + self.values[y0][x1] * sx
        bottom = self.values[y1][x0] * (1 - sx) + self.values[y1][x1] * sx
        return top * (1 - sy) + bottom * sy


def fractal(rng, size, periods):
    """A size x size field in [0, 1] of noise octaves; each period must divide size."""
    octaves = [PeriodicNoise(rng, p) for p in periods]
    field = []
    for y in range(size):
        row = []
        for x in range(size):
            total = 0.0
            weight = 0.0
            w = 1.0
            for o in octaves:
                total += w * o.at(x * o.period / size, y * o.period / size)
                weight += w
                w *= 0.55
            row.append(total / weight)
        field.append(row)
    return field


def lerp(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def clamp_byte(v):
    return max(0, min(255, int(round(v))))


def sheet(seed, size, low, high, speck, speck_amount, periods):
    """Colours between low and high by a noise field, with sparse specks of a third colour."""
    rng = random.Random(seed)
    base = fractal(rng, size, periods)
    fine = fractal(rng, size, [size // 2, size])
    pixels = []
    for y in range(size):
        for x in range(size):
            t = max(0.0, min(1.0, (base[y][x] - 0.25) * 2.0))
            color = lerp(low, high, t)
            f = fine[y][x]
            if f > 1.0 - speck_amount:
                color = lerp(color, speck, (f - (1.0 - speck_amount)) / speck_amount)
            shade = 0.92 + 0.16 * f
            pixels.append(tuple(clamp_byte(c * shade) for c in color))
    return size, size, pixels


def write_tga(path, width, height, pixels):
    """Uncompressed 32-bit true-colour TGA, top row first (descriptor 0x28: 8 alpha bits)."""
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, 32, 0x28)
    body = bytearray()
    for r, g, b in pixels:
        body += bytes((b, g, r, 255))
    with open(path, "wb") as f:
        f.write(header)
        f.write(body)


SHEETS = [
    # name, seed, size, low colour, high colour, speck colour, speck share, noise periods
    ("ground_0.tga", 100, 256, (58, 104, 40), (96, 142, 58), (150, 170, 80), 0.12, [4, 8, 16, 32]),
    ("ground_1.tga", 101, 256, (46, 58, 34), (82, 92, 48), (40, 70, 78), 0.20, [2, 4, 8, 32]),
    ("ground_2.tga", 102, 256, (150, 124, 62), (196, 168, 92), (120, 132, 60), 0.10, [4, 8, 16, 64]),
    ("ground_3.tga", 103, 256, (206, 214, 226), (244, 248, 252), (180, 196, 214), 0.15, [2, 4, 8, 16]),
    ("ground_4.tga", 104, 256, (204, 170, 112), (232, 204, 146), (176, 140, 90), 0.08, [2, 8, 16, 32]),
    ("ground_U.tga", 105, 128, (92, 90, 86), (128, 126, 120), (70, 68, 66), 0.15, [2, 4, 8, 16]),
]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "data", "ground")
    os.makedirs(out, exist_ok=True)
    for name, seed, size, low, high, speck, amount, periods in SHEETS:
        assert size % CELL == 0
        width, height, pixels = sheet(seed, size, low, high, speck, amount, periods)
        write_tga(os.path.join(out, name), width, height, pixels)
        print("wrote", name)


if __name__ == "__main__":
    main()
