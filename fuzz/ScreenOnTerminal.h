#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>

#include "console/Screen.h"
#include "console/TerminalDisplay.h"
#include "fuzz/FuzzCheck.h"
#include "tests/console/VirtualTerminal.h"
#include "text/CodePage437.h"

namespace vantrel::fuzz {

// The terminal display drawing onto a VirtualTerminal, and the check that, once a batch has
// been sent, the terminal shows exactly what the screen holds.
// Not copyable, as its display is not.
class ScreenOnTerminal {
public:
    // A terminal of 1 to 60 rows and 1 to 120 columns whose cursor stands on any row, or
    // answers with one off the terminal (0 or 61), as the input says.
    explicit ScreenOnTerminal(FuzzedDataProvider& input)
        : ScreenOnTerminal(input.ConsumeIntegralInRange(1, 60), input.ConsumeIntegralInRange(0, 61),
                           input.ConsumeIntegralInRange(1, 120)) {}

    // The terminal starts blank, as a fresh screen is, except for the rows the screen does not
    // cover, which hold a mark: the rows below it must keep it, the rows above scroll up with
    // the text window.
    ScreenOnTerminal(int terminalRows, int cursorTerminalRow, int terminalColumns)
        : placement_(placeScreen(terminalRows, cursorTerminalRow)),
          columns_(std::max(terminalColumns, 1)),
          terminal_(placement_.terminalRows, columns_, broken),
          display_([this](std::string_view batch) { terminal_.feed(batch); }, placement_, columns_,
                   [this] { return now_ += std::chrono::milliseconds(5); }) {
        for (int row = 1; row <= placement_.terminalRows; ++row) {
            if (screenRow(row) >= 1 && screenRow(row) <= Screen::rows) continue;
            terminal_.write(std::string(static_cast<std::size_t>(columns_), '#'), row);
        }
    }
    TerminalDisplay& display() { return display_; }
    int startRow() const { return placement_.startRow; }

    void check(const Screen& screen) const {
        // With one row the terminal shows the cursor's row alone, and nothing is below.
        const int statusRow = display_.terminalRowOf(Screen::statusRow);
        for (int row = 1; row <= placement_.terminalRows; ++row) {
            if (statusRow == 0 || row <= statusRow) continue;
            for (int column = 1; column <= std::min(columns_, Screen::columns); ++column) {
                require(terminal_.cell(row, column) == "#",
                        "the rows below the screen keep theirs");
            }
        }
        for (int screenRow = 1; screenRow <= Screen::rows; ++screenRow) {
            const int row = display_.terminalRowOf(screenRow);
            if (row < 1) continue;  // not shown, or what scrolled up out of the screen
            const int skipped = display_.columnsSkipped(screenRow);
            for (int column = 1; column <= std::min(columns_, Screen::columns - skipped);
                 ++column) {
                const std::string_view expected =
                    cp437::glyph(screen.cell(screenRow, column + skipped).byte);
                const std::string& cell = terminal_.cell(row, column);
                require((cell.empty() ? " " : cell) == expected,
                        "the terminal shows the screen's cells where the display laid them");
            }
        }
        const int cursorRow =
            std::clamp(display_.terminalRowOf(screen.row()), 1, placement_.terminalRows);
        const int cursorColumn =
            std::clamp(screen.shownColumn() - display_.columnsSkipped(screen.row()), 1, columns_);
        require(terminal_.cursorRow() == cursorRow && terminal_.cursorColumn() == cursorColumn,
                "the terminal's cursor stands on the screen's");
        require(terminal_.textInOtherColours == 0, "cells are drawn light grey on black");
    }

    // After the last batch the terminal is given back in its default state.
    void checkFinished() const {
        require(terminal_.fullRegion() && terminal_.cursorVisible && terminal_.cursorShape == 0 &&
                    terminal_.lastSgr == "0",
                "the terminal is given back");
    }

private:
    int screenRow(int terminalRow) const { return terminalRow - placement_.offset; }

    Placement placement_;
    int columns_;
    VirtualTerminal terminal_;
    std::chrono::steady_clock::time_point now_{};
    TerminalDisplay display_;
};

}  // namespace vantrel::fuzz
