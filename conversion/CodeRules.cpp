#include "conversion/CodeRules.h"

#include <algorithm>
#include <array>

namespace vantrel::codes {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isCapital(char c) { return c >= 'A' && c <= 'Z'; }
bool isLetter(char c) { return isCapital(c) || (c >= 'a' && c <= 'z'); }

// The bytes of an escape sequence: ESC [, its parameters and its final byte; ESC and one byte
// for any other.
std::size_t escapeLength(std::string_view text) {
    if (text.size() < 2 || text[1] != '[') return std::min<std::size_t>(text.size(), 2);
    std::size_t at = 2;
    while (at < text.size() && (text[at] < 0x40 || text[at] > 0x7E) && at < 16) ++at;
    return std::min(at + 1, text.size());
}

std::size_t barCode(std::string_view text) {
    const auto part = [](char c) { return isDigit(c) || isCapital(c); };
    return text.size() >= 3 && part(text[1]) && part(text[2]) ? 3 : 0;
}

std::size_t mysticBarCode(std::string_view text) {
    if (text.size() >= 3 && text[1] == '[') return 3;
    return barCode(text);
}

std::size_t percentCode(std::string_view text) {
    const auto part = [](char c) { return isDigit(c) || isCapital(c) || c == '#'; };
    return text.size() >= 3 && part(text[1]) && part(text[2]) ? 3 : 0;
}

// $D##C and $X##C write the character C; the other $ codes only shape the code after them,
// which is itself guarded.
std::size_t dollarCode(std::string_view text) {
    return text.size() >= 5 && (text[1] == 'D' || text[1] == 'X') && isDigit(text[2]) &&
                   isDigit(text[3])
               ? 5
               : 0;
}

std::size_t always(std::string_view) { return 1; }

// @NAME@: a name of letters, digits and the marks the packages' macros take, with no blank.
constexpr std::size_t longestMacro = 40;
std::size_t atMacro(std::string_view text) {
    const auto part = [](char c) {
        return isLetter(c) || isDigit(c) ||
               std::string_view("_-:#.,!+|").find(c) != std::string_view::npos;
    };
    for (std::size_t at = 1; at < std::min(text.size(), longestMacro); ++at) {
        if (text[at] == '@') return at > 1 ? at + 1 : 0;
        if (!part(text[at])) return 0;
    }
    return 0;
}

std::size_t pcBoardAt(std::string_view text) {
    if (text.size() >= 2 && (text[1] == 'X' || text[1] == 'x')) {
        return std::min<std::size_t>(text.size(), 4);
    }
    return atMacro(text);
}

// The glyphs like the leads: the box-drawing bar, the ordinal a, the cent sign, the division
// sign; a control code as its own glyph in UTF-8 and, in code page 437, where that glyph is the
// control code itself, as « for ESC and ■ for the others.
constexpr CodeRule escapeRule{'\x1B', escapeLength, "\xAE", "\u2190"};
constexpr CodeRule barRule{'|', barCode, "\xB3", "\u2502"};
constexpr CodeRule mysticBarRule{'|', mysticBarCode, "\xB3", "\u2502"};
constexpr CodeRule doubledBarRule{'|', always, "||", "||", true};
constexpr CodeRule dollarRule{'$', dollarCode, "\x9B", "\u00A2"};
constexpr CodeRule percentRule{'%', percentCode, "\xF6", "\u00F7"};
constexpr CodeRule ctrlARule{'\001', always, "\001A", "\001A", true};
constexpr CodeRule macroRule{'@', atMacro, "\xA6", "\u00AA"};
constexpr CodeRule pcBoardRule{'@', pcBoardAt, "\xA6", "\u00AA"};
constexpr CodeRule commandRule{'\x16', always, "\xFE", "\u25AC"};
constexpr CodeRule clearRule{'\x0C', always, "\xFE", "\u2640"};
constexpr CodeRule repeatRule{'\x19', always, "\xFE", "\u2193"};

constexpr std::array escapeRules{escapeRule};
constexpr std::array pipeRules{barRule, escapeRule};
constexpr std::array mysticRules{mysticBarRule, dollarRule, escapeRule};
constexpr std::array renegadeRules{barRule, percentRule, escapeRule};
constexpr std::array maximusRules{doubledBarRule, dollarRule, commandRule,
                                  clearRule,      repeatRule, escapeRule};
constexpr std::array ctrlARules{ctrlARule, escapeRule};
constexpr std::array synchronetRules{ctrlARule, macroRule, escapeRule};
constexpr std::array pcBoardRules{pcBoardRule, escapeRule};
constexpr std::array wildcatRules{macroRule, escapeRule};
constexpr std::array avatarRules{commandRule, clearRule, repeatRule, escapeRule};

}  // namespace

// Spans of the tables above, made before any dynamic initialisation: the formats' and the
// boards' tables of other files copy them when theirs are made.
constinit const CodeRules escape{escapeRules};
constinit const CodeRules pipe{pipeRules};
constinit const CodeRules mystic{mysticRules};
constinit const CodeRules renegade{renegadeRules};
constinit const CodeRules maximus{maximusRules};
constinit const CodeRules ctrlA{ctrlARules};
constinit const CodeRules synchronet{synchronetRules};
constinit const CodeRules pcBoard{pcBoardRules};
constinit const CodeRules wildcat{wildcatRules};
constinit const CodeRules avatar{avatarRules};

}  // namespace vantrel::codes
