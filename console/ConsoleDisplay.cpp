#include "console/ConsoleDisplay.h"

#include <algorithm>

#include "text/CodePage437.h"
#include "text/Utf8.h"

namespace vantrel {
namespace {

// The glyph of a code page 437 byte as one UTF-16 unit: every glyph lies in the BMP.
char16_t glyphUnit(unsigned char byte) {
    return static_cast<char16_t>(utf8::decode(cp437::glyph(byte)).codePoint);
}

ConsoleCells::Cursor cursorFor(CursorShape shape) {
    switch (shape) {
    case CursorShape::Insert: return ConsoleCells::Cursor::Block;
    case CursorShape::Overtype: return ConsoleCells::Cursor::Underline;
    case CursorShape::Hidden: break;
    }
    return ConsoleCells::Cursor::Hidden;
}

}  // namespace

ConsoleDisplay::ConsoleDisplay(ConsoleCells& console, Placement placement, Clock clock)
    : Display(std::move(clock)),
      console_(console),
      placement_(placement),
      columns_(console.columns()) {}

void ConsoleDisplay::windowScrolling(const Screen& screen) {
    if (passedThrough_) return;
    // A row that did not change since the last batch goes up as the console shows it.
    const bool changed = !screen.changedColumns(1).empty();
    leftRows_ += changed ? '\1' : '\0';
    for (int column = 1; column <= Screen::columns; ++column) {
        leftRows_ += static_cast<char>(screen.cell(1, column).byte);
    }
}

void ConsoleDisplay::flush(Screen& screen) { render(screen, CursorShape::Hidden); }

void ConsoleDisplay::awaitKey(Screen& screen, CursorShape cursor) {
    const int rows = console_.rows();
    const bool resized = rows != placement_.terminalRows || console_.columns() != columns_;
    if (resized) {
        placement_ = {rows, rows - Screen::rows, placement_.startRow};
        columns_ = console_.columns();
    }
    render(screen, cursor, resized);
}

// A console has no scrolling region to hold the status row in place while the bytes scroll it:
// the row is taken off first, so that it moves up with them nowhere, and drawn again below them
// once the screen goes on.
void ConsoleDisplay::writeThrough(Screen& screen, std::string_view bytes) {
    if (!passedThrough_) {
        render(screen, CursorShape::Hidden);
        if (const int statusRow = consoleRow(Screen::statusRow); statusRow >= 1) {
            console_.write(statusRow, 1, std::u16string(static_cast<std::size_t>(columns_), u' '));
        }
        passedThrough_ = true;
        passedRow_ = screen.row();
    }
    console_.print(bytes);
}

int ConsoleDisplay::followPassedBytes(const Screen& screen) {
    passedThrough_ = false;
    shownOnce_ = false;
    const auto [row, column] = console_.cursorPosition();
    const int rows = placement_.terminalRows;
    // The row the bytes began on is theirs now, with everything above it, wherever the text
    // window has scrolled it since; the rows after it go on below what they printed, as a line
    // end would, the status row no lower than the console's last.
    const int first = std::max(passedRow_ - screen.scrolledLines() + 1, 1);
    int offset = row + (column > 1 ? 1 : 0) - first;
    if (const int excess = Screen::rows + offset - rows; excess > 0) {
        console_.scrollUp(1, rows, excess);
        offset -= excess;
    }
    placement_.offset = offset;
    return first;
}

void ConsoleDisplay::render(Screen& screen, CursorShape shape, bool whole) {
    // The rows drawn whole, from this one on: after passed bytes those below them, which have the
    // text window's scrolling behind them.
    int redrawFrom = whole ? 1 : Screen::rows + 1;
    if (passedThrough_) redrawFrom = followPassedBytes(screen);
    const bool redraw = redrawFrom <= Screen::rows;
    const int rows = placement_.terminalRows;
    const int columns = columns_;
    if (const int lines = screen.scrolledLines(); lines > 0 && !redraw) {
        // What the console showed above the screen moves up with the text window, as on a
        // terminal; the status row stays.
        const int bottom = consoleRow(Screen::windowRows);
        if (bottom >= 1) console_.scrollUp(1, bottom, std::min(lines, bottom));
        // The rows that left the window lie above it now, the last one just above its first
        // row, each as it left.
        const int above = consoleRow(1) - 1;
        constexpr int stride = Screen::columns + 1;
        const auto kept = static_cast<int>(leftRows_.size() / stride);
        for (int k = std::max(1, kept - above + 1); k <= kept; ++k) {
            const std::size_t start = static_cast<std::size_t>(k - 1) * stride;
            if (leftRows_[start] == '\0') continue;
            text_.clear();
            for (int column = 1; column <= std::min(Screen::columns, columns); ++column) {
                const std::size_t at = start + static_cast<std::size_t>(column);
                text_ += glyphUnit(static_cast<unsigned char>(leftRows_[at]));
            }
            console_.write(above - (kept - k), 1, text_);
        }
    }
    leftRows_.clear();
    for (int row = redraw ? redrawFrom : 1; row <= Screen::rows; ++row) {
        const Screen::Span span =
            redraw ? Screen::Span{1, Screen::columns} : screen.changedColumns(row);
        const int shownRow = consoleRow(row);
        const int last = std::min(span.last, columns);
        if (span.first > last || shownRow < 1 || shownRow > rows) continue;
        text_.clear();
        for (int column = span.first; column <= last; ++column) {
            text_ += glyphUnit(screen.cell(row, column).byte);
        }
        console_.write(shownRow, span.first, text_);
    }
    if (screen.bells() > 0) console_.bell();
    const int cursorRow = std::clamp(consoleRow(screen.row()), 1, rows);
    const int cursorColumn = std::min(screen.shownColumn(), columns);
    if (!shownOnce_ || whole || shape != shownShape_ || cursorRow != shownRow_ ||
        cursorColumn != shownColumn_) {
        console_.placeCursor(cursorRow, cursorColumn, cursorFor(shape));
        shownOnce_ = true;
        shownShape_ = shape;
        shownRow_ = cursorRow;
        shownColumn_ = cursorColumn;
    }
    screen.clearChanges();
}

void ConsoleDisplay::finish(Screen& screen) {
    render(screen, CursorShape::Hidden);
    int row = screen.row() + (screen.column() == 1 ? 0 : 1);
    for (int below = Screen::rows; below >= row; --below) {
        bool text = false;
        for (int column = 1; column <= Screen::columns && !text; ++column) {
            const unsigned char byte = screen.cell(below, column).byte;
            text = byte != ' ' && byte != 0;
        }
        if (text) {
            row = below + 1;
            break;
        }
    }
    row = std::max(consoleRow(row), 1);
    if (row > placement_.terminalRows) {
        console_.scrollUp(1, placement_.terminalRows, 1);
        row = placement_.terminalRows;
    }
    // The shape the console had is put back when its modes are; here it only has to show.
    console_.placeCursor(row, 1, ConsoleCells::Cursor::Underline);
}

}  // namespace vantrel
