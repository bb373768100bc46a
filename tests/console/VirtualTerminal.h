#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

// Just enough of a terminal to check what the terminal display sends: cursor moves, the
// scrolling region, deleting lines, index, cursor visibility and shape, and UTF-8 text. Any
// other sequence or control byte is a test failure, and so is text written past the last
// column, which would leave the picture to the terminal's own wrapping.
class VirtualTerminal {
public:
    VirtualTerminal(int rows, int columns)
        : rows_(rows),
          columns_(columns),
          cells_(rows, std::vector<std::string>(columns, " ")),
          bottom_(rows) {}

    void write(std::string_view row, int terminalRow) {
        for (std::size_t i = 0; i < row.size() && int(i) < columns_; ++i) {
            cells_[terminalRow - 1][i] = std::string(1, row[i]);
        }
    }

    void feed(std::string_view bytes) {
        std::size_t i = 0;
        while (i < bytes.size()) {
            auto byte = static_cast<unsigned char>(bytes[i]);
            if (byte == 0x1b) {
                i = escape(bytes, i + 1);
            } else if (byte == '\a') {
                ++bells;
                ++i;
            } else if (byte == '\r') {
                column_ = 1;
                ++i;
            } else if (byte < 0x20 || byte == 0x7f) {
                ADD_FAILURE() << "raw control byte " << int(byte);
                ++i;
            } else {
                std::size_t length = byte < 0x80 ? 1 : byte < 0xe0 ? 2 : byte < 0xf0 ? 3 : 4;
                put(bytes.substr(i, length));
                i += length;
            }
        }
    }

    // A row as text without its trailing blanks.
    std::string row(int terminalRow) const {
        std::string text;
        for (const std::string& cell : cells_[terminalRow - 1]) text += cell;
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }

    int cursorRow() const { return row_; }
    int cursorColumn() const { return column_; }
    bool cursorVisible = true;
    int cursorShape = 0;
    int bells = 0;
    std::string lastSgr;

private:
    void put(std::string_view glyph) {
        if (column_ > columns_) {
            ADD_FAILURE() << "text past the last column at row " << row_;
            return;
        }
        cells_[row_ - 1][column_ - 1] = std::string(glyph);
        ++column_;
    }

    std::size_t escape(std::string_view bytes, std::size_t i) {
        if (i < bytes.size() && bytes[i] == 'D') {
            if (row_ == bottom_) {
                scrollUp(top_, 1);
            } else if (row_ < rows_) {
                ++row_;
            }
            return i + 1;
        }
        if (i >= bytes.size() || bytes[i] != '[') {
            ADD_FAILURE() << "unknown escape";
            return i;
        }
        std::string parameters;
        for (++i; i < bytes.size() && (bytes[i] < 0x40 || bytes[i] > 0x7e); ++i) {
            parameters += bytes[i];
        }
        if (i == bytes.size()) {
            ADD_FAILURE() << "unfinished sequence";
            return i;
        }
        control(parameters, bytes[i]);
        return i + 1;
    }

    static std::vector<int> numbers(const std::string& parameters) {
        std::vector<int> values{0};
        for (char c : parameters) {
            if (c == ';') values.push_back(0);
            if (c >= '0' && c <= '9') values.back() = values.back() * 10 + (c - '0');
        }
        return values;
    }

    void control(const std::string& parameters, char final) {
        std::vector<int> n = numbers(parameters);
        auto at = [&](std::size_t k, int fallback) {
            return k < n.size() && n[k] ? n[k] : fallback;
        };
        if (final == 'H') {
            row_ = at(0, 1);
            column_ = at(1, 1);
            EXPECT_TRUE(row_ <= rows_ && column_ <= columns_) << "CUP off the terminal";
        } else if (final == 'r') {
            top_ = at(0, 1);
            bottom_ = at(1, rows_);
            row_ = column_ = 1;
        } else if (final == 'M') {
            EXPECT_TRUE(row_ >= top_ && row_ <= bottom_) << "DL outside the region";
            scrollUp(row_, at(0, 1));
        } else if (final == 'm') {
            lastSgr = parameters;
        } else if (final == 'q' && !parameters.empty() && parameters.back() == ' ') {
            cursorShape = n[0];
        } else if (parameters == "?25" && (final == 'h' || final == 'l')) {
            cursorVisible = final == 'h';
        } else {
            ADD_FAILURE() << "unknown sequence [" << parameters << final;
        }
    }

    void scrollUp(int from, int lines) {
        for (int k = 0; k < lines; ++k) {
            for (int r = from; r < bottom_; ++r) cells_[r - 1] = cells_[r];
            cells_[bottom_ - 1].assign(columns_, " ");
        }
    }

    int rows_, columns_;
    std::vector<std::vector<std::string>> cells_;
    int row_ = 1, column_ = 1;
    int top_ = 1, bottom_;
};

}  // namespace vantrel
