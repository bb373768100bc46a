#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vantrel {

// What the ANSI file is written for: an ANSI viewer or terminal, a BBS package's own colour
// codes, or a web page.
enum class OutputFormat : std::uint8_t { Ansi, Pipe, CtrlA, PcBoard, Html };

// Every format, the default first: the order in which the help and the messages list them.
inline constexpr std::array everyFormat{OutputFormat::Ansi, OutputFormat::Pipe, OutputFormat::CtrlA,
                                        OutputFormat::PcBoard, OutputFormat::Html};

// The format whose name (FormatCodes::name) this is.
std::optional<OutputFormat> formatNamed(std::string_view name);

// How the reader of a format is kept from taking a piece of text for one of its codes: the
// first byte of such a piece is written another way.
struct LiteralRule {
    char lead = '\0';        // the byte that every code starts with; '\0' for none
    std::size_t length = 0;  // the bytes from the lead that tell a code, the lead's included
    bool (*isCode)(std::string_view bytes) = nullptr;  // given `length` bytes from the lead
    // What the lead is written as, in a code page 437 and in a UTF-8 file.
    std::string_view cp437;
    std::string_view utf8;
    // The package's own way of showing the lead: the text still shows as it stands, so there
    // is nothing to tell. Otherwise the lead is replaced by a glyph like it, and told.
    bool asItStands = false;
};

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
    LiteralRule literal{};
};

const FormatCodes& codesOf(OutputFormat format);

}  // namespace vantrel
