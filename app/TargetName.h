#pragma once
// The ANSI file's name when the command line gives none.

#include <string>
#include <string_view>

namespace vantrel {

// SOURCE with the last extension of its base name replaced by `extension`, ".ans" unless the
// format has another, or `extension` added when it has none; a leading dot (".profile") starts
// no extension.
std::string defaultTargetName(std::string_view source, std::string_view extension = ".ans");

// DIR/<base name of SOURCE with `extension`>, for a target directory.
std::string targetNameIn(std::string_view directory, std::string_view source,
                         std::string_view extension = ".ans");
// What tells targets in one directory apart: the base name of SOURCE without its extension.
std::string_view targetStem(std::string_view source);

}  // namespace vantrel
