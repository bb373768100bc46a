#!/usr/bin/env python3
"""Reads back what Vantrel writes for a BBS, a viewer or a browser, as each of them would.

Usage:
  bbs_files.py rows READER FILE   READER: a format (ansi, pipe, ctrl-a, pcboard, wildcat,
                                  avatar), or a package as it reads its display files (mystic,
                                  enigma, renegade, maximus, synchronet, pcboard-package,
                                  wildcat-package, avatar-package, generic)
  bbs_files.py page FILE          an HTML page
  bbs_files.py bands IMAGE        a screenshot
  bbs_files.py gaps IMAGE         a screenshot of vertical strokes

rows: one line per displayed row (each ended by CR LF, and what follows the last), the PC colour
number (0 to 15) in force at its end, "mixed" when its characters were not all in that colour,
a tab and its text, bytes outside printable ASCII as \\xNN. A code the reader would act on
other than a colour shows as <CODE>, so that a text taken for a code cannot pass unseen.
page: the title, then one line per row of the <pre>: its colour as #RRGGBB from the page's own
style, a tab and its text.
bands: the colours of the screenshot's bands of text from the top, one a line: each pixel row's
most frequent colour of the VGA palette other than black, where it covers 10 pixels or more
(the glyphs' smoothed edges take colours of their own).
gaps: the most pixel rows that any vertical stroke of the screenshot leaves dark between its
first and its last lit pixel (0: every stroke is unbroken), a stroke being a pixel column that
spans at least half the height of the tallest and is lit for four fifths of its span or more.
"""
import html.parser
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_strokes import read_png  # noqa: E402

ANSI_TO_PC = [0, 4, 2, 6, 1, 5, 3, 7]
LETTERS = "KBGCRMYW"
VGA = {(r, g, b) for r in (0x00, 0x55, 0xAA, 0xFF) for g in (0x00, 0x55, 0xAA, 0xFF)
       for b in (0x00, 0x55, 0xAA, 0xFF)} - {(0, 0, 0)}  # the Ctrl-A colour letters in the PC's order


class Screen:
    """The colour and the rows of what a reader shows."""

    def __init__(self):
        self.fg, self.bg, self.high = 7, 0, False
        self.rows, self.text, self.colours = [], "", set()

    def colour(self):
        return self.fg + (8 if self.high else 0)

    def put(self, text):
        self.text += text
        self.colours.add(self.colour())

    def end_row(self):
        colour = self.colour()
        mixed = self.colours - {colour}
        self.rows.append(f"{'mixed' if mixed else colour}\t{self.text}")
        self.text, self.colours = "", set()


def shown(byte):
    return chr(byte) if 0x20 <= byte < 0x7F else f"\\x{byte:02x}"


# Each reader's codes: a function of the data, where a code may start and the screen, that acts
# on the code found there and returns its length, or 0 when none starts there.

def escape_code(data, at, screen):
    if data[at] != 0x1B:
        return 0
    match = re.match(rb"\x1b\[([0-9;]*)([@-~])", data[at:])
    if not match:
        screen.put("<ESC>")
        return 1
    if match.group(2) != b"m":
        screen.put(f"<ESC[{match.group(1).decode()}{match.group(2).decode()}>")
        return len(match.group(0))
    for number in (int(n or 0) for n in match.group(1).split(b";")):
        if number == 0:
            screen.fg, screen.bg, screen.high = 7, 0, False
        elif number == 1:
            screen.high = True
        elif 30 <= number <= 37:
            screen.fg = ANSI_TO_PC[number - 30]
    return len(match.group(0))


def pipe_colour(screen, number):
    if number < 16:
        screen.fg, screen.high = number % 8, number >= 8
    else:
        screen.bg = (number - 16) % 8


