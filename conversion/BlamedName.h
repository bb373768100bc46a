#pragma once

#include <string_view>

namespace vantrel {

class AnsiFile;

// The steps of one conversion, in their order.
enum class ConversionStep { OpeningSource, OpeningTarget, Copying };

// The name a failure in `step` is told with, in the dialogue and on the command line alike: the
// file being opened; in the copy, the target's once writing it has failed (which releases the
// ANSI file), the source's otherwise: reading it, or what its text holds (a line too long, a
// character that --strict refuses).
std::string_view blamedName(ConversionStep step, const AnsiFile& ansi, std::string_view source,
                            std::string_view target);

}  // namespace vantrel
