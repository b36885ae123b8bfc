#!/usr/bin/env python3
"""Draws the tray pictures of the basic pack: a round badge with a "K", at the five sizes.
With --svg <file> it writes the same badge as the scalable desktop icon instead."""
import math
import struct
import sys
import zlib


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


# The letter's strokes in the unit square, their half width, the ring and the colours.
STROKES = [(0.36, 0.24, 0.36, 0.76), (0.66, 0.24, 0.38, 0.52), (0.45, 0.45, 0.68, 0.76)]
HALF_STROKE = 0.075
RING = 0.46
RING_COLOUR = (0.85, 0.2, 0.15)
FACE_COLOUR = (0.12, 0.12, 0.14)


def pixel(x, y):
    """Colour at a point of the unit square, as (r, g, b, a) floats."""
    d = math.hypot(x - 0.5, y - 0.5)
    if d > 0.5:
        return (0, 0, 0, 0)
    on_letter = min(segment_distance(x, y, *s) for s in STROKES) < HALF_STROKE
    if on_letter:
        return (1.0, 1.0, 1.0, 1.0)
    if d > RING:
        return RING_COLOUR + (1.0,)
    return FACE_COLOUR + (1.0,)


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


def svg(size=256):
    def num(v):
        return f"{v * size:g}"

    def colour(c):
        return "#" + "".join(f"{int(round(255 * v)):02x}" for v in c)

    lines = "\n".join(f'    <line x1="{num(a)}" y1="{num(b)}" x2="{num(x)}" y2="{num(y)}"/>' for a, b, x, y in STROKES)
    return (f'<?xml version="1.0" encoding="UTF-8"?>\n'
            f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" viewBox="0 0 {size} {size}">\n'
            f'  <circle cx="{num(0.5)}" cy="{num(0.5)}" r="{num(0.5)}" fill="{colour(RING_COLOUR)}"/>\n'
            f'  <circle cx="{num(0.5)}" cy="{num(0.5)}" r="{num(RING)}" fill="{colour(FACE_COLOUR)}"/>\n'
            f'  <g stroke="#ffffff" stroke-width="{num(2 * HALF_STROKE)}" stroke-linecap="round">\n'
            f'{lines}\n'
            f'  </g>\n'
            f'</svg>\n')


if __name__ == "__main__":
    if len(sys.argv) > 2 and sys.argv[1] == "--svg":
        with open(sys.argv[2], "w") as f:
            f.write(svg())
        sys.exit(0)
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    for size in (16, 24, 32, 48, 256):
        with open(f"{folder}/{size}x{size}.png", "wb") as f:
            f.write(picture(size))