def bar_code(data, at, screen, codes=rb"[0-9A-Z]{2}", last_colour=23):
    """A bar and two digits of a colour (|00 to |23, or to |31), else <XX> for any other code."""
    if data[at] != ord("|"):
        return 0
    match = re.match(rb"\|(" + codes + rb")", data[at:])
    if not match:
        return 0
    code = match.group(1)
    if code.isdigit() and int(code) <= last_colour:
        pipe_colour(screen, int(code))
    else:
        screen.put(f"<{code.decode()}>")
    return 3


def mystic_code(data, at, screen):
    if data[at:at + 2] == b"|[" and at + 2 < len(data):
        screen.put(f"<[{chr(data[at + 2])}>")
        return 3
    return bar_code(data, at, screen) or dollar_code(data, at, screen)


def dollar_code(data, at, screen):
    match = re.match(rb"\$([DX])[0-9]{2}(.)", data[at:], re.S)
    if not match:
        return 0
    screen.put(f"<${match.group(1).decode()}>")
    return 5


def percent_code(data, at, screen):
    match = re.match(rb"%([A-Z0-9#]{2})", data[at:])
    if not match:
        return 0
    screen.put(f"<%{match.group(1).decode()}>")
    return 3


def maximus_code(data, at, screen):
    if data[at:at + 2] == b"||":
        screen.put("|")
        return 2
    return (bar_code(data, at, screen, rb"[0-9]{2}|[A-Za-z]{2}|[\[!#].", 31)
            or dollar_code(data, at, screen))


def ctrl_a_code(data, at, screen):
    if data[at] != 0x01:
        return 0
    letter = chr(data[at + 1]).upper() if at + 1 < len(data) else ""
    if letter == "H":
        screen.high = True
    elif letter == "N":
        screen.fg, screen.bg, screen.high = 7, 0, False
    elif letter and letter in LETTERS:
        screen.fg = LETTERS.index(letter)
    elif letter == "A":
        screen.put("\\x01")
    else:
        screen.put(f"<^A{letter}>")
    return 2


def at_macro(data, at, screen):
    """@NAME@: a macro the package expands, a colour of Wildcat's among them."""
    match = re.match(rb"@([A-Za-z0-9_:#.,!+|-]{1,38})@", data[at:])
    if not match:
        return 0
    screen.put(f"<@{match.group(1).decode()}@>")
    return len(match.group(0))


def pcboard_code(data, at, screen):
    if data[at:at + 2] not in (b"@X", b"@x"):
        return 0
    match = re.match(rb"@[Xx]([0-9A-Fa-f])([0-9A-Fa-f])", data[at:])
    if not match:
        screen.put("<@X?>")  # what a viewer refuses as a format error
        return 2
    screen.bg, foreground = int(match.group(1), 16), int(match.group(2), 16)
    screen.fg, screen.high = foreground % 8, foreground >= 8
    return 4


def wildcat_code(data, at, screen):
    match = re.match(rb"@([0-9A-Fa-f])([0-9A-Fa-f])@", data[at:])
    if not match:
        return 0
    screen.bg, foreground = int(match.group(1), 16), int(match.group(2), 16)
    screen.fg, screen.high = foreground % 8, foreground >= 8
    return 4


def avatar_code(data, at, screen):
    """AVT/0: ^V ^A and an attribute byte, the other ^V commands, ^L (clear), ^Y (repeat)."""
    if data[at] == 0x16:
        if data[at + 1:at + 2] == b"\x01" and at + 2 < len(data):
            attribute = data[at + 2] & 0x7F
            screen.bg, foreground = attribute >> 4, attribute & 0x0F
            screen.fg, screen.high = foreground % 8, foreground >= 8
            return 3
        screen.put("<^V>")
        return 2
    if data[at] == 0x0C:
        screen.put("<^L>")
        return 1
    if data[at] == 0x19:
        screen.put("<^Y>")
        return 3
    return 0


