#pragma once

#include <string_view>

// The console's control codes: the bytes that the screen acts on instead of showing them. Every
// other byte below 20h, ESC (1Bh) among them, is shown as its glyph.
namespace vantrel::control {

inline constexpr char bell = 0x07;
inline constexpr char tab = 0x09;             // blanks to the next multiple of 8 columns, plus 1
inline constexpr char lineFeed = 0x0A;        // a line end, as CR is
inline constexpr char home = 0x0B;            // the cursor to row 1, column 1
inline constexpr char clearScreen = 0x0C;     // every row blanked, then home
inline constexpr char carriageReturn = 0x0D;  // a line end
inline constexpr char cursorRight = 0x1C;
inline constexpr char cursorLeft = 0x1D;
inline constexpr char cursorUp = 0x1E;
inline constexpr char cursorDown = 0x1F;

// A code as an item of its own, for print().
constexpr std::string_view item(const char& code) { return {&code, 1}; }

}  // namespace vantrel::control

// The terminal's escape sequences that the terminal display sends at more than one place.
namespace vantrel::escape {

inline constexpr std::string_view hideCursor = "\x1b[?25l";  // DECTCEM reset
inline constexpr std::string_view showCursor = "\x1b[?25h";  // DECTCEM set
// DECSTBM without margins: the whole terminal scrolls, and the cursor goes home.
inline constexpr std::string_view noScrollRegion = "\x1b[r";
inline constexpr std::string_view eraseToRowEnd = "\x1b[K";    // EL
inline constexpr std::string_view defaultColours = "\x1b[0m";  // SGR 0

}  // namespace vantrel::escape
