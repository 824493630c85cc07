#!/usr/bin/python3
"""Generates a large synthetic content set, of the size and mix the real game folders have, for
the benchmarks. It is made at benchmark time into a temporary folder and never committed.

    /usr/bin/python3 tools/makeSyntheticContent.py OUTPUT_FOLDER [--sprites N] [--seed S]

Writes OUTPUT_FOLDER/sprites: N sprites (TGA and metadata) of varied sizes and tags, with
nextSpriteNumber.txt. Deterministic for a given seed.
"""

import argparse
import os
import random
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from contentImages import write_metadata, write_tga  # noqa: E402

WORDS = ["Rock", "Stick", "Berry", "Bush", "Basket", "Bowl", "Log", "Reed", "Clay", "Flint",
         "Rope", "Hoe", "Seed", "Carrot", "Wheat", "Wall", "Floor", "Door", "Fire", "Kiln",
         "Sheep", "Goose", "Wolf", "Tree", "Pond", "Cart", "Knife", "Shaft", "Pie", "Bread"]
BODY_TAGS = ["BodyWhite", "HeadWhite", "Category", "Eyes_", "Mouth_"]


def draw_sprite(rng, width, height):
    im = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    for _ in range(rng.randint(1, 4)):
        x0 = rng.randint(0, width // 2)
        y0 = rng.randint(0, height // 2)
        x1 = rng.randint(x0 + 1, width - 1)
        y1 = rng.randint(y0 + 1, height - 1)
        colour = (rng.randint(0, 255), rng.randint(0, 255), rng.randint(0, 255),
                  rng.choice([255, 255, 255, 200, 120]))
        if rng.random() < 0.6:
            d.ellipse((x0, y0, x1, y1), fill=colour)
        else:
            d.polygon([(x0, y1), ((x0 + x1) // 2, y0), (x1, y1)], fill=colour)
    return im


def tag_for(rng, sprite_id):
    roll = rng.random()
    if roll < 0.15:
        prefix = rng.choice(BODY_TAGS)
        return prefix + (("part%d" % sprite_id) if prefix.endswith("_") else rng.choice(WORDS))
    tag = rng.choice(WORDS) + rng.choice(WORDS)
    return tag + "NoFlip" if roll > 0.97 else tag


def make_sprites(folder, count, rng):
    os.makedirs(folder, exist_ok=True)
    for sprite_id in range(1, count + 1):
        # Most sprites are small parts; a few are large scenery.
        side = int(16 + rng.betavariate(1.6, 5.0) * 240)
        width = max(4, int(side * rng.uniform(0.6, 1.4)))
        height = max(4, int(side * rng.uniform(0.6, 1.4)))
        write_tga(os.path.join(folder, "%d.tga" % sprite_id), draw_sprite(rng, width, height))
        write_metadata(os.path.join(folder, "%d.txt" % sprite_id), tag_for(rng, sprite_id),
                       rng.random() < 0.05, rng.randint(-8, 8), rng.randint(-8, 8))
    with open(os.path.join(folder, "nextSpriteNumber.txt"), "w") as f:
        f.write("%d" % (count + 1))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output")
    parser.add_argument("--sprites", type=int, default=3000)
    parser.add_argument("--seed", type=int, default=2718)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    make_sprites(os.path.join(args.output, "sprites"), args.sprites, rng)


if __name__ == "__main__":
    main()
