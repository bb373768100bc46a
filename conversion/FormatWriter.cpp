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
    write(ansi, codes_.header);
    if (!codes_.page) return;
    write(ansi, title);
    write(ansi, codes_.afterTitle);
}

void FormatWriter::writeRecord(AnsiFile& ansi, int colourIndex, std::string_view text) {
    if (colourIndex < 1 || colourIndex > static_cast<int>(codes_.colourStarts.size())) {
        fail(IllegalFunctionCall);
    }
    // Three writes, not one of a record: the text may be a piece from inside a line, with no
    // slack after it.
    write(ansi, codes_.colourStarts[static_cast<std::size_t>(colourIndex - 1)]);
    write(ansi, text);
    write(ansi, codes_.recordEnd);
    ++records_;
}

void FormatWriter::writeTrailer(AnsiFile& ansi) {
    std::string_view trailer = codes_.trailer;
    if (!finalNewline_) trailer.remove_suffix(codes_.lineEnd.size());
    write(ansi, trailer);
}

}  // namespace vantrel
