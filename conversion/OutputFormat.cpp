#include "conversion/OutputFormat.h"

#include "conversion/AnsiWriter.h"

namespace vantrel {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// The bright colours of the series in the PC's numbers: bright white 15, bright red 12, bright
// green 10, yellow 14, bright blue 9, bright magenta 13, bright cyan 11.

constexpr FormatCodes ansi{
    .name = "ansi",
    .shownCode = "",
    .header = AnsiWriter::header,
    .colourStarts = AnsiWriter::colourStarts,
    .recordEnd = AnsiWriter::recordEnd,
    .trailer = AnsiWriter::trailer,
    .lineEnd = "\r\n",
    .extension = ".ans",
};

// |00 to |15 set the foreground, |16 to |23 the background. Besides them, a bar and any two
// capitals or digits is a code (|CL clears the screen, |UH is the caller's name), and none of
// the packages has a way to show one as text: the bar is written as the box-drawing bar.
constexpr FormatCodes pipe{
    .name = "pipe",
    .shownCode = "|15",
    .header = "|07|16",
    .colourStarts = {"|15", "|12", "|10", "|14", "|09", "|13", "|11"},
    .recordEnd = "\r\n|07|16",
    .trailer = "|07|16\r\n",
    .lineEnd = "\r\n",
    .extension = ".asc",
    .literal = {'|', 3,
                [](std::string_view bytes) {
                    const auto part = [](char c) { return isDigit(c) || (c >= 'A' && c <= 'Z'); };
                    return part(bytes[1]) && part(bytes[2]);
                },
                "\xB3", "\u2502", false},
};

// Ctrl-A (written 001 here, which no letter can lengthen) and a letter: H high intensity, N
// normal (light grey on black), K R G Y B M C W the colours. Every Ctrl-A starts a code; Ctrl-A
// A is the package's own way to send one.
constexpr FormatCodes ctrlA{
    .name = "ctrl-a",
    .shownCode = "^AH^AW",
    .header = "\001N",
    .colourStarts = {"\001H\001W", "\001H\001R", "\001H\001G", "\001H\001Y", "\001H\001B",
                     "\001H\001M", "\001H\001C"},
    .recordEnd = "\r\n\001N",
    .trailer = "\001N\r\n",
    .lineEnd = "\r\n",
    .extension = ".msg",
    .literal = {'\001', 1, [](std::string_view) { return true; }, "\001A", "\001A", true},
};

// @X and two hexadecimal digits, background then foreground. The package has no way to show
// one as text: its at sign is written as the ordinal a.
constexpr FormatCodes pcBoard{
    .name = "pcboard",
    .shownCode = "@X0F",
    .header = "@X07",
    .colourStarts = {"@X0F", "@X0C", "@X0A", "@X0E", "@X09", "@X0D", "@X0B"},
    .recordEnd = "\r\n@X07",
    .trailer = "@X07\r\n",
    .lineEnd = "\r\n",
    .extension = ".pcb",
    .literal = {'@', 4,
                [](std::string_view bytes) {
                    return (bytes[1] == 'X' || bytes[1] == 'x') && isHexDigit(bytes[2]) &&
                           isHexDigit(bytes[3]);
                },
                "\xA6", "\u00AA", false},
};

// A standalone page on black, in the VGA palette.
constexpr FormatCodes html{
    .name = "html",
    .shownCode = "",
    .header =
        "<!DOCTYPE html>\n"
        "<html>\n"
        "<head>\n"
        "<meta charset=\"utf-8\">\n"
        "<title>",
    .page = true,
    .afterTitle =
        "</title>\n"
        "<style>\n"
        "html, body { margin: 0; background: #000000; }\n"
        "pre { margin: 0; padding: 8px; color: #AAAAAA; font-family: monospace; }\n"
        ".c15 { color: #FFFFFF; } .c12 { color: #FF5555; } .c10 { color: #55FF55; }\n"
        ".c14 { color: #FFFF55; } .c9 { color: #5555FF; } .c13 { color: #FF55FF; }\n"
        ".c11 { color: #55FFFF; }\n"
        "</style>\n"
        "</head>\n"
        "<body>\n"
        "<pre>",
    .colourStarts = {"<span class=\"c15\">", "<span class=\"c12\">", "<span class=\"c10\">",
                     "<span class=\"c14\">", "<span class=\"c9\">", "<span class=\"c13\">",
                     "<span class=\"c11\">"},
    .recordEnd = "</span>\n",
    .trailer = "</pre>\n</body>\n</html>\n",
    .lineEnd = "\n",
    .extension = ".html",
};

}  // namespace

std::optional<OutputFormat> formatNamed(std::string_view name) {
    for (const OutputFormat format : everyFormat) {
        if (codesOf(format).name == name) return format;
    }
    return std::nullopt;
}

const FormatCodes& codesOf(OutputFormat format) {
    switch (format) {
    case OutputFormat::Ansi: break;
    case OutputFormat::Pipe: return pipe;
    case OutputFormat::CtrlA: return ctrlA;
    case OutputFormat::PcBoard: return pcBoard;
    case OutputFormat::Html: return html;
    }
    return ansi;
}

}  // namespace vantrel
