#include "conversion/FormatWriter.h"

#include "conversion/AnsiFile.h"
#include "platform/Failure.h"

namespace vantrel {

void FormatWriter::write(AnsiFile& ansi, std::string_view bytes) {
    ansi.write(bytes);
    size_ += bytes.size();
}

void FormatWriter::writeHeader(AnsiFile& ansi, std::string_view title) {
    records_ = 0;
    size_ = 0;
    write(ansi, clear_);
    write(ansi, codes_.header);
    if (!codes_.page) return;
    write(ansi, title);
    write(ansi, codes_.afterTitle);
}

std::string_view FormatWriter::colourStart(AnsiFile& ansi, int colourIndex) {
    if (colourIndex < 1 || colourIndex > static_cast<int>(codes_.colourStarts.size())) {
        fail(IllegalFunctionCall);
    }
    if (page_ != 0 && records_ != 0 && records_ % page_ == 0) write(ansi, pause_);
    return codes_.colourStarts[static_cast<std::size_t>(colourIndex - 1)];
}

void FormatWriter::writeRecord(AnsiFile& ansi, int colourIndex, SlackText text) {
    const std::string_view start = colourStart(ansi, colourIndex);
    ansi.write(start, text, codes_.recordEnd);
    size_ += start.size() + text.size() + codes_.recordEnd.size();
    ++records_;
}

void FormatWriter::startRecord(AnsiFile& ansi, int colourIndex) {
    write(ansi, colourStart(ansi, colourIndex));
}

void FormatWriter::endRecord(AnsiFile& ansi) {
    write(ansi, codes_.recordEnd);
    ++records_;
}

void FormatWriter::writeTrailer(AnsiFile& ansi) {
    std::string_view trailer = codes_.trailer;
    if (!finalNewline_) trailer.remove_suffix(codes_.lineEnd.size());
    write(ansi, trailer);
}

}  // namespace vantrel
