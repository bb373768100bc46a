"""Holds the columns of Vantrel's near forms to the characters they stand for.

Usage: widths.py ANSI FIRST_CODE_POINT RULE
ANSI is Vantrel's file of a source of one character a line from FIRST_CODE_POINT on, the
surrogates left out, converted to code page 437 with --near-forms=RULE ('narrow' or 'yes').
A character's columns are the terminal's: none for a mark or a format character, two for an
East Asian wide one, else one. With 'narrow', prints each line whose form has other columns than
its character; with 'yes', the first line made wider and by how much, and how many were. Then
"faults: N" and "near forms: N", the lines written in a form of their own (not '?').
"""
import re
import sys
import unicodedata


def columns(point):
    if point != 0xAD and unicodedata.category(chr(point)) in ("Mn", "Me", "Cf"):
        return 0
    return 2 if unicodedata.east_asian_width(chr(point)) in ("W", "F") else 1


def main():
    with open(sys.argv[1], "rb") as f:
        records = [m.group(1) for m in re.finditer(rb"\x1b\[3\dm(.*?)\r\n", f.read(), re.S)]
    points = [p for p in range(int(sys.argv[2], 16), 0x10000) if not 0xD800 <= p <= 0xDFFF]
    page = {ord(bytes([b]).decode("cp437")) for b in range(0x80, 0x100)}
    faults, near, wider = [], 0, []
    if len(records) != len(points):
        faults.append("%d records for %d characters" % (len(records), len(points)))
    for line, (point, record) in enumerate(zip(points, records), 1):
        if point in page or record == b"?":
            continue
        near += 1
        if sys.argv[3] == "narrow" and len(record) != columns(point):
            faults.append("U+%04X: %r for %d columns" % (point, record, columns(point)))
        if len(record) > columns(point):
            wider.append((line, len(record) - columns(point)))
    for fault in faults[:20]:
        print(fault)
    if sys.argv[3] == "yes" and wider:
        print("first: line %d, %d" % wider[0])
        print("wider: %d" % len(wider))
    print("faults: %d" % len(faults))
    print("near forms: %d" % near)


main()
