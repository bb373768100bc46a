#pragma once
// How many columns a terminal gives a character: the widths of the Unicode character database,
// as text/CharacterWidthTable.inc holds them (made by tools/character-widths).

#include <cstddef>
#include <string_view>

namespace vantrel::utf8 {

// 0 for a combining mark or a format character, which stands with the character before it; 2
// for an East Asian wide or fullwidth character; 1 for every other, control codes included.
int columnsOf(char32_t codePoint);

// The columns of a UTF-8 text; an invalid byte takes one, as its replacement does.
std::size_t columnsOf(std::string_view text);

// The longest start of a UTF-8 text that fits in `columns`, in bytes: it ends before a
// character that does not fit, and never between a character and the marks that follow it.
std::size_t fittingBytes(std::string_view text, std::size_t columns);

}  // namespace vantrel::utf8
