#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "conversion/CodeRules.h"
#include "conversion/OutputFormat.h"

namespace vantrel {

// The BBS packages a file can be made for as it shows it, each by one switch.
enum class Board : std::uint8_t {
    Mystic,
    Enigma,
    Renegade,
    Maximus,
    Synchronet,
    PcBoard,
    Wildcat,
    Avatar,
    Generic,
};

inline constexpr std::array everyBoard{Board::Mystic,  Board::Enigma,     Board::Renegade,
                                       Board::Maximus, Board::Synchronet, Board::PcBoard,
                                       Board::Wildcat, Board::Avatar,     Board::Generic};

// What one package takes: its format, how it names its display files, the width of its screen,
// what it reads as a code in the text of any of its display files, and its clear-screen and
// pause codes (empty where it has none).
struct BoardRow {
    std::string_view name;
    OutputFormat format;
    std::string_view extension;  // of a target named after its source; may be empty
    bool capitals;               // such a target's name in DOS's capitals (NEWS.ASC)
    CodeRules codes;
    std::string_view clear;
    std::string_view pause;
};

// The columns a caller's 80-column screen shows without reaching its edge.
constexpr std::size_t boardColumns = 79;

const BoardRow& rowOf(Board board);
// The board whose name (BoardRow::name) this is.
std::optional<Board> boardNamed(std::string_view name);

}  // namespace vantrel
