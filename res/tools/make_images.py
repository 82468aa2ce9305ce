#!/usr/bin/env python3
"""Draws Kinetrope's toolbar bitmaps and application icon.

Writes, into the folder given as the only argument (default: the res/ folder
beside this script), or with --check compares against the files there:
  ToolbarStandard.bmp   toolbar 128: 128 x 15, 4 bits per pixel, 8 cells
  ToolbarHighColor.bmp  toolbar 129: 160 x 15, 24 bits per pixel, 10 cells
  icons/Kinetrope-<n>.png for n in 16, 24, 32, 48, 64, 128, 256
  icons/Kinetrope.svg   the same icon as a scalable drawing

The files are committed; run this only to change the artwork. It needs
nothing beyond the Python standard library. --check exits with status 1 when
a committed file differs from what this script draws (bitmaps byte for byte,
PNGs by their pixels, as compressors may differ).
"""

import math
import os
import struct
import sys
import zlib

BACKGROUND = (192, 192, 192)

# The sixteen colours of a 4-bit bitmap, in the usual order, so that every
# colour of the 16-colour toolbar is exact.
PALETTE16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]

INK = {
    ".": BACKGROUND,
    "k": (0, 0, 0),
    "w": (255, 255, 255),
    "g": (128, 128, 128),
    "y": (255, 255, 0),
    "o": (128, 128, 0),
    "n": (0, 0, 128),
    "b": (0, 0, 255),
    "c": (0, 128, 128),
    "G": (0, 255, 0),
}

CELL_W, CELL_H = 16, 15

NEW = """
................
...kkkkkkkk.....
...kwwwwwwkk....
...kwwwwwwkwk...
...kwwwwwwkkkk..
...kwwwwwwwwwk..
...kwwwwwwwwwk..
...kwwwwwwwwwk..
...kwwwwwwwwwk..
...kwwwwwwwwwk..
...kwwwwwwwwwk..
...kwwwwwwwwwk..
...kwwwwwwwwwk..
...kkkkkkkkkkk..
................
"""

OPEN = """
................
................
..........kkk...
.........k...k.k
..............kk
.kkkk........kkk
kyyyykkkkkk.....
kyyyyyyyyyk.....
kyykkkkkkkkkk...
kyykoooooooook..
kykoooooooook...
kykooooooook....
kkoooooooook....
kkkkkkkkkkk.....
................
"""

SAVE = """
................
.kkkkkkkkkkkkkk.
.knkwwwwwwwwknk.
.knkwwwwwwwwknk.
.knkwwwwwwwwknk.
.knkwwwwwwwwknk.
.knnkkkkkkkknnk.
.knnnnnnnnnnnnk.
.knnkkkkkkkknnk.
.knnkggggkkgknk.
.knnkggggkkgknk.
.knnkggggkkgknk.
..knkkkkkkkkknk.
...kkkkkkkkkkkk.
................
"""

CUT = """
................
....k.....k.....
....k.....k.....
....k....k......
.....k...k......
.....k..k.......
......kk........
......kk........
.....nkkn.......
....n.n..nnn....
...n..n..n..n...
...n..n..n..n...
...n..n..n..n...
....nn....nn....
................
"""

COPY = """
................
kkkkkk..........
kwwwwkk.........
kwkkwkwk........
kwwwwkkkkkkk....
kwkkkkwwwwwkk...
kwwwwkwkkkwkwk..
kwkkkkwwwwwkkkk.
kwwwwkwkkkkkkwk.
kkkkkkwwwwwwwwk.
.....kwkkkkkkwk.
.....kwwwwwwwwk.
.....kwkkkkkkwk.
.....kwwwwwwwwk.
.....kkkkkkkkkk.
"""

PASTE = """
................
.....kkkk.......
.kkkkyggykkkk...
.kooooooooook...
.kooooooooook...
.kooookkkkkkkk..
.kooookwwwwwwkk.
.kooookwkkkkwkwk
.kooookwwwwwwkkk
.kooookwkkkkkwwk
.kooookwwwwwwwwk
.kooookwkkkkkkwk
.kkkkkkwwwwwwwwk
......kkkkkkkkkk
................
"""

