#pragma once

#include <string>

#include "console/Display.h"
#include "console/Placement.h"
#include "platform/ConsoleCells.h"

namespace vantrel {

// Shows the Screen on a console drawn cell by cell, laid over it as on a terminal: screen row r
// is console row r + offset, and the rows above the screen scroll with its text window. Each
// batch draws the changed span of each row in one call.
class ConsoleDisplay : public Display {
public:
    ConsoleDisplay(ConsoleCells& console, Placement placement,
                   Clock clock = std::chrono::steady_clock::now);

    // Keeps the row that leaves, to lay it above the window as a terminal does.
    void windowScrolling(const Screen& screen) override;
    void flush(Screen& screen) override;
    // Looks at the console's size first: a console that was resized (which it does not report)
    // has the screen laid anew at its bottom and drawn whole.
    void awaitKey(Screen& screen, CursorShape cursor) override;
    // The bytes go to the console after what the screen holds; the screen then goes on below
    // them, laid anew from the row they left the cursor on.
    void writeThrough(Screen& screen, std::string_view bytes) override;
    // Leaves the cursor at column 1 of the line below the cursor and below every row that holds
    // text, scrolling the console when that is below its last row.
    void finish(Screen& screen) override;

private:
    void render(Screen& screen, CursorShape shape, bool whole = false);
    // After bytes passed through: the screen's rows after the one they began on laid below
    // them, the status row at most the console's last; returns the first of those rows.
    int followPassedBytes(const Screen& screen);
    int consoleRow(int screenRow) const { return screenRow + placement_.offset; }

    ConsoleCells& console_;
    Placement placement_;
    int columns_;
    std::u16string text_;
    // The rows that left the window since the last batch: a byte, 1 when the row changed since
    // the batch before, then its 80 bytes.
    std::string leftRows_;
    bool shownOnce_ = false;
    bool passedThrough_ = false;
    int passedRow_ = 0;  // the screen's row when bytes began to pass through
    CursorShape shownShape_ = CursorShape::Hidden;
    int shownRow_ = 0;
    int shownColumn_ = 0;
};

}  // namespace vantrel
