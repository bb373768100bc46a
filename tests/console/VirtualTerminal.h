#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/console/ShownText.h"
#include "text/Utf8.h"

namespace vantrel {

// Just enough of a terminal to check what the terminal display sends, for the tests and the
// fuzz targets alike: cursor moves, the scrolling region, line feed and index (a row that
// leaves the top of a region starting on the first row goes to the scrollback), deleting lines,
// erasing in a row or below, colours, cursor visibility and shape, the bell, and UTF-8 text of
// printable characters. Anything else (another sequence, a control byte, a C1 control or a
// byte that is not UTF-8 in the text, text past the last column, which would leave the picture
// to the terminal's own wrapping) breaks a promise of the display and goes to `broken`, never
// to a GoogleTest macro: the fuzz targets, which have no GoogleTest, share this terminal. A
// cell that was erased is told from one that holds a drawn blank. A resize keeps the cursor
// with the text around it; a change of width reflows the lines, as tmux does, or leaves every
// row where it is, cut at the new width, as xterm does.
class VirtualTerminal {
public:
    using Broken = std::function<void(std::string_view promise)>;
    enum class Kind { Reflowing, Keeping };

    VirtualTerminal(int rows, int columns, Broken broken, Kind kind = Kind::Reflowing)
        : kind_(kind),
          rows_(rows),
          columns_(columns),
          cells_(rows, std::vector<std::string>(columns)),
          wrapped_(rows),
          bottom_(rows),
          broken_(std::move(broken)) {}

    // Puts text into a row directly, as something before the program would have.
    void write(std::string_view row, int terminalRow) {
        for (std::size_t i = 0; i < row.size() && int(i) < columns_; ++i) {
            cells_[terminalRow - 1][i] = std::string(1, row[i]);
        }
    }

    void feed(std::string_view bytes) {
        std::size_t i = 0;
        while (i < bytes.size()) {
            auto byte = static_cast<unsigned char>(bytes[i]);
            if (byte == 0x1b) {
                i = escape(bytes, i + 1);
            } else if (byte == '\a') {
                ++bells;
                ++i;
            } else if (byte == '\r') {
                column_ = 1;
                ++i;
            } else if (byte == '\n') {
                lineFeed();
                ++i;
            } else {
                const utf8::Decoded decoded = utf8::decode(bytes.substr(i));
                if (decoded.status != utf8::Decoded::Status::Complete) {
                    broken_("text is UTF-8");
                    return;
                }
                const char32_t c = decoded.codePoint;
                if (c < 0x20 || c == 0x7f || (c >= 0x80 && c <= 0x9f)) {
                    broken_("no control character reaches the terminal as text");
                }
                put(bytes.substr(i, decoded.length));
                i += decoded.length;
            }
        }
    }

    // The UTF-8 text of the glyph in a cell; empty when the cell was erased or never drawn.
    const std::string& cell(int row, int column) const { return cells_[row - 1][column - 1]; }

    // A row as text without its trailing blanks.
    std::string row(int terminalRow) const { return text(cells_[terminalRow - 1]); }

    // The number of cells of a row up to the last one drawn, blank or not.
    int drawnWidth(int terminalRow) const {
        const std::vector<std::string>& cells = cells_[terminalRow - 1];
        int width = static_cast<int>(cells.size());
        while (width > 0 && cells[width - 1].empty()) --width;
        return width;
    }

    // The scrollback's lines, oldest first, then the rows shown, as text.
    std::vector<std::string> lines() const {
        std::vector<std::string> all = history_;
        for (const auto& cells : cells_) all.push_back(text(cells));
        return all;
    }
    const std::vector<std::string>& history() const { return history_; }

    // Changes the size as tmux and xterm do: a smaller terminal first drops the rows below the
    // cursor, whatever they hold, then sends rows from the top to the scrollback; a taller one
    // takes rows back from the scrollback, then adds blank rows below. The scrolling region
    // becomes the whole terminal.
    void resize(int rows, int columns) {
        if (columns != columns_) {
            if (kind_ == Kind::Reflowing) {
                reflow(columns);
            } else {
                keepRows(columns);
            }
        }
        while (rows_ > rows && row_ < rows_) {
            cells_.pop_back();
            wrapped_.pop_back();
            --rows_;
        }
        while (rows_ > rows) {
            history_.push_back(text(cells_.front()));
            historyWrapped_.push_back(wrapped_.front());
            cells_.erase(cells_.begin());
            wrapped_.erase(wrapped_.begin());
            --rows_;
            --row_;
        }
        while (rows_ < rows && !history_.empty()) {
            Cells row = glyphsOf(history_.back());
            row.resize(static_cast<std::size_t>(columns_));
            cells_.insert(cells_.begin(), std::move(row));
            wrapped_.insert(wrapped_.begin(), historyWrapped_.back());
            history_.pop_back();
            historyWrapped_.pop_back();
            ++rows_;
            ++row_;
        }
        for (; rows_ < rows; ++rows_) {
            cells_.push_back(blankRow());
            wrapped_.push_back(false);
        }
        row_ = std::clamp(row_, 1, rows_);
        column_ = std::min(column_, columns_);
        top_ = 1;
        bottom_ = rows_;
    }
    int rows() const { return rows_; }
    int columns() const { return columns_; }
    bool fullRegion() const { return top_ == 1 && bottom_ == rows_; }

