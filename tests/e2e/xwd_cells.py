#!/usr/bin/env python3
"""Reads a window dump (xwd, 24 or 32 bits a pixel) of a terminal of COLUMNS x ROWS cells
without a border and prints, for each ROW:COLUMN given (from 1), the share of the cell's
pixels that are dark, and for each ROW: alone, the share of the row's pixels that are light:
    xwd_cells.py DUMP COLUMNS ROWS 25:3 24:"""
import struct
import sys


def main():
    dump, columns, rows = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    data = open(dump, "rb").read()
    header = struct.unpack(">25I", data[:100])
    header_size, width, height = header[0], header[4], header[5]
    bits_per_pixel, bytes_per_line, colours = header[11], header[12], header[19]
    if bits_per_pixel not in (24, 32):
        sys.exit("xwd_cells.py: %d bits a pixel" % bits_per_pixel)
    pixels = data[header_size + 12 * colours:]
    step = bits_per_pixel // 8

    def brightness(x, y):
        at = y * bytes_per_line + x * step
        return sum(pixels[at:at + 3]) / 3

    def share(x0, x1, y0, y1, test):
        total = hits = 0
        for y in range(y0, y1):
            for x in range(x0, x1):
                total += 1
                hits += test(brightness(x, y))
        return hits / max(total, 1)

    cell_w, cell_h = width // columns, height // rows
    for place in sys.argv[4:]:
        row, column = place.split(":")
        y0 = (int(row) - 1) * cell_h
        if column:
            x0 = (int(column) - 1) * cell_w
            print("%.2f" % share(x0, x0 + cell_w, y0, y0 + cell_h, lambda b: b < 96))
        else:
            print("%.2f" % share(0, width, y0, y0 + cell_h, lambda b: b > 160))


main()
