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

void FormatWriter::refuseColour() { fail(IllegalFunctionCall); }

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
