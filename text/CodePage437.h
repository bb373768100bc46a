#pragma once
// Code page 437 is the PC's character set: every byte of the screen, the keyboard and the
// files is one of its characters. The terminal speaks UTF-8, so each byte is shown as the
// glyph the PC would have drawn, control bytes included (1Bh is a left arrow), and never
// reaches the terminal as a control code.

#include <optional>
#include <string_view>

namespace vantrel::cp437 {

// A control code of the PC's text files: every viewer acts on it rather than showing its glyph.
constexpr bool isControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// The UTF-8 text of the glyph of a byte; 00h and 20h are blanks.
std::string_view glyph(unsigned char byte);

// The byte whose glyph is the code point, or nothing when the code page has no such glyph.
// Code points below 80h map to themselves (control codes included), so that keys keep their
// ASCII meaning.
std::optional<unsigned char> fromCodePoint(char32_t codePoint);

}  // namespace vantrel::cp437
