#pragma once

#include <cstdint>

#include "conversion/AnsiWriter.h"
#include "conversion/ColourPicker.h"
#include "conversion/TextFile.h"
#include "platform/Signals.h"

namespace vantrel {

// The one copy loop, of the dialogue and of every conversion without a screen: the open source
// into the open ANSI file, each line a record in the next colour of a fresh series, then both
// files closed. The colour is taken and `progress()` called before the end test, so N lines take
// N + 1 colours and N + 1 steps of progress. Returns the number of lines copied.
template <typename Progress>
std::uint64_t copyLines(TextFile& source, TextFile& ansi, Progress&& progress) {
    ColourPicker colours;
    AnsiWriter writer(ansi);
    writer.writeHeader();
    std::uint64_t lines = 0;
    for (;; ++lines) {
        const int colour = colours.nextColour();
        progress();
        throwIfSignalled();
        if (source.atEnd()) break;
        writer.writeRecord(colour, source.readLine());
    }
    writer.writeTrailer();
    source.close();
    ansi.close();
    return lines;
}

}  // namespace vantrel
