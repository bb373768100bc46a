#include "conversion/OutputFormat.h"

#include "conversion/AnsiWriter.h"

namespace vantrel {
namespace {

// The bright colours of the series in the PC's numbers: bright white 15, bright red 12, bright
// green 10, yellow 14, bright blue 9, bright magenta 13, bright cyan 11.

// The tables copy the readers' code rules, which are made before any table here (constinit), and
// are read only once main has begun.
// NOLINTBEGIN(cppcoreguidelines-interfaces-global-init)

// Guards nothing, so that the file is the one Vantrel has always written.
const FormatCodes ansi{
    .name = "ansi",
    .shownCode = "",
    .header = AnsiWriter::header,
    .colourStarts = AnsiWriter::colourStarts,
    .recordEnd = AnsiWriter::recordEnd,
    .trailer = AnsiWriter::trailer,
    .lineEnd = "\r\n",
    .extension = ".ans",
    .clear = "\x1b[2J\x1b[H",
};

// |00 to |15 set the foreground, |16 to |23 the background; |CL clears the screen and |PA
// waits for a key, as Mystic reads them.
const FormatCodes pipe{
    .name = "pipe",
    .shownCode = "|15",
    .header = "|07|16",
    .colourStarts = {"|15", "|12", "|10", "|14", "|09", "|13", "|11"},
    .recordEnd = "\r\n|07|16",
    .trailer = "|07|16\r\n",
    .lineEnd = "\r\n",
    .extension = ".asc",
    .literal = codes::pipe,
    .clear = "|CL",
    .pause = "|PA",
};

// Ctrl-A (written 001 here, which no letter can lengthen) and a letter: H high intensity, N
// normal (light grey on black), K R G Y B M C W the colours, L clear screen, P pause.
const FormatCodes ctrlA{
    .name = "ctrl-a",
    .shownCode = "^AH^AW",
    .header = "\001N",
    .colourStarts = {"\001H\001W", "\001H\001R", "\001H\001G", "\001H\001Y", "\001H\001B",
                     "\001H\001M", "\001H\001C"},
    .recordEnd = "\r\n\001N",
    .trailer = "\001N\r\n",
    .lineEnd = "\r\n",
    .extension = ".msg",
    .literal = codes::ctrlA,
    .clear = "\001L",
    .pause = "\001P",
};

// @X and two hexadecimal digits, background then foreground; @CLS@ and @PAUSE@.
const FormatCodes pcBoard{
    .name = "pcboard",
    .shownCode = "@X0F",
    .header = "@X07",
    .colourStarts = {"@X0F", "@X0C", "@X0A", "@X0E", "@X09", "@X0D", "@X0B"},
    .recordEnd = "\r\n@X07",
    .trailer = "@X07\r\n",
    .lineEnd = "\r\n",
    .extension = ".pcb",
    .literal = codes::pcBoard,
    .clear = "@CLS@",
    .pause = "@PAUSE@",
    .fileType = sauce::FileType::PcBoard,
};

// Wildcat!'s @ background-hex foreground-hex @; @CLS@ and @PAUSE@.
const FormatCodes wildcat{
    .name = "wildcat",
    .shownCode = "@0F@",
    .header = "@07@",
    .colourStarts = {"@0F@", "@0C@", "@0A@", "@0E@", "@09@", "@0D@", "@0B@"},
    .recordEnd = "\r\n@07@",
    .trailer = "@07@\r\n",
    .lineEnd = "\r\n",
    .extension = ".bbs",
    .literal = codes::wildcat,
    .clear = "@CLS@",
    .pause = "@PAUSE@",
};

// AVT/0: ^V ^A and the attribute byte, background then foreground as in the PC's video memory;
// ^L clears the screen. It has no pause code.
const FormatCodes avatar{
    .name = "avatar",
    .shownCode = "^V^A^O",
    .header = "\x16\x01\x07",
    .colourStarts = {"\x16\x01\x0F", "\x16\x01\x0C", "\x16\x01\x0A", "\x16\x01\x0E", "\x16\x01\x09",
                     "\x16\x01\x0D", "\x16\x01\x0B"},
    .recordEnd = "\r\n\x16\x01\x07",
    .trailer = "\x16\x01\x07\r\n",
    .lineEnd = "\r\n",
    .extension = ".avt",
    .literal = codes::avatar,
    .clear = "\x0C",
    .fileType = sauce::FileType::Avatar,
};

// A standalone page on black, in the VGA palette.
const FormatCodes html{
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
        "pre { margin: 0; padding: 8px; color: #AAAAAA; font-family: monospace; line-height: 1; }\n"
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

// NOLINTEND(cppcoreguidelines-interfaces-global-init)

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
    case OutputFormat::Wildcat: return wildcat;
    case OutputFormat::Avatar: return avatar;
    case OutputFormat::Html: return html;
    }
    return ansi;
}

}  // namespace vantrel
