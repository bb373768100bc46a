#include "conversion/AnsiWriter.h"

#include "platform/Failure.h"

namespace vantrel {

void AnsiWriter::writeHeader() { ansi_.write(header); }

void AnsiWriter::refuseColour() { fail(IllegalFunctionCall); }

void AnsiWriter::writeTrailer() { ansi_.write(trailer); }

}  // namespace vantrel
