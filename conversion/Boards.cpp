#include "conversion/Boards.h"

#include <array>

namespace vantrel {
namespace {

// Each package's row, from its own documentation of its display files; the order of Board. It
// copies the packages' code rules, made before it (constinit), and is read once main has begun.
// NOLINTNEXTLINE(cppcoreguidelines-interfaces-global-init)
const std::array rows{
    BoardRow{"mystic", OutputFormat::Pipe, ".asc", false, codes::mystic, "|CL", "|PA"},
    // Art files take ANSI, and ENiGMA½ documents no pause code of its own.
    BoardRow{"enigma", OutputFormat::Pipe, ".asc", false, codes::renegade, "\x1b[2J\x1b[H", ""},
    BoardRow{"renegade", OutputFormat::Pipe, ".asc", true, codes::renegade, "%CL", "%PA"},
    BoardRow{"maximus", OutputFormat::Pipe, ".bbs", false, codes::maximus, "|CL", ""},
    BoardRow{"synchronet", OutputFormat::CtrlA, ".msg", false, codes::synchronet, "\001L", "\001P"},
    // A display file is its base name alone, which it shows in colour to a caller with ANSI.
    BoardRow{"pcboard", OutputFormat::PcBoard, "", true, codes::pcBoard, "@CLS@", "@PAUSE@"},
    BoardRow{"wildcat", OutputFormat::Wildcat, ".bbs", true, codes::wildcat, "@CLS@", "@PAUSE@"},
    BoardRow{"avatar", OutputFormat::Avatar, ".avt", false, codes::avatar, "\x0C", ""},
    BoardRow{"generic", OutputFormat::Ansi, ".ans", false, codes::escape, "\x1b[2J\x1b[H", ""},
};

}  // namespace

const BoardRow& rowOf(Board board) { return rows.at(static_cast<std::size_t>(board)); }

std::optional<Board> boardNamed(std::string_view name) {
    for (const Board board : everyBoard) {
        if (rowOf(board).name == name) return board;
    }
    return std::nullopt;
}

}  // namespace vantrel
