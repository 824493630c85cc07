#!/usr/bin/python3
"""Makes the client's glyph sheets in data/graphics from free fonts Debian ships: the main sheet
font_32_64.tga, and the 32 x 32 sheets of handwriting, pencil and erased pencil that the world's
notes are written with.

The sheet holds 16 x 16 cells, one per byte value 0..255 (row = code / 16, column = code % 16,
rows from the top). Each cell is 32 pixels wide and 64 high. The font loader takes a pixel's red
value as its ink alpha, so glyphs are grey levels on black. Byte values are Latin-1 characters;
control codes (0..31, 127..159) and the space stay empty, since the loader gives the space its own
advance.

Cells are taller than wide so that accents above capitals fit: the loader raises text by a
quarter of the cell height and treats half the cell height as the line height. The glyph body
(x-height centre near row 48, baseline at row 55) therefore sits in the lower half of the cell.

The small sheets have 32 x 32 cells with the glyph body in the lower half the same way; the
pencil is a lighter grey, and the erased pencil a faint one.

Usage: tools/makeFontSheet.py [sheet name [output path]]   (needs python3-pil and
fonts-dejavu-core; without a name every sheet is made)
"""

import os
import sys

from PIL import Image, ImageDraw, ImageFont

FONT_DIR = "/usr/share/fonts/truetype/dejavu/"
FONT_PATH = FONT_DIR + "DejaVuSans.ttf"
CELL_W = 32
CELL_H = 64
FONT_PIXELS = 28
BASELINE_ROW = 55

# name: (font file, cell height, font pixels, baseline row, ink level)
SHEETS = {
    "font_32_64.tga": ("DejaVuSans.ttf", 64, 28, 55, 255),
    "font_handwriting_32_32.tga": ("DejaVuSerif-Italic.ttf", 32, 16, 28, 255),
    "font_pencil_32_32.tga": ("DejaVuSans-Oblique.ttf", 32, 16, 28, 200),
    "font_pencil_erased_32_32.tga": ("DejaVuSans-Oblique.ttf", 32, 16, 28, 70),
}


def empty_code(code):
    return code <= 32 or 127 <= code <= 160


def render_cell(font, code, cell_h=CELL_H, baseline=BASELINE_ROW, ink=255):
    cell = Image.new("L", (CELL_W, cell_h), 0)
    if empty_code(code):
        return cell
    ch = bytes([code]).decode("latin-1")
    draw = ImageDraw.Draw(cell)
    # anchor "ls": x at the left side bearing origin, y on the baseline.
    left, _, right, _ = draw.textbbox((0, baseline), ch, font=font, anchor="ls")
    ink_w = right - left
    x = (CELL_W - ink_w) // 2 - left
    draw.text((x, baseline), ch, fill=ink, font=font, anchor="ls")
    return cell


def write_tga_gray_as_rgb(path, image):
    """Uncompressed 24-bit true-colour TGA, top row first (descriptor 0x20)."""
    width, height = image.size
    header = bytes([0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                    width & 0xFF, width >> 8, height & 0xFF, height >> 8, 24, 0x20])
    gray = image.tobytes()
    pixels = bytearray(len(gray) * 3)
    pixels[0::3] = gray
    pixels[1::3] = gray
    pixels[2::3] = gray
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(header)
        f.write(pixels)
    os.replace(tmp, path)


def make_sheet(name, out):
    font_file, cell_h, pixels, baseline, ink = SHEETS[name]
    os.makedirs(os.path.dirname(out), exist_ok=True)
    font = ImageFont.truetype(FONT_DIR + font_file, pixels)
    sheet = Image.new("L", (CELL_W * 16, cell_h * 16), 0)
    for code in range(256):
        cell = render_cell(font, code, cell_h, baseline, ink)
        sheet.paste(cell, ((code % 16) * CELL_W, (code // 16) * cell_h))
    write_tga_gray_as_rgb(out, sheet)
    print("Wrote", out)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    names = [sys.argv[1]] if len(sys.argv) > 1 else list(SHEETS)
    for name in names:
        out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, "data", "graphics", name)
        make_sheet(name, out)


if __name__ == "__main__":
    main()