READERS = {
    "ansi": [escape_code],
    "pipe": [bar_code],
    "ctrl-a": [ctrl_a_code],
    "pcboard": [pcboard_code],
    "wildcat": [wildcat_code],
    "avatar": [avatar_code],
    # Each package as it reads any of its display files: its own codes and escape sequences.
    "mystic": [mystic_code, escape_code],
    "enigma": [lambda d, a, s: bar_code(d, a, s, last_colour=31), percent_code, escape_code],
    "renegade": [bar_code, percent_code, escape_code],
    "maximus": [maximus_code, avatar_code, escape_code],
    "synchronet": [ctrl_a_code, at_macro, escape_code],
    "pcboard-package": [pcboard_code, at_macro, escape_code],
    "wildcat-package": [wildcat_code, at_macro, escape_code],
    "avatar-package": [avatar_code, escape_code],
    "generic": [escape_code],
}


def read_rows(kind, data):
    screen = Screen()
    readers = READERS[kind]
    at = 0
    while at < len(data):
        if data[at:at + 2] == b"\r\n":
            screen.end_row()
            at += 2
            continue
        length = 0
        for reader in readers:
            length = reader(data, at, screen)
            if length:
                break
        if length:
            at += length
            continue
        screen.put(shown(data[at]))
        at += 1
    if screen.text:
        screen.end_row()
    return screen.rows


class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.title, self.style, self.rows = "", "", [""]
        self.where = []

    def handle_starttag(self, tag, attrs):
        self.where.append(tag)
        if tag == "span" and "pre" in self.where:
            self.rows[-1] += "{%s}" % dict(attrs).get("class", "")

    def handle_endtag(self, tag):
        self.where.pop()

    def handle_data(self, data):
        inside = self.where[-1] if self.where else ""
        if inside == "title":
            self.title += data
        elif inside == "style":
            self.style += data
        elif "pre" in self.where:
            for i, part in enumerate(data.split("\n")):
                if i:
                    self.rows.append("")
                self.rows[-1] += part


def read_page(text):
    page = Page()
    page.feed(text)
    colours = dict(re.findall(r"\.(c\d+)\s*\{\s*color:\s*(#[0-9A-Fa-f]{6});", page.style))
    lines = [page.title]
    for row in page.rows:
        match = re.match(r"\{(c\d+)\}(.*)", row, re.S)
        lines.append(f"{colours[match.group(1)]}\t{match.group(2)}" if match else f"\t{row}")
    return lines


def read_bands(path):
    width, height, pixel = read_png(path)
    bands = []
    for y in range(height):
        counts = {}
        for x in range(width):
            colour = pixel(x, y)
            if colour in VGA:
                counts[colour] = counts.get(colour, 0) + 1
        if not counts:
            continue
        colour, count = max(counts.items(), key=lambda item: item[1])
        if count >= 10:
            name = "#%02X%02X%02X" % colour
            if not bands or bands[-1][0] != name or bands[-1][1] != y - 1:
                bands.append([name, y])
            bands[-1][1] = y
    return [name for name, _ in bands]


def read_gaps(path):
    width, height, pixel = read_png(path)
    spans = {}
    for x in range(width):
        rows = [y for y in range(height) if max(pixel(x, y)) > 0x40]
        if rows:
            spans[x] = (rows[-1] - rows[0] + 1, len(rows))
    tallest = max(span for span, _ in spans.values())
    # A glyph's smoothed edge is lit for some colours and not for others; a stroke is lit
    # for most of its height, gaps or not.
    strokes = [(span, lit) for span, lit in spans.values() if 2 * span >= tallest and 5 * lit >= 4 * span]
    return [str(max(span - lit for span, lit in strokes))]


def main():
    if sys.argv[1] == "rows":
        with open(sys.argv[3], "rb") as f:
            lines = read_rows(sys.argv[2], f.read())
    elif sys.argv[1] == "page":
        with open(sys.argv[2], encoding="utf-8") as f:
            lines = read_page(f.read())
    elif sys.argv[1] == "gaps":
        lines = read_gaps(sys.argv[2])
    else:
        lines = read_bands(sys.argv[2])
    sys.stdout.write("".join(line + "\n" for line in lines))


if __name__ == "__main__":
    main()
