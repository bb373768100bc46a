#pragma once

#include <string_view>
#include <utility>

namespace vantrel {

// A console drawn cell by cell, as Windows' console API draws it, not by escape sequences.
// Rows and columns count from 1 in the console's visible window.
class ConsoleCells {
public:
    enum class Cursor { Hidden, Underline, Block };

    virtual ~ConsoleCells() = default;

    // The console's rows and columns.
    virtual int rows() const = 0;
    virtual int columns() const = 0;
    // Characters into the cells from (row, column) on, light grey on black.
    virtual void write(int row, int column, std::u16string_view text) = 0;
    // Rows top to bottom move up `lines`; blank cells come in below; the other rows stay.
    virtual void scrollUp(int top, int bottom, int lines) = 0;
    virtual void placeCursor(int row, int column, Cursor cursor) = 0;
    virtual void bell() = 0;
    // Bytes printed at the cursor as the console prints text, which moves the cursor along and
    // scrolls the console at its bottom.
    virtual void print(std::string_view bytes) = 0;
    // Where the cursor stands: {row, column}.
    virtual std::pair<int, int> cursorPosition() const = 0;
};

}  // namespace vantrel
