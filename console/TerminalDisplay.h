#pragma once

#include <optional>
#include <string>

#include "console/Display.h"
#include "console/Placement.h"

namespace vantrel {

// Shows the Screen on a terminal that interprets escape sequences, over what the terminal
// already shows: screen row r is terminal row r + offset, in the terminal's leftmost columns.
// The text window scrolls with everything above it, so what leaves the terminal's top reaches
// its scrollback; the status row never moves.
class TerminalDisplay : public Display {
public:
    struct Position {
        int row;  // from 1
        int column;
    };

    // The live terminal behind the output, for what happens to it while the program runs.
    class Host {
    public:
        enum class Change { None, Resized, Stopping, Continued };
        virtual ~Host() = default;
        // The change to act on, taken; nearly free when there is none. Continued: the process
        // was stopped from outside and runs again, and the terminal's modes have been taken
        // again.
        virtual Change takeChange() = 0;
        // The terminal's rows and columns; nothing when it does not tell.
        virtual std::optional<Position> size() = 0;
        // Asks the terminal where its cursor is; nothing when it does not answer.
        virtual std::optional<Position> cursor() = 0;
        // False where a stop would be discarded (started by a shell without job control).
        virtual bool canStop() = 0;
        // Gives the terminal's modes back, stops the process, and takes the modes again once
        // it is continued.
        virtual void stop() = 0;
    };

    // host: where resizes and stops are learnt of, at the start of each batch; none for a
    // terminal that never changes.
    TerminalDisplay(Output output, Placement placement, int terminalColumns,
                    Clock clock = std::chrono::steady_clock::now, Host* host = nullptr);

    void flush(Screen& screen) override;
    void awaitKey(Screen& screen, CursorShape cursor) override;
    // Brings the terminal up to date, cursor hidden, and sends the bytes after it as they are;
    // from then on the display no longer knows where the terminal's rows stand, and lays the
    // screen anew below what the bytes printed at the next key or at the end.
    void writeThrough(Screen& screen, std::string_view bytes) override;
    // Gives the terminal back: full scrolling region, default colours and cursor, and the
    // cursor at column 1 of the line below the last row that holds text.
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
    // Acts on a resize or a stop; true when the whole screen has to be drawn.
    bool followHost(Screen& screen);
    // After bytes passed through: the rows after the one they began on go on below what they
    // printed. Returns the first of those rows, from which every row is to be drawn.
    int followText(const Screen& screen);
    // Lays the rows anew at the bottom of a terminal of that size, where rows of this display
    // are still shown from terminal row ownTop down; the screen's first foreignRows rows were
    // never drawn.
    void relayout(Position size, int ownTop, int foreignRows);
    void eraseFrom(int terminalRow);
    // Sets the text window's scrolling region; false when the window shows fewer than 2 rows.
    bool setRegion();
    void scroll(int lines);
    void drawRow(const Screen& screen, int row, Screen::Span span);
    void giveBack(const Screen& screen);
    void cellColours();
    void defaultColours();
    void moveTo(int terminalRow, int terminalColumn);
    int terminalRow(int screenRow) const;

    Output output_;
    Placement placement_;
    int terminalColumns_;
    Host* host_;
    std::string batch_;
    // The screen's top rows that still show what the terminal showed before the start: they
    // are blank in the screen and never drawn.
    int foreignRows_;
    bool regionSet_ = false;
    bool bellDue_ = false;        // a stop that could not be taken
    bool passedThrough_ = false;  // bytes went to the terminal since the last batch
    int passedRow_ = 0;           // the screen row they began on
    enum class Colours { Unknown, Cells, Default } colours_ = Colours::Unknown;
    Cursor shown_;
};

}  // namespace vantrel
