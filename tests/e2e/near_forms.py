"""Holds Vantrel's near forms to glibc's iconv -t CP437//TRANSLIT, one character a line.

Usage: near_forms.py ANSI_WITH ANSI_WITHOUT ICONV_OUTPUT FIRST_CODE_POINT
ANSI_WITH and ANSI_WITHOUT are Vantrel's files of the same source with and without near forms;
the source holds one character a line from FIRST_CODE_POINT on, the surrogates left out. Prints
each fault and then "near forms: N", the number of characters written in a near form.
"""
import re
import sys


def records(path):
    with open(path, "rb") as f:
        return [m.group(1) for m in re.finditer(rb"\x1b\[3\dm(.*?)\r\n", f.read(), re.S)]


def main():
    with_near, without, theirs = records(sys.argv[1]), records(sys.argv[2]), None
    with open(sys.argv[3], "rb") as f:
        theirs = f.read().split(b"\n")[:-1]
    points = [p for p in range(int(sys.argv[4], 16), 0x10000) if not 0xD800 <= p <= 0xDFFF]
    page = {ord(bytes([b]).decode("cp437")): bytes([b]) for b in range(0x80, 0x100)}
    faults, near = [], 0
    if not len(with_near) == len(without) == len(theirs) == len(points):
        faults.append("line counts %d %d %d %d" % (len(with_near), len(without), len(theirs),
                                                   len(points)))
    for point, ours, plain, other in zip(points, with_near, without, theirs):
        name = "U+%04X" % point
        if any(b < 0x20 or b == 0x7F for b in ours):
            faults.append("%s: a control byte in %r" % (name, ours))
        if point in page:
            if ours != page[point] or plain != page[point]:
                faults.append("%s: %r and %r, not the page's %r" % (name, ours, plain, page[point]))
            continue
        if plain != b"?":
            faults.append("%s: %r without near forms" % (name, plain))
        if ours != b"?":
            near += 1
        if other == b"?" or ours == other:
            continue
        # A better form than iconv's is one character: a letter or glyph of the page, or one
        # where iconv spells it with more.
        if ours == b"?" or len(ours) != 1 or (ours[0] < 0x80 and len(other) < 2):
            faults.append("%s: %r where iconv gives %r" % (name, ours, other))
    for fault in faults[:20]:
        print(fault)
    print("faults: %d" % len(faults))
    print("near forms: %d" % near)


main()
