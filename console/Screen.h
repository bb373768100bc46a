#pragma once

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "console/ControlCodes.h"

namespace vantrel {

// The PC text screen as the program sees it: 25 rows of 80 cells and one cursor. It decides
// every layout question (fit rule, pending wrap, scrolling, cursor codes) and does no I/O;
// displays read it and its record of what changed since they last looked.
class Screen {
public:
    static constexpr int rows = 25;
    static constexpr int columns = 80;
    static constexpr int windowRows = 24;  // rows 1 to 24 scroll; row 25 is the status row
    static constexpr int statusRow = 25;
    static constexpr int pendingWrap = columns + 1;  // column after a character went into 80

    // Every cell is shown light grey on black, so a cell holds only its byte.
    struct Cell {
        unsigned char byte = ' ';
    };

    // The columns of a row written since the last clearChanges(); empty when first > last.
    struct Span {
        int first = columns + 1;
        int last = 0;
        bool empty() const { return first > last; }
    };

    // The cursor starts where the display's cursor stands. A start on the status row is taken
    // as row 24, and the text window scrolls once at the first positioning or output.
    // A start outside the screen is taken as its nearest cell.
    Screen(int startRow, int startColumn);

    // Writes an item at the cursor after the fit rule: an item longer than the room left on
    // the row starts on the next line, unless the cursor is in column 1.
    void print(std::string_view item) {
        if (item.size() != 1 || !printAwayFromEdges(item[0])) printItem(item);
    }
    // What `cells` times the items cursor-left, blank, cursor-left do, where they stay away
    // from the row's edges: the cells before the cursor are blanked and the cursor goes back
    // onto the first of them. False, changing nothing, where they would not.
    bool blankBackAwayFromEdges(int cells) {
        if (startScrollPending_ || column_ >= columns || column_ - cells < 2) return false;
        column_ -= cells;
        std::fill_n(cells_.begin() + index(row_, column_), cells, Cell{});
        Span& span = changed_[row_ - 1];
        span.first = std::min(span.first, column_);
        span.last = std::max(span.last, column_ + cells - 1);
        return true;
    }
    // Writes bytes at the cursor by the byte rules alone, without the fit rule.
    void writeBytes(std::string_view bytes);
    // True when it scrolled the text window.
    bool lineEnd();
    // Fails with IllegalFunctionCall outside rows 1 to 25 and columns 1 to 80.
    void locate(int row, int column);

    // The row the next character goes to without scrolling.
    int cursorRow() const;
    int row() const { return row_; }
    int column() const { return column_; }  // 81 in the pending wrap
    // A character went into column 80 and the cursor waits past the row's end: the next
    // character goes to the start of the next line.
    bool wrapPending() const { return column_ == pendingWrap; }
    // Where the cursor is shown: column 80 while a wrap is pending.
    int shownColumn() const { return wrapPending() ? columns : column_; }
    // The cells left on the row from the cursor on; none in the pending wrap.
    int roomOnRow() const { return pendingWrap - column_; }

    const Cell& cell(int row, int column) const { return cells_[index(row, column)]; }
    // The 80 bytes of a row.
    std::string rowText(int row) const;

    // Called with the row a line end is leaving, before the line end changes anything.
    void onRowLeft(std::function<void(int row)> hook) { rowLeft_ = std::move(hook); }
    // Called before the text window scrolls, while its first row still holds what leaves it.
    void onWindowScroll(std::function<void()> hook) { windowScroll_ = std::move(hook); }

    // Changes since the last clearChanges(), in current coordinates: a display first scrolls
    // its text window scrolledLines() times, then draws the changed cells.
    int scrolledLines() const { return scrolledLines_; }
    int bells() const { return bells_; }
    Span changedColumns(int row) const { return changed_[row - 1]; }
    void clearChanges();

private:
    static int index(int row, int column) { return (row - 1) * columns + column - 1; }
    void printItem(std::string_view item);
    // The running dots make one-byte items the most frequent by far. Away from the row's edges
    // neither the fit rule nor a wrap can act on them, so they take a short way here; false
    // when this one cannot.
    bool printAwayFromEdges(char item) {
        if (column_ <= 1 || column_ >= columns || startScrollPending_) return false;
        auto byte = static_cast<unsigned char>(item);
        if (byte >= ' ') {
            storeCharacter(byte);
        } else if (item == control::cursorRight || item == control::cursorLeft) {
            column_ += item == control::cursorRight ? 1 : -1;
        } else {
            return false;
        }
        return true;
    }
    // Stores a character at the cursor, which is not in the pending wrap, and moves on.
    void storeCharacter(unsigned char byte) {
        cells_[index(row_, column_)] = Cell{byte};
        // Tested before it is stored: mostly the span already holds the column, and a store
        // for every character would make each wait for the one before.
        Span& span = changed_[row_ - 1];
        if (column_ < span.first) span.first = column_;
        if (column_ > span.last) span.last = column_;
        ++column_;
    }
    void startOutput();
    void writeByte(unsigned char byte);
    void putCharacter(unsigned char byte);
    void cursorRight();
    void cursorLeft();
    void scrollWindow();
    void blankRow(int row);

    std::array<Cell, rows * columns> cells_{};
    int row_;
    int column_;
    bool startScrollPending_;
    std::function<void(int)> rowLeft_;
    std::function<void()> windowScroll_;
    std::array<Span, rows> changed_{};
    int scrolledLines_ = 0;
    int bells_ = 0;
};

}  // namespace vantrel
