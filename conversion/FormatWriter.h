#pragma once

#include <cstdint>
#include <string_view>

#include "conversion/AnsiFile.h"
#include "conversion/LineSlack.h"
#include "conversion/OutputFormat.h"

namespace vantrel {

// The pieces of a file in a format's codes, as AnsiWriter writes those of the ANSI file, with
// the count of what it wrote for the SAUCE record.
class FormatWriter {
public:
    // `clear` is written first, `pause` after every `page` records that another follows (0:
    // none).
    FormatWriter(const FormatCodes& codes, bool finalNewline, std::string_view clear = {},
                 std::string_view pause = {}, std::size_t page = 0)
        : codes_(codes), finalNewline_(finalNewline), clear_(clear), pause_(pause), page_(page) {}

    // `title` is written only by a page's header, as the page shows it.
    void writeHeader(AnsiFile& ansi, std::string_view title);
    // Fails with IllegalFunctionCall, writing nothing, unless the index is 1 to 7. Inline, as the
    // shaper writes most records from two places.
    void writeRecord(AnsiFile& ansi, int colourIndex, SlackText text) {
        const std::string_view start = colourStart(ansi, colourIndex);
        ansi.write(start, text, codes_.recordEnd);
        size_ += start.size() + text.size() + codes_.recordEnd.size();
        ++records_;
    }
    // The same record in parts, for a text that comes in pieces: its start, each piece, its end.
    void startRecord(AnsiFile& ansi, int colourIndex);
    void writeText(AnsiFile& ansi, std::string_view text) { write(ansi, text); }
    void endRecord(AnsiFile& ansi);
    void writeTrailer(AnsiFile& ansi);

    std::uint64_t records() const { return records_; }
    std::uint64_t size() const { return size_; }

private:
    void write(AnsiFile& ansi, std::string_view bytes);
    // The record's colour code, after the pause that a page's end asks for; fails with
    // IllegalFunctionCall, writing nothing, unless the index is 1 to 7.
    std::string_view colourStart(AnsiFile& ansi, int colourIndex) {
        if (colourIndex < 1 || colourIndex > static_cast<int>(codes_.colourStarts.size())) {
            refuseColour();
        }
        if (page_ != 0 && records_ != 0 && records_ % page_ == 0) write(ansi, pause_);
        return codes_.colourStarts[static_cast<std::size_t>(colourIndex - 1)];
    }
    [[noreturn]] static void refuseColour();

    const FormatCodes& codes_;
    bool finalNewline_;
    std::string_view clear_;
    std::string_view pause_;
    std::size_t page_;
    std::uint64_t records_ = 0;
    std::uint64_t size_ = 0;
};

}  // namespace vantrel
