#include "conversion/AnsiWriter.h"

#include "platform/Failure.h"

#include <iterator>

namespace vantrel {
namespace {

// The fixed bytes of the pieces, ESC included; a record's three go to the file in one write.
constexpr std::string_view resetBold = "\x1b[0;1m";      // SGR 0;1: reset, then bold
constexpr std::string_view recordEnd = "\r\n\x1b[0;1m";  // the line end, then reset-bold
constexpr std::string_view trailer = "\x1b[0m\r\n";      // SGR 0: reset, then the line end

// ESC and SGR 37, 31 to 36: white, red, green, yellow, blue, magenta, cyan; black (30) is never
// used. All of one length, so that a record's start is copied without a length to look up.
constexpr std::size_t colourStartLength = 5;
constexpr char colourStarts[7][colourStartLength + 1]{"\x1b[37m", "\x1b[31m", "\x1b[32m",
                                                      "\x1b[33m", "\x1b[34m", "\x1b[35m",
                                                      "\x1b[36m"};

}  // namespace

void AnsiWriter::writeHeader() { ansi_.write(resetBold); }

std::string_view AnsiWriter::colourStart(int colourIndex) {
    if (colourIndex < 1 || colourIndex > static_cast<int>(std::size(colourStarts))) {
        fail(IllegalFunctionCall);
    }
    return {colourStarts[colourIndex - 1], colourStartLength};
}

void AnsiWriter::writeRecord(int colourIndex, std::string_view line) {
    ansi_.write(colourStart(colourIndex), line, recordEnd);
}

void AnsiWriter::writeTrailer() { ansi_.write(trailer); }

std::uint64_t AnsiWriter::fileSize(std::uint64_t records, std::uint64_t textBytes) {
    return resetBold.size() + records * (colourStartLength + recordEnd.size()) + textBytes +
           trailer.size();
}

}  // namespace vantrel
