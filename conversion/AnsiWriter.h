#pragma once

#include "conversion/TextFile.h"

#include <cstdint>
#include <string_view>

namespace vantrel {

// The pieces of an ANSI file: a header, one record per source line, a trailer. Every record
// ends with reset-and-bold after its line end, so each shown line starts from plain bold.
class AnsiWriter {
public:
    explicit AnsiWriter(TextFile& ansi) : ansi_(ansi) {}

    void writeHeader();
    // Fails with IllegalFunctionCall, writing nothing, unless the index is 1 to 7.
    void writeRecord(int colourIndex, std::string_view line);
    void writeTrailer();

    // The size of the file that `records` records holding `textBytes` bytes of text make.
    static std::uint64_t fileSize(std::uint64_t records, std::uint64_t textBytes);

private:
    // ESC and the colour sequence: how a record starts.
    static std::string_view colourStart(int colourIndex);

    TextFile& ansi_;
};

}  // namespace vantrel
