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
        if (line.size() <= columns_ && std::memchr(line.data(), '\t', line.size()) == nullptr) {
            piece(line);
            return;
        }
        std::size_t start = 0;       // where the piece begins
        std::size_t column = 0;      // the columns from start to at
        std::size_t afterBlank = 0;  // just after the piece's last blank; start when it has none
        for (std::size_t at = 0; at < line.size();) {
            const char byte = line[at];
            if (utf8_ && (static_cast<unsigned char>(byte) & 0xC0) == 0x80) {
                ++at;  // the rest of a character
                continue;
            }
            const std::size_t next =
                byte == '\t' ? column + tabWidth - column % tabWidth : column + 1;
            if (next <= columns_ || at == start) {
                column = next;
                ++at;
                if (byte == ' ' || byte == '\t') afterBlank = at;
                continue;
            }
            // The character does not fit: the piece ends after its last blank, or before it.
            const std::size_t end = afterBlank > start ? afterBlank : at;
            piece(line.substr(start, end - start));
            start = end;
            afterBlank = start;
            column = columnsOf(line.substr(start, at - start));
        }
        piece(line.substr(start));
    }

private:
    static constexpr std::size_t tabWidth = 8;

    std::size_t columnsOf(std::string_view text) const {
        std::size_t column = 0;
        for (const char byte : text) {
            if (byte == '\t') {
                column += tabWidth - column % tabWidth;
            } else if (!utf8_ || (static_cast<unsigned char>(byte) & 0xC0) != 0x80) {
                ++column;
            }
        }
        return column;
    }

    std::size_t columns_;
    bool utf8_;
};

}  // namespace vantrel
