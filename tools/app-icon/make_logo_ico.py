#!/usr/bin/env python3
"""Draws the monitor's icon (a mouse on a dark rounded tile) and writes it as a Windows .ico
with 16, 24, 32 and 48 pixel images (32-bit BGRA with an AND mask). With --muted it draws the
variant the tray shows while the microphone is muted: the same tile crossed by a red bar from
corner to corner, wide enough to read at 16 pixels.

    python3 tools/app-icon/make_logo_ico.py src/app/res/logo.ico
    python3 tools/app-icon/make_logo_ico.py --muted src/app/res/logo_muted.ico
"""
import math
import struct
import sys

SIZES = (16, 24, 32, 48)
SUPERSAMPLE = 4

TILE = (0x2B, 0x30, 0x38)
BODY = (0xF2, 0xF2, 0xF2)
SEAM = (0x2B, 0x30, 0x38)
WHEEL = (0xF0, 0x6A, 0x10)
BAR = (0xE0, 0x20, 0x20)
BAR_EDGE = (0x2B, 0x30, 0x38)


def rounded_box(x, y, cx, cy, hw, hh, r):
    """Signed distance from (x, y) to a rounded box; negative inside."""
    qx = abs(x - cx) - hw + r
    qy = abs(y - cy) - hh + r
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - r


def bar_distance(x, y):
    """Distance from (x, y) to the diagonal from the top left to the bottom right."""
    return abs(x - y) / math.sqrt(2)


def shapes(x, y, muted=False):
    """Layers from back to front as (inside?, colour) for a point of the unit square."""
    tile = rounded_box(x, y, 0.5, 0.5, 0.47, 0.47, 0.2) <= 0
    yield tile, TILE
    body = rounded_box(x, y, 0.5, 0.54, 0.23, 0.36, 0.23) <= 0
    yield body, BODY
    seam = body and ((abs(x - 0.5) < 0.025 and y < 0.44) or abs(y - 0.44) < 0.025)
    yield seam, SEAM
    yield rounded_box(x, y, 0.5, 0.33, 0.05, 0.08, 0.05) <= 0, WHEEL
    if muted:
        # A dark edge keeps the red bar apart from the white body at small sizes.
        yield tile and bar_distance(x, y) < 0.13, BAR_EDGE
        yield tile and bar_distance(x, y) < 0.085, BAR


def render(size, muted=False):
    """Rows top-down of (r, g, b, a) pixels."""
    rows = []
    n = SUPERSAMPLE
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(n):
                for sx in range(n):
                    x = (px + (sx + 0.5) / n) / size
                    y = (py + (sy + 0.5) / n) / size
                    colour = None
                    for inside, c in shapes(x, y, muted):
                        if inside:
                            colour = c
                    if colour:
                        acc[0] += colour[0]
                        acc[1] += colour[1]
                        acc[2] += colour[2]
                        acc[3] += 1
            covered = acc[3]
            if covered == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((acc[0] // covered, acc[1] // covered, acc[2] // covered,
                            round(255 * covered / (n * n))))
        rows.append(row)
    return rows


def ico_image(size, muted=False):
    rows = render(size, muted)
    xor = bytearray()
    for row in reversed(rows):  # bitmaps are stored bottom-up
        for r, g, b, a in row:
            xor += bytes((b, g, r, a))
    stride = (size + 31) // 32 * 4
    mask = bytearray()
    for row in reversed(rows):
        line = bytearray(stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return header + xor + mask


def main():
    args = sys.argv[1:]
    muted = '--muted' in args
    args = [a for a in args if a != '--muted']
    out = args[0] if args else 'logo.ico'
    images = [ico_image(s, muted) for s in SIZES]
    data = bytearray(struct.pack('<HHH', 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for size, image in zip(SIZES, images):
        data += struct.pack('<BBBBHHII', size, size, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    for image in images:
        data += image
    with open(out, 'wb') as f:
        f.write(data)


if __name__ == '__main__':
    main()
