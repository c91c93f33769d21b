#!/usr/bin/env python3
"""Draws the slider's default bitmaps (olive marks the transparent parts) and the hand cursor
into resources/. Run once after a change; the results are kept in the repository."""
import os
import struct
import zlib

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")
O, W, L, D, K = (128, 128, 0), (255, 255, 255), (192, 192, 192), (128, 128, 128), (0, 0, 0)


def write_bmp(path, pixels):
    h, w = len(pixels), len(pixels[0])
    stride = (w * 3 + 3) & ~3
    data = b""
    for row in reversed(pixels):
        line = b"".join(bytes((b, g, r)) for (r, g, b) in row)
        data += line + b"\0" * (stride - len(line))
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    head = b"BM" + struct.pack("<IHHI", 14 + 40 + len(data), 0, 0, 54)
    with open(path, "wb") as f:
        f.write(head + info + data)


def thumb_down(pressed):
    """A 9 x 17 thumb pointing down: a raised body and a point."""
    rows = []
    for y in range(17):
        row = []
        for x in range(9):
            if y <= 12:
                if x == 8:
                    c = K
                elif x == 7 and y >= 1:
                    c = D
                elif x == 0 or y == 0:
                    c = W
                else:
                    c = W if pressed and (x + y) % 2 else L
            else:
                r = y - 12
                left, right = r, 8 - r
                if x == right:
                    c = K
                elif x == left:
                    c = W
                elif x == right - 1 and right - 1 > left:
                    c = D
                elif left < x < right - 1:
                    c = W if pressed and (x + y) % 2 else L
                else:
                    c = O
            row.append(c)
        rows.append(row)
    return rows


def side_by_side(a, b):
    return [ra + rb for ra, rb in zip(a, b)]


def transpose(rows):
    return [list(col) for col in zip(*rows)]


def ruler_h():
    """10 x 10: a sunken channel across the middle rows."""
    rows = [[O] * 10 for _ in range(10)]
    rows[3] = [D] * 9 + [W]
    rows[4] = [D] + [K] * 7 + [L, W]
    rows[5] = [D] + [K] * 7 + [L, W]
    rows[6] = [W] * 10
    return rows


def write_png(path, w, h, rgba):
    raw = b"".join(b"\0" + bytes(sum((list(p) for p in rgba[y]), [])) for y in range(h))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


HAND = [
    "     ##         ",
    "    #..#        ",
    "    #..#        ",
    "    #..#        ",
    "    #..###      ",
    "    #..#..###   ",
    "    #..#..#..## ",
    " ## #..#..#..#.#",
    "#..##........#.#",
    "#...#..........#",
    " #.............#",
    "  #............#",
    "  #...........# ",
    "   #..........# ",
    "    #........#  ",
    "    ##########  ",
]


def hand():
    size = 32
    img = [[(0, 0, 0, 0)] * size for _ in range(size)]
    for y, line in enumerate(HAND):
        for x, ch in enumerate(line):
            if ch == "#":
                img[y][x] = (0, 0, 0, 255)
            elif ch == ".":
                img[y][x] = (255, 255, 255, 255)
    return img


if __name__ == "__main__":
    normal, pressed = thumb_down(False), thumb_down(True)
    write_bmp(os.path.join(HERE, "slider", "W95_HTB.bmp"), side_by_side(normal, pressed))
    write_bmp(os.path.join(HERE, "slider", "W95_VTB.bmp"),
              side_by_side(transpose(normal), transpose(pressed)))
    write_bmp(os.path.join(HERE, "slider", "W95_HRL.bmp"), ruler_h())
    write_bmp(os.path.join(HERE, "slider", "W95_VRL.bmp"), [row[1:9] for row in transpose(ruler_h())])
    write_png(os.path.join(HERE, "cursors", "AD_HAND.png"), 32, 32, hand())
