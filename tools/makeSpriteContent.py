#!/usr/bin/python3
"""Draws the game's own small sprite set into data/sprites: a TGA image and a metadata file per
sprite, plus nextSpriteNumber.txt. Deterministic: running it again gives the same bytes.

    /usr/bin/python3 tools/makeSpriteContent.py [output folder, default data/sprites]
"""

import os
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from contentImages import write_metadata, write_tga  # noqa: E402


def canvas(width, height):
    return Image.new("RGBA", (width, height), (0, 0, 0, 0))


def rock():
    im = canvas(64, 48)
    d = ImageDraw.Draw(im)
    d.ellipse((2, 8, 61, 45), fill=(118, 114, 108, 255), outline=(70, 68, 64, 255), width=2)
    d.ellipse((14, 14, 34, 26), fill=(150, 146, 140, 255))
    return im


def stick():
    im = canvas(96, 24)
    d = ImageDraw.Draw(im)
    d.polygon([(2, 14), (90, 4), (94, 9), (6, 21)], fill=(120, 82, 44, 255),
              outline=(80, 52, 26, 255))
    d.line((40, 10, 52, 2), fill=(120, 82, 44, 255), width=3)
    return im


def berry_bush():
    im = canvas(96, 96)
    d = ImageDraw.Draw(im)
    for box in [(6, 30, 58, 90), (38, 26, 90, 88), (20, 6, 76, 62)]:
        d.ellipse(box, fill=(46, 120, 52, 255), outline=(28, 80, 34, 255), width=2)
    for x, y in [(30, 40), (52, 30), (66, 56), (40, 66), (24, 60), (60, 76)]:
        d.ellipse((x - 4, y - 4, x + 4, y + 4), fill=(190, 30, 50, 255))
    return im


def basket():
    im = canvas(64, 56)
    d = ImageDraw.Draw(im)
    d.arc((12, 0, 52, 40), 180, 360, fill=(140, 100, 50, 255), width=4)
    d.polygon([(4, 22), (60, 22), (52, 54), (12, 54)], fill=(170, 124, 64, 255),
              outline=(110, 76, 36, 255))
    for y in range(28, 54, 6):
        d.line((8, y, 56, y), fill=(120, 86, 42, 255), width=1)
    return im


def torso():
    im = canvas(64, 96)
    d = ImageDraw.Draw(im)
    d.rounded_rectangle((8, 4, 56, 92), radius=18, fill=(235, 235, 235, 255))
    return im


def face():
    im = canvas(64, 64)
    d = ImageDraw.Draw(im)
    d.ellipse((4, 4, 59, 59), fill=(240, 240, 240, 255))
    return im


def eyes():
    im = canvas(32, 16)
    d = ImageDraw.Draw(im)
    d.ellipse((2, 4, 11, 13), fill=(30, 24, 20, 255))
    d.ellipse((20, 4, 29, 13), fill=(30, 24, 20, 255))
    return im


def mouth():
    im = canvas(24, 12)
    d = ImageDraw.Draw(im)
    d.arc((2, -8, 21, 9), 20, 160, fill=(120, 40, 40, 255), width=2)
    return im


def shadow():
    # Drawn multiplied into the ground, which ignores alpha: white where clear.
    im = Image.new("RGBA", (96, 32), (255, 255, 255, 0))
    d = ImageDraw.Draw(im)
    d.ellipse((0, 0, 95, 31), fill=(160, 160, 160, 160))
    return im


def hand():
    im = canvas(24, 24)
    d = ImageDraw.Draw(im)
    d.ellipse((3, 3, 20, 20), fill=(235, 235, 235, 255))
    d.rectangle((16, 8, 22, 13), fill=(235, 235, 235, 255))
    return im


# id, tag, multiplicative blend, anchor x, anchor y, drawing
SPRITES = [
    (1, "Rock", False, 0, 4, rock),
    (2, "Stick", False, 0, 0, stick),
    (3, "BerryBush", False, 0, 12, berry_bush),
    (4, "Basket", False, 0, 6, basket),
    (5, "BodyWhiteTorso", False, 0, 0, torso),
    (6, "HeadWhiteFace", False, 0, -4, face),
    (7, "Eyes_open", False, 0, 0, eyes),
    (8, "Mouth_smile", False, 0, 0, mouth),
    (9, "GroundShadow", True, 0, 0, shadow),
    (10, "HandNoFlip", False, -2, 0, hand),
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "sprites")
    os.makedirs(out, exist_ok=True)
    for sprite_id, tag, multiplicative, ax, ay, draw in SPRITES:
        write_tga(os.path.join(out, "%d.tga" % sprite_id), draw())
        write_metadata(os.path.join(out, "%d.txt" % sprite_id), tag, multiplicative, ax, ay)
    with open(os.path.join(out, "nextSpriteNumber.txt"), "w") as f:
        f.write("%d" % (max(s[0] for s in SPRITES) + 1))
    print("wrote %d sprites to %s" % (len(SPRITES), out))


if __name__ == "__main__":
    main()
