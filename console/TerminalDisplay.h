#pragma once

#include <string>

#include "console/Display.h"

namespace vantrel {

// Shows the Screen on a terminal that interprets escape sequences, over what the terminal
// already shows: screen row r is terminal row r + offset, in the terminal's leftmost columns.
class TerminalDisplay : public Display {
public:
    struct Placement {
        int terminalRows;
        int offset;    // terminal row of screen row r is r + offset; negative hides rows
        int startRow;  // screen row of the terminal's cursor
        friend bool operator==(const Placement&, const Placement&) = default;
    };

    // Lays the 25 screen rows over the terminal so that the cursor's row is one of them and
    // the status row is as low as possible; a terminal of fewer rows shows the lowest ones.
    static Placement place(int terminalRows, int cursorTerminalRow);

    TerminalDisplay(Output output, Placement placement, int terminalColumns,
                    Clock clock = std::chrono::steady_clock::now);

    void flush(Screen& screen) override;
    void awaitKey(Screen& screen, CursorShape cursor) override;
    // Gives the terminal back: full scrolling region, default colours and cursor, and the
    // cursor at column 1 of the line below the last text written.
    void finish(Screen& screen) override;

private:
    struct Cursor {
        int row = 0;
        int column = 0;
        CursorShape shape = CursorShape::Hidden;
        friend bool operator==(const Cursor&, const Cursor&) = default;
    };

    // Renders the changes and the cursor into batch_; false when there is nothing to send.
    bool render(Screen& screen, CursorShape shape);
    void scroll(int lines);
    void drawRow(const Screen& screen, int row);
    void cellColours();
    void moveTo(int terminalRow, int terminalColumn);
    int terminalRow(int screenRow) const;

    Output output_;
    Placement placement_;
    int terminalColumns_;
    std::string batch_;
    bool regionSet_ = false;
    bool coloursSet_ = false;
    Cursor shown_;
};

}  // namespace vantrel
