#include "console/Screen.h"

#include <algorithm>

#include "platform/Failure.h"

namespace vantrel {

Screen::Screen(int startRow, int startColumn)
    : row_(std::clamp(startRow, 1, windowRows)),
      column_(std::clamp(startColumn, 1, columns)),
      startScrollPending_(startRow >= statusRow) {}

void Screen::printItem(std::string_view item) {
    if (column_ != 1 && item.size() > static_cast<std::size_t>(roomOnRow())) lineEnd();
    writeBytes(item);
}

void Screen::writeBytes(std::string_view bytes) {
    startOutput();
    for (char byte : bytes) writeByte(static_cast<unsigned char>(byte));
}

bool Screen::lineEnd() {
    const int scrolledBefore = scrolledLines_;
    startOutput();
    if (rowLeft_) rowLeft_(row_);
    column_ = 1;
    if (row_ < windowRows) {
        ++row_;
    } else {
        row_ = windowRows;
        scrollWindow();
    }
    return scrolledLines_ != scrolledBefore;
}

void Screen::locate(int row, int column) {
    if (row < 1 || row > rows || column < 1 || column > columns) fail(IllegalFunctionCall);
    startOutput();
    row_ = row;
    column_ = column;
}

int Screen::cursorRow() const {
    if (wrapPending()) return std::min(row_ + 1, windowRows);
    return row_;
}

std::string Screen::rowText(int row) const {
    std::string text(columns, ' ');
    for (int column = 1; column <= columns; ++column) {
        text[column - 1] = static_cast<char>(cell(row, column).byte);
    }
    return text;
}

void Screen::clearChanges() {
    changed_.fill(Span{});
    scrolledLines_ = 0;
    bells_ = 0;
}

void Screen::startOutput() {
    if (!startScrollPending_) return;
    startScrollPending_ = false;
    scrollWindow();
}

void Screen::writeByte(unsigned char byte) {
    switch (byte) {
    case control::bell: ++bells_; break;
    case control::tab:
        do putCharacter(' ');
        while ((column_ - 1) % 8 != 0);
        break;
    case control::lineFeed:
    case control::carriageReturn: lineEnd(); break;
    case control::home: row_ = column_ = 1; break;
    case control::clearScreen:
        for (int row = 1; row <= rows; ++row) blankRow(row);
        row_ = column_ = 1;
        break;
    case control::cursorRight: cursorRight(); break;
    case control::cursorLeft: cursorLeft(); break;
    case control::cursorUp:
        if (row_ > 1 && row_ <= windowRows) --row_;
        break;
    case control::cursorDown:
        if (row_ < windowRows) ++row_;
        break;
    default: putCharacter(byte); break;
    }
}

void Screen::putCharacter(unsigned char byte) {
    if (wrapPending()) lineEnd();
    storeCharacter(byte);
}

void Screen::cursorRight() {
    if (column_ < columns) {
        ++column_;
    } else if (row_ < windowRows) {
        ++row_;
        column_ = 1;
    }
}

void Screen::cursorLeft() {
    if (column_ > 1) {
        --column_;
    } else if (row_ > 1 && row_ <= windowRows) {
        --row_;
        column_ = columns;
    }
}

void Screen::scrollWindow() {
    if (windowScroll_) windowScroll_();
    std::copy(cells_.begin() + columns, cells_.begin() + windowRows * columns, cells_.begin());
    std::copy(changed_.begin() + 1, changed_.begin() + windowRows, changed_.begin());
    // Drawn as well as scrolled in: a terminal fills the new row in its own colours.
    blankRow(windowRows);
    ++scrolledLines_;
}

void Screen::blankRow(int row) {
    std::fill_n(cells_.begin() + index(row, 1), columns, Cell{});
    changed_[row - 1] = Span{1, columns};
}

}  // namespace vantrel
