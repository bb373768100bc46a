#include "conversion/AnsiWriter.h"

#include "platform/Failure.h"

#include <array>

namespace vantrel {
namespace {

constexpr std::string_view escape = "\x1B";
constexpr std::string_view resetBold = "[0;1m";  // SGR 0;1: reset, then bold
constexpr std::string_view reset = "[0m";        // SGR 0: reset

// SGR 37, 31 to 36: white, red, green, yellow, blue, magenta, cyan; black (30) is never used.
constexpr std::array<std::string_view, 7> colourCodes{"[37m", "[31m", "[32m", "[33m",
                                                      "[34m", "[35m", "[36m"};

}  // namespace

void AnsiWriter::writeHeader() {
    ansi_.write(escape);
    ansi_.write(resetBold);
}

std::string_view AnsiWriter::codeFor(int colourIndex) {
    if (colourIndex < 1 || colourIndex > static_cast<int>(colourCodes.size())) {
        fail(IllegalFunctionCall);
    }
    return colourCodes[static_cast<std::size_t>(colourIndex - 1)];
}

void AnsiWriter::writeRecord(int colourIndex, std::string_view line) {
    ansi_.write(escape);
    ansi_.write(codeFor(colourIndex));
    ansi_.writeLine(line);
    ansi_.write(escape);
    ansi_.write(resetBold);
}

void AnsiWriter::writeTrailer() {
    ansi_.write(escape);
    ansi_.writeLine(reset);
}

}  // namespace vantrel
