#pragma once

#include <cstddef>
#include <string_view>

#include "conversion/LineSlack.h"
#include "conversion/Transcoder.h"

namespace vantrel {

// Breaks a line as `fold -s -w columns` does: a piece ends after the last blank (space or tab)
// within its first `columns` columns, or at `columns` when it has none. Columns are what a
// viewer shows: a byte each in code page 437; in UTF-8 none for a combining mark, which stays
// with the letter before it, and two for a wide character; a tab counts as the blanks up to the
// next multiple of 8.
class LineWrap {
public:
    static constexpr std::size_t fewestColumns = 20;
    static constexpr std::size_t mostColumns = 255;

    LineWrap(std::size_t columns, Encoding encoding)
        : columns_(columns), utf8_(encoding == Encoding::Utf8) {}

    // Calls piece(text) for each piece of the line in order: once, with the line itself, when it
    // fits (an empty line too). The pieces are views of the line.
    template <typename Piece>
    void wrap(std::string_view line, Piece&& piece) const {
        for (std::size_t start = 0;;) {
            const std::size_t end = pieceEnd(line, start);
            piece(line.substr(start, end - start));
            if (end == line.size()) return;
            start = end;
        }
    }

    // True when the whole line fits as its size and tabs show at once: no character takes more
    // columns than it has bytes, and a tab takes at most tabWidth. False when it may not fit.
    bool plainlyFits(SlackText line) const {
        return line.size() <= columns_ && line.size() + (tabWidth - 1) * tabsIn(line) <= columns_;
    }

    // Where the piece of the line that begins at `start` ends: the line's end when the rest fits.
    std::size_t pieceEnd(std::string_view line, std::size_t start) const {
        const std::size_t over = overflow(line, start);
        if (over == std::string_view::npos) return line.size();
        // The piece ends after its last blank, or before the character that does not fit.
        const std::size_t blank = lastBlank(line.substr(start, over - start));
        return blank == std::string_view::npos ? over : start + blank + 1;
    }

private:
    static constexpr std::size_t tabWidth = 8;

    // The tabs of a line, counted a word at a time: the slack lets its last word be read whole.
    static std::size_t tabsIn(SlackText line);
    // Where the text's last blank is, or npos.
    static std::size_t lastBlank(std::string_view text);

    // Where the first character lies that does not fit in a piece that begins at `start`, or npos
    // when the rest of the line fits. A piece always takes its first character (a tab fits in
    // the fewest columns).
    std::size_t overflow(std::string_view line, std::size_t start) const {
        return utf8_ ? overflowOfUtf8(line, start) : overflowOfBytes(line, start);
    }
    // overflow() of a UTF-8 text.
    std::size_t overflowOfUtf8(std::string_view line, std::size_t start) const;
    // overflow() of a text of a byte a character.
    std::size_t overflowOfBytes(std::string_view line, std::size_t start) const;

    static std::size_t nextTabStop(std::size_t column) {
        return column + tabWidth - column % tabWidth;
    }

    std::size_t columns_;
    bool utf8_;
};

}  // namespace vantrel
