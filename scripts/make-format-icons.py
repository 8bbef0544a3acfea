#!/usr/bin/env python3
"""Draws the video-format icon of the settings strip's format box (resource/Video/avi.png and
its @2x twin for high-density screens): a blue film frame with sprocket holes and a play mark.
Plain standard library: shapes are rasterised with 4 x 4 supersampling and written as RGBA PNG.
Run from the repository root: python3 scripts/make-format-icons.py"""
import os
import struct
import zlib

WIDTH, HEIGHT = 20, 16  # design box at 96 DPI
SAMPLES = 4


def inside_round_rect(x, y, left, top, right, bottom, radius):
    if x < left or x > right or y < top or y > bottom:
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def inside_triangle(x, y, a, b, c):
    def side(p, q):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])
    s1, s2, s3 = side(a, b), side(b, c), side(c, a)
    return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)


def colour_at(x, y):
    """Colour (r, g, b, a) of the design at point (x, y) in design pixels."""
    if inside_triangle(x, y, (8, 4.5), (13.5, 8), (8, 11.5)):
        return (255, 255, 255, 255)
    for hole_x in (2, 16):
        for hole_y in (3, 7, 11):
            if hole_x <= x <= hole_x + 2 and hole_y <= y <= hole_y + 2:
                return (222, 234, 250, 255)
    if inside_round_rect(x, y, 0, 1, 20, 15, 2.5):
        if not inside_round_rect(x, y, 1, 2, 19, 14, 1.8):
            return (29, 79, 143, 255)
        return (47, 111, 192, 255)
    return (0, 0, 0, 0)


def render(scale):
    width, height = WIDTH * scale, HEIGHT * scale
    rows = []
    step = 1.0 / (scale * SAMPLES)
    for py in range(height):
        row = bytearray([0])  # filter type none
        for px in range(width):
            total = [0, 0, 0, 0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px * SAMPLES + sx + 0.5) * step
                    y = (py * SAMPLES + sy + 0.5) * step
                    r, g, b, a = colour_at(x, y)
                    total[0] += r * a
                    total[1] += g * a
                    total[2] += b * a
                    total[3] += a
            count = SAMPLES * SAMPLES
            alpha = total[3] // count
            if total[3]:
                row += bytes([total[0] // total[3], total[1] // total[3], total[2] // total[3], alpha])
            else:
                row += bytes([0, 0, 0, 0])
        rows.append(bytes(row))
    return width, height, b"".join(rows)


def write_png(path, width, height, raw):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
                  chunk(b"IEND", b""))


def main():
    folder = os.path.join("data", "resource", "Video")
    os.makedirs(folder, exist_ok=True)
    for scale, name in ((1, "avi.png"), (2, "avi@2x.png")):
        width, height, raw = render(scale)
        write_png(os.path.join(folder, name), width, height, raw)


if __name__ == "__main__":
    main()
