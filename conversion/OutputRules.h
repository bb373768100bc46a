#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "conversion/Boards.h"
#include "conversion/ColourPicker.h"
#include "conversion/OutputFormat.h"
#include "conversion/Sauce.h"
#include "conversion/Transcoder.h"

namespace vantrel {

// The options that shape what the ANSI file holds beyond the line rules: where the colours
// start, the encodings of its text and a SAUCE record after it. The default is the file as the
// dialogue has always written it.
struct OutputRules {
    // Where the colour series starts: a state of its own gives a file its own fixed colours.
    std::uint32_t seed = ColourPicker::initialState;
    Encoding from = Encoding::Cp437;
    Encoding to = Encoding::Cp437;
    // Whether a character that code page 437 lacks is written in a near form before '?'.
    NearFormRule nearForms = NearFormRule::Yes;
    // A character that has to be replaced, or is written in a near form, fails the file.
    bool strict = false;
    // Each tab becomes the blanks up to the next multiple of this many columns; 0: tabs stay.
    std::size_t expandTabs = 0;
    static constexpr std::size_t mostTabColumns = 32;
    // Lines longer than this many columns are broken into records of their own; 0: none are.
    std::size_t wrap = 0;
    OutputFormat format = OutputFormat::Ansi;
    // The package the file is made for: what it reads as a code in the text is guarded besides
    // the format's own codes, and its clear-screen and pause codes are the ones written.
    std::optional<Board> board;
    // Nothing in the text is guarded, so that a code in it acts on the board.
    bool keepCodes = false;
    // The clear-screen code first, and the pause code after every `page` rows (0: none).
    bool clear = false;
    std::size_t page = 0;
    // False: the trailer ends with the reset, so a full screen of text does not scroll.
    bool finalNewline = true;
    bool sauce = false;
    // The SAUCE texts, code page 437, each within its field. No title: the source's name gives it.
    std::optional<std::string> title;
    std::string author;
    std::string group;
    std::string date;                   // CCYYMMDD
    std::vector<std::string> comments;  // each within its line, at most sauce::mostComments
    std::string font = std::string(sauce::defaultFont);
    sauce::LetterSpacing letterSpacing = sauce::LetterSpacing::None;
    sauce::AspectRatio aspect = sauce::AspectRatio::None;
};

}  // namespace vantrel
