#include "console/LineDisplay.h"

#include <algorithm>

#include "text/CodePage437.h"

namespace vantrel {
namespace {

// The column of the row's last cell that is not 20h, the blank that pads every row; a 00h is
// kept as the program wrote it (its glyph is a blank too). The terminal display, which erases
// what only looks blank, cuts both.
int lastNonBlank(const Screen& screen, int row) {
    int last = Screen::columns;
    while (last > 0 && screen.cell(row, last).byte == ' ') --last;
    return last;
}

}  // namespace

LineDisplay::LineDisplay(Output output, Clock clock)
    : Display(std::move(clock)), output_(std::move(output)) {}

void LineDisplay::rowLeft(const Screen& screen, int row) {
    appendCells(screen, row, sentColumns(row) + 1, lastNonBlank(screen, row));
    pending_ += '\n';
    if (row == sentRow_) sentRow_ = 0;
    lineOpen_ = false;
}

void LineDisplay::flush(Screen& screen) {
    // Nothing here draws from the changes, but they must not pile up.
    screen.clearChanges();
    if (pending_.empty()) return;
    output_(pending_);
    pending_.clear();
}

void LineDisplay::awaitKey(Screen& screen, CursorShape) {
    int row = screen.row();
    int upToCursor = screen.column() - 1;  // all 80 cells in the pending wrap
    int sent = sentColumns(row);
    if (upToCursor > sent) {
        appendCells(screen, row, sent + 1, upToCursor);
        sentRow_ = row;
        sentColumns_ = upToCursor;
        lineOpen_ = true;
    }
    flush(screen);
}

void LineDisplay::writeThrough(Screen& screen, std::string_view bytes) {
    awaitKey(screen, CursorShape::Hidden);
    output_(bytes);
}

void LineDisplay::finish(Screen& screen) {
    int row = screen.row();
    int sent = sentColumns(row);
    int last = lastNonBlank(screen, row);
    if (last > sent) {
        appendCells(screen, row, sent + 1, last);
        lineOpen_ = true;
    }
    if (lineOpen_) pending_ += '\n';
    lineOpen_ = false;
    sentRow_ = row;
    sentColumns_ = std::max(last, sent);
    flush(screen);
}

void LineDisplay::appendCells(const Screen& screen, int row, int first, int last) {
    for (int column = first; column <= last; ++column) {
        pending_ += cp437::glyph(screen.cell(row, column).byte);
    }
}

}  // namespace vantrel
