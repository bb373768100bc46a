#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <string_view>

#include "console/Screen.h"
#include "console/TerminalDisplay.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/TerminalModel.h"
#include "platform/CodePage437.h"
#include "platform/Utf8.h"

namespace vantrel::fuzz {

// The terminal display drawing onto a TerminalModel, and the check that, once a batch has
// been sent, the terminal shows exactly what the screen holds.
// Not copyable, as its display is not.
class ScreenOnTerminal {
public:
    // The terminal starts blank, as a fresh screen is, except for the rows the screen does not
    // cover, which hold a mark: the rows below it must keep it, the rows above scroll up with
    // the text window.
    ScreenOnTerminal(int terminalRows, int cursorTerminalRow, int terminalColumns)
        : placement_(TerminalDisplay::place(terminalRows, cursorTerminalRow)),
          columns_(std::max(terminalColumns, 1)),
          terminal_(placement_.terminalRows, columns_),
          display_([this](std::string_view batch) { terminal_.feed(batch); }, placement_,
                   columns_, [this] { return now_ += std::chrono::milliseconds(5); }) {
        for (int row = 1; row <= placement_.terminalRows; ++row) {
            if (screenRow(row) >= 1 && screenRow(row) <= Screen::rows) continue;
            for (int column = 1; column <= columns_; ++column) terminal_.setCell(row, column, U'#');
        }
    }
    TerminalDisplay& display() { return display_; }
    int startRow() const { return placement_.startRow; }

    void check(const Screen& screen) const {
        for (int row = 1; row <= placement_.terminalRows; ++row) {
            int shown = screenRow(row);
            bool covered = shown >= 1 && shown <= Screen::rows;
            for (int column = 1; column <= std::min(columns_, Screen::columns); ++column) {
                if (shown < 1) continue;  // what scrolled up out of the screen, in any order
                char32_t expected = covered ? glyph(screen.cell(shown, column).byte) : U'#';
                require(terminal_.cell(row, column) == expected,
                        "the terminal shows the screen's cells and keeps the rows below them");
            }
        }
        int cursorRow = std::clamp(screen.row() + placement_.offset, 1, placement_.terminalRows);
        int cursorColumn = std::min(screen.shownColumn(), columns_);
        require(terminal_.row() == cursorRow && terminal_.column() == cursorColumn,
                "the terminal's cursor stands on the screen's");
    }

    // After the last batch the terminal is given back in its default state.
    void checkFinished() const {
        require(terminal_.fullRegion() && terminal_.cursorVisible() &&
                    terminal_.cursorShape() == 0 && terminal_.sgr() == "0",
                "the terminal is given back");
    }

private:
    int screenRow(int terminalRow) const { return terminalRow - placement_.offset; }

    // The character of a byte's glyph, from a table: the check runs after every batch.
    static char32_t glyph(unsigned char byte) {
        static const std::array<char32_t, 256> glyphs = makeGlyphs();
        return glyphs[byte];
    }
    static std::array<char32_t, 256> makeGlyphs() {
        std::array<char32_t, 256> glyphs{};
        for (std::size_t byte = 0; byte < glyphs.size(); ++byte) {
            glyphs[byte] = utf8::decode(cp437::glyph(static_cast<unsigned char>(byte))).codePoint;
        }
        return glyphs;
    }

    TerminalDisplay::Placement placement_;
    int columns_;
    TerminalModel terminal_;
    std::chrono::steady_clock::time_point now_{};
    TerminalDisplay display_;
};

}  // namespace vantrel::fuzz
