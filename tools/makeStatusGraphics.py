#!/usr/bin/python3
"""Draws the live world's status panel, sheets and slips into data/graphics: the panel and its
blood stain, the note paper, the floor split, the cell border and fill, the hint arrow, the two
home slips, the chalk blot and path mark, four yum slips, four ground overlays, the full,
hungry and starving slips, four hint sheets, and the image strips the page cuts into equal
parts: hunger boxes and their fills (20 each), temperature arrows, hunger dashes and hunger
bars (6 each) and home arrows (8), each also in an erased (faint) form.

White sprites (cell border and fill, chalk blot, path mark) are grey levels on black: the red
channel is their opacity. The hint arrow is drawn on a black ground that the page keys out.
The page multiplies the food boxes, temperature arrows and hunger bars and dashes onto what lies
beneath, which takes no notice of opacity: they are white where clear, and their erased forms
are a light ink. The ground overlays are multiplied in and added over the ground, so they are a
light, soft noise, large enough that their nine blocks of four cover the whole view.
The panel, sheets and slips are sized for what the page writes on them; their canvases stay
powers of two (the sprite loader uploads a picture as it is), the paper where the writing lands
and clear around it. The panel's paper is the lower half of the band along the bottom of the
view, so that the slips rising behind it show above it. The hint sheets carry hints, tutorial
texts (turned half a turn) and cravings (mirrored), each written near the same corner of the
picture, with the far edge of the paper beyond the edge of the view.
Deterministic: running it again gives the same bytes.

    /usr/bin/python3 tools/makeStatusGraphics.py [output folder, default data/graphics]
"""

import os
import random
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from contentImages import write_tga  # noqa: E402

PAPER = (236, 228, 204, 255)
INK = (40, 36, 30, 255)
FAINT = (40, 36, 30, 70)
CLEAR = (0, 0, 0, 0)
# Multiplied sprites: white where clear, the erased ink as it looks at the faint ink's opacity.
CLEAR_WHITE = (255, 255, 255, 0)
LIGHT_INK = tuple(round(c * 70 / 255 + 255 * (1 - 70 / 255)) for c in INK[:3]) + (255,)
MULTIPLIED = {"hungerBoxes", "hungerBoxFills", "tempArrows", "hungerDashes", "hungerBars"}

# File, number of parts, size of one part.
STRIPS = [
    ("hungerBoxes", 20, (16, 16)),
    ("hungerBoxFills", 20, (16, 16)),
    ("tempArrows", 6, (16, 32)),
    ("hungerDashes", 6, (16, 8)),
    ("hungerBars", 6, (16, 32)),
    ("homeArrows", 8, (32, 32)),
]


def paper(size):
    im = Image.new("RGBA", size, PAPER)
    ImageDraw.Draw(im).rectangle([0, 0, size[0] - 1, size[1] - 1], outline=INK)
    return im