    int cursorRow() const { return row_; }
    int cursorColumn() const { return column_; }
    bool cursorVisible = true;
    int cursorShape = 0;
    int bells = 0;
    std::string lastSgr = "0";
    // Characters drawn in other colours than the cells' light grey on black: a shell's text.
    int textInOtherColours = 0;

private:
    using Cells = std::vector<std::string>;

    Cells blankRow() const { return Cells(columns_); }

    static Cells glyphsOf(std::string_view text) {
        Cells glyphs;
        while (!text.empty()) {
            const std::size_t length = std::max<std::size_t>(utf8::decode(text).length, 1);
            glyphs.emplace_back(text.substr(0, length));
            text.remove_prefix(length);
        }
        return glyphs;
    }

    // Joins the rows that a narrower width folded, cuts every line into rows of the new width
    // and keeps the last rows on the screen, the cursor with its text; the rest goes to the
    // scrollback.
    void reflow(int columns) {
        std::vector<Cells> lines;
        std::size_t cursorLine = 0;
        std::size_t cursorOffset = 0;
        bool joining = false;
        const std::size_t historyRows = history_.size();
        for (std::size_t i = 0; i < historyRows + cells_.size(); ++i) {
            Cells cells = i < historyRows ? glyphsOf(history_[i]) : cells_[i - historyRows];
            const bool wrapped = i < historyRows ? historyWrapped_[i] : wrapped_[i - historyRows];
            if (!wrapped) {
                while (!cells.empty() && (cells.back().empty() || cells.back() == " ")) {
                    cells.pop_back();
                }
            }
            if (!joining) lines.emplace_back();
            if (i == historyRows + static_cast<std::size_t>(row_) - 1) {
                cursorLine = lines.size() - 1;
                cursorOffset = lines.back().size() + static_cast<std::size_t>(column_) - 1;
            }
            lines.back().insert(lines.back().end(), cells.begin(), cells.end());
            joining = wrapped;
        }
        std::vector<Cells> rows;
        std::vector<bool> wrapped;
        std::size_t cursorRow = 0;
        const auto width = static_cast<std::size_t>(columns);
        for (std::size_t line = 0; line < lines.size(); ++line) {
            std::size_t pieces = std::max<std::size_t>((lines[line].size() + width - 1) / width, 1);
            if (line == cursorLine) {
                pieces = std::max(pieces, cursorOffset / width + 1);
                cursorRow = rows.size() + cursorOffset / width;
                column_ = static_cast<int>(cursorOffset % width) + 1;
            }
            for (std::size_t piece = 0; piece < pieces; ++piece) {
                const std::size_t from = std::min(piece * width, lines[line].size());
                const std::size_t to = std::min(from + width, lines[line].size());
                Cells row(lines[line].begin() + static_cast<std::ptrdiff_t>(from),
                          lines[line].begin() + static_cast<std::ptrdiff_t>(to));
                row.resize(width);
                rows.push_back(std::move(row));
                wrapped.push_back(piece + 1 < pieces);
            }
        }
        columns_ = columns;
        while (static_cast<int>(rows.size()) < rows_) {
            rows.push_back(blankRow());
            wrapped.push_back(false);
        }
        const std::size_t kept = rows.size() - static_cast<std::size_t>(rows_);
        history_.clear();
        historyWrapped_.assign(wrapped.begin(),
                               wrapped.begin() + static_cast<std::ptrdiff_t>(kept));
        for (std::size_t i = 0; i < kept; ++i) history_.push_back(text(rows[i]));
        cells_.assign(rows.begin() + static_cast<std::ptrdiff_t>(kept), rows.end());
        wrapped_.assign(wrapped.begin() + static_cast<std::ptrdiff_t>(kept), wrapped.end());
        row_ = static_cast<int>(cursorRow) - static_cast<int>(kept) + 1;
    }

    // Every row stays where it is, cut at the new width or padded to it; the cursor stays on
    // its row, cut back to the last column.
    void keepRows(int columns) {
        columns_ = columns;
        for (Cells& row : cells_) row.resize(static_cast<std::size_t>(columns));
        column_ = std::min(column_, columns_);
    }

