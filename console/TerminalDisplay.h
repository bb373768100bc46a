#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>

#include "console/Display.h"
#include "console/Placement.h"

namespace vantrel {

// How many of the cursor's row's columns lie left of a terminal narrower than the screen, so
// that the cursor is in view: none while it is; once it is past the last column, the row is
// shown from where the cursor stands in the last tenth of the width, and that shift is kept
// while the cursor stays in view (kept: the shift the row had in the last batch, or 0).
int sidewaysShift(int terminalColumns, int cursorColumn, int kept);

// Shows the Screen on a terminal that interprets escape sequences, over what the terminal
// already shows: window row r is terminal row r + offset, in the terminal's leftmost columns,
// and the status row is below them, on the terminal's last row when there is room. The text
// window scrolls with everything above it, so what leaves the terminal's top reaches its
// scrollback, each row once; the status row never moves. A terminal of fewer than 25 rows shows
// the window's rows that end at the cursor's and follows the cursor as a terminal of that height
// scrolls its own lines; one narrower than 80 columns shows the cursor's row from where the
// cursor is in view.
//
// A row that is not the display's (what the terminal showed before, the scrollback) is never
// written, erased or moved but by the line feeds that send everything up into the scrollback.
// After a resize the display's rows are found from the cursor's answer and the rows it drew,
// taking the reading that holds whether or not the terminal reflowed its lines; after a stop or
// bytes passed through, the screen is drawn anew below what the terminal shows. Between
// batches the terminal is in its own state: default colours, the cursor shown in its own shape,
// no scrolling region.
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
        friend bool operator==(const Cursor&, const Cursor&) = default;
    };
    struct Offsets {
        int lowest;
        int highest;
    };

    // Renders the changes and the cursor into batch_; false when there is nothing to send.
    bool render(Screen& screen);
    // Acts on what happened to the terminal since the last batch (bytes passed through, a
    // resize, a stop); returns the first row to draw in full, with every row after it, or
    // Screen::rows + 1 when the rows stand where the last batch left them.
    int followChanges(Screen& screen);
    // Starts a batch that draws over the last one: the cursor hidden, the terminal's lines sent
    // up by `lines` (scrolled of them by the window), the view's new offset taken; marks the
    // rows to be drawn in full.
    void moveView(const Screen& screen, int scrolled, int offset, int lines,
                  std::array<bool, Screen::rows + 1>& full);
    // Draws the rows from `from` on, in full where `full` says so (all of them when `redraw`),
    // their changed cells otherwise.
    void drawRows(Screen& screen, int from, bool redraw,
                  const std::array<bool, Screen::rows + 1>& full);
    // Ends the batch in the terminal's own state, the cursor shown where the screen's is.
    void endBatch(Screen& screen);
    // The view's offset after the window scrolled `scrolled` rows: kept on a terminal of 25
    // rows or more; on a shorter one kept on the same lines unless the cursor left them.
    int followCursor(const Screen& screen, int scrolled) const;
    // Sends the terminal's lines up by `lines` line feeds, each row that leaves the window's
    // top drawn as it left; marks the rows that come into view, to be drawn in full.
    void scrollView(const Screen& screen, int lines, std::array<bool, Screen::rows + 1>& full);
    // Acts on a resize or a stop; true when the whole screen has to be drawn.
    bool followHost(Screen& screen);
    // While bytes pass through: a stop taken at once, a resize noted for after the bytes.
    void followWhilePassing();
    // The terminal's size and cursor once it has settled; no cursor when it does not answer.
    std::pair<Position, std::optional<Position>> settledTerminal();
    // The first terminal row below the line the cursor is on; with no cursor, the row below
    // the terminal's last.
    static int rowBelow(std::optional<Position> at, Position size);
    // After a resize: the rows drawn from the first on the terminal to the cursor's stand
    // above the cursor, one terminal row each or more where the terminal reflowed them; the
    // lowest place they can have is taken as their top, so that what is erased is the
    // display's own whichever the terminal did. With no cursor, the rows are drawn below
    // everything the terminal shows.
    void relayout(const Screen& screen, Position size, std::optional<Position> cursor);
    // Lays screen row `first` and those after it on terminal row ownTop and below, going up
    // by line feeds where they need more room, and erases what the display drew there before.
    void layFrom(const Screen& screen, Position size, int ownTop, int first);
    // After bytes passed through: the rows after the one they began on go on below what they
    // printed, the terminal found as `at` says. Returns the first of those rows, from which
    // every row is to be drawn.
    int followText(const Screen& screen, Position size, std::optional<Position> at);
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
    bool bellDue_ = false;        // a stop that could not be taken
    bool passedThrough_ = false;  // bytes went to the terminal since the last batch
    bool resizedWhilePassing_ = false;
    int passedRow_ = 0;  // the screen row they began on
    enum class Colours { Unknown, Cells, Default } colours_ = Colours::Unknown;
    Cursor shown_;
    int shownScreenRow_;  // the screen row the shown cursor stands on
};

}  // namespace vantrel
