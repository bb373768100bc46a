#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "conversion/CodeRules.h"
#include "conversion/Sauce.h"

namespace vantrel {

// What the ANSI file is written for: an ANSI viewer or terminal, a BBS package's own colour
// codes, or a web page.
enum class OutputFormat : std::uint8_t { Ansi, Pipe, CtrlA, PcBoard, Wildcat, Avatar, Html };

// Every format, the default first: the order in which the help and the messages list them.
inline constexpr std::array everyFormat{
    OutputFormat::Ansi,    OutputFormat::Pipe,   OutputFormat::CtrlA, OutputFormat::PcBoard,
    OutputFormat::Wildcat, OutputFormat::Avatar, OutputFormat::Html};

// The format whose name (FormatCodes::name) this is.
std::optional<OutputFormat> formatNamed(std::string_view name);

// The fixed pieces of a file in one format. Wherever the ANSI file resets, the format goes
// back to light grey on black its own way; every colour is the bright one the ANSI file's bold
// makes of it.
struct FormatCodes {
    std::string_view name;  // on the command line
    // A BBS's bright white code as the help shows it (a control byte as ^ and its letter);
    // empty for a format that is not a BBS's.
    std::string_view shownCode;
    std::string_view header;
    // A web page: the header is followed by the title, then by afterTitle, and the text is
    // the page's (RecordText).
    bool page = false;
    std::string_view afterTitle{};
    std::array<std::string_view, 7> colourStarts;  // by colour index, 1 to 7
    std::string_view recordEnd;                    // the line end, then the reset
    std::string_view trailer;                      // the reset, then lineEnd
    std::string_view lineEnd;                      // the trailer's end, left off on request
    std::string_view extension;                    // of a target named after its source
    // What its reader takes for a code in the text, and how such text is written instead.
    CodeRules literal{};
    // What clears the reader's screen and what makes it wait for a key before it goes on;
    // empty where the reader has none.
    std::string_view clear{};
    std::string_view pause{};
    sauce::FileType fileType = sauce::FileType::Ansi;
};

const FormatCodes& codesOf(OutputFormat format);

}  // namespace vantrel
