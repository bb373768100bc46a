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

void ConsoleDisplay::writeThrough(Screen& screen, std::string_view bytes) {
    render(screen, CursorShape::Hidden);
    console_.print(bytes);
    passedThrough_ = true;
}

void ConsoleDisplay::followPassedBytes(Screen& screen) {
    passedThrough_ = false;
    shownOnce_ = false;
    const auto [row, column] = console_.cursorPosition();
    const int rows = placement_.terminalRows;
    // The screen goes on at the start of the row after the bytes, as a line end would.
    int wanted = row + (column > 1 ? 1 : 0);
    if (const int over = wanted - screen.row() + Screen::rows - rows; over > 0) {
        console_.scrollUp(1, rows, over);
        wanted -= over;
    }
    placement_.offset = wanted - screen.row();
    text_.clear();
    for (int cell = 1; cell <= Screen::columns; ++cell) {
        text_ += glyphUnit(screen.cell(Screen::statusRow, cell).byte);
    }
    const int statusRow = consoleRow(Screen::statusRow);
    if (statusRow >= 1) {
        text_.resize(static_cast<std::size_t>(std::min(Screen::columns, console_.columns())));
        console_.write(statusRow, 1, text_);
    }
}

void ConsoleDisplay::render(Screen& screen, CursorShape shape, bool whole) {
    if (passedThrough_) followPassedBytes(screen);
    const int rows = placement_.terminalRows;
    const int columns = columns_;
    if (const int lines = screen.scrolledLines(); lines > 0 && !whole) {
        // What the console showed above the screen moves up with the text window, as on a
        // terminal; the status row stays.
        const int bottom = consoleRow(Screen::windowRows);
        if (bottom >= 1) console_.scrollUp(1, bottom, std::min(lines, bottom));
    }
    for (int row = 1; row <= Screen::rows; ++row) {
        const Screen::Span span =
            whole ? Screen::Span{1, Screen::columns} : screen.changedColumns(row);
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
