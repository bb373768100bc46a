#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "platform/Utf8.h"

namespace vantrel::fuzz {

// A terminal that knows only what the terminal display means to send: CUP, DECSTBM, LF, IND,
// EL, ED, SGR, DECTCEM, DECSCUSR, the bell and UTF-8 text of printable characters. Anything else, a
// control byte or a C1 control inside the text above all, breaks the display's promise that
// cells are drawn as glyphs and never passed through.
class TerminalModel {
public:
    TerminalModel(int rows, int columns)
        : rows_(rows), columns_(columns), bottom_(rows),
          cells_(static_cast<std::size_t>(rows * columns), U' ') {}

    void feed(std::string_view bytes) {
        std::size_t at = 0;
        while (at < bytes.size()) {
            auto byte = static_cast<unsigned char>(bytes[at]);
            if (byte == 0x1b) {
                at = escape(bytes, at + 1);
            } else if (byte == '\a') {
                ++at;
            } else if (byte == '\n') {
                lineFeed();
                ++at;
            } else {
                utf8::Decoded decoded = utf8::decode(bytes.substr(at));
                require(decoded.status == utf8::Decoded::Status::Complete, "text is UTF-8");
                char32_t c = decoded.codePoint;
                require(c >= 0x20 && c != 0x7f && (c < 0x80 || c > 0x9f),
                        "no control character reaches the terminal as text");
                put(c);
                at += decoded.length;
            }
        }
    }

    // The character shown in a cell.
    char32_t cell(int row, int column) const { return cells_[index(row, column)]; }
    void setCell(int row, int column, char32_t c) { cells_[index(row, column)] = c; }
    int row() const { return row_; }
    int column() const { return column_; }
    bool cursorVisible() const { return cursorVisible_; }
    int cursorShape() const { return cursorShape_; }
    bool fullRegion() const { return top_ == 1 && bottom_ == rows_; }
    const std::string& sgr() const { return sgr_; }

private:
    std::size_t index(int row, int column) const {
        return static_cast<std::size_t>((row - 1) * columns_ + column - 1);
    }

    void put(char32_t c) {
        require(sgr_ == "0;37;40", "cells are drawn light grey on black");
        // The display never leaves a picture to the terminal's own wrapping.
        require(column_ <= columns_, "no text past the last column");
        cells_[index(row_, column_)] = c;
        ++column_;
    }

    std::size_t escape(std::string_view bytes, std::size_t at) {
        require(at < bytes.size(), "no escape cut off at the end of a batch");
        if (bytes[at] == 'D') {  // IND
            lineFeed();
            return at + 1;
        }
        require(bytes[at] == '[', "only CSI sequences and IND");
        std::string parameters;
        for (++at; at < bytes.size() && (bytes[at] < 0x40 || bytes[at] > 0x7e); ++at) {
            parameters += bytes[at];
        }
        require(at < bytes.size(), "no CSI sequence cut off at the end of a batch");
        control(parameters, bytes[at]);
        return at + 1;
    }

    static std::vector<int> numbers(std::string_view parameters) {
        std::vector<int> values{0};
        for (char c : parameters) {
            require(c == ';' || (c >= '0' && c <= '9'), "numeric parameters");
            if (c == ';') {
                values.push_back(0);
            } else {
                values.back() = values.back() * 10 + (c - '0');
            }
        }
        return values;
    }

    void control(std::string_view parameters, char final) {
        if (parameters == "?25" && (final == 'h' || final == 'l')) {
            cursorVisible_ = final == 'h';
            return;
        }
        if (final == 'q') {
            require(parameters.size() == 2 && parameters[1] == ' ', "DECSCUSR");
            cursorShape_ = parameters[0] - '0';
            return;
        }
        if (final == 'm') {
            numbers(parameters);
            sgr_ = parameters;
            return;
        }
        std::vector<int> n = numbers(parameters);
        auto at = [&](std::size_t k, int fallback) {
            return k < n.size() && n[k] != 0 ? n[k] : fallback;
        };
        if (final == 'H') {
            row_ = at(0, 1);
            column_ = at(1, 1);
            require(row_ <= rows_ && column_ <= columns_, "CUP on the terminal");
        } else if (final == 'r') {
            top_ = at(0, 1);
            bottom_ = at(1, rows_);
            require(parameters.empty() || (top_ < bottom_ && bottom_ <= rows_),
                    "DECSTBM of two rows or more, or of the whole terminal");
            row_ = column_ = 1;
        } else if (final == 'K' || final == 'J') {
            require(parameters.empty(), "EL and ED to the end");
            require(sgr_ == "0", "erased in the terminal's own colours");
            for (int row = row_; row <= (final == 'J' ? rows_ : row_); ++row) {
                for (int column = row == row_ ? column_ : 1; column <= columns_; ++column) {
                    cells_[index(row, column)] = U' ';
                }
            }
        } else {
            require(false, "only the sequences the display means to send");
        }
    }

    void lineFeed() {
        if (row_ != bottom_) {
            if (row_ < rows_) ++row_;
            return;
        }
        for (int row = top_; row < bottom_; ++row) {
            for (int column = 1; column <= columns_; ++column) {
                cells_[index(row, column)] = cells_[index(row + 1, column)];
            }
        }
        for (int column = 1; column <= columns_; ++column) cells_[index(bottom_, column)] = U' ';
    }

    int rows_;
    int columns_;
    int row_ = 1;
    int column_ = 1;
    int top_ = 1;
    int bottom_;
    bool cursorVisible_ = true;
    int cursorShape_ = 0;
    std::string sgr_;
    std::vector<char32_t> cells_;
};

}  // namespace vantrel::fuzz