PRINT = """
................
....kkkkkkkk....
....kwwwwwwk....
....kwkkkkwk....
....kwwwwwwk....
..kkkkkkkkkkkk..
.kggggggggggggk.
.kgggggggggyygk.
.kggggggggggggk.
.kkkkkkkkkkkkkk.
.kgkwwwwwwwwkgk.
..kkwkkkkkkwkk..
....kwwwwwwk....
....kkkkkkkk....
................
"""

ABOUT_YELLOW = """
................
.....kkkkkk.....
....kyyyyyyk....
...kyykkkkyyk...
...kyyk..kyyk...
....kk..kyyk....
.......kyyk.....
......kyyk......
......kyyk......
......kyyk......
.......kk.......
.......kk.......
......kyyk......
......kyyk......
.......kk.......
"""

ABOUT_BLUE = """
................
.....bbbbbb.....
...bbbbbbbbbb...
..bbbbwwwwbbbb..
..bbbwwbbwwbbb..
.bbbbbbbbwwbbbb.
.bbbbbbbwwbbbbb.
.bbbbbbwwbbbbbb.
.bbbbbbwwbbbbbb.
.bbbbbbbbbbbbbb.
..bbbbbwwbbbbb..
..bbbbbwwbbbbb..
...bbbbbbbbbb...
.....bbbbbb.....
................
"""


def parse_cell(art):
    rows = [line for line in art.strip("\n").split("\n")]
    assert len(rows) == CELL_H, f"{len(rows)} rows"
    for row in rows:
        assert len(row) == CELL_W, repr(row)
    return [[INK[ch] for ch in row] for row in rows]


def animate_cell():
    """A solid right-pointing triangle: columns 2 to 12, rows 1 to 13, tip at row 7."""
    cell = [[BACKGROUND] * CELL_W for _ in range(CELL_H)]
    for x in range(2, 13):
        half = (6 * (12 - x) + 5) // 10
        for y in range(7 - half, 7 + half + 1):
            cell[y][x] = (0, 255, 0)
    return cell


def path_walk_cell():
    """A right-pointing arrow: shaft rows 5 to 7 from column 1, head columns 10 to 14 over rows 3 to 9."""
    cell = [[BACKGROUND] * CELL_W for _ in range(CELL_H)]
    for x in range(1, 10):
        for y in range(5, 8):
            cell[y][x] = (0, 255, 0)
    for x in range(10, 15):
        half = (3 * (14 - x) + 2) // 4
        for y in range(6 - half, 6 + half + 1):
            cell[y][x] = (0, 255, 0)
    return cell


def strip(cells):
    """Joins cells left to right into rows of pixels, top row first."""
    return [sum((cell[y] for cell in cells), []) for y in range(CELL_H)]


def bmp_file(rows, bits):
    width, height = len(rows[0]), len(rows)
    if bits == 4:
        palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE16)
        colours = len(PALETTE16)
    else:
        palette = b""
        colours = 0
    stride = ((width * bits + 31) // 32) * 4
    pixels = bytearray()
    for row in reversed(rows):  # a BMP stores its bottom row first
        line = bytearray()
        if bits == 4:
            indices = [PALETTE16.index(p) for p in row]
            for i in range(0, width, 2):
                hi = indices[i]
                lo = indices[i + 1] if i + 1 < width else 0
                line.append((hi << 4) | lo)
        else:
            for r, g, b in row:
                line += bytes((b, g, r))
        line += b"\0" * (stride - len(line))
        pixels += line
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(pixels), 2835, 2835, colours, 0)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return header + info + palette + bytes(pixels)


def png_file(width, height, rgba):
    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + bytes(rgba[y * width * 4:(y + 1) * width * 4]) for y in range(height))
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


# The icon: a yellow stick figure in mid-stride on a blue rounded square, in
# unit coordinates.
ICON_LIMBS = [
    ((0.50, 0.36), (0.50, 0.62)),  # body
    ((0.50, 0.42), (0.33, 0.55)),  # arm back
    ((0.50, 0.42), (0.67, 0.52)),  # arm forward
    ((0.50, 0.62), (0.36, 0.86)),  # leg back
    ((0.50, 0.62), (0.62, 0.74)),  # thigh forward
    ((0.62, 0.74), (0.66, 0.87)),  # shin forward
]
ICON_HEAD = (0.50, 0.25, 0.085)
ICON_LINE = 0.055
ICON_CORNER = 0.18
ICON_BLUE, ICON_YELLOW = (30, 70, 170), (255, 230, 0)


