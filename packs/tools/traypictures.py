#!/usr/bin/env python3
"""Draws the tray pictures of the basic pack: a round badge with a "K", at the five sizes."""
import math
import struct
import sys
import zlib


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def pixel(x, y):
    """Colour at a point of the unit square, as (r, g, b, a) floats."""
    d = math.hypot(x - 0.5, y - 0.5)
    if d > 0.5:
        return (0, 0, 0, 0)
    strokes = [(0.36, 0.24, 0.36, 0.76), (0.66, 0.24, 0.38, 0.52), (0.45, 0.45, 0.68, 0.76)]
    on_letter = min(segment_distance(x, y, *s) for s in strokes) < 0.075
    if on_letter:
        return (1.0, 1.0, 1.0, 1.0)
    if d > 0.46:
        return (0.85, 0.2, 0.15, 1.0)
    return (0.12, 0.12, 0.14, 1.0)


def picture(size):
    samples = 4
    rows = []
    for py in range(size):
        row = bytearray([0])
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    r, g, b, a = pixel((px + (sx + 0.5) / samples) / size, (py + (sy + 0.5) / samples) / size)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = samples * samples
            alpha = acc[3] / n
            if alpha > 0:
                colour = [int(round(255 * c / acc[3])) for c in acc[:3]]
            else:
                colour = [0, 0, 0]
            row += bytes(colour + [int(round(255 * alpha))])
        rows.append(bytes(row))
    return png(size, b"".join(rows))


def png(size, raw):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    for size in (16, 24, 32, 48, 256):
        with open(f"{folder}/{size}x{size}.png", "wb") as f:
            f.write(picture(size))
