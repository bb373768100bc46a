#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "conversion/Transcoder.h"

namespace vantrel {

// Breaks a line as `fold -s -w columns` does: a piece ends after the last blank (space or tab)
// within its first `columns` columns, or at `columns` when it has none. Columns count
// characters of the encoding; a tab counts as the blanks up to the next multiple of 8.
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
            const std::size_t over = overflow(line, start);
            if (over == std::string_view::npos) {
                piece(line.substr(start));
                return;
            }
            // The piece ends after its last blank, or before the character that does not fit.
            const std::size_t blank = lastBlank(line.substr(start, over - start));
            const std::size_t end = blank == std::string_view::npos ? over : start + blank + 1;
            piece(line.substr(start, end - start));
            start = end;
        }
    }

private:
    static constexpr std::size_t tabWidth = 8;

    // Where the text's last blank is, or npos.
    static std::size_t lastBlank(std::string_view text);

    // Where the first character lies that does not fit in a piece that begins at `start`, or npos
    // when the rest of the line fits. A piece always takes its first character (a tab fits in
    // the fewest columns).
    std::size_t overflow(std::string_view line, std::size_t start) const {
        std::size_t column = 0;
        for (std::size_t at = start; at < line.size();) {
            if (utf8_) {
                if ((static_cast<unsigned char>(line[at]) & 0xC0) == 0x80) {
                    ++at;  // the rest of a character
                    continue;
                }
            } else if (line[at] != '\t') {
                // The characters up to the next tab, a byte each, at once.
                const void* tab = std::memchr(line.data() + at, '\t', line.size() - at);
                const std::size_t plain =
                    (tab == nullptr ? line.data() + line.size() : static_cast<const char*>(tab)) -
                    (line.data() + at);
                if (column + plain > columns_) return at + (columns_ - column);
                column += plain;
                at += plain;
                continue;
            }
            const std::size_t next =
                line[at] == '\t' ? column + tabWidth - column % tabWidth : column + 1;
            if (next > columns_ && at != start) return at;
            column = next;
            ++at;
        }
        return std::string_view::npos;
    }

    std::size_t columns_;
    bool utf8_;
};

}  // namespace vantrel