def icon(size):
    """The icon drawn at size x size pixels."""
    limbs, head, corner = ICON_LIMBS, ICON_HEAD, ICON_CORNER
    line = max(ICON_LINE, 1.6 / size)
    samples = 4
    rgba = bytearray()
    for y in range(size):
        for x in range(size):
            box = fig = 0
            for sy in range(samples):
                for sx in range(samples):
                    u = (x + (sx + 0.5) / samples) / size
                    v = (y + (sy + 0.5) / samples) / size
                    # Rounded square: inside when the distance to the inner square is within the corner radius.
                    qx = max(abs(u - 0.5) - (0.5 - corner), 0.0)
                    qy = max(abs(v - 0.5) - (0.5 - corner), 0.0)
                    if math.hypot(qx, qy) > corner:
                        continue
                    box += 1
                    near = min(segment_distance(u, v, *a, *b) for a, b in limbs)
                    ring = abs(math.hypot(u - head[0], v - head[1]) - head[2])
                    if min(near, ring) <= line / 2:
                        fig += 1
            n = samples * samples
            if box == 0:
                rgba += bytes((0, 0, 0, 0))
                continue
            blue, yellow = ICON_BLUE, ICON_YELLOW
            mix = fig / box
            colour = [round(blue[i] * (1 - mix) + yellow[i] * mix) for i in range(3)]
            rgba += bytes((*colour, round(255 * box / n)))
    return png_file(size, size, rgba)


def icon_svg():
    """The icon as a scalable drawing on a 256-unit canvas."""
    scale = 256
    colour = "#{:02x}{:02x}{:02x}"
    limbs = "".join(
        f'  <line x1="{a[0] * scale:g}" y1="{a[1] * scale:g}" x2="{b[0] * scale:g}" y2="{b[1] * scale:g}"/>\n'
        for a, b in ICON_LIMBS)
    x, y, r = (v * scale for v in ICON_HEAD)
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{scale}" height="{scale}" '
            f'viewBox="0 0 {scale} {scale}">\n'
            f'<rect width="{scale}" height="{scale}" rx="{ICON_CORNER * scale:g}" '
            f'fill="{colour.format(*ICON_BLUE)}"/>\n'
            f'<g stroke="{colour.format(*ICON_YELLOW)}" stroke-width="{ICON_LINE * scale:g}" '
            f'stroke-linecap="round" fill="none">\n'
            f'{limbs}'
            f'  <circle cx="{x:g}" cy="{y:g}" r="{r:g}"/>\n'
            f'</g>\n'
            f'</svg>\n').encode()


def images():
    """Every file this script draws: relative path to bytes."""
    common = [parse_cell(a) for a in (NEW, OPEN, SAVE, CUT, COPY, PASTE, PRINT)]
    standard = strip(common + [parse_cell(ABOUT_YELLOW)])
    high = strip(common + [parse_cell(ABOUT_BLUE), animate_cell(), path_walk_cell()])
    files = {
        "ToolbarStandard.bmp": bmp_file(standard, 4),
        "ToolbarHighColor.bmp": bmp_file(high, 24),
    }
    for size in (16, 24, 32, 48, 64, 128, 256):
        files[os.path.join("icons", f"Kinetrope-{size}.png")] = icon(size)
    files[os.path.join("icons", "Kinetrope.svg")] = icon_svg()
    return files


def png_pixels(data):
    """The header and decompressed image data of a PNG."""
    pos, header, idat = 8, b"", b""
    while pos < len(data):
        length, tag = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if tag == b"IHDR":
            header = body
        elif tag == b"IDAT":
            idat += body
        pos += 12 + length
    return header, zlib.decompress(idat)


def main():
    args = sys.argv[1:]
    check = "--check" in args
    args = [a for a in args if a != "--check"]
    out = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    differ = []
    for name, data in images().items():
        path = os.path.join(out, name)
        if check:
            try:
                with open(path, "rb") as f:
                    have = f.read()
            except OSError:
                differ.append(name)
                continue
            same = png_pixels(have) == png_pixels(data) if name.endswith(".png") else have == data
            if not same:
                differ.append(name)
        else:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
    for name in differ:
        print(f"{name} differs from what make_images.py draws", file=sys.stderr)
    sys.exit(1 if differ else 0)


if __name__ == "__main__":
    main()
