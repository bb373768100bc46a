#pragma once

#include "conversion/AnsiFile.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace vantrel {

// The pieces of an ANSI file: a header, one record per source line, a trailer. Every record
// ends with reset-and-bold after its line end, so each shown line starts from plain bold.
class AnsiWriter {
public:
    // ESC and SGR 37, 31 to 36: white, red, green, yellow, blue, magenta, cyan; black (30) is
    // never used. All of one length, so that a record's start is copied without a length to
    // look up.
    static constexpr int colourCount = 7;
    static constexpr std::size_t colourStartLength = 5;
    static constexpr std::array<std::string_view, colourCount> colourStarts{
        "\x1b[37m", "\x1b[31m", "\x1b[32m", "\x1b[33m", "\x1b[34m", "\x1b[35m", "\x1b[36m"};
    static constexpr std::string_view header = "\x1b[0;1m";  // SGR 0;1: reset, then bold
    // The line end, then reset-bold.
    static constexpr std::string_view recordEnd = "\r\n\x1b[0;1m";
    static constexpr std::string_view trailer = "\x1b[0m\r\n";  // SGR 0: reset, then the line end

    explicit AnsiWriter(AnsiFile& ansi) : ansi_(ansi) {}

    void writeHeader();
    // Fails with IllegalFunctionCall, writing nothing, unless the index is 1 to 7. Inline for
    // the copy loop's sake.
    void writeRecord(int colourIndex, SlackText line) {
        if (colourIndex < 1 || colourIndex > colourCount) refuseColour();
        ansi_.write({colourStarts[colourIndex - 1].data(), colourStartLength}, line, recordEnd);
    }
    // The same record in parts, for a line that comes in pieces: its start, each piece, its end.
    void startRecord(int colourIndex) {
        if (colourIndex < 1 || colourIndex > colourCount) refuseColour();
        ansi_.write(colourStarts[colourIndex - 1]);
    }
    void writeText(std::string_view piece) { ansi_.write(piece); }
    void endRecord() { ansi_.write(recordEnd); }
    void writeTrailer();

private:
    [[noreturn]] static void refuseColour();

    AnsiFile& ansi_;
};

}  // namespace vantrel
