#include "console/TerminalDisplay.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "console/ControlCodes.h"
#include "text/CodePage437.h"

namespace vantrel {
namespace {

void appendNumber(std::string& text, int number) {
    char digits[12];
    auto* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    text.append(digits, end);
}

// The column of the row's last cell that shows anything; 0 for a blank row. 00h and 20h both
// show as blanks, and the blanks after it are erased rather than drawn, which shows them alike.
// Line mode cuts only 20h (LineDisplay's lastNonBlank): there a row is text for a reader, and a
// 00h the program wrote is a character of it.
int lastShownColumn(const unsigned char* bytes) {
    int column = Screen::columns;
    while (column > 0 && (bytes[column - 1] | 0x20) == 0x20) --column;
    return column;
}

const unsigned char* bytesOf(const Screen& screen, int row) { return &screen.cell(row, 1).byte; }

int lastShownColumn(const Screen& screen, int row) { return lastShownColumn(bytesOf(screen, row)); }

// A settled terminal answers alike however often it is asked; one that keeps changing is taken
// as it is after this many tries.
constexpr int settleTries = 20;

}  // namespace

TerminalDisplay::TerminalDisplay(Output output, Placement placement, int terminalColumns,
                                 Clock clock, Host* host)
    : Display(std::move(clock)),
      output_(std::move(output)),
      rows_(std::max(placement.terminalRows, 1)),
      columns_(std::max(terminalColumns, 1)),
      offset_(placement.offset),
      host_(host),
      foreignRows_(std::clamp(placement.startRow, 1, Screen::rows) - 1),
      shownScreenRow_(placement.startRow) {
    shown_.row = std::clamp(terminalRow(placement.startRow), 1, rows_);
}

void TerminalDisplay::windowScrolling(const Screen& screen) {
    if (passedThrough_) return;  // the rows are laid anew after the bytes
    // Row k to leave since the last batch stood on row k then; the terminal sends it up when it
    // was in view, as it showed it unless it changed since, or it came after the rows shown.
    const int row = screen.scrolledLines() + 1;
    if (row < firstShownRow()) {
        leftRows_ += '\0';
        return;
    }
    const bool drawn = row > lastShownRow() || rows_ <= 2 || !screen.changedColumns(1).empty() ||
                       (shiftedRow_ == 1 && shift_ > 0);
    leftRows_ += drawn ? '\1' : '\0';
    if (drawn) leftRows_.append(reinterpret_cast<const char*>(bytesOf(screen, 1)), Screen::columns);
}

void TerminalDisplay::flush(Screen& screen) {
    // While bytes pass through, the screen waits for the next key or the end: drawn between
    // them, it would break up the text. A stop is taken meanwhile, as in any other copy.
    if (passedThrough_) {
        followWhilePassing();
        return;
    }
    if (render(screen)) output_(batch_);
}

void TerminalDisplay::awaitKey(Screen& screen, CursorShape) {
    // The cursor keeps the terminal's own shape, insert or overtype: a shape set for the wait
    // would outlive a program killed during it.
    if (render(screen)) output_(batch_);
}

void TerminalDisplay::writeThrough(Screen& screen, std::string_view bytes) {
    if (!passedThrough_) {
        render(screen);  // leaves nothing in batch_ when nothing changed
        // The status row is erased while the bytes scroll the whole terminal, and drawn again
        // below them. A region that kept it in place would not keep it through a resize: a
        // terminal drops the region when it is resized, perhaps in the middle of the bytes,
        // and the next of them would be written over the status row's text.
        const int status = statusTerminalRow();
        if (status != shown_.row && status >= 1) {
            batch_ += escape::hideCursor;
            moveTo(status, 1);
            defaultColours();
            batch_ += escape::eraseToRowEnd;
            moveTo(shown_.row, shown_.column);
            batch_ += escape::showCursor;
        }
        output_(batch_);
        passedThrough_ = true;
        resizedWhilePassing_ = false;
        passedRow_ = screen.row();
    } else {
        followWhilePassing();
    }
    output_(bytes);
    colours_ = Colours::Unknown;  // the bytes may have set their own
}

void TerminalDisplay::followWhilePassing() {
    if (host_ == nullptr) return;
    switch (host_->takeChange()) {
    case Host::Change::None:
    case Host::Change::Continued: return;  // the bytes go on where the terminal's cursor is
    case Host::Change::Resized:
        // The rows are found again after the bytes, once the terminal has settled.
        resizedWhilePassing_ = true;
        return;
    case Host::Change::Stopping:
        if (!host_->canStop()) {
            bellDue_ = true;
            return;
        }
        // The bytes leave the cursor where they end; the shell's lines come on a fresh line
        // below them, and the bytes go on below those.
        batch_.clear();
        batch_ += escape::defaultColours;
        batch_ += "\r\n";
        output_(batch_);
        batch_.clear();
        do {
            host_->stop();
        } while (host_->takeChange() == Host::Change::Stopping);
        resizedWhilePassing_ = true;  // the size may have changed meanwhile
        return;
    }
}

void TerminalDisplay::finish(Screen& screen) {
    render(screen);
    giveBack(screen);
    output_(batch_);
}

int TerminalDisplay::terminalRowOf(int screenRow) const {
    const int row = terminalRow(screenRow);
    if (screenRow == Screen::statusRow) return row;
    return row >= windowTop() && row <= windowBottom() ? row : 0;
}

int sidewaysShift(int terminalColumns, int cursorColumn, int kept) {
    if (terminalColumns >= Screen::columns) return 0;
    if (kept > 0 && cursorColumn > kept && cursorColumn <= kept + terminalColumns) return kept;
    if (cursorColumn <= terminalColumns) return 0;
    const int tenth = std::max(terminalColumns / 10, 1);
    return cursorColumn - (terminalColumns - tenth + 1);
}

bool TerminalDisplay::render(Screen& screen) {
    batch_.clear();
    const int redrawFrom = followChanges(screen);
    const bool redraw = redrawFrom <= Screen::rows;
    const int scrolled = redraw ? 0 : screen.scrolledLines();
    const int offset = redraw ? offset_ : followCursor(screen, scrolled);
    const int lines = scrolled + offset_ - offset;  // how far the terminal's lines go up

    // A row that goes on past the terminal's last column is shown from where the cursor is in
    // its last tenth, as a one-line editor scrolls sideways; the status row never is.
    const int oldShifted = shiftedRow_ - scrolled;
    const bool sameRow = !redraw && screen.row() == oldShifted;
    const int shift = screen.row() < Screen::statusRow
                          ? sidewaysShift(columns_, screen.shownColumn(), sameRow ? shift_ : 0)
                          : 0;
    const bool shiftMoved = shift != shift_ || (shift > 0 && screen.row() != oldShifted);

    std::array<bool, Screen::rows + 1> full{};  // rows to draw in full
    if (!redraw) {
        bool cellsChanged = false;
        for (int row = 1; row <= Screen::rows; ++row) {
            cellsChanged = cellsChanged || !screen.changedColumns(row).empty();
        }
        const Cursor cursor{std::clamp(terminalRow(screen.row()), 1, rows_),
                            std::clamp(screen.shownColumn() - shift, 1, columns_)};
        if (!cellsChanged && lines == 0 && !shiftMoved && screen.bells() == 0 && !bellDue_ &&
            cursor == shown_) {
            leftRows_.clear();
            return false;
        }
        moveView(screen, scrolled, offset, lines, full);
    }
    leftRows_.clear();
    if (shiftMoved) {
        if (oldShifted >= 1) full[static_cast<std::size_t>(oldShifted)] = true;
        full[static_cast<std::size_t>(screen.row())] = true;
    }
    shiftedRow_ = shift > 0 ? screen.row() : 0;
    shift_ = shift;
    drawRows(screen, redraw ? redrawFrom : 1, redraw, full);
    endBatch(screen);
    return true;
}

int TerminalDisplay::followChanges(Screen& screen) {
    if (passedThrough_) {
        passedThrough_ = false;
        followWhilePassing();  // a stop asked for at the end of the bytes
        if (host_ == nullptr) return followText(screen, {rows_, columns_}, std::nullopt);
        if (std::exchange(resizedWhilePassing_, false)) {
            const auto [size, at] = settledTerminal();
            return followText(screen, size, at);
        }
        return followText(screen, {rows_, columns_}, host_->cursor());
    }
    if (host_ != nullptr && followHost(screen)) return 1;
    return Screen::rows + 1;
}

void TerminalDisplay::moveView(const Screen& screen, int scrolled, int offset, int lines,
                               std::array<bool, Screen::rows + 1>& full) {
    // No cursor flickers across the screen while drawing.
    batch_ += escape::hideCursor;
    foreignRows_ = std::max(foreignRows_ - scrolled, 0);
    if (lines > 0) {
        scrollView(screen, lines, full);
    } else if (lines < 0) {
        // The cursor went above the lines shown: they are drawn anew in place.
        full.fill(true);
    }
    offset_ = offset;
    if (lines < 0) foreignRows_ = std::min(foreignRows_, firstShownRow() - 1);
}

void TerminalDisplay::drawRows(Screen& screen, int from, bool redraw,
                               const std::array<bool, Screen::rows + 1>& full) {
    for (int row = from; row <= Screen::rows; ++row) {
        const Screen::Span changed = screen.changedColumns(row);
        if (row <= foreignRows_) {
            // What the terminal showed stays until the screen writes on its row.
            if (redraw || changed.empty()) continue;
            foreignRows_ = row - 1;
        }
        const bool whole = redraw || full[static_cast<std::size_t>(row)];
        drawRow(screen, row, whole ? Screen::Span{1, Screen::columns} : changed);
    }
}

void TerminalDisplay::endBatch(Screen& screen) {
    // BEL: once per batch however often it rang
    if (screen.bells() > 0 || std::exchange(bellDue_, false)) batch_ += '\a';
    if (regionSet_) {
        // The region only while the batch is sent, so that nothing of the program's stays in
        // the terminal between batches but its input modes, whenever the program ends.
        batch_ += escape::noScrollRegion;
        regionSet_ = false;
    }
    defaultColours();
    const Cursor cursor{
        std::clamp(terminalRow(screen.row()), 1, rows_),
        std::clamp(screen.shownColumn() - columnsSkipped(screen.row()), 1, columns_)};
    moveTo(cursor.row, cursor.column);
    batch_ += escape::showCursor;
    screen.clearChanges();
    shown_ = cursor;
    shownScreenRow_ = screen.row();
}

int TerminalDisplay::followCursor(const Screen& screen, int scrolled) const {
    if (rows_ >= Screen::rows) return offset_;
    const Offsets limits = offsets(rows_, std::min(screen.row(), Screen::windowRows));
    int offset = offset_ + scrolled;  // the same lines shown
    if (screen.row() <= Screen::windowRows) {
        offset = std::clamp(offset, 1 - screen.row(), limits.highest);
    }
    return std::max(offset, limits.lowest);
}

void TerminalDisplay::scrollView(const Screen& screen, int lines,
                                 std::array<bool, Screen::rows + 1>& full) {
    const int scrolled = screen.scrolledLines();
    const int first = firstShownRow();  // as the last batch showed them
    const int last = lastShownRow();
    const bool region = setRegion();
    const int bottom = region ? windowBottom() : rows_;
    // Row j of those the last batch knew leaves now; the rows that left the screen meanwhile
    // were kept as they left, the others are drawn from the screen when the terminal does not
    // show them as they are.
    std::size_t left = 0;
    for (int j = 1; j < first && j <= scrolled && left < leftRows_.size(); ++j) {
        left += leftRows_[left] == '\1' ? 81 : 1;
    }
    for (int i = 0; i < lines; ++i) {
        const int j = first + i;
        if (j <= scrolled) {
            if (left >= leftRows_.size()) {
                // Not kept: the terminal shows it as it was.
            } else if (leftRows_[left] == '\1') {
                drawBytes(windowTop(),
                          reinterpret_cast<const unsigned char*>(&leftRows_[left + 1]));
                left += 81;
            } else {
                ++left;
            }
        } else {
            const int row = j - scrolled;
            if (row <= Screen::windowRows &&
                (j > last || rows_ <= 2 || !screen.changedColumns(row).empty()) &&
                row > foreignRows_) {
                drawBytes(windowTop(), bytesOf(screen, row));
            }
        }
        defaultColours();  // the rows that come in are blank in the terminal's own colours
        moveTo(bottom, 1);
        batch_ += '\n';  // LF at the bottom margin
    }
    offset_ -= lines - scrolled;
    // The rows that were not shown in the last batch come in blank; so does the status row
    // where the whole terminal scrolled.
    for (int row = 1; row <= Screen::windowRows; ++row) {
        const int was = row + scrolled;
        if (was < first || was > last || !region) full[static_cast<std::size_t>(row)] = true;
    }
    if (!region) full[Screen::statusRow] = true;
}

bool TerminalDisplay::followHost(Screen& screen) {
    switch (host_->takeChange()) {
    case Host::Change::None: return false;
    case Host::Change::Resized: {
        const auto [size, at] = settledTerminal();
        relayout(screen, size, at);
        return true;
    }
    case Host::Change::Stopping:
        // Nothing would continue the process: it goes on, and says so with the bell.
        if (!host_->canStop()) {
            bellDue_ = true;
            return false;
        }
        giveBack(screen);
        output_(batch_);
        batch_.clear();
        // Stops that came while stopped, or with the continue, are taken before anything is
        // drawn: the screen is drawn once, after the last.
        do {
            host_->stop();
        } while (host_->takeChange() == Host::Change::Stopping);
        break;
    case Host::Change::Continued: break;
    }
    // What the shell printed meanwhile belongs to the terminal: the screen is drawn anew below
    // it, as if it had just started there, from its first row that holds text; the rows above
    // that show the shell's lines.
    const auto [size, at] = settledTerminal();
    int first = std::min(screen.row(), Screen::windowRows);
    for (int row = 1; row < first; ++row) {
        if (lastShownColumn(screen, row) > 0) {
            first = row;
            break;
        }
    }
    layFrom(screen, size, rowBelow(at, size), first);
    return true;
}

std::pair<TerminalDisplay::Position, std::optional<TerminalDisplay::Position>>
TerminalDisplay::settledTerminal() {
    // The cursor's answer belongs to the size read on both sides of it, and lies inside it; a
    // terminal may also still answer from its screen before the resize for a while. So the
    // terminal is taken as settled when it answers alike twice, a quiet wait apart.
    const Position known{rows_, columns_};
    Position size = known;
    std::optional<Position> at;
    std::optional<std::pair<Position, std::optional<Position>>> before;
    for (int tries = 0; tries < settleTries; ++tries) {
        host_->settle();
        size = host_->size().value_or(known);
        at = host_->cursor();
        const bool outside = at && (at->row > size.row || at->column > size.column);
        if (host_->size().value_or(known) != size || outside) {
            before.reset();
            continue;
        }
        if (before && before->first == size && before->second == at) break;
        before.emplace(size, at);
    }
    return {size, at};
}

void TerminalDisplay::relayout(const Screen& screen, Position size,
                               std::optional<Position> cursor) {
    // The rows drawn in this layout, from the first still on the terminal to the cursor's,
    // stand above the cursor: on a terminal that does not reflow its lines, one row each as
    // they were drawn; on one that does, a row longer than the new width takes more, and the
    // cursor's own row may have folded above it. No answer tells the two apart for certain, so
    // the rows are taken to start as low as either kind of terminal can have them: what is
    // erased from there is the display's own on both, and on a terminal that reflowed, the
    // upper parts of folded rows stay above as a copy of the display's rows.
    // Blank rows above the first that holds text are left as the terminal shows them.
    const int cursorRow = std::min(shownScreenRow_, Screen::windowRows);
    int first = std::min(std::max(foreignRows_ + 1, firstShownRow()), cursorRow);
    while (first < cursorRow && lastShownColumn(screen, first) == 0) ++first;
    layFrom(screen, size, cursor ? cursor->row - (cursorRow - first) : rowBelow(cursor, size),
            first);
}

void TerminalDisplay::layFrom(const Screen& screen, Position size, int ownTop, int first) {
    rows_ = std::max(size.row, 1);
    columns_ = std::max(size.column, 1);
    batch_ += escape::hideCursor;
    batch_ += escape::noScrollRegion;
    regionSet_ = false;
    colours_ = Colours::Unknown;
    defaultColours();
    const Offsets limits = offsets(rows_, std::min(screen.row(), Screen::windowRows));
    // A top above the first row: the rows above that went up into the scrollback as they were.
    ownTop = std::min(ownTop, rows_ + 1);
    int offset = ownTop - first;
    if (offset > limits.highest) {
        // What is above goes up into the scrollback as the terminal scrolls its lines, so that
        // the status row is on the last row and the cursor's row above it.
        moveTo(rows_, 1);
        batch_.append(static_cast<std::size_t>(offset - limits.highest), '\n');
        ownTop -= offset - limits.highest;
        offset = limits.highest;
    }
    eraseFrom(std::max(ownTop, 1));  // only rows drawn by the display
    // On a terminal of fewer than 25 rows the status row stays on the last row; on a taller
    // one the screen's rows follow right after what the terminal shows, as at a start there,
    // rather than leaving blank rows above them.
    offset_ = rows_ < Screen::rows ? std::max(offset, limits.lowest) : offset;
    foreignRows_ = first - 1;
    shown_ = Cursor{};
    shift_ = 0;
    shiftedRow_ = 0;
}

int TerminalDisplay::followText(const Screen& screen, Position size, std::optional<Position> at) {
    rows_ = std::max(size.row, 1);
    columns_ = std::max(size.column, 1);
    // The row the bytes began on is theirs now, with everything above it, wherever the window
    // has scrolled it since; the rows after it go on below what they printed.
    const int first = std::max(passedRow_ - screen.scrolledLines() + 1, 1);
    layFrom(screen, size, rowBelow(at, size), first);
    return first;
}

int TerminalDisplay::rowBelow(std::optional<Position> at, Position size) {
    // Without an answer nothing the terminal shows can be told to be the display's: the screen
    // goes below all of it, which line feeds at the bottom send up into the scrollback whole.
    if (!at) return std::max(size.row, 1) + 1;
    return at->row + (at->column > 1 ? 1 : 0);
}

TerminalDisplay::Offsets TerminalDisplay::offsets(int terminalRows, int cursorRow) {
    if (terminalRows >= Screen::rows)
        return {terminalRows - Screen::rows, terminalRows - Screen::rows};
    // The window's rows that end at the cursor's above the status row, or the cursor's row alone.
    const int highest = std::max(terminalRows - 1, 1) - cursorRow;
    return {terminalRows >= 2 ? terminalRows - Screen::rows : highest, highest};
}

void TerminalDisplay::eraseFrom(int terminalRow) {
    if (terminalRow > rows_) return;
    // EL, then ED below. Not ED from the top row, which some terminals take as clearing the
    // screen and copy into their scrollback.
    moveTo(std::max(terminalRow, 1), 1);
    batch_ += escape::eraseToRowEnd;
    if (terminalRow < rows_) {
        moveTo(std::max(terminalRow, 1) + 1, 1);
        batch_ += "\x1b[J";
    }
}

bool TerminalDisplay::setRegion() {
    const int bottom = windowBottom();
    // A region of one row cannot be set.
    if (bottom < 2) return false;
    if (!regionSet_) {
        // DECSTBM from the terminal's first row: the rows above the screen go up with the
        // window, and what leaves the top reaches the scrollback. The status row stays.
        // It also puts the cursor home.
        batch_ += "\x1b[1;";
        appendNumber(batch_, bottom);
        batch_ += 'r';
        regionSet_ = true;
    }
    return true;
}

void TerminalDisplay::drawRow(const Screen& screen, int row, Screen::Span span) {
    const int shownRow = terminalRowOf(row);
    if (span.empty() || shownRow < 1 || shownRow > rows_) return;
    const unsigned char* bytes = bytesOf(screen, row);
    const int skipped = columnsSkipped(row);
    const int lastShown = lastShownColumn(bytes);
    const int last = std::min({span.last, lastShown, skipped + columns_});
    int column = std::max(span.first, skipped + 1);
    const int start = column;
    if (column <= last) {
        moveTo(shownRow, column - skipped);
        cellColours();
        for (; column <= last; ++column) batch_ += cp437::glyph(bytes[column - 1]);
    }
    // Blanks at the row's end are erased, not drawn, so a terminal that reflows its lines
    // when it is narrowed has no padding to fold.
    if (span.last > lastShown && column - skipped <= columns_) {
        if (column == start) moveTo(shownRow, column - skipped);
        defaultColours();
        batch_ += escape::eraseToRowEnd;
    }
}

void TerminalDisplay::drawBytes(int terminalRow, const unsigned char* bytes) {
    const int last = std::min(lastShownColumn(bytes), columns_);
    moveTo(terminalRow, 1);
    if (last > 0) cellColours();
    for (int column = 1; column <= last; ++column) batch_ += cp437::glyph(bytes[column - 1]);
    if (last < columns_) {
        defaultColours();
        batch_ += escape::eraseToRowEnd;
    }
}

void TerminalDisplay::giveBack(const Screen& screen) {
    batch_ += escape::noScrollRegion;
    batch_ += escape::defaultColours;
    batch_ += escape::showCursor;
    // On a fresh line below the cursor and below every row that holds text, the status row
    // included, so that nothing the shell prints shares a row with the screen's text.
    int row = screen.row() + (screen.column() == 1 ? 0 : 1);
    for (int below = Screen::rows; below >= row; --below) {
        if (lastShownColumn(screen, below) > 0) {
            row = below + 1;
            break;
        }
    }
    // With one row the status row is not shown: below it is below the terminal.
    row = row >= Screen::statusRow && rows_ < 2 ? rows_ + 1 : std::max(terminalRow(row), 1);
    if (row > rows_) {
        moveTo(rows_, 1);
        batch_ += '\n';  // LF at the bottom: the whole terminal scrolls up one line
    } else {
        moveTo(row, 1);
    }
    regionSet_ = false;
    colours_ = Colours::Default;
    shown_ = Cursor{};
}

void TerminalDisplay::cellColours() {
    if (colours_ == Colours::Cells) return;
    batch_ += "\x1b[0;37;40m";  // SGR: light grey on black, the attribute of every cell
    colours_ = Colours::Cells;
}

void TerminalDisplay::defaultColours() {
    if (colours_ == Colours::Default) return;
    batch_ += escape::defaultColours;
    colours_ = Colours::Default;
}

void TerminalDisplay::moveTo(int terminalRow, int terminalColumn) {
    batch_ += "\x1b[";  // CUP: row;column, counted from 1, never off the terminal
    appendNumber(batch_, std::clamp(terminalRow, 1, rows_));
    batch_ += ';';
    appendNumber(batch_, std::clamp(terminalColumn, 1, columns_));
    batch_ += 'H';
}

int TerminalDisplay::terminalRow(int screenRow) const {
    return screenRow == Screen::statusRow ? statusTerminalRow() : screenRow + offset_;
}

int TerminalDisplay::statusTerminalRow() const {
    // With one row, the terminal shows the cursor's row alone.
    return rows_ >= 2 ? std::min(Screen::statusRow + offset_, rows_) : 0;
}

}  // namespace vantrel