    static std::string text(const std::vector<std::string>& cells) {
        std::string text;
        for (const std::string& cell : cells) text += cell.empty() ? " " : cell;
        return test::withoutTrailingBlanks(text);
    }

    bool backgroundSet() {
        std::vector<int> n = numbers(lastSgr);
        return std::any_of(n.begin(), n.end(), [](int p) { return p >= 40 && p <= 48; });
    }

    void lineFeed() {
        if (row_ == bottom_) {
            if (backgroundSet()) broken_("rows scroll in with the terminal's own background");
            if (top_ == 1) {
                history_.push_back(row(1));
                historyWrapped_.push_back(false);
            }
            scrollUp(top_, 1);
        } else if (row_ < rows_) {
            ++row_;
        }
    }

    void put(std::string_view glyph) {
        if (lastSgr != "0;37;40") ++textInOtherColours;
        if (column_ > columns_) {
            broken_("no text past the last column");
            return;
        }
        cells_[row_ - 1][column_ - 1] = std::string(glyph);
        ++column_;
    }

    std::size_t escape(std::string_view bytes, std::size_t i) {
        if (i < bytes.size() && bytes[i] == 'D') {  // IND
            lineFeed();
            return i + 1;
        }
        if (i >= bytes.size() || bytes[i] != '[') {
            broken_("only CSI sequences and IND, none cut off at the end of a batch");
            return i;
        }
        std::string parameters;
        for (++i; i < bytes.size() && (bytes[i] < 0x40 || bytes[i] > 0x7e); ++i) {
            parameters += bytes[i];
        }
        if (i == bytes.size()) {
            broken_("no CSI sequence cut off at the end of a batch");
            return i;
        }
        control(parameters, bytes[i]);
        return i + 1;
    }

    std::vector<int> numbers(const std::string& parameters) {
        std::vector<int> values{0};
        for (char c : parameters) {
            if (c == ';') {
                values.push_back(0);
            } else if (c >= '0' && c <= '9') {
                values.back() = values.back() * 10 + (c - '0');
            } else {
                broken_("numeric parameters");
            }
        }
        return values;
    }

    void control(const std::string& parameters, char final) {
        if (parameters == "?25" && (final == 'h' || final == 'l')) {
            cursorVisible = final == 'h';
            return;
        }
        if (final == 'q') {
            if (parameters.size() != 2 || parameters[1] != ' ') broken_("DECSCUSR");
            cursorShape = parameters[0] - '0';
            return;
        }
        std::vector<int> n = numbers(parameters);
        auto at = [&](std::size_t k, int fallback) {
            return k < n.size() && n[k] ? n[k] : fallback;
        };
        if (final == 'H') {
            row_ = at(0, 1);
            column_ = at(1, 1);
            if (row_ > rows_ || column_ > columns_) broken_("CUP on the terminal");
        } else if (final == 'r') {
            top_ = at(0, 1);
            bottom_ = at(1, rows_);
            if (!parameters.empty() && (top_ >= bottom_ || bottom_ > rows_)) {
                broken_("DECSTBM of two rows or more, or of the whole terminal");
            }
            row_ = column_ = 1;
        } else if (final == 'M') {
            if (row_ < top_ || row_ > bottom_) broken_("DL inside the region");
            scrollUp(row_, at(0, 1));
        } else if (final == 'K' && parameters.empty()) {
            erase(row_, column_);
        } else if (final == 'J' && parameters.empty()) {
            erase(row_, column_);
            for (int r = row_ + 1; r <= rows_; ++r) erase(r, 1);
        } else if (final == 'm') {
            lastSgr = parameters;
        } else {
            broken_("only the sequences the display means to send");
        }
    }

    void erase(int row, int fromColumn) {
        if (lastSgr != "0") broken_("erased in the terminal's own colours");
        for (int c = fromColumn; c <= columns_; ++c) cells_[row - 1][c - 1].clear();
        wrapped_[static_cast<std::size_t>(row - 1)] = false;  // the row ends here now
    }

    void scrollUp(int from, int lines) {
        for (int k = 0; k < lines; ++k) {
            for (int r = from; r < bottom_; ++r) {
                cells_[r - 1] = cells_[r];
                wrapped_[static_cast<std::size_t>(r - 1)] = wrapped_[static_cast<std::size_t>(r)];
            }
            cells_[bottom_ - 1] = blankRow();
            wrapped_[static_cast<std::size_t>(bottom_ - 1)] = false;
        }
    }

    Kind kind_;
    int rows_, columns_;
    std::vector<std::vector<std::string>> cells_;
    std::vector<std::string> history_;
    // A row that goes on in the next, as the terminal folded a line that it narrowed.
    std::vector<bool> wrapped_;
    std::vector<bool> historyWrapped_;
    int row_ = 1, column_ = 1;
    int top_ = 1, bottom_;
    Broken broken_;
};

}  // namespace vantrel
