#pragma once

#include <string>

#include "console/Display.h"

namespace vantrel {

// Shows the Screen where standard output is not a terminal: plain UTF-8 text, one line per
// row that a line end leaves, and never an escape sequence.
class LineDisplay : public Display {
public:
    explicit LineDisplay(Output output, Clock clock = std::chrono::steady_clock::now);

    // Queues the part of the row not yet sent, without its trailing blanks, and a newline.
    void rowLeft(const Screen& screen, int row) override;
    void flush(Screen& screen) override;
    // Also sends the cursor's row up to the cursor, so that a question shows before the reply.
    void awaitKey(Screen& screen, CursorShape cursor) override;
    // Sends the cursor's row up to the cursor first, as before a key.
    void writeThrough(Screen& screen, std::string_view bytes) override;
    // Ends the text with the cursor's row, when any of it is left to send or already begun.
    // What it sent counts as sent, so more output after it carries on from there.
    void finish(Screen& screen) override;

private:
    int sentColumns(int row) const { return row == sentRow_ ? sentColumns_ : 0; }
    void appendCells(const Screen& screen, int row, int first, int last);

    Output output_;
    std::string pending_;
    int sentRow_ = 0;  // the row whose first sentColumns_ cells went out before a key
    int sentColumns_ = 0;
    bool lineOpen_ = false;  // the text sent so far ends inside a row
};

}  // namespace vantrel
