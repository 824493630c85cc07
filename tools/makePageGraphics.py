#!/usr/bin/python3
"""Draws the pictures the pages share into data/graphics:

- loading.tga, loading2.tga, loading3.tga: the three frames of the waiting icon, a row of three
  dots with the first, second or third one lit. The pages load them as white sprites (the red
  channel is the opacity), so they are grey levels on black and take the icon's colour.
- responseWarning.tga: the warning mark drawn over the icon once a request was retried, a
  triangle around the dots, also grey on black.
- checkMarkOff.tga, checkMark.tga: the check box, empty and ticked (a filled square inside). Buttons make the lower-left
  pixel's colour transparent, so these are white pixel art on opaque black, 9 x 9 pixels (a check
  box's active area is the image's size times its draw scale; radio sets space boxes 10 apart).
- photoBorder.tga: the frame laid over every photo, 400 x 400, white, the frame in its alpha
  channel: opaque at the edge with rounded corners, fading to clear just inside.
- instructions.tga: the controls at a glance, shown on the pause screen and the account page as a
  white sprite: a mouse with its left button lit beside the four arrow keys and the Enter key,
  grey outlines on black, 256 x 128 pixels.
- hiddenFieldTexture.tga: what covers a text field whose contents are hidden, drawn at its own
  size and clipped to the field: 256 x 64 pixels of dark grey diagonal hatching, opaque.

Deterministic: running it again gives the same bytes.

    /usr/bin/python3 tools/makePageGraphics.py [output folder, default data/graphics]
"""

import os
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from contentImages import write_tga  # noqa: E402

ICON_SIZE = 64
# Drawn four times larger, then reduced, for smooth grey edges.
OVERSAMPLE = 4
DOT_XS = (20, 32, 44)
DOT_Y = 38
DOT_RADIUS = 4.5
DIM = 80
LIT = 255


def smooth(draw_function):
    big = ICON_SIZE * OVERSAMPLE
    im = Image.new("L", (big, big), 0)
    draw_function(ImageDraw.Draw(im), OVERSAMPLE)
    return im.resize((ICON_SIZE, ICON_SIZE), Image.LANCZOS).convert("RGBA")


def loading_frame(lit_index):
    def draw(d, s):
        for i, x in enumerate(DOT_XS):
            level = LIT if i == lit_index else DIM
            r = DOT_RADIUS * s
            d.ellipse((x * s - r, DOT_Y * s - r, x * s + r, DOT_Y * s + r), fill=level)
    return smooth(draw)


def response_warning():
    def draw(d, s):
        corners = [(32 * s, 3 * s), (62 * s, 60 * s), (2 * s, 60 * s)]
        d.line(corners + [corners[0]], fill=LIT, width=3 * s, joint="curve")
        # The mark's own exclamation point, above the dots.
        d.rounded_rectangle((30 * s, 14 * s, 34 * s, 26 * s), radius=2 * s, fill=LIT)
        d.ellipse((30 * s, 28 * s, 34 * s, 32 * s), fill=LIT)
    return smooth(draw)


def check_box(ticked):
    im = Image.new("RGBA", (9, 9), (0, 0, 0, 255))
    d = ImageDraw.Draw(im)
    d.rectangle((1, 1, 7, 7), outline=(255, 255, 255, 255))
    if ticked:
        # At nine pixels a tick does not read; a filled square inside the box does.
        d.rectangle((3, 3, 5, 5), fill=(255, 255, 255, 255))
    return im


PHOTO_SIZE = 400
PHOTO_FRAME = 12
PHOTO_FADE = 6
PHOTO_CORNER = 24


def photo_border():
    # The distance inside a rounded rectangle, per pixel: the frame is opaque up to PHOTO_FRAME
    # from the edge and fades out over PHOTO_FADE more.
    im = Image.new("RGBA", (PHOTO_SIZE, PHOTO_SIZE), (255, 255, 255, 0))
    inner = PHOTO_CORNER
    for y in range(PHOTO_SIZE):
        for x in range(PHOTO_SIZE):
            dx = max(inner - x, x - (PHOTO_SIZE - 1 - inner), 0)
            dy = max(inner - y, y - (PHOTO_SIZE - 1 - inner), 0)
            from_edge = inner - (dx * dx + dy * dy) ** 0.5
            from_edge = min(from_edge, x, y, PHOTO_SIZE - 1 - x, PHOTO_SIZE - 1 - y)
            if from_edge <= PHOTO_FRAME:
                alpha = 255
            elif from_edge >= PHOTO_FRAME + PHOTO_FADE:
                alpha = 0
            else:
                alpha = round(255 * (PHOTO_FRAME + PHOTO_FADE - from_edge) / PHOTO_FADE)
            im.putpixel((x, y), (255, 255, 255, alpha))
    return im


def hidden_field_texture():
    im = Image.new("RGBA", (256, 64), (0, 0, 0, 255))
    px = im.load()
    for y in range(64):
        for x in range(256):
            level = 90 if (x + y) % 8 < 3 else 50
            px[x, y] = (level, level, level, 255)
    return im


def instructions():
    big = Image.new("L", (256 * OVERSAMPLE, 128 * OVERSAMPLE), 0)
    d = ImageDraw.Draw(big)
    s = OVERSAMPLE
    w = 2 * s
    # The mouse, its left button filled.
    d.rounded_rectangle((24 * s, 16 * s, 88 * s, 112 * s), radius=28 * s, outline=255, width=w)
    d.line((56 * s, 16 * s, 56 * s, 52 * s), fill=255, width=w)
    d.line((24 * s, 52 * s, 88 * s, 52 * s), fill=255, width=w)
    d.pieslice((26 * s, 18 * s, 86 * s, 86 * s), 180, 270, fill=200)
    # Arrow keys and Enter.
    keys = [(144, 24), (120, 64), (144, 64), (168, 64)]
    for x, y in keys:
        d.rounded_rectangle((x * s, y * s, (x + 20) * s, (y + 20) * s), radius=3 * s,
                            outline=255, width=w)
    d.rounded_rectangle((204 * s, 24 * s, 236 * s, 84 * s), radius=3 * s, outline=255, width=w)
    im = big.resize((256, 128), Image.LANCZOS)
    return Image.merge("RGBA", (im, im, im, Image.new("L", im.size, 255)))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "data/graphics"
    os.makedirs(out, exist_ok=True)
    pictures = {
        "loading.tga": loading_frame(0),
        "loading2.tga": loading_frame(1),
        "loading3.tga": loading_frame(2),
        "responseWarning.tga": response_warning(),
        "checkMarkOff.tga": check_box(False),
        "checkMark.tga": check_box(True),
        "photoBorder.tga": photo_border(),
        "hiddenFieldTexture.tga": hidden_field_texture(),
        "instructions.tga": instructions(),
    }
    for name, im in pictures.items():
        write_tga(os.path.join(out, name), im)


if __name__ == "__main__":
    main()
