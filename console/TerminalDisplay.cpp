#include "console/TerminalDisplay.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "console/ControlCodes.h"
#include "text/CodePage437.h"

namespace vantrel {
namespace {

void appendNumber(std::string& text, int number) {
    char digits[12];
    auto* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    text.append(digits, end);
}

// The column of the row's last cell that shows anything; 0 for a blank row. 00h and 20h both
// show as blanks, and the blanks after it are erased rather than drawn, which shows them alike.
// Line mode cuts only 20h (LineDisplay's lastNonBlank): there a row is text for a reader, and a
// 00h the program wrote is a character of it.
int lastShownColumn(const Screen& screen, int row) {
    int column = Screen::columns;
    while (column > 0 && (screen.cell(row, column).byte | 0x20) == 0x20) --column;
    return column;
}

}  // namespace

TerminalDisplay::TerminalDisplay(Output output, Placement placement, int terminalColumns,
                                 Clock clock, Host* host)
    : Display(std::move(clock)),
      output_(std::move(output)),
      placement_(placement),
      terminalColumns_(std::max(terminalColumns, 1)),
      host_(host),
      foreignRows_(std::clamp(placement.startRow, 1, Screen::rows) - 1) {
    shown_.row = std::clamp(terminalRow(placement.startRow), 1, placement_.terminalRows);
}

void TerminalDisplay::flush(Screen& screen) {
    // While bytes pass through, the screen waits for the next key or the end: drawn between
    // them, it would break up the text.
    if (passedThrough_) return;
    if (render(screen, CursorShape::Hidden)) output_(batch_);
}

void TerminalDisplay::awaitKey(Screen& screen, CursorShape cursor) {
    if (render(screen, cursor)) output_(batch_);
}

void TerminalDisplay::writeThrough(Screen& screen, std::string_view bytes) {
    if (!passedThrough_) {
        render(screen, CursorShape::Hidden);  // leaves nothing in batch_ when nothing changed
        // The region keeps the status row in place while the bytes scroll the terminal;
        // setting it puts the cursor home.
        if (!regionSet_ && setRegion()) moveTo(shown_.row, shown_.column);
        if (!batch_.empty()) output_(batch_);
        passedThrough_ = true;
        passedRow_ = screen.row();
    }
    output_(bytes);
    colours_ = Colours::Unknown;  // the bytes may have set their own
}

void TerminalDisplay::finish(Screen& screen) {
    render(screen, CursorShape::Hidden);
    giveBack(screen);
    output_(batch_);
}

bool TerminalDisplay::render(Screen& screen, CursorShape shape) {
    batch_.clear();
    int redrawFrom = Screen::rows + 1;  // the first row drawn in full, and those above not
    if (passedThrough_) redrawFrom = followText(screen);
    if (host_ != nullptr && followHost(screen)) redrawFrom = 1;
    const bool redraw = redrawFrom <= Screen::rows;
    Cursor cursor{std::clamp(terminalRow(screen.row()), 1, placement_.terminalRows),
                  std::min(screen.shownColumn(), terminalColumns_), shape};
    if (!redraw) {
        bool cellsChanged = false;
        for (int row = 1; row <= Screen::rows; ++row) {
            cellsChanged = cellsChanged || !screen.changedColumns(row).empty();
        }
        if (!cellsChanged && screen.scrolledLines() == 0 && screen.bells() == 0 && !bellDue_ &&
            cursor == shown_) {
            return false;
        }
        // No cursor flickers across the screen while drawing.
        batch_ += escape::hideCursor;
        colours_ = Colours::Unknown;
        if (screen.scrolledLines() > 0) scroll(screen.scrolledLines());
    }
    for (int row = redraw ? redrawFrom : 1; row <= Screen::rows; ++row) {
        const Screen::Span span =
            redraw ? Screen::Span{1, Screen::columns} : screen.changedColumns(row);
        if (!redraw && row <= foreignRows_ && !span.empty()) foreignRows_ = row - 1;
        drawRow(screen, row, span);
    }
    // BEL: once per batch however often it rang
    if (screen.bells() > 0 || std::exchange(bellDue_, false)) batch_ += '\a';
    moveTo(cursor.row, cursor.column);
    if (shape != CursorShape::Hidden) {
        // DECSCUSR: a blinking block while inserting, a blinking underline while overtyping.
        batch_ += shape == CursorShape::Insert ? "\x1b[1 q" : "\x1b[3 q";
        batch_ += escape::showCursor;
    }
    screen.clearChanges();
    shown_ = cursor;
    return true;
}

bool TerminalDisplay::followHost(Screen& screen) {
    const Host::Change change = host_->takeChange();
    if (change == Host::Change::None) return false;
    if (change == Host::Change::Resized) {
        // A terminal keeps its cursor with the text around it when it changes size, so the
        // rows drawn here still start as far above the cursor as they did.
        const int distance = shown_.row - terminalRow(foreignRows_ + 1);
        const std::optional<Position> size = host_->size();
        const int fallback = std::min(shown_.row, size ? size->row : shown_.row);
        const int ownTop = host_->cursor().value_or(Position{fallback, 1}).row - distance;
        relayout(size.value_or(Position{placement_.terminalRows, terminalColumns_}), ownTop,
                 foreignRows_);
        return true;
    }
    if (change == Host::Change::Stopping) {
        // Nothing would continue the process: it goes on, and says so with the bell.
        if (!host_->canStop()) {
            bellDue_ = true;
            return false;
        }
        giveBack(screen);
        output_(batch_);
        batch_.clear();
        host_->stop();
    }
    // What the shell printed meanwhile belongs to the terminal: the screen is drawn anew below
    // it, as if it had just started there.
    const std::optional<Position> size = host_->size();
    const Position terminal = size.value_or(Position{placement_.terminalRows, terminalColumns_});
    const Position at = host_->cursor().value_or(Position{terminal.row, 1});
    relayout(terminal, at.row + (at.column > 1 ? 1 : 0), Screen::rows);
    return true;
}

int TerminalDisplay::followText(const Screen& screen) {
    passedThrough_ = false;
    const int rows = placement_.terminalRows;
    const Position fallback{std::min(shown_.row + 1, rows), 1};
    const Position at = host_ != nullptr ? host_->cursor().value_or(fallback) : fallback;
    // The row the bytes began on is theirs now, with everything above it, wherever the window
    // has scrolled it since; the rows after it go on below what they printed, the status row
    // no lower than the terminal's last row, what is above going up for it.
    const int first = std::max(passedRow_ - screen.scrolledLines() + 1, 1);
    int below = at.row + (at.column > 1 ? 1 : 0);
    int offset = below - first;
    batch_ += escape::hideCursor;
    batch_ += escape::noScrollRegion;
    regionSet_ = false;
    defaultColours();
    const int excess = Screen::rows + offset - rows;
    if (excess > 0) {
        moveTo(rows, 1);
        batch_.append(static_cast<std::size_t>(excess), '\n');
        offset -= excess;
        below -= excess;
    }
    placement_.offset = offset;
    eraseFrom(below);
    foreignRows_ = first - 1;
    shown_ = Cursor{};
    return first;
}

void TerminalDisplay::relayout(Position size, int ownTop, int foreignRows) {
    const int rows = std::max(size.row, 1);
    // The status row as low as it can be: the terminal's last row.
    placement_ = {rows, rows - Screen::rows, placement_.startRow};
    terminalColumns_ = std::max(size.column, 1);
    ownTop = std::clamp(ownTop, 1, rows + 1);
    batch_ += escape::hideCursor;
    batch_ += escape::noScrollRegion;  // the region is set anew when the window scrolls
    regionSet_ = false;
    colours_ = Colours::Unknown;  // a shell may have had the terminal meanwhile
    defaultColours();
    eraseFrom(ownTop);  // what was drawn here before
    // What the terminal shows above goes up into its scrollback as far as the 25 rows need
    // its room.
    const int pushed = ownTop - 1 - std::max(placement_.offset, 0);
    if (pushed > 0) {
        moveTo(rows, 1);
        batch_.append(static_cast<std::size_t>(pushed), '\n');
    }
    // Every row shown is drawn now; of the rows above the terminal's top, those that were
    // foreign may come back into view when the terminal grows.
    foreignRows_ = std::min(foreignRows, std::max(-placement_.offset, 0));
    shown_ = Cursor{};
}

void TerminalDisplay::eraseFrom(int terminalRow) {
    if (terminalRow > placement_.terminalRows) return;
    // EL, then ED below. Not ED from the top row, which some terminals take as clearing the
    // screen and copy into their scrollback.
    moveTo(std::max(terminalRow, 1), 1);
    batch_ += escape::eraseToRowEnd;
    if (terminalRow < placement_.terminalRows) {
        moveTo(std::max(terminalRow, 1) + 1, 1);
        batch_ += "\x1b[J";
    }
}

bool TerminalDisplay::setRegion() {
    const int bottom = terminalRow(Screen::windowRows);
    // A region of one row cannot be set.
    if (bottom < 2) return false;
    if (!regionSet_) {
        // DECSTBM from the terminal's first row: the rows above the screen go up with the
        // window, and what leaves the top reaches the scrollback. The status row stays.
        // It also puts the cursor home.
        batch_ += "\x1b[1;";
        appendNumber(batch_, bottom);
        batch_ += 'r';
        regionSet_ = true;
    }
    return true;
}

void TerminalDisplay::scroll(int lines) {
    // The rows that scroll in are drawn in full anyway.
    if (!setRegion()) return;
    const int bottom = terminalRow(Screen::windowRows);
    defaultColours();  // the rows that come in are blank in the terminal's own colours
    moveTo(bottom, 1);
    // LF at the bottom margin; past the region's height only blank rows would go up.
    batch_.append(static_cast<std::size_t>(std::min(lines, bottom)), '\n');
    foreignRows_ = std::max(foreignRows_ - lines, 0);
}

void TerminalDisplay::drawRow(const Screen& screen, int row, Screen::Span span) {
    const int shownRow = terminalRow(row);
    if (span.empty() || shownRow < 1 || shownRow > placement_.terminalRows) return;
    const int lastShown = lastShownColumn(screen, row);
    const int last = std::min({span.last, lastShown, terminalColumns_});
    int column = span.first;
    if (column <= last) {
        moveTo(shownRow, column);
        cellColours();
        for (; column <= last; ++column) batch_ += cp437::glyph(screen.cell(row, column).byte);
    }
    // Blanks at the row's end are erased, not drawn, so a terminal that reflows its lines
    // when it is narrowed has no padding to fold.
    if (span.last > lastShown && column <= terminalColumns_) {
        if (column == span.first) moveTo(shownRow, column);
        defaultColours();
        batch_ += escape::eraseToRowEnd;
    }
}

void TerminalDisplay::giveBack(const Screen& screen) {
    batch_ += escape::noScrollRegion;
    batch_ += escape::defaultColours;
    batch_ += "\x1b[0 q";  // DECSCUSR 0: the terminal's default cursor shape
    batch_ += escape::showCursor;
    // On a fresh line below the cursor and below every row that holds text, the status row
    // included, so that nothing the shell prints shares a row with the screen's text.
    int row = screen.row() + (screen.column() == 1 ? 0 : 1);
    for (int below = Screen::rows; below >= row; --below) {
        if (lastShownColumn(screen, below) > 0) {
            row = below + 1;
            break;
        }
    }
    row = std::max(terminalRow(row), 1);
    if (row > placement_.terminalRows) {
        moveTo(placement_.terminalRows, 1);
        batch_ += '\n';  // LF at the bottom: the whole terminal scrolls up one line
    } else {
        moveTo(row, 1);
    }
    regionSet_ = false;
    colours_ = Colours::Default;
    shown_ = Cursor{};
}

void TerminalDisplay::cellColours() {
    if (colours_ == Colours::Cells) return;
    batch_ += "\x1b[0;37;40m";  // SGR: light grey on black, the attribute of every cell
    colours_ = Colours::Cells;
}

void TerminalDisplay::defaultColours() {
    if (colours_ == Colours::Default) return;
    batch_ += escape::defaultColours;
    colours_ = Colours::Default;
}

void TerminalDisplay::moveTo(int terminalRow, int terminalColumn) {
    batch_ += "\x1b[";  // CUP: row;column, counted from 1, never off the terminal
    appendNumber(batch_, std::clamp(terminalRow, 1, placement_.terminalRows));
    batch_ += ';';
    appendNumber(batch_, std::clamp(terminalColumn, 1, terminalColumns_));
    batch_ += 'H';
}

int TerminalDisplay::terminalRow(int screenRow) const { return screenRow + placement_.offset; }

}  // namespace vantrel