def torn_paper(size, box, seed, rule_rows=None):
    """Paper over box (left, bottom, right, top, offsets from the picture's centre, y up) on a
    clear canvas of the given size. Edges inside the canvas are torn a little; rule_rows gives
    the heights of faint ruled lines, (first, step)."""
    w, h = size
    left, bottom, right, top = (w // 2 + box[0], h // 2 - box[1] - 1, w // 2 + box[2] - 1,
                                h // 2 - box[3])
    rng = random.Random(seed)

    def jitter(on_canvas_edge):
        return 0 if on_canvas_edge else rng.randint(0, 2)

    points = [(x, top + jitter(top <= 0)) for x in range(left, right, 8)]
    points += [(right - jitter(right >= w - 1), y) for y in range(top, bottom, 8)]
    points += [(x, bottom - jitter(bottom >= h - 1)) for x in range(right, left, -8)]
    points += [(left + jitter(left <= 0), y) for y in range(bottom, top, -8)]
    im = Image.new("RGBA", size, CLEAR)
    d = ImageDraw.Draw(im)
    d.polygon(points, fill=PAPER, outline=INK)
    if rule_rows is not None:
        first, step = rule_rows
        y = first
        while h // 2 - y < bottom - 4:
            if h // 2 - y > top + 6:
                d.line([left + 6, h // 2 - y, right - 6, h // 2 - y], fill=(170, 180, 200, 255))
            y -= step
    return im


def strip_part(name, index, count, size, colour, background):
    im = Image.new("RGBA", size, background)
    d = ImageDraw.Draw(im)
    w, h = size
    if name == "hungerBoxes":
        d.rectangle([2, 2, w - 3, h - 3], outline=colour)
    elif name == "hungerBoxFills":
        d.rectangle([4, 4, w - 5, h - 5], fill=colour)
    elif name == "homeArrows":
        # Eight directions around the circle as the home direction counts them: north (up)
        # first, then counter-clockwise, so 2 is west and 6 east.
        dx, dy = [(0, -1), (-1, -1), (-1, 0), (-1, 1), (0, 1), (1, 1), (1, 0), (1, -1)][index]
        cx, cy = w // 2, h // 2
        d.line([cx - dx * 10, cy - dy * 10, cx + dx * 12, cy + dy * 12], fill=colour, width=3)
        d.ellipse([cx + dx * 12 - 3, cy + dy * 12 - 3, cx + dx * 12 + 3, cy + dy * 12 + 3],
                  fill=colour)
    elif name == "tempArrows":
        # From cold (pointing down) to hot (up).
        tip = h - 4 if index < count // 2 else 3
        d.line([w // 2, 4, w // 2, h - 5], fill=colour, width=2)
        d.polygon([(w // 2 - 4, tip + (-4 if tip > h // 2 else 4)), (w // 2 + 4,
                  tip + (-4 if tip > h // 2 else 4)), (w // 2, tip)], fill=colour)
    elif name == "hungerDashes":
        d.line([2, h // 2, 2 + (w - 4) * (index + 1) // count, h // 2], fill=colour, width=2)
    else:
        top = h - 2 - (h - 4) * (index + 1) // count
        d.rectangle([4, top, w - 5, h - 3], fill=colour)
    return im


def strip(name, count, size, colour, background):
    w, h = size
    im = Image.new("RGBA", (w * count, h), background)
    for i in range(count):
        im.paste(strip_part(name, i, count, size, colour, background), (i * w, 0))
    return im


def ground_overlays(seed, size=(1024, 512), cell=32):
    """Periodic value noise in light greys, a quarter opaque, cut into the four quarters the page
    lays out as one block (upper left, upper right, lower left, lower right), so that the blocks
    meet without a seam. Multiplied in (plus the page's 0.15) it darkens the ground a little;
    added at a quarter it lightens it a little."""
    rng = random.Random(seed)
    cols, rows = size[0] // cell, size[1] // cell
    lattice = [[rng.random() for _ in range(cols)] for _ in range(rows)]
    im = Image.new("RGBA", size)
    px = im.load()
    for y in range(size[1]):
        for x in range(size[0]):
            gx, gy = x / cell, y / cell
            x0, y0 = int(gx) % cols, int(gy) % rows
            x1, y1 = (x0 + 1) % cols, (y0 + 1) % rows
            fx, fy = gx - int(gx), gy - int(gy)
            fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
            top = lattice[y0][x0] * (1 - fx) + lattice[y0][x1] * fx
            bottom = lattice[y1][x0] * (1 - fx) + lattice[y1][x1] * fx
            v = round(170 + 50 * (top * (1 - fy) + bottom * fy))
            px[x, y] = (v, v, v, 64)
    w, h = size[0] // 2, size[1] // 2
    return [im.crop((x, y, x + w, y + h)) for y in (0, h) for x in (0, w)]


def grey(size, draw):
    im = Image.new("L", size, 0)
    draw(ImageDraw.Draw(im), size)
    return im.convert("RGBA")


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "data/graphics"
    os.makedirs(out, exist_ok=True)
    pictures = {
        # The band along the bottom, 1280 across: paper from 6 below the panel's centre, where
        # the food boxes, the temperature scale (its arrows' tips 10 below the centre), the curse
        # marks, the yum bonus, the tips and the last-ate line are written; clear above, where
        # the slips and the note paper rise into view. Writing there hangs 13 below its line: a
        # home slip's distance reaches 1 below the centre and the filter sheet's line 4 below,
        # so the paper's torn edge (up to 2 lower still) starts under both.
        "guiPanel.tga": torn_paper((2048, 128), (-640, -64, 640, -6), 1),
        "guiBlood.tga": Image.new("RGBA", (64, 32), (150, 20, 20, 160)),
        # Writing hangs 12 below its line: lines from (-160, 79) down, 345 wide, one every 20,
        # ruled under; the key hint ends at (187, 101). The paper rises 20 for every line after
        # the first, so it reaches far down.
        "notePaper.tga": torn_paper((512, 256), (-184, -128, 212, 118), 2, (66, 20)),
        "floorSplit.tga": Image.new("RGBA", (8, 64), (0, 0, 0, 96)),
        "cellBorder.tga": grey((32, 32), lambda d, s: d.rectangle([0, 0, s[0] - 1, s[1] - 1],
                                                                  outline=255, width=2)),
        "cellFill.tga": grey((32, 32), lambda d, s: d.rectangle([0, 0, s[0] - 1, s[1] - 1],
                                                                fill=255)),
        "chalkBlot.tga": grey((32, 32), lambda d, s: d.ellipse([4, 6, 27, 25], fill=220)),
        "pathMark.tga": grey((16, 16), lambda d, s: d.ellipse([5, 5, 10, 10], fill=255)),
        # The home arrow is drawn 35 above the slip's centre (32 high), the distance 12 below.
        "homeSlip.tga": paper((64, 128)),
        "homeSlip2.tga": paper((64, 128)),
        "fullSlip.tga": paper((64, 64)),
        "hungrySlip.tga": paper((64, 64)),
        "starvingSlip.tga": paper((64, 64)),
    }
    arrow = Image.new("RGBA", (32, 32), (0, 0, 0, 255))
    ImageDraw.Draw(arrow).polygon([(16, 30), (4, 12), (12, 12), (12, 2), (20, 2), (20, 12),
                                   (28, 12)], fill=(250, 220, 60, 255))
    pictures["hintArrow.tga"] = arrow
    for i in range(4):
        # Its word is written 11 above its centre, high enough to clear the panel.
        pictures["yumSlip%d.tga" % (i + 1)] = paper((64, 64))
        # Hint lines from (-280, 30) down, one every 21 and ruled under (a sign 5 left of the
        # second and third), the page count and key hints to their right; the sheet slides in
        # from the lower right, so its paper runs off the picture's right and bottom edges.
        # Tutorial texts (three lines 32 apart from (289, 8) on the sheet turned half a turn)
        # and cravings (from (-298, 26) mirrored) land on the same corner of the paper.
        pictures["hintSheet%d.tga" % (i + 1)] = torn_paper((1024, 256), (-320, -128, 512, 88),
                                                           10 + i, (17, 21))
    for i, overlay in enumerate(ground_overlays(200)):
        pictures["ground_t%d.tga" % i] = overlay
    for name, count, size in STRIPS:
        multiplied = name in MULTIPLIED
        background = CLEAR_WHITE if multiplied else CLEAR
        pictures[name + ".tga"] = strip(name, count, size, INK, background)
        erased = name.replace("Boxes", "BoxesErased").replace("Fills", "FillsErased")
        if erased == name:
            erased = name + "Erased"
        pictures[erased + ".tga"] = strip(name, count, size, LIGHT_INK if multiplied else FAINT,
                                          background)
    for name, im in sorted(pictures.items()):
        write_tga(os.path.join(out, name), im)


if __name__ == "__main__":
    main()
