#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "conversion/AnsiFile.h"
#include "conversion/AnsiWriter.h"
#include "conversion/ColourPicker.h"
#include "conversion/OutputShaper.h"
#include "conversion/TextSource.h"
#include "platform/Failure.h"
#include "platform/Signals.h"

namespace vantrel {

// Each piece of a line that the source hands out in pieces, `first` the one read, given to
// `piece(text, last)`. A signal is acted on between pieces: a line may be of any length.
template <typename Piece>
void forEachPiece(TextSource& source, SlackText first, Piece&& piece) {
    for (SlackText text = first;;) {
        const bool last = !source.lineGoesOn();
        piece(text, last);
        if (last) return;
        throwIfSignalled();
        text = source.readMore();
    }
}

// The records of the copy loop: each line of the source given to `record` with the next colour
// of `colours`, a fresh series; a line that comes in pieces (source.lineGoesOn()) is the
// record's to read on. The colour is taken and `progress()` called before the end test, so N
// lines take N + 1 colours and N + 1 steps of progress. Returns the lines copied. A line too
// long fails with its number, which only the loop knows.
template <typename Record, typename Progress>
std::uint64_t copyRecords(TextSource& source, ColourPicker colours, Record&& record,
                          Progress& progress) {
    std::uint64_t lines = 0;
    try {
        for (;; ++lines) {
            const int colour = colours.nextColour();
            progress();
            throwIfSignalled();
            if (source.atEnd()) break;
            record(colour, source.readLine());
        }
    } catch (const Failure& failure) {
        if (failure.code() != StringTooLong) throw;
        throw Failure(StringTooLong, failure.where(),
                      "line " + std::to_string(lines + 1) + " is longer than " +
                          std::to_string(TextSource::maxLineLength) + " bytes");
    }
    return lines;
}

// The one copy loop, of the dialogue and of every conversion without a screen: the open source
// into the open ANSI file, shaped by `shaper` (started on this source), then both files
// closed. Lines that pass as they are take a way of their own, chosen once for the file, so the
// default output costs nothing per line. Returns the number of lines copied.
template <typename Progress>
std::uint64_t copyLines(TextSource& source, AnsiFile& ansi, OutputShaper& shaper,
                        Progress&& progress) {
    const ColourPicker colours(shaper.colourSeed());
    std::uint64_t lines = 0;
    if (shaper.passesLines()) {
        AnsiWriter writer(ansi);
        writer.writeHeader();
        lines = copyRecords(
            source, colours,
            [&](int colour, SlackText line) {
                if (!source.lineGoesOn()) return writer.writeRecord(colour, line);
                writer.startRecord(colour);
                forEachPiece(source, line, [&](SlackText piece, bool) { writer.writeText(piece); });
                writer.endRecord();
            },
            progress);
        shaper.endText(source.dropped(), lines);
        writer.writeTrailer();
    } else {
        shaper.writeHeader(ansi);
        lines = copyRecords(
            source, colours,
            [&](int colour, SlackText line) {
                if (!source.lineGoesOn()) return shaper.writeRecords(ansi, colour, line);
                forEachPiece(source, line, [&](SlackText piece, bool last) {
                    shaper.writePiece(ansi, colour, piece, last);
                });
            },
            progress);
        shaper.endText(source.dropped(), lines);
        shaper.writeTrailer(ansi);
    }
    source.close();
    ansi.close();
    return lines;
}

}  // namespace vantrel
