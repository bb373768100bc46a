#include "console/TerminalDisplay.h"

#include <algorithm>
#include <charconv>

#include "platform/CodePage437.h"

namespace vantrel {
namespace {

void appendNumber(std::string& text, int number) {
    char digits[12];
    auto* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    text.append(digits, end);
}

}  // namespace

TerminalDisplay::Placement TerminalDisplay::place(int terminalRows, int cursorTerminalRow) {
    terminalRows = std::max(terminalRows, 1);
    cursorTerminalRow = std::clamp(cursorTerminalRow, 1, terminalRows);
    int offset = std::min(terminalRows - Screen::rows, cursorTerminalRow - 1);
    return {terminalRows, offset, cursorTerminalRow - offset};
}

TerminalDisplay::TerminalDisplay(Output output, Placement placement, int terminalColumns,
                                 Clock clock)
    : Display(std::move(clock)),
      output_(std::move(output)),
      placement_(placement),
      terminalColumns_(std::max(terminalColumns, 1)) {}

void TerminalDisplay::flush(Screen& screen) {
    if (render(screen, CursorShape::Hidden)) output_(batch_);
}

void TerminalDisplay::awaitKey(Screen& screen, CursorShape cursor) {
    if (render(screen, cursor)) output_(batch_);
}

void TerminalDisplay::finish(Screen& screen) {
    render(screen, CursorShape::Hidden);
    batch_ += "\x1b[r";     // DECSTBM without margins: the whole terminal scrolls again
    batch_ += "\x1b[0m";    // SGR 0: the terminal's default colours
    batch_ += "\x1b[0 q";   // DECSCUSR 0: the terminal's default cursor shape
    batch_ += "\x1b[?25h";  // DECTCEM set: cursor visible
    int row = std::max(terminalRow(screen.row()) + (screen.column() == 1 ? 0 : 1), 1);
    if (row > placement_.terminalRows) {
        moveTo(placement_.terminalRows, 1);
        batch_ += "\x1b\x44";  // IND (ESC D): one line down, scrolling the terminal at its bottom
    } else {
        moveTo(row, 1);
    }
    output_(batch_);
    regionSet_ = false;
    shown_ = Cursor{};
}

bool TerminalDisplay::render(Screen& screen, CursorShape shape) {
    batch_.clear();
    Cursor cursor{std::clamp(terminalRow(screen.row()), 1, placement_.terminalRows),
                  std::min({screen.column(), Screen::columns, terminalColumns_}), shape};
    bool cellsChanged = false;
    for (int row = 1; row <= Screen::rows; ++row) {
        cellsChanged = cellsChanged || !screen.changedColumns(row).empty();
    }
    if (!cellsChanged && screen.scrolledLines() == 0 && screen.bells() == 0 && cursor == shown_) {
        return false;
    }

    batch_ += "\x1b[?25l";  // DECTCEM reset: no cursor flickers across the screen while drawing
    coloursSet_ = false;
    if (screen.scrolledLines() > 0) scroll(screen.scrolledLines());
    for (int row = 1; row <= Screen::rows; ++row) drawRow(screen, row);
    if (screen.bells() > 0) batch_ += '\a';  // BEL: once per batch however often it rang
    moveTo(cursor.row, cursor.column);
    if (shape != CursorShape::Hidden) {
        // DECSCUSR: a blinking block while inserting, a blinking underline while overtyping.
        batch_ += shape == CursorShape::Insert ? "\x1b[1 q" : "\x1b[3 q";
        batch_ += "\x1b[?25h";  // DECTCEM set: cursor visible
    }
    screen.clearChanges();
    shown_ = cursor;
    return true;
}

void TerminalDisplay::scroll(int lines) {
    int top = std::max(terminalRow(1), 1);
    int bottom = terminalRow(Screen::windowRows);
    // Rows that scrolled in are redrawn in full, so once every shown row of the window is
    // new, moving the old ones first is wasted; a window of one shown row never moves.
    if (lines >= bottom - top + 1) return;
    if (!regionSet_) {
        // DECSTBM: the text window's rows scroll, the status row and the rows around stay.
        batch_ += "\x1b[";
        appendNumber(batch_, top);
        batch_ += ';';
        appendNumber(batch_, bottom);
        batch_ += 'r';
        regionSet_ = true;
    }
    moveTo(top, 1);
    // DL: deleting lines at the top of the region pulls the rest up, blank lines come in below.
    batch_ += "\x1b[";
    appendNumber(batch_, lines);
    batch_ += 'M';
}

void TerminalDisplay::drawRow(const Screen& screen, int row) {
    int shownRow = terminalRow(row);
    if (shownRow < 1 || shownRow > placement_.terminalRows) return;
    Screen::Span span = screen.changedColumns(row);
    int last = std::min(span.last, terminalColumns_);
    if (span.first > last) return;
    moveTo(shownRow, span.first);
    cellColours();
    for (int column = span.first; column <= last; ++column) {
        batch_ += cp437::glyph(screen.cell(row, column).byte);
    }
}

void TerminalDisplay::cellColours() {
    if (coloursSet_) return;
    batch_ += "\x1b[0;37;40m";  // SGR: light grey on black, the attribute of every cell
    coloursSet_ = true;
}

void TerminalDisplay::moveTo(int terminalRow, int terminalColumn) {
    batch_ += "\x1b[";  // CUP: row;column, counted from 1
    appendNumber(batch_, terminalRow);
    batch_ += ';';
    appendNumber(batch_, terminalColumn);
    batch_ += 'H';
}

int TerminalDisplay::terminalRow(int screenRow) const { return screenRow + placement_.offset; }

}  // namespace vantrel
