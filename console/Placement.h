#pragma once

namespace vantrel {

// Where the 25 screen rows lie on a terminal or console window of more or fewer rows, for the
// displays that draw them there.
struct Placement {
    int terminalRows;
    int offset;    // terminal row of screen row r is r + offset; negative hides rows
    int startRow;  // screen row of the terminal's cursor
    friend bool operator==(const Placement&, const Placement&) = default;
};

// Lays the 25 screen rows over the terminal so that the cursor's row is one of them and the
// status row is as low as possible; a terminal of fewer rows shows the lowest ones.
Placement placeScreen(int terminalRows, int cursorTerminalRow);

}  // namespace vantrel
