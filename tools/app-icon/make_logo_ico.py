#!/usr/bin/env python3
"""Draws the monitor's icon (a mouse on a dark rounded tile) and writes it as a Windows .ico
with 16, 24, 32 and 48 pixel images (32-bit BGRA with an AND mask).

    python3 tools/app-icon/make_logo_ico.py src/app/res/logo.ico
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


def rounded_box(x, y, cx, cy, hw, hh, r):
    """Signed distance from (x, y) to a rounded box; negative inside."""
    qx = abs(x - cx) - hw + r
    qy = abs(y - cy) - hh + r
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - r


def shapes(x, y):
    """Layers from back to front as (inside?, colour) for a point of the unit square."""
    yield rounded_box(x, y, 0.5, 0.5, 0.47, 0.47, 0.2) <= 0, TILE
    body = rounded_box(x, y, 0.5, 0.54, 0.23, 0.36, 0.23) <= 0
    yield body, BODY
    seam = body and ((abs(x - 0.5) < 0.025 and y < 0.44) or abs(y - 0.44) < 0.025)
    yield seam, SEAM
    yield rounded_box(x, y, 0.5, 0.33, 0.05, 0.08, 0.05) <= 0, WHEEL


def render(size):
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
                    for inside, c in shapes(x, y):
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


def ico_image(size):
    rows = render(size)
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
    out = sys.argv[1] if len(sys.argv) > 1 else 'logo.ico'
    images = [ico_image(s) for s in SIZES]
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
