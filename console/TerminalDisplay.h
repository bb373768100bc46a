#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>

#include "console/Display.h"
#include "console/Placement.h"

namespace vantrel {

// Shows the Screen on a terminal that interprets escape sequences, over what the terminal
// already shows: window row r is terminal row r + offset, in the terminal's leftmost columns,
// and the status row is below them, on the terminal's last row when there is room. The text
// window scrolls with everything above it, so what leaves the terminal's top reaches its
// scrollback, each row once; the status row never moves. A terminal of fewer than 25 rows shows
// the window's rows that end at the cursor's and follows the cursor as a terminal of that height
// scrolls its own lines; one narrower than 80 columns shows the cursor's row from where the
// cursor is in view.
class TerminalDisplay : public Display {
public:
    struct Position {
        int row;  // from 1
        int column;
        friend bool operator==(const Position&, const Position&) = default;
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
        // Waits until the terminal has had no further resize for a short while, taking the
        // resizes that come meanwhile; returns early for a stop or a continue.
        virtual void settle() = 0;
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

    void windowScrolling(const Screen& screen) override;
    void flush(Screen& screen) override;
    void awaitKey(Screen& screen, CursorShape cursor) override;
    // Brings the terminal up to date, cursor hidden, and sends the bytes after it as they are;
    // from then on the display no longer knows where the terminal's rows stand, and lays the
    // screen anew below what the bytes printed at the next key or at the end.
    void writeThrough(Screen& screen, std::string_view bytes) override;
    // Gives the terminal back: full scrolling region, default colours and cursor, and the
    // cursor at column 1 of the line below the last row that holds text.
    void finish(Screen& screen) override;

    // Where the last batch left a screen row: the terminal row that shows it (0 when none
    // does), and how many of its columns lie left of the terminal's first.
    int terminalRowOf(int screenRow) const;
    int columnsSkipped(int screenRow) const { return screenRow == shiftedRow_ ? shift_ : 0; }

private:
    struct Cursor {
        int row = 0;
        int column = 0;
        CursorShape shape = CursorShape::Hidden;
        friend bool operator==(const Cursor&, const Cursor&) = default;
    };
    struct Offsets {
        int lowest;
        int highest;
    };

    // Renders the changes and the cursor into batch_; false when there is nothing to send.
    bool render(Screen& screen, CursorShape shape);
    // The view's offset after the window scrolled `scrolled` rows: kept on a terminal of 25
    // rows or more; on a shorter one kept on the same lines unless the cursor left them.
    int followCursor(const Screen& screen, int scrolled) const;
    // Sends the terminal's lines up by `lines` line feeds, each row that leaves the window's
    // top drawn as it left; marks the rows that come into view, to be drawn in full.
    void scrollView(const Screen& screen, int lines, std::array<bool, Screen::rows + 1>& full);
    // Acts on a resize or a stop; true when the whole screen has to be drawn.
    bool followHost(Screen& screen);
    // The terminal's size and cursor once it has settled.
    std::pair<Position, Position> settledTerminal();
    // After a resize: the rows lie where the terminal now shows them, found from its cursor;
    // they go up when they would reach below its last row or hide the cursor, down when the
    // status row would not be its last.
    void relayout(const Screen& screen, Position size, Position cursor);
    // After the terminal was someone else's: the rows drawn anew below its cursor.
    void layBelow(const Screen& screen, Position size, int ownTop);
    // After bytes passed through: the rows after the one they began on go on below what they
    // printed. Returns the first of those rows, from which every row is to be drawn.
    int followText(const Screen& screen);
    // The offsets that show the status row on the terminal's last row and the cursor's row.
    static Offsets offsets(int terminalRows, int cursorRow);
    void eraseFrom(int terminalRow);
    // Sets the text window's scrolling region; false when the window shows fewer than 2 rows.
    bool setRegion();
    void drawRow(const Screen& screen, int row, Screen::Span span);
    // Draws a row's 80 bytes whole on a terminal row, from its first column.
    void drawBytes(int terminalRow, const unsigned char* bytes);
    void giveBack(const Screen& screen);
    void cellColours();
    void defaultColours();
    void moveTo(int terminalRow, int terminalColumn);
    int terminalRow(int screenRow) const;
    int statusTerminalRow() const;
    int windowTop() const { return std::max(1, 1 + offset_); }
    int windowBottom() const { return rows_ >= 2 ? statusTerminalRow() - 1 : 1; }
    int firstShownRow() const { return windowTop() - offset_; }
    int lastShownRow() const { return std::min(Screen::windowRows, windowBottom() - offset_); }

    Output output_;
    int rows_;
    int columns_;
    int offset_;  // terminal row of window row r is r + offset_
    Host* host_;
    std::string batch_;
    // The screen's top rows that still show what the terminal showed there: they are blank in
    // the screen and never drawn.
    int foreignRows_;
    // The rows that left the window's top since the last batch, for the scrollback: for each a
    // byte, 1 when the row's 80 bytes follow, to be drawn before it leaves the terminal too, 0
    // when the terminal shows it as it was.
    std::string leftRows_;
    int shiftedRow_ = 0;  // the cursor's row, shown from column shift_ + 1
    int shift_ = 0;
    bool regionSet_ = false;
    bool insertShape_ = false;    // the cursor's shape is set for inserting
    bool bellDue_ = false;        // a stop that could not be taken
    bool passedThrough_ = false;  // bytes went to the terminal since the last batch
    int passedRow_ = 0;           // the screen row they began on
    enum class Colours { Unknown, Cells, Default } colours_ = Colours::Unknown;
    Cursor shown_;
    int shownScreenRow_;  // the screen row the shown cursor stands on
};

}  // namespace vantrel
