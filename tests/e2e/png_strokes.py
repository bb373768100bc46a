#!/usr/bin/env python3
"""Reads a PNG drawn by an ANSI viewer and tells, cell by cell, what strokes it shows.

Usage: png_strokes.py IMAGE CELL_WIDTH CELL_HEIGHT

Prints one line per text row: the row's cells as letters, then the colour of its strokes.
  h  a row of pixels crosses the whole cell in one colour, and no column does
  v  a column of pixels runs down the whole cell, and no row does
  +  both
  .  the cell is all background
  o  anything else (a letter, a corner)
The colour is the one colour other than the background that the row's cells use, as RRGGBB,
or "mixed". Only the standard library: zlib for the image data, the filters done here.
"""
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path}: not a PNG")
    at, chunks = 8, {}
    idat = b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IDAT":
            idat += body
        else:
            chunks.setdefault(kind, body)
    width, height, depth, colour_type, _, _, interlace = struct.unpack(">IIBBBBB", chunks[b"IHDR"])
    if interlace:
        raise SystemExit("interlaced images are not read")
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour_type]
    bits = depth * channels
    stride = (width * bits + 7) // 8
    step = max(1, bits // 8)  # bytes between a byte and the one its filter looks back at
    raw = zlib.decompress(idat)
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - step] if i >= step else 0
            b = previous[i]
            c = previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(line)
        previous = line
    palette = chunks.get(b"PLTE", b"")

    def pixel(x, y):
        line = rows[y]
        if bits < 8:
            value = line[x * bits // 8] >> (8 - bits - (x * bits) % 8) & ((1 << bits) - 1)
        else:
            value = tuple(line[x * step:(x + 1) * step])
        if colour_type == 3:
            return tuple(palette[value * 3:value * 3 + 3])
        if colour_type in (0, 4):
            grey = value if bits < 8 else value[0]
            return (grey, grey, grey)
        return value[:3]

    return width, height, pixel


def main():
    path, cell_width, cell_height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    width, height, pixel = read_png(path)
    background = pixel(width - 1, height - 1)
    for row in range(height // cell_height):
        letters, colours = "", set()
        for column in range(width // cell_width):
            x0, y0 = column * cell_width, row * cell_height
            cell = [[pixel(x0 + x, y0 + y) for x in range(cell_width)] for y in range(cell_height)]
            inked = {p for line in cell for p in line if p != background}
            colours |= inked
            full_row = any(len(set(line)) == 1 and line[0] != background for line in cell)
            full_column = any(
                len({cell[y][x] for y in range(cell_height)}) == 1 and cell[0][x] != background
                for x in range(cell_width))
            letters += ("+" if full_row and full_column else "h" if full_row else
                        "v" if full_column else "." if not inked else "o")
        colour = "%02x%02x%02x" % colours.pop() if len(colours) == 1 else (
            "none" if not colours else "mixed")
        print(letters.rstrip("."), colour)


if __name__ == "__main__":
    main()
