#include "conversion/AnsiWriter.h"

#include "platform/Failure.h"

namespace vantrel {
namespace {

// The fixed bytes of the other pieces, ESC included.
constexpr std::string_view resetBold = "\x1b[0;1m";  // SGR 0;1: reset, then bold
constexpr std::string_view trailer = "\x1b[0m\r\n";  // SGR 0: reset, then the line end

}  // namespace

void AnsiWriter::writeHeader() { ansi_.write(resetBold); }

void AnsiWriter::refuseColour() { fail(IllegalFunctionCall); }

void AnsiWriter::writeTrailer() { ansi_.write(trailer); }

std::uint64_t AnsiWriter::fileSize(std::uint64_t records, std::uint64_t textBytes) {
    return resetBold.size() + records * (colourStartLength + recordEnd.size()) + textBytes +
           trailer.size();
}

}  // namespace vantrel
